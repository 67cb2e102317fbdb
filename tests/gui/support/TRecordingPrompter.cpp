/*
 * Stands in for the user's prompter in tests: while an instance lives it is the prompter returned
 * by SetPrompter, every prompt is appended to m_records as a TPromptRecord, and Yes/No boxes, file
 * dialogs and secret prompts are answered from three separate first-in-first-out queues filled
 * beforehand. The constructor keeps the prompter SetPrompter hands back and the destructor puts it
 * back, so nested instances must be destroyed in the reverse order of their creation.
 */
#include "TRecordingPrompter.h"

TRecordingPrompter::TRecordingPrompter() : m_previous(SetPrompter(this)) {}

TRecordingPrompter::~TRecordingPrompter() {
    SetPrompter(m_previous);
}

TMessageButton TRecordingPrompter::MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                              const QString& text, QMessageBox::StandardButtons buttons) {
    TPromptRecord record;
    record.PromptKind = TPromptRecord::MessageBox;
    record.Parent = parent;
    record.Icon = icon;
    record.Buttons = buttons;
    record.Caption = caption;
    record.Text = text;
    m_records << record;
    // A button set without Yes answers mbOK and leaves m_answers untouched, so an OK|Cancel box
    // returns mbOK even with answers queued; only boxes offering Yes use up a preset answer.
    if (!buttons.testFlag(QMessageBox::Yes))
        return mbOK;
    // With Yes offered and no answer left, the box is answered mbNo.
    return m_answers.isEmpty() ? mbNo : m_answers.dequeue();
}

void TRecordingPrompter::ErrorDialog(QWidget* parent, const QString& shortDescription, const QString& longDescription) {
    TPromptRecord record;
    record.PromptKind = TPromptRecord::ErrorDialog;
    record.Parent = parent;
    record.ShortDescription = shortDescription;
    record.LongDescription = longDescription;
    m_records << record;
}

QString TRecordingPrompter::OpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    // Open and save dialogs differ only in the record kind and take names from the same queue, in
    // call order.
    return FileName(TPromptRecord::OpenFileName, parent, caption, filter);
}

QString TRecordingPrompter::SaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
    return FileName(TPromptRecord::SaveFileName, parent, caption, filter);
}

QString TRecordingPrompter::FileName(TPromptRecord::Kind kind, QWidget* parent, const QString& caption,
                                     const QString& filter) {
    TPromptRecord record;
    record.PromptKind = kind;
    record.Parent = parent;
    record.Caption = caption;
    record.Filter = filter;
    m_records << record;
    // An empty QString is what a cancelled dialog returns.
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

QString TRecordingPrompter::Secret(QWidget* parent, const QString& caption, const QString& label) {
    TPromptRecord record;
    record.PromptKind = TPromptRecord::Secret;
    record.Parent = parent;
    record.Caption = caption;
    record.Text = label;
    m_records.append(record);
    // Secrets have their own queue, so queued file names are never handed out as secrets.
    return m_secrets.isEmpty() ? QString() : m_secrets.dequeue();
}
