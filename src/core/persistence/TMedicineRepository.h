#pragma once

#include "core/persistence/TBNORow.h"
#include "core/persistence/TRepository.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <cstdint>
#include <memory>

class TBNO;
class TBNOList;
class TMedicine;
class TMedicineList;

// Tables TTT (the medicine catalogue) and BNO (the disease codes), with their bulk imports.
class TMedicineRepository : public TRepository {
public:
    explicit TMedicineRepository(TDatabase& database) : TRepository(database) {}

    // Table TTT.
    std::unique_ptr<class TMedicine> MapMedicineFromResultset(const QSqlQuery& query);
    // The row with the Id, or null.
    std::unique_ptr<class TMedicine> GetMedicine(int32_t id);
    // The row of the product code with the latest QAV_VEGE (even when not yet valid), or null.
    std::unique_ptr<class TMedicine> GetActiveMedicine(const QString& ttt);
    // The products valid today (by the data module's clock); every non-empty filter narrows by "contains",
    // the name filter without regard to case.
    std::unique_ptr<class TMedicineList> GetMedicineListFiltered(const QString& code, const QString& name,
                                                                 const QString& tk, const QString& atc);
    // Updates every column of the row with the medicine's Id; QAV_KSZFORMULA becomes -1.
    void SetMedicine(const class TMedicine& medicine);
    // Inserts the medicine; the store gives the new row its ID, which is not read back.
    void PutMedicine(const class TMedicine& medicine);
    // The import's bulk forms, one prepared statement for many rows (inside the caller's transaction).
    // The active row of every code (latest QAV_VEGE; of equal ones the lowest ID, as GetActiveMedicine finds it),
    // with only ID, SOURCE_ID, QAV_TTT and QAV_VEGE read: all the update rule looks at.
    std::unique_ptr<class TMedicineList> GetActiveMedicineKeyList();
    // Writes the medicines in their order: one with an Id of 0 or less is inserted (PutMedicine), any other
    // updated (SetMedicine). A failing row raises EDatabaseError; the rows before it are written.
    void StoreMedicines(const QList<const class TMedicine*>& medicines);

    std::unique_ptr<class TBNO> MapBNOFromResultset(const QSqlQuery& query);
    // The codes valid without end (ERV_VEGE "29991231") whose code and name contain the filters (either case).
    std::unique_ptr<class TBNOList> GetActualBNOList(const QString& codeFilter, const QString& nameFilter);
    // The codes named in a comma-separated list (blanks ignored), whatever their validity.
    std::unique_ptr<class TBNOList> GetBNOList(const QString& codeList);

    // Every row of BNO, in the store's order.
    QList<TBNORow> GetBNORows();
    // Inserts the new rows and updates name and validity of every row of each changed code, with one prepared
    // statement each, inside the caller's transaction.
    void StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates);
};
