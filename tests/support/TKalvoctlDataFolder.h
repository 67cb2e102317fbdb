#pragma once

#include "core/base/TPasswordHash.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

// What one run of kalvoctl printed and returned.
struct TKalvoctlResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built kalvoctl and waits for it. The environment is the test's own with each named variable set, or
// removed where the value is null; input is what the program reads on its standard input.
TKalvoctlResult RunKalvoctl(const QString& program, const QStringList& arguments,
                            const QList<QPair<QString, QString>>& environment = {},
                            const QString& workingDirectory = QString(), const QByteArray& input = QByteArray());

// A row of Users written straight into the table, the password stored as the program stores it and not yet due.
bool InsertTestUser(QSqlQuery& query, const QString& name, const QString& loginName, const QString& password,
                    int32_t rights);

// A stock line written straight into StockItem: the days of expiry and of the stock counted from a given day.
struct TTestStockLine {
    int tttRef;
    int operation;
    double quantity;
    int expiry;
    int stockDay;
};
bool InsertTestStockLines(QSqlQuery& query, const QDate& today, const QList<TTestStockLine>& lines);

// A data folder made by "kalvoctl init" in a temporary folder with its Kalvo.ini, for the tests that run
// kalvoctl as an administrator would. The administrator's first password is made not yet due, so every run
// logs in at once.
class TKalvoctlDataFolder {
public:
    static constexpr const char* AdminPassword = "Első1";

    explicit TKalvoctlDataFolder(QString program);

    // Writes the ini file and runs init; false when either failed.
    bool Create();

    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    QString IniFileName() const { return FilePath(QStringLiteral("Kalvo.ini")); }

    // Runs kalvoctl in the folder with "--ini" and, unless the user is empty, "--user", the password in the
    // environment.
    TKalvoctlResult Run(const QStringList& arguments, const QString& user = QStringLiteral("Admin"),
                        const QString& password = QString::fromUtf8(AdminPassword)) const;

    // Hands a query on a connection of its own to the database, for rows the commands will read; the connection
    // is closed after. False when the database did not open.
    bool Fill(const std::function<void(QSqlQuery&)>& fill) const;

private:
    QString m_program;
    QTemporaryDir m_dir;
};

// Inline: only the command-line tests use these, and the support library that every test links stays as it is.
namespace KalvoctlTest {
inline QString Stored(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-ddT00:00:00.000"));
}
} // namespace KalvoctlTest

inline TKalvoctlResult RunKalvoctl(const QString& program, const QStringList& arguments,
                                   const QList<QPair<QString, QString>>& environment, const QString& workingDirectory,
                                   const QByteArray& input) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("kalvoctl did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline bool InsertTestUser(QSqlQuery& query, const QString& name, const QString& loginName, const QString& password,
                           int32_t rights) {
    if (!query.prepare(QStringLiteral(
            "insert into Users (Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, IsClosedLogin, "
            "Rights, LastModifier, LastModified, IsDeleted) values (:Name, :Login, :Hash, '2999-12-31T00:00:00.000', "
            "'2026-01-01T00:00:00.000', '1899-12-30T00:00:00.000', 0, :Rights, 0, '2026-01-01T00:00:00.000', 0)")))
        return false;
    query.bindValue(QStringLiteral(":Name"), name);
    query.bindValue(QStringLiteral(":Login"), loginName);
    query.bindValue(QStringLiteral(":Hash"), TPasswordHash::HashForStorage(password));
    query.bindValue(QStringLiteral(":Rights"), rights);
    return query.exec();
}

inline bool InsertTestStockLines(QSqlQuery& query, const QDate& today, const QList<TTestStockLine>& lines) {
    if (!query.prepare(QStringLiteral("insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, "
                                      "ExpirationDate, Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, "
                                      "CreationDate, LastModifier, LastModified) values (1, 1, :Op, :TTT, :Exp, "
                                      ":Qty, -1, -1, :Day, :Day, 1, :Day)")))
        return false;
    for (const TTestStockLine& line : lines) {
        query.bindValue(QStringLiteral(":Op"), line.operation);
        query.bindValue(QStringLiteral(":TTT"), line.tttRef);
        query.bindValue(QStringLiteral(":Exp"), KalvoctlTest::Stored(today.addDays(line.expiry)));
        query.bindValue(QStringLiteral(":Qty"), line.quantity);
        query.bindValue(QStringLiteral(":Day"), KalvoctlTest::Stored(today.addDays(line.stockDay)));
        if (!query.exec())
            return false;
    }
    return true;
}

inline TKalvoctlDataFolder::TKalvoctlDataFolder(QString program) : m_program(std::move(program)) {}

inline bool TKalvoctlDataFolder::Create() {
    QFile file(IniFileName());
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Application]\nData=" + FilePath(QStringLiteral("Data")).toUtf8() + "\n");
    file.close();
    if (Run({QStringLiteral("init")}, QString()).exitCode != 0)
        return false;
    bool notDue = false;
    const bool opened = Fill([&notDue](QSqlQuery& query) {
        notDue = query.exec(QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'"));
    });
    return opened && notDue;
}

inline TKalvoctlResult TKalvoctlDataFolder::Run(const QStringList& arguments, const QString& user,
                                                const QString& password) const {
    QStringList all{QStringLiteral("--ini"), IniFileName()};
    if (!user.isEmpty())
        all << QStringLiteral("--user") << user;
    return RunKalvoctl(m_program, all + arguments, {{QStringLiteral("KALVO_PASSWORD"), password}}, m_dir.path());
}

inline bool TKalvoctlDataFolder::Fill(const std::function<void(QSqlQuery&)>& fill) const {
    const QString connection = QStringLiteral("kalvoctl-test-setup");
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(FilePath(QStringLiteral("Data/Kalvo.db")));
        opened = db.open();
        if (opened) {
            QSqlQuery query(db);
            fill(query);
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return opened;
}
