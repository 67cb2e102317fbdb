#include "core/persistence/TDataAccess.h"

#include "core/business/TNameValueItemList.h"

std::unique_ptr<TNationality> TDataAccess::MapNationalityFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapNationalityFromResultset", ResultsetArgs());
    auto item = std::make_unique<TNationality>(FieldText(query, "KOD"), FieldText(query, "NEV"));
    trace.Result(item);
    return item;
}

std::unique_ptr<TIdentityType> TDataAccess::MapIdentityTypeFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapIdentityTypeFromResultset", ResultsetArgs());
    auto item = std::make_unique<TIdentityType>(FieldText(query, "Id"), FieldText(query, "Name"));
    trace.Result(item);
    return item;
}

std::unique_ptr<TNationalityList> TDataAccess::GetNationalityList() {
    return ReadList<TNationalityList>("GetNationalityList", {},
                                      TSqlStatement(QStringLiteral("select * \n"
                                                                   "from ORSZAG")),
                                      &TDataAccess::MapNationalityFromResultset);
}

std::unique_ptr<TIdentityTypeList> TDataAccess::GetIdentityTypeList() {
    return ReadList<TIdentityTypeList>("GetIdentityTypeList", {},
                                       TSqlStatement(QStringLiteral("select * \n"
                                                                    "from IdentityType")),
                                       &TDataAccess::MapIdentityTypeFromResultset);
}
