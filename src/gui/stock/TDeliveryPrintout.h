#pragma once

class QWidget;
class TDeliveryNote;

// The printed record ("Jegyzőkönyv") of a hand-over, a taking back or a withdrawal, for the stock dialogs. The
// one place through which they reach the document, so that how it is made stays out of the dialogs.
class TDeliveryPrintout {
public:
    TDeliveryPrintout() = delete;

    // Makes the document of the note and opens it; true when it is open.
    static bool PrepareAndPreview(QWidget* owner, TDeliveryNote& note);
    // Opens the note's document made earlier, or offers to make it again; true when it is open.
    static bool OpenOrRecreate(QWidget* owner, TDeliveryNote& note);
};
