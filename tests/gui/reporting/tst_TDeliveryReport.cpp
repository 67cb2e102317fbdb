/*
 * Checks delivery-protocol printing end to end: the protocol is built from an installed template,
 * encrypted with the settings password, saved under the program's Documents folder and handed to a
 * recording opener, and the error and question dialogs are checked for each failing case. Each
 * test gets a fresh temporary program folder from init, which writes the settings file, copies the
 * shipped templates and swaps the document opener for a lambda that only records file names.
 * cleanup undoes these global hooks so no test sees another's folder, settings or opener.
 */
#include "TLogCapture.h"
#include "TOdfDecryptor.h"
#include "TRecordingPrompter.h"
#include "TZipContent.h"
#include "core/base/TSettings.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/services/TAppContext.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"
#include "gui/reporting/TDeliveryReport.h"
#include "gui/reporting/TOfficeDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// The delivery protocols: made, protected, opened, reopened or made again.
namespace {
// Holds a non-ASCII character and a space, so a wrong encoding anywhere between the settings file
// and the encryption would stop decryption from working.
const QString Password = QStringLiteral("Titok-123 ő");

// Depends on KALVO_TEST_DATA being set; cleanPath collapses the two parent steps so the templates
// are found next to the test data.
QString ShippedTemplates() {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates"));
}

// The OperationRef of the single stock line chooses which protocol is printed. The institution
// name carries XML special characters, and the quantity has a fraction, to test escaping and
// number formatting.
std::unique_ptr<TDeliveryNote> Note(int32_t operation) {
    auto note = std::make_unique<TDeliveryNote>(
        3, QStringLiteral("Első Orvan"), QStringLiteral("1111 Budapest, Fő utca 1."),
        QStringLiteral("Szent <Lukács> & \"Társa\" Kórház"), QStringLiteral("Szeged"), QStringLiteral("KI/2026/00042"),
        TDateTime::FromYmd(2026, 3, 15), TDateTime::FromYmd(2026, 3, 14), TDateTime(), QStringLiteral("Sürgős átadás"));
    auto line = std::make_unique<TStockItem>();
    line->OperationRef = operation;
    line->TTTName = QStringLiteral("Algopyrin 500 mg");
    line->ExpirationDate = TDateTime::FromYmd(2027, 1, 31);
    line->Quantity = 1234.6;
    note->StockItems.Add(std::move(line));
    return note;
}

// Returns an empty array when the file cannot be opened, so a byte comparison fails instead of
// aborting the test.
QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// m_program is the program folder of the running test; m_opened collects every file the report
// asked to open, in call order.
class tst_TDeliveryReport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_program;
    QStringList m_opened;

    // The tests expect the note number with its slashes turned into underscores as the file name
    // under Documents.
    QString Document() const { return m_program->filePath(QStringLiteral("Documents/KI_2026_00042.odt")); }

    // The error dialog shown last, checked against its texts; nothing opened, no hourglass left.
    static void CheckError(const TRecordingPrompter& prompter, QWidget* owner, const QString& shortText,
                           const QString& longText) {
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().Parent, owner);
        QCOMPARE(prompter.Last().ShortDescription, shortText);
        QCOMPARE(prompter.Last().LongDescription, longText);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

private slots:
    // Pins the default locale to C so that numbers and dates in the printed protocol do not depend
    // on the machine running the test.
    void init() {
        QLocale::setDefault(QLocale::c());
        m_program = std::make_unique<QTemporaryDir>();
        // The printouts need the settings only, no data folder.
        const QString ini = m_program->filePath(QStringLiteral("Kalvo.ini"));
        QFile iniFile(ini);
        QVERIFY(iniFile.open(QIODevice::WriteOnly));
        // The password lives only in the settings, under [Documents], written as UTF-8.
        iniFile.write(QStringLiteral("[Documents]\nProtectionPassword=%1\n").arg(Password).toUtf8());
        iniFile.close();
        TAppContext::SetSettings(std::make_unique<TSettings>(ini, m_program->path()));
        QVERIFY(QDir().mkpath(m_program->filePath(QStringLiteral("Templates"))));
        // Copies every shipped template, so a failure case may delete one without affecting later
        // rows.
        for (const QString& name : QDir(ShippedTemplates()).entryList({QStringLiteral("*.ott")}))
            QVERIFY(QFile::copy(QDir(ShippedTemplates()).filePath(name),
                                m_program->filePath(QStringLiteral("Templates/") + name)));
        TOfficeFolders::SetProgramFolder(m_program->path());
        m_opened.clear();
        // Returning true reports a successful open without launching an office program; the lambda
        // captures this, so cleanup must clear it.
        TOfficeDocument::SetOpener([this](const QString& fileName) {
            m_opened.append(fileName);
            return true;
        });
    }
    // Clears the static opener and program folder before the temporary folder is deleted, so no
    // hook points at freed state.
    void cleanup() {
        TOfficeDocument::SetOpener(nullptr);
        TOfficeFolders::SetProgramFolder(QString());
        m_program.reset();
        TAppContext::Reset();
        QLocale::setDefault(QLocale::system());
    }

