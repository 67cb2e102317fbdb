/*
 * Validates and applies edits to the program's code tables through the data access layer. Table
 * resolves a name to its static TCodeTable definition; Add and SetActive take that definition,
 * check the input against its limits and the codes the program itself uses, and run the database
 * check and the write inside one transaction. The remaining methods forward straight to data
 * access.
 */
#include "core/services/TCodeTableService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TCodeTable.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TClientMessage.h"

namespace {
constexpr const char* TraceClass = "TCodeTableService";

} // namespace

// An unknown name fails with a message that lists every known table name.
const TCodeTable& TCodeTableService::Table(const QString& tableName) {
    if (const TCodeTable* table = TCodeTable::Find(tableName))
        return *table;
    QStringList names;
    for (const TCodeTable& table : TCodeTable::All())
        names << table.TableName;
    throw EKalvoError(Translate(QStringLiteral("Ismeretlen kódtábla: %1! A kódtáblák: %2."))
                          .arg(tableName, names.join(QStringLiteral(", "))));
}

std::unique_ptr<TNameValueItemList> TCodeTableService::List(TDataAccess& dataAccess, const TCodeTable& table) {
    return dataAccess.GetCodeTableRows(table);
}

void TCodeTableService::Add(TDataAccess& dataAccess, const TCodeTable& table, const QString& code,
                            const QString& name) {
    TTraceScope trace(TraceClass, "Add", {table.TableName, code, name});
    // Both values are trimmed before any check and stored trimmed, so lengths are counted without
    // surrounding blanks; for example, " AB " is stored as AB.
    const QString trimmedCode = code.trimmed();
    const QString trimmedName = name.trimmed();
    if (trimmedCode.isEmpty())
        throw EKalvoError(Translate(QStringLiteral("A kód megadása kötelező!")));
    // Length is counted in QString characters (UTF-16 units) and compared with the table's own
    // code length.
    if (trimmedCode.size() > table.CodeLength)
        throw EKalvoError(Translate(QStringLiteral("A kód legfeljebb %1 karakter lehet!")).arg(table.CodeLength));
    // The codes stand in fixed-width fields of the report files: plain letters and digits only.
    if (!IsAlphaNumericText(trimmedCode))
        throw EKalvoError(Translate(QStringLiteral("A kód csak betűket és számjegyeket tartalmazhat!")));
    if (trimmedName.isEmpty())
        throw EKalvoError(Translate(QStringLiteral("A megnevezés megadása kötelező!")));
    if (trimmedName.size() > TCodeTable::NameLength)
        throw EKalvoError(
            Translate(QStringLiteral("A megnevezés legfeljebb %1 karakter lehet!")).arg(TCodeTable::NameLength));
    // The existence check and the insert run within one InTransaction call; on a duplicate the
    // throw leaves the lambda before PutCode is reached.
    dataAccess.InTransaction([&] {
        if (dataAccess.IsCodeExists(table, trimmedCode))
            throw EKalvoError(Translate(QStringLiteral("A(z) %1 kód már szerepel a kódtáblában!")).arg(trimmedCode));
        dataAccess.PutCode(table, trimmedCode, trimmedName);
    });
}

void TCodeTableService::SetActive(TDataAccess& dataAccess, const TCodeTable& table, const QString& code, bool active) {
    TTraceScope trace(TraceClass, "SetActive", {table.TableName, code, active});
    // Only disabling is guarded, so a program-owned code can always be enabled again; the code is
    // checked as given, untrimmed.
    if (!active && table.ProgramCodes.contains(code))
        throw EKalvoError(
            Translate(QStringLiteral("A(z) %1 kódot a program maga használja, ezért nem tiltható le!")).arg(code));
    dataAccess.InTransaction([&] {
        // Zero changed rows is taken to mean that the code is not in the table.
        if (dataAccess.SetCodeActive(table, code, active) == 0)
            throw EKalvoError(Translate(QStringLiteral("A(z) %1 kód nem szerepel a kódtáblában!")).arg(code));
    });
}

std::unique_ptr<TTransactionTypeList> TCodeTableService::GetTransactionTypeList(TDataAccess& dataAccess) {
    return dataAccess.GetTransactionTypeList();
}

std::unique_ptr<TIdentityTypeList> TCodeTableService::GetIdentityTypeList(TDataAccess& dataAccess) {
    return dataAccess.GetIdentityTypeList();
}

std::unique_ptr<TNationalityList> TCodeTableService::GetNationalityList(TDataAccess& dataAccess) {
    return dataAccess.GetNationalityList();
}
