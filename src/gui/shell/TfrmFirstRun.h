#pragma once

#include <QDialog>

class QLineEdit;
class TSettings;

// The first start on a machine without a database: asks for the administrator's first password and makes the
// data folder, so that nobody needs a terminal to start using the program.
class TfrmFirstRun : public QDialog {
    Q_OBJECT

public:
    TfrmFirstRun(const TSettings& settings, QWidget* owner);

    // Shows the dialog; true once the data folder is made, false when the user gives up.
    static bool CreateDataFolder(const TSettings& settings, QWidget* owner = nullptr);

private:
    void bbCreateClick();

    const TSettings& m_settings;
    QLineEdit* m_password1;
    QLineEdit* m_password2;
};
