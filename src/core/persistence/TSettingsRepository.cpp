#include "core/persistence/TDataAccess.h"

#include "core/masterdata/TKalvoSettings.h"

std::unique_ptr<TKalvoSettings> TDataAccess::MapKalvoSettingFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapKalvoSettingFromResultset", ResultsetArgs());
    auto settings = std::make_unique<TKalvoSettings>(
        FieldText(query, "CountryCode"), FieldText(query, "PartnerCode"), FieldText(query, "PartnerName"),
        FieldText(query, "DealerCode"), FieldText(query, "DealerAddress"), FieldText(query, "Indication"),
        FieldText(query, "WorkStationID"), FieldDateTime(query, "StockOpenDate"));
    trace.Result(settings);
    return settings;
}

std::unique_ptr<TKalvoSettings> TDataAccess::GetKalvoSetting() {
    return ReadOne<TKalvoSettings>("GetKalvoSetting", {},
                                   TSqlStatement(QStringLiteral("select * \n"
                                                                "from KalvoSetting")),
                                   &TDataAccess::MapKalvoSettingFromResultset);
}

bool TDataAccess::IsKalvoSettingExists() {
    TTraceScope trace(TraceClass, "IsKalvoSettingExists");
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from KalvoSetting"))));
}

void TDataAccess::PutKalvoSetting(const TKalvoSettings& settings) {
    Write("PutKalvoSetting", {&settings},
          TSqlStatement(QStringLiteral("insert into KalvoSetting\n"
                                       "  (CountryCode, PartnerCode, PartnerName, DealerCode, DealerAddress, "
                                       "Indication, WorkStationID, Created)\n"
                                       "values\n"
                                       "  (:CountryCode, :PartnerCode, :PartnerName, :DealerCode, :DealerAddress, "
                                       ":Indication, :WorkStationID, :Created)"))
              .Bind(QStringLiteral(":CountryCode"), settings.CountryCode)
              .Bind(QStringLiteral(":PartnerCode"), settings.PartnerCode)
              .Bind(QStringLiteral(":PartnerName"), settings.PartnerName)
              .Bind(QStringLiteral(":DealerCode"), settings.DealerCode)
              .Bind(QStringLiteral(":DealerAddress"), settings.DealerAddress)
              .Bind(QStringLiteral(":Indication"), settings.Indication)
              .Bind(QStringLiteral(":WorkStationID"), settings.WorkStationIDText())
              .Bind(QStringLiteral(":Created"), NowValue()));
}

void TDataAccess::SetKalvoSetting(const TKalvoSettings& settings) {
    // No condition: the table holds the one row.
    Write("SetKalvoSetting", {&settings},
          TSqlStatement(QStringLiteral("update KalvoSetting\n"
                                       "set\n"
                                       "  DealerCode = :DealerCode,\n"
                                       "  DealerAddress =:DealerAddress,\n"
                                       "  Indication = :Indication,\n"
                                       "  PartnerName = :PartnerName,\n"
                                       "  StockOpenDate = :StockOpenDate"))
              .Bind(QStringLiteral(":DealerCode"), settings.DealerCode)
              .Bind(QStringLiteral(":DealerAddress"), settings.DealerAddress)
              .Bind(QStringLiteral(":Indication"), settings.Indication)
              .Bind(QStringLiteral(":PartnerName"), settings.PartnerName)
              .Bind(QStringLiteral(":StockOpenDate"), DateTimeValue(settings.StockOpenDate)));
}
