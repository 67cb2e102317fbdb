#include "TReportTestData.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TBreloVerInfo.h"
#include "core/base/TClock.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/services/TPerscriptionReportService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray Expected(const QString& name) {
    QFile file(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/report/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
    QString cert = TBreloVerInfo::QAVCertNumber().left(4);
    cert = QString(4 - cert.size(), QLatin1Char(' ')) + cert;
    return (cert + QStringLiteral("%1.%2")
                       .arg(version.Major(), 2, 10, QLatin1Char('0'))
                       .arg(version.Minor(), 2, 10, QLatin1Char('0')))
        .toLatin1();
}

QByteArray Header(int records, int serial, const QByteArray& period = "2009030120090331") {
    return BuildFields() + "130123" + "01" + QByteArray::number(records).rightJustified(6, '0') + period +
           QByteArray::number(serial).rightJustified(10, '0') + "00";
}

// Every file below the folder, relative to it, temporary files included.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct TReportRow {
    QString StartDate, EndDate, HeaderFileName, BodyFileName, ReportHeader, ReportPath;
    int MediaCount = 0, RecordCount = 0, ReportYear = 0, SerialNumber = 0;
    bool IsMerged = false, HeaderIsNull = false;
};

TReportRow LastReportRow(TDataAccess& dataAccess) {
    QSqlQuery query = dataAccess.CreateQuery();
    TReportRow row;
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
    row.IsMerged = query.value(QStringLiteral("IsMerged")).toInt() == 1;
    return row;
}
} // namespace

class tst_reportservice : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TReportTestData> m_data;
    std::shared_ptr<TFixedClock> m_clock;

    QString Output() const { return m_db->RootPath() + QStringLiteral("/Output"); }
    std::unique_ptr<TPerscriptionReportService> Service(int year = 2009, int month = 3) {
        return std::make_unique<TPerscriptionReportService>(m_db->DataAccess(), TReportTestData::Settings(), Output(),
                                                            year, month, 4, 1);
    }
    // The next run a second later, so that it gets a folder of its own.
    void Tick() { m_clock->SetNow(TDateTime(m_clock->Now().Days() + 1.0 / 86400)); }

