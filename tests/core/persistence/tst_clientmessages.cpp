/*
 * Tests how TDataAccess stores and reads the ClientMessage translation table, each on a fresh
 * TTestDatabase. addClientMessage checks when a second AddClientMessage counts as a duplicate.
 * loadClientMessageList checks that each row maps to an item with its translation. traceLines
 * fixes the TRACE lines these calls write. Row counts and the translation update go through raw
 * prepared SQL rather than the methods under test, so those methods are not checked only against
 * themselves.
 */
#include "TLogCapture.h"
#include "TTestDatabase.h"
#include "core/business/TClientMessageList.h"
#include "core/persistence/TDataAccess.h"

#include <QSqlQuery>
#include <QtTest>

// The data access operations of the translation table ClientMessage.
class tst_ClientMessages : public QObject {
    Q_OBJECT

private:
    // Returns -1 when the count query gives no row, so a broken query cannot pass for an empty
    // table, which gives 0.
    static int RowCount(TDataAccess& dataAccess) {
        QSqlQuery query = dataAccess.Prepare(QStringLiteral("select count(*) from ClientMessage"));
        TDataAccess::Execute(query);
        return query.next() ? query.value(0).toInt() : -1;
    }

private slots:
    // A second call adds no row only when all three texts match exactly. A difference in case, a
    // trailing blank or another language code each add a row. Two null texts are taken as the same
    // text, giving 1 row.
    void addClientMessage_data() {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("rows");
        const QStringList text{QStringLiteral("MSG"), QStringLiteral("HUN"), QStringLiteral("Hibás jelszó!")};
        QTest::newRow("same three texts") << text << text << 1;
        QTest::newRow("other case") << text
                                    << QStringList{QStringLiteral("MSG"), QStringLiteral("HUN"),
                                                   QStringLiteral("hibás jelszó!")}
                                    << 2;
        QTest::newRow("trailing blank") << text
                                        << QStringList{QStringLiteral("MSG"), QStringLiteral("HUN"),
                                                       QStringLiteral("Hibás jelszó! ")}
                                        << 2;
        QTest::newRow("other language") << text
                                        << QStringList{QStringLiteral("MSG"), QStringLiteral("ENG"),
                                                       QStringLiteral("Hibás jelszó!")}
                                        << 2;
        QTest::newRow("empty text twice") << QStringList{QStringLiteral("MSG"), QStringLiteral("HUN"), QString()}
                                          << QStringList{QStringLiteral("MSG"), QStringLiteral("HUN"), QString()} << 1;
    }

    void addClientMessage() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, rows);
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        // The message must be absent before the first add and present after it, so
        // IsClientMessageExists is tested in both directions.
        QCOMPARE(dataAccess.IsClientMessageExists(first[0], first[1], first[2]), false);
        dataAccess.AddClientMessage(first[0], first[1], first[2]);
        QCOMPARE(dataAccess.IsClientMessageExists(first[0], first[1], first[2]), true);
        dataAccess.AddClientMessage(second[0], second[1], second[2]);
        QCOMPARE(RowCount(dataAccess), rows);
    }

    // An empty table must load as an empty list. Then three texts are added, and only "Alma" gets
    // a translation through a raw update. The untranslated items must show an empty translation
    // ''.
    void loadClientMessageList() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        QCOMPARE(dataAccess.LoadClientMessageList()->Count(), 0);
        const QStringList texts{QStringLiteral("Zárás"), QStringLiteral("Alma"), QStringLiteral("Őrzés")};
        for (const QString& text : texts)
            dataAccess.AddClientMessage(QStringLiteral("MSG"), QStringLiteral("HUN"), text);
        QSqlQuery translate = dataAccess.Prepare(
            QStringLiteral("update ClientMessage set TranslatedText = :Translated where ComponentText = :Text"));
        translate.bindValue(QStringLiteral(":Translated"), QStringLiteral("Apple"));
        translate.bindValue(QStringLiteral(":Text"), QStringLiteral("Alma"));
        TDataAccess::Execute(translate);

        const auto list = dataAccess.LoadClientMessageList();
        QStringList loaded;
        for (int i = 0; i < list->Count(); ++i)
            loaded << list->GetItem(i)->ToString();
        // Both the loaded strings and the expected strings pass through the same InStoreOrder
        // helper, so they are compared in the same arrangement.
        QCOMPARE(TTestDatabase::InStoreOrder(loaded),
                 TTestDatabase::InStoreOrder({QStringLiteral("TClientMessageItem('HUN', 'MSG', 'Zárás', '')"),
                                              QStringLiteral("TClientMessageItem('HUN', 'MSG', 'Alma', 'Apple')"),
                                              QStringLiteral("TClientMessageItem('HUN', 'MSG', 'Őrzés', '')")}));
    }

    // Connection() is called before TLogCapture starts, so lines written while connecting are not
    // captured. The expected list has no line for IsClientMessageExists, so that call writes no
    // TRACE line. The mapper line shows the single stored row as it is read back.
    void traceLines() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        dataAccess.Connection();
        TLogCapture log;
        dataAccess.AddClientMessage(QStringLiteral("MSG"), QStringLiteral("HUN"), QStringLiteral("Mentés"));
        QVERIFY(
            dataAccess.IsClientMessageExists(QStringLiteral("MSG"), QStringLiteral("HUN"), QStringLiteral("Mentés")));
        dataAccess.LoadClientMessageList();
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 (QStringList{
                     QStringLiteral("ENTER: TDataAccess.AddClientMessage('MSG', 'HUN', 'Mentés')"),
                     QStringLiteral("RETURN: TDataAccess.AddClientMessage"),
                     QStringLiteral("ENTER: TDataAccess.LoadClientMessageList"),
                     QStringLiteral("ENTER: TDataAccess.MapClientMessageFromResultset(QSqlQuery)"),
                     QStringLiteral("RETURN: TDataAccess.MapClientMessageFromResultset(TClientMessageItem('HUN', "
                                    "'MSG', 'Mentés', ''))"),
                     QStringLiteral("RETURN: TDataAccess.LoadClientMessageList(TClientMessageList)"),
                 }));
    }
};

QTEST_GUILESS_MAIN(tst_ClientMessages)
#include "tst_clientmessages.moc"
