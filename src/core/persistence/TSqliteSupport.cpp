/*
 * Implements the SQLite helpers behind the dialect and the schema code. They are a Unicode-aware
 * upper() bound to the raw connection, a one-statement executor that turns failure into
 * EDatabaseError, and two readers of QSqlError. RegisterUnicodeUpper reaches the sqlite3 handle
 * through the Qt driver and needs an open connection. From then on, every one-argument upper() in
 * statements on that connection runs UnicodeUpper. Exec builds its failure text with EngineText.
 */
#include "core/persistence/TSqliteSupport.h"

#include "core/base/EKalvoError.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
// A NULL argument gives NULL, as the built-in does. Other values are read as UTF-8 text,
// upper-cased by Qt's Unicode rules and re-encoded, so "á" becomes "Á" where the built-in leaves
// it unchanged.
void UnicodeUpper(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before the byte count, so the count refers to this UTF-8 form. A null
    // pointer for a non-NULL value means the conversion failed for lack of memory.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QByteArray upper = QString::fromUtf8(text, bytes).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because upper is destroyed
    // when the function returns.
    sqlite3_result_text(context, upper.constData(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}
} // namespace

void TSqliteSupport::RegisterUnicodeUpper(QSqlDatabase& db) {
    const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
    // The Qt plugin and this library must share one libsqlite3 for the handle to be usable here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("Az adatbázis-kapcsolat nem SQLite kapcsolat, a keresőfüggvény nem "
                                            "regisztrálható!"));
    // The variant holds the sqlite3 pointer itself; it is null while the driver has no open
    // connection.
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (connection == nullptr)
        throw EDatabaseError(QStringLiteral("Az adatbázis-kapcsolat nincs megnyitva!"));
    // This registers only the one-argument, UTF-8 form on this one connection, and it takes the
    // place of the built-in upper there. Each new connection must call this again.
    const int rc = sqlite3_create_function_v2(connection, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              &UnicodeUpper, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw EDatabaseError(
            QStringLiteral("Az upper() függvény nem regisztrálható: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void TSqliteSupport::Exec(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw EDatabaseError(QStringLiteral("Adatbázis hiba: %1").arg(EngineText(query.lastError())));
}

// Joins both texts when both are present. For example, database "no such table: X" and driver
// "Unable to execute statement" give "no such table: X (Unable to execute statement)". If one is
// empty, the other is returned alone.
QString TSqliteSupport::EngineText(const QSqlError& error) {
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return database + QStringLiteral(" (") + driver + QLatin1Char(')');
}

bool TSqliteSupport::IsNotADatabase(const QSqlError& error) {
    // The native code is compared as decimal text with SQLITE_NOTADB's number.
    return error.nativeErrorCode() == QString::number(SQLITE_NOTADB);
}
