/*
 * Checks how TOfficeDocument builds a document from a template and how it opens a finished
 * document. The desktop opener is replaced by a recorder, and TRecordingPrompter catches every
 * prompt. init installs the recording opener before each case and cleanup removes it, so no case
 * starts a real program and the lambda never outlives the fixture it captures. Creation is judged
 * on the written zip: unprotected output carries the placeholder value in content.xml, while
 * protected output hides it and declares encryption in the manifest. Failure cases expect exactly
 * one error dialog on the owner, no leftover document and no override cursor.
 */
#include "TRecordingPrompter.h"
#include "TZipContent.h"
#include "core/reporting/TOfficeHelper.h"
#include "gui/reporting/TOfficeDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Builds the template path from the KALVO_TEST_DATA folder, two levels up and then into
// data/templates, appending .ott; cleanPath folds the .. parts, e.g. with KALVO_TEST_DATA set to
// /r/tests/data and name DeliveryWithdraw the result is /r/data/templates/DeliveryWithdraw.ott.
QString TemplateFile(const QString& name) {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates/") + name +
                           QStringLiteral(".ott"));
}

// Placeholder values shared by the creation and failure cases; the note number is the text looked
// for in content.xml to tell whether it was substituted and left readable.
const TPlaceholders Values = {{QStringLiteral("DeliveryNoteNumber"), QStringLiteral("VI/2026/00003")},
                              {QStringLiteral("DeliveryReason"), QStringLiteral("Visszavétel")}};

// Records the documents opened instead of starting a program; answers with the preset result.
struct TOpenRecorder {
    // File names handed to the opener, in call order.
    QStringList Opened;
    // What the opener returns; openFailureIsShown sets it to false so Open sees a program that
    // could not be started.
    bool Result = true;
};
} // namespace

class tst_TOfficeDocument : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createsTheDocument_data();
    void createsTheDocument();
    void failures_data();
    void failures();
    void openUsesTheDesktopProgram();
    void openFailureIsShown();

private:
    // Reset in init, so each case starts with no recorded opens and a true result.
    TOpenRecorder m_recorder;
};

void tst_TOfficeDocument::init() {
    m_recorder = TOpenRecorder();
    // The lambda captures this and writes into m_recorder, which is why cleanup must clear it
    // before the fixture goes away.
    TOfficeDocument::SetOpener([this](const QString& fileName) {
        m_recorder.Opened.append(fileName);
        return m_recorder.Result;
    });
}

void tst_TOfficeDocument::cleanup() {
    // Clears the opener so the lambda capturing this does not stay installed after the case.
    TOfficeDocument::SetOpener(nullptr);
}

void tst_TOfficeDocument::createsTheDocument_data() {
    // An empty password selects the unprotected branch of createsTheDocument; any other text
    // selects the encrypted one.
    QTest::addColumn<QString>("password");
    QTest::newRow("unprotected") << "";
    QTest::newRow("protected") << "Jelszó-1";
}

void tst_TOfficeDocument::createsTheDocument() {
    QFETCH(QString, password);
    QTemporaryDir dir;
    TRecordingPrompter prompter;
    QWidget owner;
    // The Documents subfolder does not exist in the fresh temporary folder, so a passing case
    // shows that CreateFromTemplate creates it.
    const QString document = dir.filePath(QStringLiteral("Documents/VI_2026_00003.odt"));

    QVERIFY(TOfficeDocument::CreateFromTemplate(&owner, TemplateFile(QStringLiteral("DeliveryForOtherInstitute")),
                                                Values, document, password));

    // A successful creation shows no prompt at all.
    QCOMPARE(prompter.Count(), 0);
    const TZipContent zip(document);
    QVERIFY(zip.IsValid());
    const QByteArray content = zip.Read(QStringLiteral("content.xml"));
    if (password.isEmpty()) {
        QVERIFY(content.contains("VI/2026/00003"));
        // After substitution, FindField is expected to report 0 for the DeliveryNoteNumber
        // placeholder.
        QCOMPARE(TOfficeHelper::FindField(content, QStringLiteral("DeliveryNoteNumber")), 0);
    } else {
        // With a password the content is encrypted, so the plain note number must not be found in
        // it.
        QVERIFY(!content.contains("VI/2026/00003"));
        QVERIFY(zip.Read(QStringLiteral("META-INF/manifest.xml")).contains("encryption-data"));
    }
    // Creating must not open the document; that is left to a separate call to Open.
    QVERIFY(m_recorder.Opened.isEmpty());
}

