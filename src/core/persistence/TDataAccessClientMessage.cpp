/*
 * Stores and reads translatable client messages. Each row is keyed by language, message type and
 * component text, and carries a translated text. AddClientMessage inserts a key only after
 * IsClientMessageExists finds no row with all three values. LoadClientMessageList reads every row
 * and builds each item through MapClientMessageFromResultset.
 */
#include "core/persistence/TDataAccess.h"

#include "core/business/TClientMessageList.h"

// Builds one item from the row the query currently stands on, so the caller must already have
// moved the query onto a row. Each field is looked up by column name rather than by position.
std::unique_ptr<TClientMessageItem> TDataAccess::MapClientMessageFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapClientMessageFromResultset", ResultsetArgs());
    auto item =
        std::make_unique<TClientMessageItem>(FieldText(query, "Language"), FieldText(query, "MessageType"),
                                             FieldText(query, "ComponentText"), FieldText(query, "TranslatedText"));
    trace.Result(item);
    return item;
}

// True as soon as one row matches all three values exactly; HasRows only tests for a first row.
// The parameters come in the order type, language, text, unlike the columns, but binding by name
// keeps each value in its own column.
bool TDataAccess::IsClientMessageExists(const QString& messageType, const QString& language,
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

void TDataAccess::AddClientMessage(const QString& messageType, const QString& language, const QString& componentText) {
    TTraceScope trace(TraceClass, "AddClientMessage", {messageType, language, componentText});
    // A key already stored is left untouched, so the same message may be reported any number of
    // times and keeps a single row.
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

// Reads every row without filter or order, so the list's order is whatever the engine returns.
std::unique_ptr<TClientMessageList> TDataAccess::LoadClientMessageList() {
    return ReadList<TClientMessageList>("LoadClientMessageList", {},
                                        TSqlStatement(QStringLiteral("select *\n"
                                                                     "from ClientMessage")),
                                        &TDataAccess::MapClientMessageFromResultset);
}
