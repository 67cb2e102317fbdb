#include "core/persistence/TDataAccess.h"

#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"

namespace {
// The storage format of validity dates, compared as texts by the catalogue queries.
QString ValidityText(TDateTime day) {
    return day.ToDate().toString(QStringLiteral("yyyyMMdd"));
}

// The 13 columns that the import writes, bound from the medicine.
TSqlStatement& BindMedicineColumns(TSqlStatement& statement, const TMedicine& medicine) {
    return statement.Bind(QStringLiteral(":SOURCE_ID"), medicine.SourceId)
        .Bind(QStringLiteral(":QAV_TTT"), medicine.TTT)
        .Bind(QStringLiteral(":QAV_KEZD"), medicine.ValidFrom)
        .Bind(QStringLiteral(":QAV_VEGE"), medicine.ValidTo)
        .Bind(QStringLiteral(":QAV_NEV"), medicine.Name)
        .Bind(QStringLiteral(":QAV_TK"), medicine.TK)
        .Bind(QStringLiteral(":QAV_AFA"), medicine.AFA)
        .Bind(QStringLiteral(":QAV_FAB"), medicine.FAB)
        .Bind(QStringLiteral(":QAV_TAB"), medicine.TAB)
        .Bind(QStringLiteral(":QAV_KSZ"), medicine.KSZ)
        .Bind(QStringLiteral(":QAV_KSZFORMULA"), TBaseIdentifiedBusinessItem::UndefinedId())
        .Bind(QStringLiteral(":KK_INDIKACIO"), medicine.KKIndication)
        .Bind(QStringLiteral(":KK_BNOK"), medicine.KKBNOCodes);
}
} // namespace

std::unique_ptr<TMedicine> TDataAccess::MapMedicineFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapMedicineFromResultset", ResultsetArgs());
    auto medicine = std::make_unique<TMedicine>(
        FieldInt(query, "ID"), FieldInt(query, "SOURCE_ID"), FieldText(query, "QAV_TTT"), FieldText(query, "QAV_KEZD"),
        FieldText(query, "QAV_VEGE"), FieldText(query, "QAV_NEV"), FieldText(query, "QAV_TK"),
        FieldText(query, "QAV_AFA"), FieldText(query, "QAV_KSZ"), FieldFloat(query, "QAV_FAB"),
        FieldFloat(query, "QAV_TAB"), FieldText(query, "KK_INDIKACIO"), FieldText(query, "KK_BNOK"));
    trace.Result(medicine);
    return medicine;
}

std::unique_ptr<TMedicine> TDataAccess::GetMedicine(int32_t id) {
    return ReadOne<TMedicine>("GetMedicine", {id},
                              TSqlStatement(QStringLiteral("select * \n"
                                                           "from TTT\n"
                                                           "where ID = :ID"))
                                  .Bind(QStringLiteral(":ID"), id),
                              &TDataAccess::MapMedicineFromResultset);
}

std::unique_ptr<TMedicine> TDataAccess::GetActiveMedicine(const QString& ttt) {
    return ReadOne<TMedicine>(
        "GetActiveMedicine", {ttt},
        TSqlStatement(QStringLiteral("select * \n"
                                     "from TTT\n"
                                     "where QAV_TTT = :QAV_TTT\n"
                                     "  and QAV_VEGE = (select max(QAV_VEGE) from TTT where QAV_TTT = :QAV_TTT)"))
            .Bind(QStringLiteral(":QAV_TTT"), ttt),
        &TDataAccess::MapMedicineFromResultset);
}

std::unique_ptr<TMedicineList> TDataAccess::GetMedicineListFiltered(const QString& code, const QString& name,
                                                                    const QString& tk, const QString& atc) {
    TSqlStatement statement(QStringLiteral("select *\n"
                                           "from TTT \n"
                                           "where :Today between QAV_KEZD and QAV_VEGE"));
    statement.Bind(QStringLiteral(":Today"), ValidityText(Clock().Today()));
    statement.AddContainsFilter(QStringLiteral("QAV_TTT"), QStringLiteral("QAV_TTT"), code, false)
        .AddContainsFilter(QStringLiteral("QAV_NEV"), QStringLiteral("QAV_NEV"), name, true)
        .AddContainsFilter(QStringLiteral("QAV_TK"), QStringLiteral("QAV_TK"), tk, false)
        .AddContainsFilter(QStringLiteral("QAV_ATC"), QStringLiteral("QAV_ATC"), atc, false);
    return ReadList<TMedicineList, TMedicine>("GetMedicineListFiltered", {code, name, tk, atc}, statement,
                                              &TDataAccess::MapMedicineFromResultset);
}

void TDataAccess::SetMedicine(const TMedicine& medicine) {
    TSqlStatement statement(QStringLiteral("update TTT set\n"
                                           "  SOURCE_ID = :SOURCE_ID,\n"
                                           "  QAV_TTT = :QAV_TTT,\n"
                                           "  QAV_KEZD = :QAV_KEZD,\n"
                                           "  QAV_VEGE = :QAV_VEGE,\n"
                                           "  QAV_NEV = :QAV_NEV,\n"
                                           "  QAV_TK = :QAV_TK,\n"
                                           "  QAV_AFA = :QAV_AFA,\n"
                                           "  QAV_FAB = :QAV_FAB,\n"
                                           "  QAV_TAB = :QAV_TAB,\n"
                                           "  QAV_KSZ = :QAV_KSZ,\n"
                                           "  QAV_KSZFORMULA = :QAV_KSZFORMULA,\n"
                                           "  KK_INDIKACIO = :KK_INDIKACIO,\n"
                                           "  KK_BNOK = :KK_BNOK\n"
                                           "where ID = :ID"));
    BindMedicineColumns(statement, medicine).Bind(QStringLiteral(":ID"), medicine.Id);
    Write("SetMedicine", {&medicine}, statement);
}

void TDataAccess::PutMedicine(const TMedicine& medicine) {
    TSqlStatement statement(QStringLiteral(
        "insert into TTT\n"
        "  (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK, QAV_AFA, QAV_FAB, QAV_TAB,\n"
        "   QAV_KSZ, QAV_KSZFORMULA, KK_INDIKACIO, KK_BNOK)\n"
        "values\n"
        "  (:SOURCE_ID, :QAV_TTT, :QAV_KEZD, :QAV_VEGE, :QAV_NEV, :QAV_TK, :QAV_AFA, :QAV_FAB, :QAV_TAB,\n"
        "   :QAV_KSZ, :QAV_KSZFORMULA, :KK_INDIKACIO, :KK_BNOK)"));
    BindMedicineColumns(statement, medicine);
    Write("PutMedicine", {&medicine}, statement);
}
