/*
 * Checks that TReportErrorFile::Read turns a dBase error list into items and rejects files it
 * cannot use. Each test writes a table into the object's shared temporary folder with TDbfFixture,
 * or with raw bytes, and then reads it back. The tests then compare the VENYAZ, HIBAKOD and
 * HIBASZOVEG of each item, or the text of the EFileError thrown. ErrorList() takes four values per
 * record, but only three of them are compared here.
 */
#include "TDbfFixture.h"
#include "core/base/EKalvoError.h"
#include "core/reporting/TReportErrorFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_reporterrorfile : public QObject {
    Q_OBJECT

private slots:
    void readsTheThreeColumnsInFileOrder();
    void emptyListHasNoRecords();
    void deletedRecordsAreLeftOut();
    void anyFileNameIsRead();
    void unreadableFiles_data();
    void unreadableFiles();

private:
    // Every test shares the one folder for the object's lifetime, so a reused name such as
    // "ures.dbf" is overwritten by the later test.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The folder is created with the test object and removed with it.
    QTemporaryDir m_dir;
};

void tst_reporterrorfile::readsTheThreeColumnsInFileOrder() {
    const QString fileName = Path(QStringLiteral("hibalista.dbf"));
    // The accented text includes the double-acute letters, which must survive the write and the
    // read in both cases.
    QVERIFY(TDbfFixture::ErrorList()
                .AddRecord({QStringLiteral("ABC123456789012345"), QStringLiteral("20270331"), QStringLiteral("17"),
                            QStringLiteral("Érvénytelen orvosi pecsétszám: ő, ű, Ő, Ű")})
                .AddRecord({QStringLiteral("X1"), QStringLiteral("20270401"), QStringLiteral("4"),
                            QStringLiteral("Hiányzó TAJ szám")})
                .Write(fileName));

    const auto list = TReportErrorFile::Read(fileName);
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->GetItem(0)->VENYAZ, QStringLiteral("ABC123456789012345"));
    QCOMPARE(list->GetItem(0)->HIBAKOD, QStringLiteral("17"));
    QCOMPARE(list->GetItem(0)->HIBASZOVEG, QStringLiteral("Érvénytelen orvosi pecsétszám: ő, ű, Ő, Ű"));
    QCOMPARE(list->GetItem(1)->VENYAZ, QStringLiteral("X1"));
    QCOMPARE(list->GetItem(1)->HIBAKOD, QStringLiteral("4"));
    QCOMPARE(list->GetItem(1)->HIBASZOVEG, QStringLiteral("Hiányzó TAJ szám"));

    // The code page of the file is Windows-1250 byte for byte, not the workstation's.
    QFile raw(fileName);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The search runs on the raw file bytes, so it proves what was stored and not what Read
    // decodes. Using contains() means the header layout does not matter.
    QVERIFY(raw.readAll().contains(QByteArray("\xC9rv\xE9nytelen orvosi pecs\xE9tsz\xE1m: \xF5, \xFB, \xD5, \xDB")));
}

void tst_reporterrorfile::emptyListHasNoRecords() {
    const QString fileName = Path(QStringLiteral("ures.dbf"));
    // A fixture with no records still writes a table header, so Read returns an empty list instead
    // of throwing.
    QVERIFY(TDbfFixture::ErrorList().Write(fileName));
    QCOMPARE(TReportErrorFile::Read(fileName)->Count(), 0);
}

void tst_reporterrorfile::deletedRecordsAreLeftOut() {
    const QString fileName = Path(QStringLiteral("torolt.dbf"));
    // DeleteRecord(1) counts from zero, so it marks "B". Read must skip it and keep A and C in
    // their file order.
    QVERIFY(TDbfFixture::ErrorList()
                .AddRecord({QStringLiteral("A"), QStringLiteral("20270331"), QStringLiteral("1"), QStringLiteral("a")})
                .AddRecord({QStringLiteral("B"), QStringLiteral("20270331"), QStringLiteral("2"), QStringLiteral("b")})
                .AddRecord({QStringLiteral("C"), QStringLiteral("20270331"), QStringLiteral("3"), QStringLiteral("c")})
                .DeleteRecord(1)
                .Write(fileName));
    const auto list = TReportErrorFile::Read(fileName);
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->GetItem(0)->VENYAZ, QStringLiteral("A"));
    QCOMPARE(list->GetItem(1)->VENYAZ, QStringLiteral("C"));
}