    // The two Orvan-to-Orvan operations share one protocol title, the two institution operations
    // share another, and withdrawal has its own.
    void preparesTheProtectedDocument_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("receipt from another Orvan")
            << int(TOperationTypes::OtherOrvanReceipt) << "Orvanok közötti átadásáról és átvételéről";
        QTest::newRow("hand-over to another Orvan")
            << int(TOperationTypes::IssueToOtherOrvan) << "Orvanok közötti átadásáról és átvételéről";
        QTest::newRow("taking back") << int(TOperationTypes::ResumeFromOtherInstitute)
                                     << "más egészségügyi intézmény részére";
        QTest::newRow("hand-over to another institution")
            << int(TOperationTypes::IssueToOtherInstitute) << "más egészségügyi intézmény részére";
        QTest::newRow("withdrawal") << int(TOperationTypes::Withdrawal) << "SELEJTEZÉSI JEGYZŐKÖNYV";
    }
    // A successful print shows no dialog, opens exactly one file, and leaves content.xml encrypted
    // but readable with the settings password.
    void preparesTheProtectedDocument() {
        QFETCH(int, operation);
        QFETCH(QString, title);
        const auto note = Note(operation);
        TRecordingPrompter prompter;
        QWidget owner;

        QVERIFY(TDeliveryReport::PrepareAndPreview(&owner, *note));

        QCOMPARE(prompter.Count(), 0);
        QCOMPARE(m_opened, QStringList{Document()});
        const TOdfDecryptor document(Document());
        QVERIFY(document.EncryptedStreams().contains(QStringLiteral("content.xml")));
        QString error;
        const QString content = QString::fromUtf8(document.Decrypt(QStringLiteral("content.xml"), Password, &error));
        // Prints the decryptor's error when decryption yields nothing.
        QVERIFY2(!content.isEmpty(), qPrintable(error));
        QVERIFY(content.contains(title));
        // The institution name is checked in pieces because only <, > and & have a fixed escaped
        // form; the quotes may be written either way. Dates must appear in dotted year-month-day
        // form, and the quantity must appear in its printed form rather than as the raw double.
        for (const QString& value : {QStringLiteral("KI/2026/00042"), QStringLiteral("2026.03.15"),
                                     QStringLiteral("2026.03.14"), QStringLiteral("Szent &lt;Lukács&gt; &amp; "),
                                     QStringLiteral("Társa"), QStringLiteral("Kórház"), QStringLiteral("Sürgős átadás"),
                                     QStringLiteral("1111 Budapest, Fő utca 1."), QStringLiteral("Mennyisége: 1,235")})
            QVERIFY2(content.contains(value), qPrintable(value));
    }

    void onlyTheSettingsPasswordOpensIt() {
        const auto note = Note(TOperationTypes::Withdrawal);
        TRecordingPrompter prompter;
        const TLogCapture log;

        QVERIFY(TDeliveryReport::PrepareAndPreview(nullptr, *note));

        const TOdfDecryptor document(Document());
        QVERIFY(!document.Decrypt(QStringLiteral("content.xml"), Password).isEmpty());
        // Neither the built-in password of old nor none opens it.
        QVERIFY(document.Decrypt(QStringLiteral("content.xml"), QStringLiteral("Kertavol730915")).isEmpty());
        QVERIFY(document.Decrypt(QStringLiteral("content.xml"), QString()).isEmpty());
        // A non-empty log proves that the scan below really checked something.
        QVERIFY(!log.Lines().isEmpty());
        for (const QString& line : log.Lines())
            QVERIFY2(!line.contains(Password), qPrintable(line));
    }

    // An operation with no protocol fails silently: no dialog, no open, and not even the Documents
    // folder is created.
    void operationWithoutProtocol() {
        const auto note = Note(TOperationTypes::DeliveryNoteReceipt);
        TRecordingPrompter prompter;

        QVERIFY(!TDeliveryReport::PrepareAndPreview(nullptr, *note));

        QCOMPARE(prompter.Count(), 0);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFileInfo::exists(m_program->filePath(QStringLiteral("Documents"))));
    }

    // A file with plain text bytes stands at the document path; a valid zip afterwards shows that
    // it was replaced, not kept or appended to.
    void printingAgainReplacesTheDocument() {
        QVERIFY(QDir().mkpath(m_program->filePath(QStringLiteral("Documents"))));
        QFile old(Document());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("régi jegyzőkönyv");
        old.close();
        const auto note = Note(TOperationTypes::Withdrawal);
        TRecordingPrompter prompter;

        QVERIFY(TDeliveryReport::PrepareAndPreview(nullptr, *note));

        QVERIFY(TZipContent(Document()).IsValid());
        QCOMPARE(prompter.Count(), 0);
    }

    void failures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing template") << "template";
        QTest::newRow("old document cannot be removed") << "old";
        QTest::newRow("documents folder cannot be made") << "folder";
    }
    void failures() {
        QFETCH(QString, kind);
        QString shortText = QStringLiteral("Hiba!");
        QString longText;
        // This is the template the IssueToOtherInstitute note below needs.
        const QString templateFile = m_program->filePath(QStringLiteral("Templates/DeliveryForOtherInstitute.ott"));
        if (kind == QLatin1String("template")) {
            QVERIFY(QFile::remove(templateFile));
            longText = QStringLiteral("A sablon-fájl (%1) nem található!").arg(templateFile);
        } else if (kind == QLatin1String("old")) {
            // The old document's name is taken by a folder with something in it.
            QVERIFY(QDir().mkpath(Document() + QStringLiteral("/benne")));
            longText = QStringLiteral("A már létező (%1) dokumentum-fájlt nem lehet törölni!").arg(Document());
        } else {
            // A regular file named Documents makes creating the folder impossible; here the short
            // text names the document and folder, and the long text names only the folder.
            QFile blocker(m_program->filePath(QStringLiteral("Documents")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            shortText = QStringLiteral("A(z) KI_2026_00042.odt dokumentum nem menthető a(z) %1 mappába!")
                            .arg(m_program->filePath(QStringLiteral("Documents")));
            longText = QStringLiteral("A(z) %1 mappa nem hozható létre.")
                           .arg(m_program->filePath(QStringLiteral("Documents")));
        }
        const auto note = Note(TOperationTypes::IssueToOtherInstitute);
        TRecordingPrompter prompter;
        QWidget owner;

        QVERIFY(!TDeliveryReport::PrepareAndPreview(&owner, *note));

        CheckError(prompter, &owner, shortText, longText);
        QVERIFY(m_opened.isEmpty());
        // isFile rather than exists, because in the "old" case the blocking folder is still at the
        // document path.
        QVERIFY(!QFileInfo(Document()).isFile());
    }

    // An existing document is opened as it is, with no dialog and its bytes untouched.
    void reopensTheSavedDocument() {
        const auto note = Note(TOperationTypes::IssueToOtherOrvan);
        QVERIFY(TDeliveryReport::PrepareAndPreview(nullptr, *note));
        const QByteArray saved = FileBytes(Document());
        // Forgets the open done by the first print, so only the reopen is counted.
        m_opened.clear();
        TRecordingPrompter prompter;

        QVERIFY(TDeliveryReport::OpenOrRecreate(nullptr, *note));

        QCOMPARE(prompter.Count(), 0);
        QCOMPARE(m_opened, QStringList{Document()});
        QCOMPARE(FileBytes(Document()), saved);
    }

    void recreatesAMissingDocument_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mbYes);
        QTest::newRow("no") << int(mbNo);
    }
    void recreatesAMissingDocument() {
        QFETCH(int, answer);
        const auto note = Note(TOperationTypes::IssueToOtherOrvan);
        TRecordingPrompter prompter;
        prompter.AddAnswer(TMessageButton(answer));
        QWidget window;
        // The owner is a child widget, but the question is expected to be parented to its
        // top-level window.
        auto* owner = new QWidget(&window);

        // The result is true only when the user agrees to regenerate the missing document.
        QCOMPARE(TDeliveryReport::OpenOrRecreate(owner, *note), answer == mbYes);

        QCOMPARE(prompter.Count(), 1);
        const TPromptRecord question = prompter.Last();
        QCOMPARE(question.Parent, &window);
        QCOMPARE(question.Icon, QMessageBox::Question);
        QCOMPARE(question.Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.Text, QStringLiteral("A kapcsolódó dokumentum (%1) nem található! Kívánja újragenerálni "
                                               "az aktuális jegyzőkönyv-adatok alapján?")
                                    .arg(Document()));
        if (answer == mbYes) {
            QCOMPARE(m_opened, QStringList{Document()});
            QVERIFY(TOdfDecryptor(Document()).EncryptedStreams().contains(QStringLiteral("content.xml")));
        } else {
            // Declining creates nothing and opens nothing.
            QVERIFY(m_opened.isEmpty());
            QVERIFY(!QFileInfo::exists(Document()));
        }
    }
};

// Supplies main and creates the QApplication that the QWidget owners need.
QTEST_MAIN(tst_TDeliveryReport)
#include "tst_TDeliveryReport.moc"
