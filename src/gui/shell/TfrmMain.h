#pragma once

#include <QMainWindow>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class TfrmMain;
}

// The main window. Its status bar shows the current hint, the logged-in user, the program's version
// and a clock.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Shows the current user's name in the status bar.
    void ShowCurrentUser();

protected:
    bool event(QEvent* event) override;

private:
    void tmWatchTimer();

    std::unique_ptr<Ui::TfrmMain> m_ui;
    QLabel* m_lblHint;
    QLabel* m_lblUser;
    QLabel* m_lblVersion;
    QLabel* m_lblClock;
    QTimer* m_tmWatch;
};