void tst_reporterrorfile::anyFileNameIsRead() {
    // Upper-case, mixed-case and missing extensions, accented folder names: the chosen file itself is read.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Jelentés hibák")));
    const QString written = Path(QStringLiteral("eredeti.dbf"));
    QVERIFY(TDbfFixture::ErrorList()
                .AddRecord({QStringLiteral("V1"), QStringLiteral("20270331"), QStringLiteral("9"), QStringLiteral("x")})
                .Write(written));
    // All three copies hold the same bytes as the written file, so only the name and the folder
    // differ between passes.
    for (const QString& name : {QStringLiteral("Jelentés hibák/HIBA.DBF"), QStringLiteral("Jelentés hibák/Hiba.Dbf"),
                                QStringLiteral("Jelentés hibák/hiba")}) {
        QVERIFY(QFile::copy(written, Path(name)));
        const auto list = TReportErrorFile::Read(Path(name));
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->GetItem(0)->VENYAZ, QStringLiteral("V1"));
    }
}

// content is written as-is only for the rows without their own branch, and message is a substring
// that the thrown text must contain.
void tst_reporterrorfile::unreadableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // Nothing is written for "missing", so the path does not exist when Read runs.
    QTest::newRow("missing") << QStringLiteral("nincs.dbf") << QByteArray()
                             << QStringLiteral("nem nyitható meg dBase táblaként");
    QTest::newRow("text file") << QStringLiteral("szoveg.dbf") << QByteArray("VENYAZ;HIBAKOD;HIBASZOVEG\r\n")
                               << QStringLiteral("nem nyitható meg dBase táblaként");
    QTest::newRow("empty file") << QStringLiteral("ures.dbf") << QByteArray("") << QStringLiteral("nem nyitható meg");
    // The empty content of the last two rows is never used, because the test body builds those
    // files by data tag.
    QTest::newRow("missing column") << QStringLiteral("oszlop.dbf") << QByteArray()
                                    << QStringLiteral("hiányzik a(z) HIBASZOVEG oszlop");
    QTest::newRow("cut off") << QStringLiteral("csonka.dbf") << QByteArray() << QStringLiteral("sérült");
}

void tst_reporterrorfile::unreadableFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    const QString fileName = Path(name);
    if (QByteArray(QTest::currentDataTag()) == "missing column") {
        // The table has only two columns, so HIBASZOVEG is the one the error must name.
        QVERIFY(TDbfFixture({{QStringLiteral("VENYAZ"), 'C', 18}, {QStringLiteral("HIBAKOD"), 'N', 4}})
                    .AddRecord({QStringLiteral("A"), QStringLiteral("1")})
                    .Write(fileName));
    } else if (QByteArray(QTest::currentDataTag()) == "cut off") {
        TDbfFixture fixture = TDbfFixture::ErrorList();
        for (int i = 0; i < 5; ++i)
            fixture.AddRecord({QStringLiteral("V%1").arg(i), QStringLiteral("20270331"), QStringLiteral("1"),
                               QStringLiteral("hiba")});
        QVERIFY(fixture.Write(fileName));
        QFile file(fileName);
        // QFile::resize works on the closed file by name. Removing 150 bytes after a complete
        // write leaves the table shorter than what the fixture wrote.
        QVERIFY(file.resize(file.size() - 150));
    } else if (QByteArray(QTest::currentDataTag()) != "missing") {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    try {
        TReportErrorFile::Read(fileName);
        // The row only passes if Read throws.
        QFAIL("no failure");
    } catch (const EFileError& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        // The message must also carry the full path, so the user can see which file was rejected.
        QVERIFY2(e.Message().contains(fileName), qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(tst_reporterrorfile)
#include "tst_reporterrorfile.moc"
