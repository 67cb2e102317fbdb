#pragma once

class QWidget;
class TDeliveryNote;

// The signed protocol of a hand-over, taking back, receipt from another Orvan or withdrawal: made from the
// template of the note's operation, saved protected by the documents' password under the note's number, and
// opened in the desktop's program; reopened later, or made again when it is gone.
class TDeliveryReport {
public:
    TDeliveryReport() = delete;

    // Makes the document and opens it; true when it is open. False without a word for a note whose operation
    // has no protocol; otherwise the failure has been shown (owner: the error dialog's owner). An earlier
    // document of the note is removed first and stays removed when a later step fails.
    static bool PrepareAndPreview(QWidget* owner, TDeliveryNote& note);
    // Opens the saved document; when it is gone, asks whether to make it again from the note.
    static bool OpenOrRecreate(QWidget* owner, TDeliveryNote& note);
};
