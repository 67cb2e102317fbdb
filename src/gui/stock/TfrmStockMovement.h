#pragma once

#include "core/stock/TOperationType.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfrmStockMovement;
}
class TMedicineList;
class TPickListEditor;
class TStockItemList;
class TStockQuantityItemList;

// The picker with which the user takes stock out: a medicine, its stock per expiry day, and the quantity to take
// of each. It never writes: the caller turns the picked quantities into stock lines.
class TfrmStockMovement : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* MsgNotANumber = "Érvénytelen mennyiség érték!";
    static constexpr const char* MsgNothingInStock = "A feltételnek megfelelő gyógyszer nincs a készletben!";
    static constexpr const char* MsgZeroQuantity =
        "Az érintett tételhez 0 mennyiséget választott! Folytatja a műveletet?";
    static constexpr const char* MedicinePrompt = "Válasszon gyógyszert!";

    // The pick list, or null when nothing can be picked (an information box says so) or the user cancels.
    // fixedMedicineId > 0 offers that medicine alone; otherwise the medicines in stock, each at most once per
    // document (documentLines may be null). A correction may take again what its old lines took (may be null).
    static std::unique_ptr<TStockQuantityItemList>
    Execute(QWidget* owner, int32_t fixedMedicineId, int32_t expirationFilter, const TStockItemList* documentLines,
            const TStockItemList* oldLines, const TOperationType& operation);

    // The dialog of Execute, loaded; the entry point above is how the program opens it.
    TfrmStockMovement(QWidget* parent, const TOperationType& operation, int32_t fixedMedicineId,
                      int32_t expirationFilter, const TStockItemList* documentLines, const TStockItemList* oldLines);
    ~TfrmStockMovement() override;

    // Whether any medicine can be chosen.
    bool HasMedicines() const;
    // The current pick list, handed over (null when none).
    std::unique_ptr<TStockQuantityItemList> TakePickList();

    // A close request while a quantity is being typed cancels the typing instead.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cbMedicineListChange(int index);
    void bbOKClick();
    void SetOKButton();

private:
    void LoadMedicine();
    void LoadQuantityItems();
    int32_t SelectedMedicineId() const;

    std::unique_ptr<Ui::TfrmStockMovement> m_ui;
    TOperationType m_operation;
    int32_t m_fixedMedicineId;
    int32_t m_expirationFilter;
    const TStockItemList* m_documentLines;
    const TStockItemList* m_oldLines;
    bool m_correction;
    // 0 while the first entry of the chooser is the prompt, -1 once it is gone.
    int m_placeholderIndex = -1;
    std::unique_ptr<TMedicineList> m_medicines;
    std::unique_ptr<TStockQuantityItemList> m_pickList;
    TPickListEditor* m_pickEditor;
};
