#pragma once

#include "gui/common/IPrompter.h"

#include <QList>
#include <QQueue>
#include <QString>

class QWidget;

// One question put to the user.
struct TPromptRecord {
    enum Kind { MessageBox, ErrorDialog, OpenFileName, SaveFileName, Secret };

    Kind PromptKind = MessageBox;
    QWidget* Parent = nullptr;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QString Caption;
    QString Text;
    QString ShortDescription;
    QString LongDescription;
    QString Filter;
};

// A prompter for tests: installs itself while it lives, records every box and dialog, and answers from
// preset queues. Boxes with only OK answer OK without taking a preset answer; a Yes/No box with no preset
// answer left gets No; a file dialog with no preset name left is cancelled (empty name).
class TRecordingPrompter : public IPrompter {
public:
    TRecordingPrompter();
    ~TRecordingPrompter() override;
    TRecordingPrompter(const TRecordingPrompter&) = delete;
    TRecordingPrompter& operator=(const TRecordingPrompter&) = delete;

    void AddAnswer(TMessageButton answer) { m_answers.enqueue(answer); }
    void AddFileName(const QString& fileName) { m_fileNames.enqueue(fileName); }
    // The answer of the next secret asked (a secret with none left is cancelled: empty).
    void AddSecret(const QString& secret) { m_secrets.enqueue(secret); }

    const QList<TPromptRecord>& Records() const { return m_records; }
    // The last record; a default one when nothing was asked.
    TPromptRecord Last() const { return m_records.isEmpty() ? TPromptRecord() : m_records.last(); }
    int Count() const { return m_records.size(); }
    void Clear() { m_records.clear(); }

    TMessageButton MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                              QMessageBox::StandardButtons buttons) override;
    void ErrorDialog(QWidget* parent, const QString& shortDescription, const QString& longDescription) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString Secret(QWidget* parent, const QString& caption, const QString& label) override;

private:
    QString FileName(TPromptRecord::Kind kind, QWidget* parent, const QString& caption, const QString& filter);

    IPrompter* m_previous;
    QList<TPromptRecord> m_records;
    QQueue<TMessageButton> m_answers;
    QQueue<QString> m_fileNames;
    QQueue<QString> m_secrets;
};
