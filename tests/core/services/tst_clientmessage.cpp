/*
 * Exercises TClientMessage, which translates interface texts through the ClientMessage table for
 * one language and takes a callback saying whether a debugger is attached. The table is read on
 * the first lookup and kept for the life of the instance. A text matches only on exact language
 * and exact text, and an empty translation falls back to the text asked. When the callback answers
 * true, texts missing from the table are written to it with no translation. Translate uses the
 * single instance installed through TAppContext.
 */
#include "TTestDatabase.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"

#include <QTest>

class tst_ClientMessage : public QObject {
    Q_OBJECT

    static void InsertRow(TDataAccess& dataAccess, const QString& language, const QString& text,
                          const QString& translation) {
        // Rows are always written with MessageType MSG, which is the type GetMessage looks up.
        QSqlQuery q = dataAccess.Prepare(
            QStringLiteral("insert into ClientMessage (Language, MessageType, ComponentText, TranslatedText) "
                           "values (:Language, 'MSG', :ComponentText, :TranslatedText)"));
        q.bindValue(QStringLiteral(":Language"), language);
        q.bindValue(QStringLiteral(":ComponentText"), text);
        q.bindValue(QStringLiteral(":TranslatedText"), translation);
        TDataAccess::Execute(q);
    }

    // coalesce prints a null translation as an empty field, so harvested rows read like
    // "HUN|MSG|Hiba|".
    static QStringList Rows(TDataAccess& dataAccess) {
        QSqlQuery q = dataAccess.Prepare(QStringLiteral(
            "select Language, MessageType, ComponentText, coalesce(TranslatedText, '') from ClientMessage"));
        TDataAccess::Execute(q);
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }

private slots:
    // With the callback answering false, a missing text comes back unchanged and nothing is
    // written.
    void withoutDebuggerNothingIsWritten() {
        TTestDatabase db;
        TClientMessage messages(db.DataAccess(), QStringLiteral("HUN"), [] { return false; });
        QCOMPARE(messages.GetMessage(QStringLiteral("Üres adat!")), QStringLiteral("Üres adat!"));
        QCOMPARE(Rows(db.DataAccess()), QStringList());
    }

    // Only a HUN row whose text is exactly "Hiba" translates. A different language, letter case or
    // trailing blank leaves the text asked unchanged.
    void lookup_data() {
        QTest::addColumn<QString>("rowLanguage");
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translated") << "HUN"
                                    << "Hiba"
                                    << "Hiba történt"
                                    << "Hiba"
                                    << "Hiba történt";
        QTest::newRow("empty translation keeps the text") << "HUN"
                                                          << "Hiba"
                                                          << ""
                                                          << "Hiba"
                                                          << "Hiba";
        QTest::newRow("other language has no effect") << "ENG"
                                                      << "Hiba"
                                                      << "Error"
                                                      << "Hiba"
                                                      << "Hiba";
        QTest::newRow("letter case is significant") << "HUN"
                                                    << "hiba"
                                                    << "X"
                                                    << "Hiba"
                                                    << "Hiba";
        QTest::newRow("trailing blank is significant") << "HUN"
                                                       << "Hiba "
                                                       << "X"
                                                       << "Hiba"
                                                       << "Hiba";
    }
    void lookup() {
        QFETCH(QString, rowLanguage);
        QFETCH(QString, rowText);
        QFETCH(QString, translation);
        QFETCH(QString, asked);
        QFETCH(QString, expected);
        TTestDatabase db;
        InsertRow(db.DataAccess(), rowLanguage, rowText, translation);
        TClientMessage messages(db.DataAccess(), QStringLiteral("HUN"), [] { return false; });
        QCOMPARE(messages.GetMessage(asked), expected);
    }

    // After the first lookup loads the table, a later insert is not seen by that instance, and
    // only a new instance reads it.
    void tableIsLoadedOnceAndKept() {
        TTestDatabase db;
        TClientMessage messages(db.DataAccess(), QStringLiteral("HUN"), [] { return false; });
        QVERIFY(!messages.IsLoaded());
        QCOMPARE(messages.GetMessage(QStringLiteral("Hiba")), QStringLiteral("Hiba"));
        QVERIFY(messages.IsLoaded());
        InsertRow(db.DataAccess(), QStringLiteral("HUN"), QStringLiteral("Hiba"), QStringLiteral("Később"));
        QCOMPARE(messages.GetMessage(QStringLiteral("Hiba")), QStringLiteral("Hiba"));
        TClientMessage restarted(db.DataAccess(), QStringLiteral("HUN"), [] { return false; });
        QCOMPARE(restarted.GetMessage(QStringLiteral("Hiba")), QStringLiteral("Később"));
    }

    // Each missing text is written once, even when asked twice. "Hiba " is a separate text, an
    // empty text writes nothing, and GetText writes under the language it is given, here ENG.
    void debuggerHarvestsMissingTexts() {
        TTestDatabase db;
        TClientMessage messages(db.DataAccess(), QStringLiteral("HUN"), [] { return true; });
        QCOMPARE(messages.GetMessage(QStringLiteral("Hiba")), QStringLiteral("Hiba"));
        QCOMPARE(messages.GetMessage(QStringLiteral("Hiba")), QStringLiteral("Hiba"));
        QCOMPARE(messages.GetMessage(QStringLiteral("Hiba ")), QStringLiteral("Hiba "));
        QCOMPARE(messages.GetMessage(QString()), QString());
        QCOMPARE(messages.GetText(QStringLiteral("MSG"), QStringLiteral("ENG"), QStringLiteral("Hiba")),
                 QStringLiteral("Hiba"));
        QCOMPARE(Rows(db.DataAccess()), QStringList({"HUN|MSG|Hiba|", "HUN|MSG|Hiba |", "ENG|MSG|Hiba|"}));
    }

    void processWideTranslation() {
        // No message instance is installed in this process yet, so Translate returns the text as
        // given.
        QCOMPARE(Translate(QStringLiteral("Hiba")), QStringLiteral("Hiba"));
        TTestDatabase db(true);
        InsertRow(db.DataAccess(), QStringLiteral("HUN"), QStringLiteral("Hiba"), QStringLiteral("Hiba!"));
        // The unique_ptr hands the instance to TAppContext, and later Translate calls look texts
        // up through it.
        TAppContext::SetClientMessage(
            std::make_unique<TClientMessage>(db.DataAccess(), QStringLiteral("HUN"), [] { return false; }));
        QCOMPARE(Translate(QStringLiteral("Hiba")), QStringLiteral("Hiba!"));
    }

    void debuggerIsDetectedFromTheTracer() {
        // Under a debugger TracerPid is non-zero; the test runner itself is not traced.
        QCOMPARE(TClientMessage::IsDebuggerAttached(), false);
    }
};

QTEST_GUILESS_MAIN(tst_ClientMessage)
#include "tst_clientmessage.moc"