// Each row gives a failure kind, the exact short text and a regular expression the long text must
// contain; '@' in the short text is replaced by the temporary folder path in failures.
void tst_TOfficeDocument::failures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longPattern");
    QTest::newRow("missing template") << "missing"
                                      << "Hiba!"
                                      << "^A sablon-fájl \\(.*Nincs\\.ott\\) nem található!$";
    // No office program is involved any more: the texts name the document and its folder ("@" stands for the
    // test's folder).
    QTest::newRow("template not a zip") << "notzip"
                                        << "Hiba történt a(z) @/Documents/X.odt dokumentum elkészítése közben!"
                                        << "nem OpenDocument-állomány";
    // The long text of this row names the Documents folder that could not be created.
    QTest::newRow("document folder not writable") << "folder"
                                                  << "A(z) X.odt dokumentum nem menthető a(z) @/Documents mappába!"
                                                  << "^A\\(z\\) .*/Documents mappa nem hozható létre\\.$";
}

void tst_TOfficeDocument::failures() {
    QFETCH(QString, kind);
    QFETCH(QString, shortText);
    QFETCH(QString, longPattern);
    QTemporaryDir dir;
    // Default template and target; each kind below replaces one of them to provoke its failure.
    QString templateFile = TemplateFile(QStringLiteral("DeliveryWithdraw"));
    QString document = dir.filePath(QStringLiteral("Documents/X.odt"));
    if (kind == QLatin1String("missing")) {
        // Points into a Templates folder that is never created.
        templateFile = dir.filePath(QStringLiteral("Templates/Nincs.ott"));
    } else if (kind == QLatin1String("notzip")) {
        // An HTML text file with the .ott name, which is not a zip archive.
        templateFile = dir.filePath(QStringLiteral("Rossz.ott"));
        QFile file(templateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html>nem sablon</html>");
    } else {
        // A plain file named Documents occupies the path, so the document folder cannot be created
        // there.
        QFile blocker(dir.filePath(QStringLiteral("Documents")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    TRecordingPrompter prompter;
    QWidget owner;

    // A non-empty password is passed, so each failure path also runs with protection requested.
    QVERIFY(!TOfficeDocument::CreateFromTemplate(&owner, templateFile, Values, document, QStringLiteral("j")));

    QCOMPARE(prompter.Count(), 1);
    const TPromptRecord error = prompter.Last();
    QCOMPARE(error.PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(error.Parent, &owner);
    // For example, the notzip row expects <dir>/Documents/X.odt once '@' is replaced by
    // dir.path().
    QCOMPARE(error.ShortDescription, QString(shortText).replace(QLatin1Char('@'), dir.path()));
    QVERIFY2(error.LongDescription.contains(QRegularExpression(longPattern)), qPrintable(error.LongDescription));
    // No partial document may remain after a failure.
    QVERIFY(!QFile::exists(document));
    // Any wait cursor set during creation must have been restored.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_TOfficeDocument::openUsesTheDesktopProgram() {
    TRecordingPrompter prompter;

    // A null parent is accepted; with the recorder returning true, Open succeeds without any
    // prompt.
    QVERIFY(TOfficeDocument::Open(nullptr, QStringLiteral("/tmp/a.odt")));

    QCOMPARE(m_recorder.Opened, QStringList{QStringLiteral("/tmp/a.odt")});
    QCOMPARE(prompter.Count(), 0);
}

void tst_TOfficeDocument::openFailureIsShown() {
    TRecordingPrompter prompter;
    // The opener reports failure, and Open must turn that into exactly one message naming the
    // file.
    m_recorder.Result = false;
    QWidget owner;

    QVERIFY(!TOfficeDocument::Open(&owner, QStringLiteral("/tmp/b.odt")));

    QCOMPARE(prompter.Count(), 1);
    // The document was written; only showing it failed, and the user is told where it is.
    QCOMPARE(prompter.Last().ShortDescription,
             QStringLiteral("A(z) /tmp/b.odt dokumentum elkészült, de nem sikerült megnyitni!"));
    QCOMPARE(prompter.Last().LongDescription,
             QStringLiteral("Nincs beállítva program az OpenDocument-dokumentumok (.odt) megnyitására, vagy az nem "
                            "indult el. Nyissa meg a dokumentumot kézzel: /tmp/b.odt"));
}

// QTEST_MAIN supplies main with a QApplication, which the QWidget owners and the override cursor
// check need.
QTEST_MAIN(tst_TOfficeDocument)
#include "tst_TOfficeDocument.moc"
