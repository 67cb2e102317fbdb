/*
 * Reads and writes the one settings row of KalvoSetting and the rows of the ClientMessage
 * translation table. Each read pairs a select statement with a Map...FromResultset member, handed
 * by pointer to ReadOne or ReadList, which builds an object from the row's columns by name.
 * PutKalvoSetting inserts the settings row and SetKalvoSetting rewrites its changeable columns, so
 * the insert has to come first; IsKalvoSettingExists lets a caller pick between them.
 * AddClientMessage looks for the same language, type and text before inserting, so a text seen
 * again adds no second row.
 */
#include "core/persistence/TSettingsRepository.h"

#include "core/business/TClientMessageList.h"
#include "core/masterdata/TKalvoSettings.h"

std::unique_ptr<TKalvoSettings> TSettingsRepository::MapKalvoSettingFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapKalvoSettingFromResultset", ResultsetArgs());
    // Columns are read by name, so the column order of "select *" does not matter, but the
    // arguments must follow the constructor's order; WorkStationID is read as text, matching the
    // WorkStationIDText() that PutKalvoSetting writes.
    auto settings = std::make_unique<TKalvoSettings>(
        FieldText(query, "CountryCode"), FieldText(query, "PartnerCode"), FieldText(query, "PartnerName"),
        FieldText(query, "DealerCode"), FieldText(query, "DealerAddress"), FieldText(query, "Indication"),
        FieldText(query, "WorkStationID"), FieldDateTime(query, "StockOpenDate"));
    trace.Result(settings);
    return settings;
}

std::unique_ptr<TKalvoSettings> TSettingsRepository::GetKalvoSetting() {
    // The empty braces are the trace arguments: this read takes no parameters.
    return ReadOne<TKalvoSettings>("GetKalvoSetting", {},
                                   TSqlStatement(QStringLiteral("select * \n"
                                                                "from KalvoSetting")),
                                   &TSettingsRepository::MapKalvoSettingFromResultset);
}

bool TSettingsRepository::IsKalvoSettingExists() {
    TTraceScope trace(TraceClass, "IsKalvoSettingExists");
    // The statement has no condition, so any row in the table counts, whatever its content.
    return trace.Result(HasRows(TSqlStatement(QStringLiteral("select * from KalvoSetting"))));
}

void TSettingsRepository::PutKalvoSetting(const TKalvoSettings& settings) {
    // Created takes the current time from NowValue() rather than a field of settings.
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

// With no row in the table the update changes nothing, so PutKalvoSetting must have stored the row
// first; StockOpenDate goes through DateTimeValue while the texts are bound as they are.
void TSettingsRepository::SetKalvoSetting(const TKalvoSettings& settings) {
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

// ---- Translation table ----

std::unique_ptr<TClientMessageItem> TSettingsRepository::MapClientMessageFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapClientMessageFromResultset", ResultsetArgs());
    // The four texts must follow the constructor's order: language, message type, component text,
    // translated text.
    auto item =
        std::make_unique<TClientMessageItem>(FieldText(query, "Language"), FieldText(query, "MessageType"),
                                             FieldText(query, "ComponentText"), FieldText(query, "TranslatedText"));
    trace.Result(item);
    return item;
}

// Parameters are bound by name, so the argument order (type before language) need not match the
// column order; Bind turns a null argument into an empty text, which then matches the empty texts
// stored.
bool TSettingsRepository::IsClientMessageExists(const QString& messageType, const QString& language,
                                                const QString& componentText) {
    return HasRows(TSqlStatement(QStringLiteral("select * from ClientMessage\n"
                                                "where \n"
                                                "  Language =   :Language and\n"
                                                "  MessageType = :MessageType and\n"
                                                "  ComponentText = :ComponentText"))
                       .Bind(QStringLiteral(":Language"), language)
                       .Bind(QStringLiteral(":MessageType"), messageType)
                       .Bind(QStringLiteral(":ComponentText"), componentText));
}

void TSettingsRepository::AddClientMessage(const QString& messageType, const QString& language,
                                           const QString& componentText) {
    TTraceScope trace(TraceClass, "AddClientMessage", {messageType, language, componentText});
    // An existing row for the same three texts ends the call without writing, so repeated calls
    // with the same texts leave one row.
    if (IsClientMessageExists(messageType, language, componentText))
        return;
    // TranslatedText stays empty: translators fill it outside the program.
    Run(TSqlStatement(QStringLiteral("insert into ClientMessage\n"
                                     "  (Language, MessageType, ComponentText)\n"
                                     "values\n"
                                     "  (:Language, :MessageType, :ComponentText)"))
            .Bind(QStringLiteral(":Language"), language)
            .Bind(QStringLiteral(":MessageType"), messageType)
            .Bind(QStringLiteral(":ComponentText"), componentText));
}

std::unique_ptr<TClientMessageList> TSettingsRepository::LoadClientMessageList() {
    // There is no order by, so the list holds the rows in whatever order the engine returns them.
    return ReadList<TClientMessageList>("LoadClientMessageList", {},
                                        TSqlStatement(QStringLiteral("select *\n"
                                                                     "from ClientMessage")),
                                        &TSettingsRepository::MapClientMessageFromResultset);
}
