/*
 * Drives the prescription report service end to end on a fresh test database, with a fixed clock
 * at 2009-04-02 08:05:09 that Tick moves on by one second. Each test adds prescriptions through
 * TReportTestData, then runs CreateReport, CreateReportExport or MergeReports for a year and
 * month. It compares the files under the Output folder byte for byte with expected records from
 * the folder named by KALVO_TEST_DATA, and it also checks the prescriptions' reported flag and
 * transaction type and the bookkeeping row read back by LastReportRow. The header helpers rebuild
 * the header record from the build fields plus fixed fields, so tests can slice it at known byte
 * offsets.
 */
#include "TReportTestData.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TBreloVerInfo.h"
#include "core/base/TClock.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TExportFileReader.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/services/TPerscriptionReportService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Reads a file of the report test data; a missing file gives an empty array, which then fails the
// comparison instead of crashing.
QByteArray Expected(const QString& name) {
    QFile file(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/report/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing file reads as the marker <missing>, so it never equals expected bytes, not even the
// empty array Expected gives for a missing file.
QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Parent folders are made first. QVERIFY here only returns from this helper, so a failed write is
// recorded as a test failure while the caller goes on.
void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fields 1 and 2 of the header come from the build (certification number and version), which the record format
// tests cover; the rest is compared with the hand-written record.
QByteArray BuildFields() {
    const TVersionNumber version = TBreloVerInfo::ApplicationVersion();
    // Cut to four characters and padded on the left with spaces, so the field is always 4 bytes.
    QString cert = TBreloVerInfo::QAVCertNumber().left(4);
    cert = QString(4 - cert.size(), QLatin1Char(' ')) + cert;
    // The version is written as two-digit major, a point and two-digit minor, e.g. 3.7 gives
    // 03.07, so the build fields take bytes 0 to 8.
    return (cert + QStringLiteral("%1.%2")
                       .arg(version.Major(), 2, 10, QLatin1Char('0'))
                       .arg(version.Minor(), 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// Build fields, then 130123, 01, the record count in six digits, the 16-character period, the
// serial in ten digits and 00. That places the code from byte 11 at 11, the count at 17, the
// period at 23 and the serial at 39, the offsets the tests slice; Header(2, 1) holds 000002 and
// 0000000001.
QByteArray Header(int records, int serial, const QByteArray& period = "2009030120090331") {
    return BuildFields() + "130123" + "01" + QByteArray::number(records).rightJustified(6, '0') + period +
           QByteArray::number(serial).rightJustified(10, '0') + "00";
}

// Every file below the folder, relative to it, temporary files included.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    // Hidden is needed to list the files of dot-named .part folders; sorting makes the listing
    // independent of directory order.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The columns of one PrescriptionReport row that the tests check; HeaderIsNull tells a null header
// name from an empty one.
struct TReportRow {
    QString StartDate, EndDate, HeaderFileName, BodyFileName, ReportHeader, ReportPath;
    int MediaCount = 0, RecordCount = 0, ReportYear = 0, SerialNumber = 0;
    bool IsMerged = false, HeaderIsNull = false;
};

TReportRow LastReportRow(TDataAccess& dataAccess) {
    QSqlQuery query = dataAccess.CreateQuery();
    TReportRow row;
    // The highest Id is the latest report; a failed query or an empty table returns the default
    // row of zeros and empty strings.
    if (!query.exec(QStringLiteral("select * from PrescriptionReport order by Id desc")) || !query.next())
        return row;
    row.StartDate = query.value(QStringLiteral("StartDate")).toString();
    row.EndDate = query.value(QStringLiteral("EndDate")).toString();
    row.HeaderFileName = query.value(QStringLiteral("HeaderFileName")).toString();
    row.HeaderIsNull = query.value(QStringLiteral("HeaderFileName")).isNull();
    row.BodyFileName = query.value(QStringLiteral("BodyFileName")).toString();
    row.ReportHeader = query.value(QStringLiteral("ReportHeader")).toString();
    row.ReportPath = query.value(QStringLiteral("ReportPath")).toString();
    row.MediaCount = query.value(QStringLiteral("MediaCount")).toInt();
    row.RecordCount = query.value(QStringLiteral("RecordCount")).toInt();
    row.ReportYear = query.value(QStringLiteral("ReportYear")).toInt();
    row.SerialNumber = query.value(QStringLiteral("SerialNumber")).toInt();
    // Stored as an integer; only 1 counts as merged.
    row.IsMerged = query.value(QStringLiteral("IsMerged")).toInt() == 1;
    return row;
}
} // namespace

class tst_reportservice : public QObject {
    Q_OBJECT

private:
    // Built in init and reset in cleanup, the test data first since it was made on this database's
    // data access.
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TReportTestData> m_data;
    // Shared with the data access so the tests can move time; the run folders are named from it.
    std::shared_ptr<TFixedClock> m_clock;

    QString Output() const { return m_db->RootPath() + QStringLiteral("/Output"); }
    // Each call makes a new service for the given month with the test settings and the Output
    // folder; the last two arguments are the same in every test.
    std::unique_ptr<TPerscriptionReportService> Service(int year = 2009, int month = 3) {
        return std::make_unique<TPerscriptionReportService>(m_db->DataAccess(), TReportTestData::Settings(), Output(),
                                                            year, month, 4, 1);
    }
    // The next run a second later, so that it gets a folder of its own.
    void Tick() { m_clock->SetNow(TDateTime(m_clock->Now().Days() + 1.0 / 86400)); }

private slots:
    void init() {
        m_db = std::make_unique<TTestDatabase>();
        // 08:05:09 on 2 April 2009 gives the run folder 20090402080509 seen in the paths below.
        m_clock = std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2009, 4, 2), QTime(8, 5, 9))));
        m_db->DataAccess().SetClock(m_clock);
        m_data = std::make_unique<TReportTestData>(m_db->DataAccess());
    }
    void cleanup() {
        m_data.reset();
        m_db.reset();
    }

    void reportWritesTheFilesAndClosesThePrescriptions() {
        const int32_t typical = m_data->AddTypicalPrescription();
        const int32_t late = m_data->AddLatePrescription();
        auto service = Service();
        QList<int> progress;
        // Collects every position the run reports; a plain report reports only 0.
        service->OnProgress = [&progress](int position) { progress << position; };
        service->CreateReport();

        const TPrescriptionReport& report = service->Report();
        // The report path is the Output folder, the period folder and the run's timestamp folder,
        // with a trailing slash.
        QCOMPARE(report.ReportPath, Output() + QStringLiteral("/2009034/20090402080509/"));
        // Without problems the result text is the report path alone.
        QCOMPARE(service->ResultText, report.ReportPath);
        QVERIFY(!service->HasErrors);
        QCOMPARE(progress, QList<int>{0});
        QCOMPARE(FilesBelow(Output()),
                 (QStringList{"2009034/20090402080509/FRG03401.txt", "2009034/20090402080509/Fej.txt"}));
        QCOMPARE(FileBytes(report.BodyFileName), Expected(QStringLiteral("FRG03401.txt")));
        const QByteArray header = Header(2, 1);
        // From byte 9 on, the header matches the next 30 bytes of the hand-written record,
        // followed by the serial 0000000001 and 00.
        QCOMPARE(header.mid(9), Expected(QStringLiteral("header.rec")).mid(9, 30) + "000000000100");
        // The header file is the record, CR LF and the byte 0x1A.
        QCOMPARE(FileBytes(report.HeaderFileName), header + "\r\n\x1a");

        // The late prescription was re-typed T5 and both are closed.
        QCOMPARE(m_data->TransactionType(late), QStringLiteral("T5"));
        QCOMPARE(m_data->TransactionType(typical), QStringLiteral("T0"));
        QVERIFY(m_data->IsReported(typical));
        QVERIFY(m_data->IsReported(late));

        const TReportRow row = LastReportRow(m_db->DataAccess());
        // The period is stored as the whole month, from midnight of the first to the last
        // millisecond of the 31st.
        QCOMPARE(row.StartDate, QStringLiteral("2009-03-01T00:00:00.000"));
        QCOMPARE(row.EndDate, QStringLiteral("2009-03-31T23:59:59.999"));
        QCOMPARE(row.HeaderFileName, QStringLiteral("Fej.txt"));
        QCOMPARE(row.BodyFileName, QStringLiteral("FRG03401.txt"));
        QCOMPARE(row.ReportHeader, QString::fromLatin1(header));
        QCOMPARE(row.ReportPath, report.ReportPath);
        QCOMPARE(row.MediaCount, 1);
        QCOMPARE(row.RecordCount, 2);
        QCOMPARE(row.ReportYear, 2009);
        QCOMPARE(row.SerialNumber, 1);
        QVERIFY(!row.IsMerged);
    }

    void emptyMonth() {
        // A month with nothing to report still writes both files: the body holds only the closing
        // 0x1A and the header counts 0 records for 2009-02-01 to 2009-02-28.
        auto service = Service(2009, 2);
        service->CreateReport();
        QCOMPARE(QFileInfo(service->Report().BodyFileName).fileName(), QStringLiteral("FRG02301.txt"));
        QCOMPARE(FileBytes(service->Report().BodyFileName), QByteArray("\x1a"));
        QCOMPARE(FileBytes(service->Report().HeaderFileName), Header(0, 1, "2009020120090228") + "\r\n\x1a");
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 0);
    }

    void selection() {
        using TLine = TReportTestData::TLine;
        const int32_t march = m_data->AddPrescription(QStringLiteral("MARC"), TDateTime::FromYmd(2009, 3, 31));
        // The last second of March still belongs to March.
        const int32_t lastMoment = m_data->AddPrescription(
            QStringLiteral("LAST"), TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59))));
        const int32_t april = m_data->AddPrescription(QStringLiteral("APRI"), TDateTime::FromYmd(2009, 4, 1));
        // A prescription whose only line is of kind 19 is left out, as is the April one.
        const int32_t cancelled = m_data->AddPrescription(QStringLiteral("STORNO"), TDateTime::FromYmd(2009, 3, 10),
                                                          QStringLiteral("T0"), {TLine{19, 3.0, false}});
        // Kinds 20, 22 and 23 with 1, 2 and 7: the record's quantity is 3, so only the 1 and the 2
        // are counted.
        const int32_t otherInstitute =
            m_data->AddPrescription(QStringLiteral("MASIK"), TDateTime::FromYmd(2009, 3, 11), QStringLiteral("T0"),
                                    {TLine{20, 1.0, false}, TLine{22, 2.0, false}, TLine{23, 7.0, false}});
        const int32_t oldCorrection = m_data->AddPrescription(QStringLiteral("REGI"), TDateTime::FromYmd(2009, 3, 12),
                                                              QStringLiteral("T0"), {TLine{25, 4.0, false}});
        // A January prescription not yet reported is taken into the March report.
        const int32_t earlier = m_data->AddPrescription(QStringLiteral("JAN"), TDateTime::FromYmd(2009, 1, 15));

        auto service = Service();
        // Builds the records without writing any file, to see which prescriptions are selected.
        const TReportRecordList body = service->CreateReportBody();
        QList<int32_t> ids;
        for (const TReportRecord& record : body)
            ids << record.PrescriptionRef;
        // Records follow the order the prescriptions were added, not their dates: the January one,
        // added last, comes last.
        QCOMPARE(ids, (QList<int32_t>{march, lastMoment, otherInstitute, oldCorrection, earlier}));
        // Quantities are the sums of the counted lines only.
        QCOMPARE(body.at(2).Text.mid(180, 14), QByteArray("0000003.000000"));
        QVERIFY(!ids.contains(april) && !ids.contains(cancelled));
        // Reading the body changes nothing.
        QVERIFY(!m_data->IsReported(march));
    }

    void lateReTyping_data() {
        // Columns: stored type, month of the prescription, type in the store afterwards, and type
        // written at bytes 160 and 161 of the record.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("typeAfter");
        QTest::addColumn<QByteArray>("typeInRecord");
        // An earlier month's T0 prescription is re-typed T5 in the store and in the record.
        QTest::newRow("earlier month, T0") << "T0" << 2 << "T5" << QByteArray("T5");
        QTest::newRow("earlier month, another type") << "T5" << 2 << "T5" << QByteArray("T5");
        // An earlier month's type other than T0 is kept as it is.
        QTest::newRow("earlier month, a chosen type") << "T3" << 2 << "T3" << QByteArray("T3");
        QTest::newRow("the month itself, T0") << "T0" << 3 << "T0" << QByteArray("T0");
        // A prescription of the month itself stored as T5 keeps T5 in the store but is written as
        // T0.
        QTest::newRow("the month itself, T5") << "T5" << 3 << "T5" << QByteArray("T0");
    }

    void lateReTyping() {
        QFETCH(QString, stored);
        QFETCH(int, month);
        QFETCH(QString, typeAfter);
        QFETCH(QByteArray, typeInRecord);
        // Day 28 exists in both February and March.
        const int32_t id = m_data->AddPrescription(QStringLiteral("X1"), TDateTime::FromYmd(2009, month, 28), stored);
        auto service = Service();
        service->CreateReport();
        QCOMPARE(m_data->TransactionType(id), typeAfter);
        QCOMPARE(FileBytes(service->Report().BodyFileName).mid(160, 2), typeInRecord);
    }

    // A prescription whose patient or doctor seal row is missing gets no record with empty fields and is not
    // silently dropped either: the run names it, leaves it open, and a later run reports it once the row is back.
    void prescriptionWithoutPatientOrSeal_data() {
        QTest::addColumn<bool>("patientMissing");
        QTest::addColumn<bool>("sealMissing");
        QTest::addColumn<QString>("line");
        // Every message starts with the prescription's identifier and then names what is missing;
        // with both missing the two parts are joined by a comma.
        const QString start = QStringLiteral("A(z) ABCDEFGHIJKLMNOPQRST azonosítójú vény nem jelenthető: ");
        QTest::newRow("patient") << true << false
                                 << start + QStringLiteral("nem található a(z) AB1234567 azonosítójú páciens!");
        QTest::newRow("seal") << false << true
                              << start + QStringLiteral("nem található a(z) 123456 pecsétszámú orvos!");
        QTest::newRow("both") << true << true
                              << start + QStringLiteral("nem található a(z) AB1234567 azonosítójú páciens, nem "
                                                        "található a(z) 123456 pecsétszámú orvos!");
    }

    void prescriptionWithoutPatientOrSeal() {
        QFETCH(bool, patientMissing);
        QFETCH(bool, sealMissing);
        QFETCH(QString, line);
        const int32_t typical = m_data->AddTypicalPrescription();
        const int32_t late = m_data->AddLatePrescription();
        // The key is renamed, not the row deleted, so it can be put back for the second run.
        QSqlQuery query = m_db->DataAccess().CreateQuery();
        if (patientMissing)
            QVERIFY(query.exec(QStringLiteral("update Patient set Id = 'GONE' where Id = 'AB1234567'")));
        if (sealMissing)
            QVERIFY(
                query.exec(QStringLiteral("update DoctorSeal set SealNumber = 'GONE' where SealNumber = '123456'")));

        auto service = Service();
        service->CreateReport();
        // The message follows the report path on a line of its own, yet HasErrors stays false.
        QCOMPARE(service->ResultText, service->Report().ReportPath + QLatin1Char('\n') + line);
        QVERIFY(!service->HasErrors);
        QCOMPARE(service->NotReportable.size(), 1);
        // Only the late prescription is refused and left open.
        QCOMPARE(service->NotReportable.first().PrescriptionRef, late);
        // The other prescription's record and the header are those of a report of it alone.
        QCOMPARE(FileBytes(service->Report().BodyFileName), Expected(QStringLiteral("body1.rec")) + "\r\n\x1a");
        QCOMPARE(FileBytes(service->Report().HeaderFileName), Header(1, 1) + "\r\n\x1a");
        QVERIFY(m_data->IsReported(typical));
        QVERIFY(!m_data->IsReported(late));

        if (patientMissing)
            QVERIFY(query.exec(QStringLiteral("update Patient set Id = 'AB1234567' where Id = 'GONE'")));
        if (sealMissing)
            QVERIFY(
                query.exec(QStringLiteral("update DoctorSeal set SealNumber = '123456' where SealNumber = 'GONE'")));
        // A second later, so the second run gets a folder of its own.
        Tick();
        auto again = Service();
        again->CreateReport();
        QCOMPARE(again->ResultText, again->Report().ReportPath);
        QVERIFY(again->NotReportable.isEmpty());
        // With the rows back, the second run writes the same body as a report of both.
        QCOMPARE(FileBytes(again->Report().BodyFileName), Expected(QStringLiteral("FRG03401.txt")));
        QVERIFY(m_data->IsReported(late));
    }

    // A header must hold the number of records in its six digits; a body it cannot count is not written.
    void recordCountMustFitTheHeader() {
        auto service = Service();
        // 999999, the largest count six digits hold, is written at bytes 17 to 22.
        QCOMPARE(service->CreateReportHeader(1, 999999, 1).mid(17, 6), QByteArray("999999"));
        // One more throws instead of writing a seven-digit count.
        QVERIFY_THROWS_EXCEPTION(EKalvoError, service->CreateReportHeader(1, 1000000, 1));
    }

    void reportedPrescriptionsAreNotReTyped() {
        // Reported by the February run, this prescription is neither re-typed nor reported again
        // in March.
        const int32_t february = m_data->AddPrescription(QStringLiteral("FEB"), TDateTime::FromYmd(2009, 2, 20));
        auto first = Service(2009, 2);
        first->CreateReport();
        Tick();
        auto march = Service();
        march->CreateReport();
        QCOMPARE(m_data->TransactionType(february), QStringLiteral("T0"));
        // March has no records of its own, so its report counts 0.
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 0);
    }

    void reportingAMonthAgain() {
        const int32_t typical = m_data->AddTypicalPrescription();
        m_data->AddLatePrescription();
        // First March report, which reports both the typical and the late prescription.
        Service()->CreateReport();
        Tick();
        const int32_t newcomer = m_data->AddPrescription(QStringLiteral("NEW"), TDateTime::FromYmd(2009, 3, 30));
        auto again = Service();
        again->CreateReport();
        // The month's own prescriptions again, with the one added since; not the late one of February.
        const QByteArray body = FileBytes(again->Report().BodyFileName);
        // Each line is a 382-byte record plus CR LF, 384 bytes, and the file ends with one 0x1A: 2
        // × 384 + 1 = 769.
        QCOMPARE(body.size(), 2 * 384 + 1);
        QCOMPARE(body.left(384), Expected(QStringLiteral("body1.rec")) + "\r\n");
        // The identifier field starts at byte 49 of a line, so the second record's starts at 384 +
        // 49, padded with spaces.
        QCOMPARE(body.mid(384 + 49, 4), QByteArray("NEW "));
        QVERIFY(m_data->IsReported(newcomer) && m_data->IsReported(typical));
        // The second report of the month takes serial 2 and adds a second bookkeeping row.
        QCOMPARE(LastReportRow(m_db->DataAccess()).SerialNumber, 2);
        QCOMPARE(m_data->ReportRowCount(), 2);
    }

    void serialNumbers() {
        TDataAccess& dataAccess = m_db->DataAccess();
        // With no report rows the next serial of any year is 1.
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2010, 6, 1)), 1);
        // Two rows for January 2010 with serials 1 and 3; the gap is not filled.
        for (const int serial : {1, 3}) {
            auto service = Service(2010, 1);
            service->Report().SerialNumber = serial;
            dataAccess.PutPrescriptionReport(service->Report());
        }
        // One more than the year's highest: 3 gives 4 anywhere in 2010, while 2011 and 2009,
        // having no rows, start at 1.
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2010, 12, 31)), 4);
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2011, 1, 1)), 1);
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2009, 12, 1)), 1);

        // Reports, exports and merges share the numbers of their year; a new year starts again at 1.
        auto december = Service(2010, 12);
        // An export takes its number from the same sequence: December 2010 gets 4.
        december->CreateReportExport();
        QCOMPARE(december->Report().SerialNumber, 4);
        Tick();
        auto january = Service(2011, 1);
        january->CreateReport();
        QCOMPARE(january->Report().SerialNumber, 1);
        // The serial is written at bytes 39 to 48 of the header.
        QCOMPARE(FileBytes(january->Report().HeaderFileName).mid(39, 10), QByteArray("0000000001"));
    }

    void exportFile() {
        const int32_t typical = m_data->AddTypicalPrescription();
        const int32_t late = m_data->AddLatePrescription();
        auto service = Service();
        // An export writes one file holding the header and each record, each followed by CR LF,
        // with no closing 0x1A and no separate header or body file.
        service->CreateReportExport();
        const TPrescriptionReport& report = service->Report();
        QCOMPARE(FilesBelow(Output()),
                 QStringList{"2009034/20090402080509/Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"});
        QCOMPARE(FileBytes(report.ExportFileName), Header(2, 1) + "\r\n" + Expected(QStringLiteral("body1.rec")) +
                                                       "\r\n" + Expected(QStringLiteral("body2.rec")) + "\r\n");
        QVERIFY(m_data->IsReported(typical) && m_data->IsReported(late));
        const TReportRow row = LastReportRow(m_db->DataAccess());
        // An export's bookkeeping row has a null header name and the export file's name as body
        // name.
        QVERIFY(row.HeaderIsNull);
        QCOMPARE(row.BodyFileName, QFileInfo(report.ExportFileName).fileName());
        QCOMPARE(row.SerialNumber, 1);
        QCOMPARE(row.RecordCount, 2);
        QVERIFY(!row.IsMerged);
    }

    void checkImportFileName_data() {
        QTest::addColumn<QString>("name");
        // 0 for another workstation's export of any period, 3 for this workstation's own name
        // whatever its month or the case of its identity, 2 when the 130123 code differs or the
        // prefix is not Exp exactly, 1 for names not shaped like an export.
        QTest::addColumn<int>("result");
        QTest::newRow("another workstation") << TReportTestData::OtherExportFileName() << 0;
        QTest::newRow("another month of another workstation")
            << QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-2008-12401.txt") << 0;
        QTest::newRow("own name, lower case identity")
            << QStringLiteral("Exp-130123-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0-2009-03401.txt") << 3;
        QTest::newRow("own export of another month")
            << QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-02301.txt") << 3;
        QTest::newRow("another partner") << QStringLiteral(
                                                "Exp-130124-11111111-2222-3333-4444-555555555555-2009-03401.txt")
                                         << 2;
        QTest::newRow("another county") << QStringLiteral(
                                               "Exp-140123-11111111-2222-3333-4444-555555555555-2009-03401.txt")
                                        << 2;
        QTest::newRow("prefix case") << QStringLiteral("exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.txt")
                                     << 2;
        // The extension is compared without regard to case, unlike the prefix.
        QTest::newRow("extension case") << QStringLiteral(
                                               "Exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.TXT")
                                        << 0;
        QTest::newRow("other extension") << QStringLiteral(
                                                "Exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.dat")
                                         << 1;
        QTest::newRow("too short") << QStringLiteral("Exp-130123-2009-03401.txt") << 1;
        QTest::newRow("body file") << QStringLiteral("FRG03401.txt") << 1;
        // A name of export shape whose year or month is not digits counts as malformed.
        QTest::newRow("year not digits") << QStringLiteral(
                                                "Exp-130123-11111111-2222-3333-4444-555555555555-..20-03401.txt")
                                         << 1;
        QTest::newRow("month not digits")
            << QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-2009-0.401.txt") << 1;
    }

    void checkImportFileName() {
        QFETCH(QString, name);
        QFETCH(int, result);
        // Only the name counts, wherever the file lies.
        QCOMPARE(Service()->CheckImportFileName(QStringLiteral("/media/usb/") + name), result);
    }

    void importFolder() {
        auto service = Service();
        // The folder is Output plus the year and the next three characters of the name, e.g.
        // 2008-12401 gives 2008124.
        QCOMPARE(service->GetImportFolder(QStringLiteral("/media/usb/") + TReportTestData::OtherExportFileName()),
                 Output() + QStringLiteral("/2009034/"));
        QCOMPARE(
            service->GetImportFolder(QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-2008-12401.txt")),
            Output() + QStringLiteral("/2008124/"));
        // Names that are too short or whose year and month are not digits raise the invalid-export
        // message.
        for (const QString& bad : {QStringLiteral("Exp-130123-2009-03401.txt"),
                                   QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-....-..401.txt")}) {
            try {
                service->GetImportFolder(bad);
                QFAIL("no failure");
            } catch (const EKalvoError& e) {
                QCOMPARE(e.Message(), QStringLiteral("Érvénytelen export-állomány!"));
            }
        }
    }

    void mergeWithGoodAndBadFiles() {
        const int32_t typical = m_data->AddTypicalPrescription();
        const QString period = Output() + QStringLiteral("/2009034/");
        const QByteArray record = Expected(QStringLiteral("body2.rec"));
        const QByteArray otherHeader = Header(1, 5);
        // Other workstations' names, told apart by the first eight-character group of the
        // identity.
        const auto name = [](char digit) {
            return TReportTestData::OtherExportFileName(QString(8, QLatin1Char(digit)) +
                                                        QStringLiteral("-2222-3333-4444-555555555555"));
        };
        // Accepted: two records of another workstation.
        QByteArray second = record;
        // Bytes 49 to 66 hold the identifier, so the copy counts as another prescription.
        second.replace(49, 18, "MASODIK-VENY      ");
        WriteFile(period + name('1'), Header(2, 5) + "\r\n" + record + "\r\n" + second + "\r\n");
        // Refused, each for its own reason.
        const QByteArray whole = otherHeader + "\r\n" + record + "\r\n";
        // Cut 100 bytes short, so it no longer ends with CR LF.
        WriteFile(period + name('2'), whole.left(whole.size() - 100));
        // A record line of 381 bytes instead of 382.
        WriteFile(period + name('3'), otherHeader + "\r\n" + record.left(381) + "\r\n");
        QByteArray otherPartner = whole;
        // Bytes 11 to 14 of the header changed to 0999.
        otherPartner.replace(11, 4, "0999");
        WriteFile(period + name('4'), otherPartner);
        WriteFile(period + name('5'), QByteArray());
        // Varied bytes from multiplying by 7919 and keeping the low byte, refused for a non-text
        // byte in the first line.
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) & 0xFF);
        WriteFile(period + name('6'), binary + "\r\n");
        // The header counts 3 records, the file has 1.
        WriteFile(period + name('7'), Header(3, 5) + "\r\n" + record + "\r\n");
        QByteArray otherMonth = whole;
        // The period of February in a March merge.
        otherMonth.replace(23, 16, "2009020120090228");
        WriteFile(period + name('8'), otherMonth);
        QByteArray lineFeedsOnly = whole;
        // Bare line feeds get the same reason as the binary file: the whole content is read as a
        // first line containing LF bytes.
        lineFeedsOnly.replace("\r\n", "\n");
        WriteFile(period + name('9'), lineFeedsOnly + "\r\n");
        // Not collected at all: this workstation's own export, another partner's name, another period's name,
        // other files.
        WriteFile(period + QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"), whole);
        WriteFile(period + QStringLiteral("Exp-130999-11111111-2222-3333-4444-555555555555-2009-03401.txt"), whole);
        WriteFile(period + QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-2009-02301.txt"), whole);
        WriteFile(period + QStringLiteral("olvass.txt"), "x");

        auto service = Service();
        QList<int> progress;
        service->OnProgress = [&progress](int position) { progress << position; };
        // The files come from the period folder of the service's month, the one written above.
        service->MergeReports();

        // Refused files set HasErrors, yet the report is still made from the rest.
        QVERIFY(service->HasErrors);
        QStringList expectedText{service->Report().ReportPath};
        const QList<QPair<char, QString>> reasons{
            {'2', "csonka: nem sorvéggel (CR LF) végződik"},
            {'3', "a(z) 2. sor hossza nem 382 karakter"},
            {'4', "a fejrekord más megyére, partnerkódra vagy időszakra szól"},
            {'5', "üres"},
            {'6', "a(z) 1. sorban nem szöveges bájt áll"},
            {'7', "a fejrekord tételszáma (000003) nem egyezik a tételsorok számával (1)"},
            {'8', "a fejrekord más megyére, partnerkódra vagy időszakra szól"},
            {'9', "a(z) 1. sorban nem szöveges bájt áll"}};
        // One line per refused file, naming its path and reason, in name order after the report
        // path.
        for (const auto& [digit, reason] : reasons)
            expectedText << QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1] (%2)")
                                .arg(period + name(digit), reason);
        QCOMPARE(service->ResultText, expectedText.join(QLatin1Char('\n')));
        // After 0 and 1, one step per collected file, 100 × k / 9 rounded down for nine files: 11,
        // 22 … 88, then 100.
        QCOMPARE(progress, (QList<int>{0, 1, 11, 22, 33, 44, 55, 66, 77, 88, 100}));

        // Own records first, then the accepted file's.
        const QByteArray body = FileBytes(service->Report().BodyFileName);
        // The own record first, then the accepted file's two; the header counts 3.
        QCOMPARE(body, Expected(QStringLiteral("body1.rec")) + "\r\n" + record + "\r\n" + second + "\r\n\x1a");
        QCOMPARE(FileBytes(service->Report().HeaderFileName), Header(3, 1) + "\r\n\x1a");
        QVERIFY(m_data->IsReported(typical));
        const TReportRow row = LastReportRow(m_db->DataAccess());
        // A merged report keeps the usual header file name, unlike an export.
        QVERIFY(row.IsMerged);
        QCOMPARE(row.RecordCount, 3);
        QCOMPARE(row.HeaderFileName, QStringLiteral("Fej.txt"));
    }

    void recordLayout_data() {
        // Each row changes bytes of a valid 382-byte record at a position counted from 1 and names
        // the field the fault must start with; 0 means no fault.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("field");
        const QByteArray typical = Expected(QStringLiteral("body1.rec"));
        const QByteArray late = Expected(QStringLiteral("body2.rec"));
        QTest::newRow("typical") << typical << 0;
        QTest::newRow("late, long values") << late << 0;
        const auto changed = [](QByteArray record, int position, const QByteArray& bytes) {
            // The position counts from 1, hence the minus one.
            return record.replace(position - 1, bytes.size(), bytes);
        };
        QTest::newRow("letter in a date") << changed(typical, 3, "X") << 1;
        // A date that does not exist is refused, not only one with non-digits.
        QTest::newRow("30 February") << changed(typical, 9, "20090230") << 2;
        QTest::newRow("period end of another month") << changed(late, 25, "20090228") << 4;
        QTest::newRow("fixed zeros changed") << changed(typical, 34, "1") << 5;
        QTest::newRow("another partner") << changed(typical, 42, "9") << 8;
        QTest::newRow("control character in a text") << changed(typical, 52, "\x01") << 10;
        QTest::newRow("byte the code page lacks") << changed(late, 70, "\x98") << 11;
        // An all-blank identifier is a fault of the same field as a control character in it.
        QTest::newRow("blank identifier") << changed(typical, 50, QByteArray(18, ' ')) << 10;
        QTest::newRow("second product code differs") << changed(typical, 110, "7") << 15;
        QTest::newRow("letter in the quantity") << changed(typical, 185, "x") << 25;
        QTest::newRow("two points in an amount") << changed(typical, 197, ".") << 26;
        QTest::newRow("amounts differ") << changed(typical, 210, "9") << 27;
        QTest::newRow("birth date garbage") << changed(typical, 281, "\xF5") << 32;
        QTest::newRow("spaces filled") << changed(typical, 330, "ABC") << 37;
        QTest::newRow("closing letter") << changed(typical, 368, "Y") << 43;
        QTest::newRow("quantities differ") << changed(typical, 382, "7") << 44;
    }

    void recordLayout() {
        QFETCH(QByteArray, record);
        QFETCH(int, field);
        QCOMPARE(record.size(), 382);
        // The reader gets the 130123 code and the period's last day, against which the period end
        // of the record is checked.
        const TExportFileReader reader("130123", "20090331");
        const QString fault = reader.RecordFault(record);
        if (field == 0)
            QCOMPARE(fault, QString());
        else
            QVERIFY2(fault.startsWith(QStringLiteral("a(z) %1. mező").arg(field)), qPrintable(fault));
    }

    void mergeLeavesOutWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to an endless device") << "zero"
                                                   << "szimbolikus hivatkozás";
        QTest::newRow("pipe") << "fifo"
                              << "nem szabályos állomány";
        QTest::newRow("dangling link") << "dangling"
                                       << "szimbolikus hivatkozás";
        QTest::newRow("folder") << "folder"
                                << "mappa";
        QTest::newRow("link to an export outside the folder") << "outside"
                                                              << "szimbolikus hivatkozás";
        QTest::newRow("over the size limit") << "large"
                                             << "túl nagy";
    }

    // Whatever an entry named like an export is, the merge finishes, leaves it out and says why.
    void mergeLeavesOutWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const int32_t typical = m_data->AddTypicalPrescription();
        const QString period = Output() + QStringLiteral("/2009034/");
        const QByteArray record = Expected(QStringLiteral("body2.rec"));
        const QByteArray good = Header(1, 5) + "\r\n" + record + "\r\n";
        // One good file of another workstation, so the merge has something to take besides the odd
        // entry.
        WriteFile(period + TReportTestData::OtherExportFileName(), good);
        // The entry gets an export-shaped name so that the merge collects it.
        const QString entry =
            period + TReportTestData::OtherExportFileName(QStringLiteral("22222222-2222-3333-4444-555555555555"));
        if (kind == QLatin1String("zero")) {
            // A read of /dev/zero would never end, so the link must be refused before reading.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), entry));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading blocks without a writer, so it must be refused without
            // opening.
            QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(m_db->RootPath() + QStringLiteral("/nincs-ilyen.txt"), entry));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(entry));
        } else if (kind == QLatin1String("outside")) {
            // A valid export with its own identifier lying outside the folder, reached only
            // through a link; it is still refused.
            QByteArray other = record;
            other.replace(49, 18, "KINTI-VENY        ");
            WriteFile(m_db->RootPath() + QStringLiteral("/kint.txt"), Header(1, 5) + "\r\n" + other + "\r\n");
            QVERIFY(QFile::link(m_db->RootPath() + QStringLiteral("/kint.txt"), entry));
        } else {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sparse: takes no room on the disk.
            QVERIFY(file.resize(TExportFileReader::MaxFileSize + 1));
        }

        auto service = Service();
        service->MergeReports();

        QVERIFY(service->HasErrors);
        const QStringList lines = service->ResultText.split(QLatin1Char('\n'));
        // Just the report path and the one refusal.
        QCOMPARE(lines.size(), 2);
        const QString prefix = QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1] (").arg(entry);
        QVERIFY2(lines[1].startsWith(prefix + reason), qPrintable(lines[1]));
        // The body holds the own record and the good file's record, nothing from the odd entry.
        QCOMPARE(FileBytes(service->Report().BodyFileName),
                 Expected(QStringLiteral("body1.rec")) + "\r\n" + record + "\r\n\x1a");
        QVERIFY(m_data->IsReported(typical));
    }

    // The files are read and checked before the write transaction: meanwhile another program can write.
    void mergeReadsTheFilesBeforeItsTransaction() {
        // Against a server database there is no second SQLite connection to probe the lock with.
        if (TTestDatabase::IsServerRun())
            QSKIP("a second SQLite connection on the file probing its write lock");
        const QString period = Output() + QStringLiteral("/2009034/");
        WriteFile(period + TReportTestData::OtherExportFileName(),
                  Header(1, 5) + "\r\n" + Expected(QStringLiteral("body2.rec")) + "\r\n");
        auto service = Service();
        bool otherWriterCame = false;
        // Called while the merge checks the file: a second connection with busy_timeout 0 tries
        // BEGIN IMMEDIATE, which fails at once if the merge already held the write lock.
        service->OnAllowImportFile = [&](const QString&, const QByteArray&, const QByteArray&, bool&) {
            const QString connection = QStringLiteral("other-writer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(m_db->DataAccess().DatabasePath());
                QVERIFY(db.open());
                QSqlQuery query(db);
                QVERIFY(query.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
                otherWriterCame = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
                if (otherWriterCame)
                    QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
            }
            // The connection's handles must be gone before removeDatabase, hence the inner block.
            QSqlDatabase::removeDatabase(connection);
        };
        service->MergeReports();
        QVERIFY(otherWriterCame);
        // The callback left the import allowed, so the file's one record is in the report.
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 1);
    }

    // A prescription enters the report once, whichever files bring it; damaged records refuse their file.
    void mergeTakesEachPrescriptionOnce() {
        m_data->AddTypicalPrescription();
        const QString period = Output() + QStringLiteral("/2009034/");
        const QByteArray own = Expected(QStringLiteral("body1.rec"));
        // A copy of the late record with the given identifier padded into bytes 49 to 66.
        const auto withId = [](const QByteArray& id) {
            QByteArray record = Expected(QStringLiteral("body2.rec"));
            return record.replace(49, 18, id.leftJustified(18, ' '));
        };
        const QByteArray r1 = withId("VENY-1"), r2 = withId("VENY-2"), r3 = withId("VENY-3");
        const auto name = [](char digit) {
            return TReportTestData::OtherExportFileName(QString(8, QLatin1Char(digit)) +
                                                        QStringLiteral("-2222-3333-4444-555555555555"));
        };
        const auto file = [](int count, const QList<QByteArray>& records) {
            QByteArray bytes = Header(count, 5) + "\r\n";
            for (const QByteArray& record : records)
                bytes += record + "\r\n";
            return bytes;
        };
        // Within one file a repeated prescription is skipped too: the second VENY-1, in the fourth
        // line, is one skipped record.
        WriteFile(period + name('1'), file(3, {r1, r2, r1}));
        // A copy of the first under another workstation's name.
        WriteFile(period + name('2'), file(3, {r1, r2, r1}));
        // The own prescription and a new one.
        WriteFile(period + name('3'), file(2, {own, r3}));
        // Garbage in a record body.
        QByteArray damaged = withId("VENY-4");
        // Three bytes at offset 190 fall in field 25, characters 181 to 194 counted from 1, which
        // refuses the whole file.
        damaged.replace(190, 3, "\xFF\xFE\x01");
        WriteFile(period + name('4'), file(1, {damaged}));

        auto service = Service();
        service->MergeReports();

        QVERIFY(service->HasErrors);
        const QStringList expected{
            service->Report().ReportPath,
            QStringLiteral("Kihagyott tételek: [%1] 1 tétel, mert a vény már szerepel a jelentésben (első: 4. sor, "
                           "VENY-1 vény, a(z) %1 állományban)")
                .arg(period + name('1')),
            QStringLiteral("Kihagyott tételek: [%1] 3 tétel, mert a vény már szerepel a jelentésben (első: 2. sor, "
                           "VENY-1 vény, a(z) %2 állományban)")
                .arg(period + name('2'), period + name('1')),
            QStringLiteral("Kihagyott tételek: [%1] 1 tétel, mert a vény már szerepel a jelentésben (első: 2. sor, "
                           "ABC12 vény, a saját tételek között)")
                .arg(period + name('3')),
            QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1] (a(z) 2. sorban a(z) 25. mező "
                           "(181–194. karakter) nem felel meg a tételsor felépítésének)")
                .arg(period + name('4'))};
        // One line per file with skipped records, telling how many and the first skipped line,
        // then the damaged file's refusal.
        QCOMPARE(service->ResultText.split(QLatin1Char('\n')), expected);
        // Each prescription once: the own one, VENY-1, VENY-2 and VENY-3, four records.
        QCOMPARE(FileBytes(service->Report().BodyFileName), own + "\r\n" + r1 + "\r\n" + r2 + "\r\n" + r3 + "\r\n\x1a");
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 4);
    }

    // The hidden folder of a run killed before its commit is removed; that of a run killed after its commit
    // gets its name, so the recorded report has its files.
    void interruptedRunsAreFinishedOrRemoved() {
        m_data->AddTypicalPrescription();
        auto first = Service();
        first->CreateReport();
        // cleanPath drops the trailing slash, so path() gives the period folder.
        const QString recorded = QDir::cleanPath(first->Report().ReportPath);
        const QString period = QFileInfo(recorded).path();
        // Killed after its commit, before its folder got its name.
        QVERIFY(QDir().rename(recorded, period + QStringLiteral("/.20090402080509.part")));
        // Killed before its commit: complete-looking files, no bookkeeping row.
        WriteFile(period + QStringLiteral("/.20090402070000.part/Fej.txt"), Header(1, 2) + "\r\n\x1a");
        // This .part folder has no bookkeeping row, so the next run must delete it rather than
        // name it.
        WriteFile(period + QStringLiteral("/.20090402070000.part/FRG03401.txt"), "x\r\n\x1a");
        // Another period's leftover.
        WriteFile(Output() + QStringLiteral("/2009024/.20090301000000.part/Fej.txt"), "x");

        // The next run, a second later, tidies the .part folders before writing its own.
        Tick();
        Service()->CreateReport();
        // The committed folder has its name back and the uncommitted one is gone; the other
        // period's leftover does not appear either.
        QCOMPARE(FilesBelow(Output()),
                 (QStringList{"2009034/20090402080509/FRG03401.txt", "2009034/20090402080509/Fej.txt",
                              "2009034/20090402080510/FRG03401.txt", "2009034/20090402080510/Fej.txt"}));
        // The earlier run's row keeps serial 1, so the new report takes 2.
        QCOMPARE(LastReportRow(m_db->DataAccess()).SerialNumber, 2);
    }

    // Runs of one second share a folder: the second one's files join the first one's, none is replaced.
    void runsOfTheSameSecondShareTheFolder() {
        m_data->AddTypicalPrescription();
        Service()->CreateReportExport();
        // No Tick, so the report's files join the export's folder.
        Service()->CreateReport();
        const QString folder = QStringLiteral("2009034/20090402080509/");
        const QStringList files{folder +
                                    QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"),
                                folder + QStringLiteral("FRG03401.txt"), folder + QStringLiteral("Fej.txt")};
        QCOMPARE(FilesBelow(Output()), files);
        const QByteArray body = FileBytes(Output() + QLatin1Char('/') + files[1]);
        try {
            // A third run in the same second stops at the header file, which already exists, and
            // writes nothing.
            Service()->CreateReport();
            QFAIL("the report was written again");
        } catch (const EFileError& e) {
            // The header file is the first one of a report.
            QCOMPARE(e.Message(), QStringLiteral("A(z) %1 már létezik, a jelentés nem írja felül.")
                                      .arg(Output() + QLatin1Char('/') + files[2]));
        }
        QCOMPARE(FilesBelow(Output()), files);
        QCOMPARE(FileBytes(Output() + QLatin1Char('/') + files[1]), body);
        // Two rows, the export's and the report's; the failed run adds none.
        QCOMPARE(m_data->ReportRowCount(), 2);
    }

    void mergeAsksTheEventWhenSet() {
        const QString period = Output() + QStringLiteral("/2009034/");
        QByteArray otherPartner = Header(1, 5);
        // Bytes 11 to 14 changed, a header the checks would refuse; the event is asked and leaves
        // allow true.
        otherPartner.replace(11, 4, "0999");
        WriteFile(period + TReportTestData::OtherExportFileName(),
                  otherPartner + "\r\n" + Expected(QStringLiteral("body1.rec")) + "\r\n");
        auto service = Service();
        QStringList asked;
        service->OnAllowImportFile = [&](const QString& fileName, const QByteArray& firstLine,
                                         const QByteArray& ownHeader, bool& allow) {
            asked << fileName;
            QCOMPARE(firstLine, otherPartner);
            // The own header offered to the event counts 0 records with serial 0.
            QCOMPARE(ownHeader, Header(0, 0));
            QVERIFY(allow);
        };
        service->MergeReports();
        QCOMPARE(asked, QStringList{period + TReportTestData::OtherExportFileName()});
        QVERIFY(!service->HasErrors);
        // Allowed, the file's one record is merged and no error is reported.
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 1);
    }

    void mergeWithoutFilesChangesNothing() {
        const int32_t late = m_data->AddLatePrescription();
        auto service = Service();
        QList<int> progress;
        service->OnProgress = [&progress](int position) { progress << position; };
        try {
            service->MergeReports();
            QFAIL("no failure");
        } catch (const EKalvoError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Nincs importálandó állomány!"));
        }
        // Progress stops after 1, before any file is read, and no folder is created.
        QCOMPARE(progress, (QList<int>{0, 1}));
        // The failure comes before the late prescription would be re-typed or closed.
        QCOMPARE(m_data->TransactionType(late), QStringLiteral("T0"));
        QVERIFY(!m_data->IsReported(late));
        QCOMPARE(m_data->ReportRowCount(), 0);
        QVERIFY(FilesBelow(Output()).isEmpty());
    }

    void failureLeavesNothingBehind_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("body file name taken by a folder") << "folder";
        QTest::newRow("disk full") << "full";
        QTest::newRow("bookkeeping row refused") << "database";
        QTest::newRow("export file name taken by a folder") << "export";
    }

    void failureLeavesNothingBehind() {
        QFETCH(QString, how);
        const int32_t typical = m_data->AddTypicalPrescription();
        const int32_t late = m_data->AddLatePrescription();
        // 20 more March prescriptions make 22 records.
        for (int i = 0; i < 20; ++i)
            m_data->AddPrescription(QStringLiteral("T%1").arg(i), TDateTime::FromYmd(2009, 3, 3));
        auto service = Service();
        const TPrescriptionReport& report = service->Report();
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(report.BodyFileName + QStringLiteral("/x")));
        if (how == QLatin1String("export"))
            QVERIFY(QDir().mkpath(report.ExportFileName + QStringLiteral("/x")));
        if (how == QLatin1String("database")) {
            // Inserts into PrescriptionReport are refused, so the run fails at its bookkeeping row
            // after the files are written.
            TTestDatabase::RefuseWrites(m_db->DataAccess(), QStringLiteral("RefuseReport"), QStringLiteral("insert"),
                                        QStringLiteral("PrescriptionReport"), QString(), QStringLiteral("no room"));
        }
        rlimit previous{};
        if (how == QLatin1String("full")) {
            // The body of 22 records is over 8 kB; the header file fits.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            // 4 kB: the header fits, the body of 22 × 384 = 8448 bytes does not.
            limited.rlim_cur = 4 * 1024;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        // Taken after the setup, so the blocking folders belong to the expected listing.
        const QStringList before = FilesBelow(Output());
        bool failed = false;
        QString message;
        try {
            if (how == QLatin1String("export"))
                service->CreateReportExport();
            else
                service->CreateReport();
        } catch (const EKalvoError& e) {
            failed = true;
            message = e.Message();
        }
        // The reason is named, in Hungarian.
        if (how == QLatin1String("full"))
            QCOMPARE(message, QStringLiteral("A(z) %1 állomány nem írható: az állomány mérete túllépi a megengedett "
                                             "határt")
                                  .arg(report.BodyFileName));
        if (how == QLatin1String("full"))
            setrlimit(RLIMIT_FSIZE, &previous);
        QVERIFY(failed);
        // No report file under its final name, no temporary file, nothing closed or re-typed, no row.
        QCOMPARE(FilesBelow(Output()), before);
        QVERIFY(!m_data->IsReported(typical) && !m_data->IsReported(late));
        QCOMPARE(m_data->TransactionType(late), QStringLiteral("T0"));
        QCOMPARE(m_data->ReportRowCount(), 0);

        // The same run succeeds once the cause is gone.
        if (how == QLatin1String("folder"))
            QVERIFY(QDir(report.BodyFileName).removeRecursively());
        if (how == QLatin1String("export"))
            QVERIFY(QDir(report.ExportFileName).removeRecursively());
        if (how == QLatin1String("database"))
            TTestDatabase::StopRefusing(m_db->DataAccess(), QStringLiteral("RefuseReport"),
                                        QStringLiteral("PrescriptionReport"));
        // The same service object runs again, with the same file names and still serial 1.
        if (how == QLatin1String("export"))
            service->CreateReportExport();
        else
            service->CreateReport();
        QVERIFY(m_data->IsReported(late));
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 22);
        QCOMPARE(LastReportRow(m_db->DataAccess()).SerialNumber, 1);
    }

    void saveOperationsWriteTheLayouts() {
        auto service = Service();
        const QString folder = m_db->RootPath() + QStringLiteral("/save/");
        QVERIFY(QDir().mkpath(folder));
        // SaveReportHeader adds the file ending to a header record.
        service->SaveReportHeader(Expected(QStringLiteral("header.rec")), folder + QStringLiteral("Fej.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("Fej.txt")), Expected(QStringLiteral("Fej.txt")));
        // Each record is written with CR LF and the file gets a closing 0x1A.
        service->SaveReportBody(
            {{Expected(QStringLiteral("body1.rec")), 1}, {Expected(QStringLiteral("body2.rec")), 2}},
            folder + QStringLiteral("FRG03401.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("FRG03401.txt")), Expected(QStringLiteral("FRG03401.txt")));
        // Saving an empty list over the file replaces its contents with the 0x1A alone.
        service->SaveReportBody({}, folder + QStringLiteral("FRG03401.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("FRG03401.txt")), QByteArray("\x1a"));
    }
};

QTEST_GUILESS_MAIN(tst_reportservice)
#include "tst_reportservice.moc"