private slots:
    void init() {
        m_db = std::make_unique<TTestDatabase>();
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
        service->OnProgress = [&progress](int position) { progress << position; };
        service->CreateReport();

        const TPrescriptionReport& report = service->Report();
        QCOMPARE(report.ReportPath, Output() + QStringLiteral("/2009034/20090402080509/"));
        QCOMPARE(service->ResultText, report.ReportPath);
        QVERIFY(!service->HasErrors);
        QCOMPARE(progress, QList<int>{0});
        QCOMPARE(FilesBelow(Output()),
                 (QStringList{"2009034/20090402080509/FRG03401.txt", "2009034/20090402080509/Fej.txt"}));
        QCOMPARE(FileBytes(report.BodyFileName), Expected(QStringLiteral("FRG03401.txt")));
        const QByteArray header = Header(2, 1);
        QCOMPARE(header.mid(9), Expected(QStringLiteral("header.rec")).mid(9, 30) + "000000000100");
        QCOMPARE(FileBytes(report.HeaderFileName), header + "\r\n\x1a");

        // The late prescription was re-typed T5 and both are closed.
        QCOMPARE(m_data->TransactionType(late), QStringLiteral("T5"));
        QCOMPARE(m_data->TransactionType(typical), QStringLiteral("T0"));
        QVERIFY(m_data->IsReported(typical));
        QVERIFY(m_data->IsReported(late));

        const TReportRow row = LastReportRow(m_db->DataAccess());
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
        const int32_t lastMoment = m_data->AddPrescription(
            QStringLiteral("LAST"), TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59))));
        const int32_t april = m_data->AddPrescription(QStringLiteral("APRI"), TDateTime::FromYmd(2009, 4, 1));
        const int32_t cancelled = m_data->AddPrescription(QStringLiteral("STORNO"), TDateTime::FromYmd(2009, 3, 10),
                                                          QStringLiteral("T0"), {TLine{19, 3.0, false}});
        const int32_t otherInstitute =
            m_data->AddPrescription(QStringLiteral("MASIK"), TDateTime::FromYmd(2009, 3, 11), QStringLiteral("T0"),
                                    {TLine{20, 1.0, false}, TLine{22, 2.0, false}, TLine{23, 7.0, false}});
        const int32_t oldCorrection = m_data->AddPrescription(QStringLiteral("REGI"), TDateTime::FromYmd(2009, 3, 12),
                                                              QStringLiteral("T0"), {TLine{25, 4.0, false}});
        const int32_t earlier = m_data->AddPrescription(QStringLiteral("JAN"), TDateTime::FromYmd(2009, 1, 15));

        auto service = Service();
        const TReportRecordList body = service->CreateReportBody();
        QList<int32_t> ids;
        for (const TReportRecord& record : body)
            ids << record.PrescriptionRef;
        QCOMPARE(ids, (QList<int32_t>{march, lastMoment, otherInstitute, oldCorrection, earlier}));
        // Quantities are the sums of the counted lines only.
        QCOMPARE(body.at(2).Text.mid(180, 14), QByteArray("0000003.000000"));
        QVERIFY(!ids.contains(april) && !ids.contains(cancelled));
        // Reading the body changes nothing.
        QVERIFY(!m_data->IsReported(march));
    }

    void lateReTyping_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("typeAfter");
        QTest::addColumn<QByteArray>("typeInRecord");
        QTest::newRow("earlier month, T0") << "T0" << 2 << "T5" << QByteArray("T5");
        QTest::newRow("earlier month, another type") << "T5" << 2 << "T5" << QByteArray("T5");
        QTest::newRow("earlier month, a chosen type") << "T3" << 2 << "T3" << QByteArray("T3");
        QTest::newRow("the month itself, T0") << "T0" << 3 << "T0" << QByteArray("T0");
        QTest::newRow("the month itself, T5") << "T5" << 3 << "T5" << QByteArray("T0");
    }

    void lateReTyping() {
        QFETCH(QString, stored);
        QFETCH(int, month);
        QFETCH(QString, typeAfter);
        QFETCH(QByteArray, typeInRecord);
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
        QSqlQuery query = m_db->DataAccess().CreateQuery();
        if (patientMissing)
            QVERIFY(query.exec(QStringLiteral("update Patient set Id = 'GONE' where Id = 'AB1234567'")));
        if (sealMissing)
            QVERIFY(
                query.exec(QStringLiteral("update DoctorSeal set SealNumber = 'GONE' where SealNumber = '123456'")));

        auto service = Service();
        service->CreateReport();
        QCOMPARE(service->ResultText, service->Report().ReportPath + QLatin1Char('\n') + line);
        QVERIFY(!service->HasErrors);
        QCOMPARE(service->NotReportable.size(), 1);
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
        Tick();
        auto again = Service();
        again->CreateReport();
        QCOMPARE(again->ResultText, again->Report().ReportPath);
        QVERIFY(again->NotReportable.isEmpty());
        QCOMPARE(FileBytes(again->Report().BodyFileName), Expected(QStringLiteral("FRG03401.txt")));
        QVERIFY(m_data->IsReported(late));
    }

    // A header must hold the number of records in its six digits; a body it cannot count is not written.
    void recordCountMustFitTheHeader() {
        auto service = Service();
        QCOMPARE(service->CreateReportHeader(1, 999999, 1).mid(17, 6), QByteArray("999999"));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, service->CreateReportHeader(1, 1000000, 1));
    }

    void reportedPrescriptionsAreNotReTyped() {
        const int32_t february = m_data->AddPrescription(QStringLiteral("FEB"), TDateTime::FromYmd(2009, 2, 20));
        auto first = Service(2009, 2);
        first->CreateReport();
        Tick();
        auto march = Service();
        march->CreateReport();
        QCOMPARE(m_data->TransactionType(february), QStringLiteral("T0"));
        QCOMPARE(LastReportRow(m_db->DataAccess()).RecordCount, 0);
    }

    void reportingAMonthAgain() {
        const int32_t typical = m_data->AddTypicalPrescription();
        m_data->AddLatePrescription();
        Service()->CreateReport();
        Tick();
        const int32_t newcomer = m_data->AddPrescription(QStringLiteral("NEW"), TDateTime::FromYmd(2009, 3, 30));
        auto again = Service();
        again->CreateReport();
        // The month's own prescriptions again, with the one added since; not the late one of February.
        const QByteArray body = FileBytes(again->Report().BodyFileName);
        QCOMPARE(body.size(), 2 * 384 + 1);
        QCOMPARE(body.left(384), Expected(QStringLiteral("body1.rec")) + "\r\n");
        QCOMPARE(body.mid(384 + 49, 4), QByteArray("NEW "));
        QVERIFY(m_data->IsReported(newcomer) && m_data->IsReported(typical));
        QCOMPARE(LastReportRow(m_db->DataAccess()).SerialNumber, 2);
        QCOMPARE(m_data->ReportRowCount(), 2);
    }

    void serialNumbers() {
        TDataAccess& dataAccess = m_db->DataAccess();
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2010, 6, 1)), 1);
        for (const int serial : {1, 3}) {
            auto service = Service(2010, 1);
            service->Report().SerialNumber = serial;
            dataAccess.PutPrescriptionReport(service->Report());
        }
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2010, 12, 31)), 4);
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2011, 1, 1)), 1);
        QCOMPARE(dataAccess.GetNextPrescriptionReportSerial(TDateTime::FromYmd(2009, 12, 1)), 1);

        // Reports, exports and merges share the numbers of their year; a new year starts again at 1.
        auto december = Service(2010, 12);
        december->CreateReportExport();
        QCOMPARE(december->Report().SerialNumber, 4);
        Tick();
        auto january = Service(2011, 1);
        january->CreateReport();
        QCOMPARE(january->Report().SerialNumber, 1);
        QCOMPARE(FileBytes(january->Report().HeaderFileName).mid(39, 10), QByteArray("0000000001"));
    }

    void exportFile() {
        const int32_t typical = m_data->AddTypicalPrescription();
        const int32_t late = m_data->AddLatePrescription();
        auto service = Service();
        service->CreateReportExport();
        const TPrescriptionReport& report = service->Report();
        QCOMPARE(FilesBelow(Output()),
                 QStringList{"2009034/20090402080509/Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"});
        QCOMPARE(FileBytes(report.ExportFileName), Header(2, 1) + "\r\n" + Expected(QStringLiteral("body1.rec")) +
                                                       "\r\n" + Expected(QStringLiteral("body2.rec")) + "\r\n");
        QVERIFY(m_data->IsReported(typical) && m_data->IsReported(late));
        const TReportRow row = LastReportRow(m_db->DataAccess());
        QVERIFY(row.HeaderIsNull);
        QCOMPARE(row.BodyFileName, QFileInfo(report.ExportFileName).fileName());
        QCOMPARE(row.SerialNumber, 1);
        QCOMPARE(row.RecordCount, 2);
        QVERIFY(!row.IsMerged);
    }

    void checkImportFileName_data() {
        QTest::addColumn<QString>("name");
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
        QTest::newRow("extension case") << QStringLiteral(
                                               "Exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.TXT")
                                        << 0;
        QTest::newRow("other extension") << QStringLiteral(
                                                "Exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.dat")
                                         << 1;
        QTest::newRow("too short") << QStringLiteral("Exp-130123-2009-03401.txt") << 1;
        QTest::newRow("body file") << QStringLiteral("FRG03401.txt") << 1;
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
        QCOMPARE(service->GetImportFolder(QStringLiteral("/media/usb/") + TReportTestData::OtherExportFileName()),
                 Output() + QStringLiteral("/2009034/"));
        QCOMPARE(
            service->GetImportFolder(QStringLiteral("Exp-130123-11111111-2222-3333-4444-555555555555-2008-12401.txt")),
            Output() + QStringLiteral("/2008124/"));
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
        const auto name = [](char digit) {
            return TReportTestData::OtherExportFileName(QString(8, QLatin1Char(digit)) +
                                                        QStringLiteral("-2222-3333-4444-555555555555"));
        };
        // Accepted: two records of another workstation.
        WriteFile(period + name('1'), Header(2, 5) + "\r\n" + record + "\r\n" + record + "\r\n");
        // Refused, each for its own reason.
        const QByteArray whole = otherHeader + "\r\n" + record + "\r\n";
        WriteFile(period + name('2'), whole.left(whole.size() - 100));
        WriteFile(period + name('3'), otherHeader + "\r\n" + record.left(381) + "\r\n");
        QByteArray otherPartner = whole;
        otherPartner.replace(11, 4, "0999");
        WriteFile(period + name('4'), otherPartner);
        WriteFile(period + name('5'), QByteArray());
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) & 0xFF);
        WriteFile(period + name('6'), binary + "\r\n");
        WriteFile(period + name('7'), Header(3, 5) + "\r\n" + record + "\r\n");
        QByteArray otherMonth = whole;
        otherMonth.replace(23, 16, "2009020120090228");
        WriteFile(period + name('8'), otherMonth);
        QByteArray lineFeedsOnly = whole;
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
        service->MergeReports();

        QVERIFY(service->HasErrors);
        QStringList expectedText{service->Report().ReportPath};
        for (const char digit : {'2', '3', '4', '5', '6', '7', '8', '9'})
            expectedText << QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1]").arg(period + name(digit));
        QCOMPARE(service->ResultText, expectedText.join(QLatin1Char('\n')));
        QCOMPARE(progress, (QList<int>{0, 1, 11, 22, 33, 44, 55, 66, 77, 88, 100}));

        // Own records first, then the accepted file's.
        const QByteArray body = FileBytes(service->Report().BodyFileName);
        QCOMPARE(body, Expected(QStringLiteral("body1.rec")) + "\r\n" + record + "\r\n" + record + "\r\n\x1a");
        QCOMPARE(FileBytes(service->Report().HeaderFileName), Header(3, 1) + "\r\n\x1a");
        QVERIFY(m_data->IsReported(typical));
        const TReportRow row = LastReportRow(m_db->DataAccess());
        QVERIFY(row.IsMerged);
        QCOMPARE(row.RecordCount, 3);
        QCOMPARE(row.HeaderFileName, QStringLiteral("Fej.txt"));
    }

    void mergeAsksTheEventWhenSet() {
        const QString period = Output() + QStringLiteral("/2009034/");
        QByteArray otherPartner = Header(1, 5);
        otherPartner.replace(11, 4, "0999");
        WriteFile(period + TReportTestData::OtherExportFileName(),
                  otherPartner + "\r\n" + Expected(QStringLiteral("body1.rec")) + "\r\n");
        auto service = Service();
        QStringList asked;
        service->OnAllowImportFile = [&](const QString& fileName, const QByteArray& firstLine,
                                         const QByteArray& ownHeader, bool& allow) {
            asked << fileName;
            QCOMPARE(firstLine, otherPartner);
            QCOMPARE(ownHeader, Header(0, 0));
            QVERIFY(allow);
        };
        service->MergeReports();
        QCOMPARE(asked, QStringList{period + TReportTestData::OtherExportFileName()});
        QVERIFY(!service->HasErrors);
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
        QCOMPARE(progress, (QList<int>{0, 1}));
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
        for (int i = 0; i < 20; ++i)
            m_data->AddPrescription(QStringLiteral("T%1").arg(i), TDateTime::FromYmd(2009, 3, 3));
        auto service = Service();
        const TPrescriptionReport& report = service->Report();
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(report.BodyFileName + QStringLiteral("/x")));
        if (how == QLatin1String("export"))
            QVERIFY(QDir().mkpath(report.ExportFileName + QStringLiteral("/x")));
        if (how == QLatin1String("database")) {
            QSqlQuery query = m_db->DataAccess().CreateQuery();
            QVERIFY(query.exec(QStringLiteral("create trigger RefuseReport before insert on PrescriptionReport "
                                              "begin select raise(abort, 'no room'); end")));
        }
        rlimit previous{};
        if (how == QLatin1String("full")) {
            // The body of 22 records is over 8 kB; the header file fits.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            limited.rlim_cur = 4 * 1024;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        const QStringList before = FilesBelow(Output());
        bool failed = false;
        try {
            if (how == QLatin1String("export"))
                service->CreateReportExport();
            else
                service->CreateReport();
        } catch (const EKalvoError&) {
            failed = true;
        }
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
        if (how == QLatin1String("database")) {
            QSqlQuery query = m_db->DataAccess().CreateQuery();
            QVERIFY(query.exec(QStringLiteral("drop trigger RefuseReport")));
        }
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
        service->SaveReportHeader(Expected(QStringLiteral("header.rec")), folder + QStringLiteral("Fej.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("Fej.txt")), Expected(QStringLiteral("Fej.txt")));
        service->SaveReportBody(
            {{Expected(QStringLiteral("body1.rec")), 1}, {Expected(QStringLiteral("body2.rec")), 2}},
            folder + QStringLiteral("FRG03401.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("FRG03401.txt")), Expected(QStringLiteral("FRG03401.txt")));
        service->SaveReportBody({}, folder + QStringLiteral("FRG03401.txt"));
        QCOMPARE(FileBytes(folder + QStringLiteral("FRG03401.txt")), QByteArray("\x1a"));
    }
};

QTEST_GUILESS_MAIN(tst_reportservice)
#include "tst_reportservice.moc"
