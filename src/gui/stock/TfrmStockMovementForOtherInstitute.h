#pragma once

#include "core/stock/TOperationType.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmStockMovementForOtherInstitute;
}
class TPickListEditor;
class TStockItemList;
class TStockQuantityItemList;

// The stock picker over one hand-over batch at another institution: the quantities of the batch's medicine per
// expiry day that are still out there, for a prescription made out for that institution. It never writes.
class TfrmStockMovementForOtherInstitute : public QDialog {
    Q_OBJECT

public:
    // Spelled so: the program has always shown it this way.
    static constexpr const char* MsgNotANumber = "Érvénytelen menyiség érték!";

    // The pick list, or null when the user cancels. The first document line names the medicine and the
    // hand-over batch; a modification may take again what the document lines took.
    static std::unique_ptr<TStockQuantityItemList> Execute(QWidget* owner, const TStockItemList* documentLines,
                                                           const TOperationType& operation);

    // The dialog of Execute, loaded; the entry point above is how the program opens it.
    TfrmStockMovementForOtherInstitute(QWidget* parent, const TStockItemList* documentLines,
                                       const TOperationType& operation);
    ~TfrmStockMovementForOtherInstitute() override;

    std::unique_ptr<TStockQuantityItemList> TakePickList();
    // A close request while a quantity is being typed cancels the typing instead.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void SetOKButton();

private:
    void LoadItems();

    std::unique_ptr<Ui::TfrmStockMovementForOtherInstitute> m_ui;
    TOperationType m_operation;
    const TStockItemList* m_documentLines;
    std::unique_ptr<TStockQuantityItemList> m_pickList;
    TPickListEditor* m_pickEditor;
};
