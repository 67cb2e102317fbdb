#pragma once

#include "TModalDriver.h"
#include "TStockDialogTestHelpers.h"
#include "TTestDatabase.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/services/TKalvoSettingsService.h"
#include "gui/reporting/TOfficeDocument.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

// Shared steps of the delivery note and taking-back dialog tests: the institution, the stock levels as the
// administration tool prints them, and the two stock dialogs the delivery note dialog opens.
namespace DeliveryTest {

inline QString M(const char* text) {
    return QString::fromUtf8(text);
}
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The institution the notes are issued by; its codes end every generated number.
inline void RecordInstitution() {
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    settings.CountryCode = QStringLiteral("02");
    settings.PartnerCode = QStringLiteral("1234");
    settings.PartnerName = QStringLiteral("Orvan Pécs");
    settings.DealerCode = QStringLiteral("5678");
    settings.DealerAddress = QStringLiteral("Pécs, Kert u. 2.");
    TAppContext::KalvoSettingsService().SaveSettings();
}

// Makes the folder the program's, with the shipped protocol templates in it; the protocols are saved there.
inline void InstallProgramFolder(const QString& folder) {
    const QString shipped =
        QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates"));
    const QDir templates(QDir(folder).filePath(QLatin1String(TOfficeFolders::TemplatesFolderName)));
    QDir().mkpath(templates.path());
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.ott")}))
        QFile::copy(QDir(shipped).filePath(name), templates.filePath(name));
    TOfficeFolders::SetProgramFolder(folder);
}

// What each delivery dialog test starts from (Start in init) and undoes (Finish in cleanup): noon of 2024-05-06,
// a user with every right, a program folder of its own with the protocol templates, and the protocols the
// dialogs open recorded in Opened instead of shown.
class TDialogSetUp {
public:
    void Start() {
        TAppContext::SetClock(
            std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(12, 0)))));
        MasterDataTest::LoginWithRights(AllRights);
        Opened.clear();
        m_program = std::make_unique<QTemporaryDir>();
        InstallProgramFolder(m_program->path());
        m_previousOpener = TOfficeDocument::SetOpener([this](const QString& fileName) {
            Opened << fileName;
            return true;
        });
    }
    void Finish() {
        TOfficeDocument::SetOpener(m_previousOpener);
        TOfficeFolders::SetProgramFolder(QString());
        m_program.reset();
        StockDialogTest::FinishTest();
    }
    QString ProgramPath() const { return m_program->path(); }

    QStringList Opened;

private:
    TOfficeDocument::TOpener m_previousOpener;
    std::unique_ptr<QTemporaryDir> m_program;
};

// "medicine Id<TAB>expiry day<TAB>quantity" per line of `kalvoctl stock`, sorted (the tool lists them in the
// store's order), run as the administrator would run it
// on the test's data folder; the exit code and errors are checked.
inline QStringList KalvoctlStock(TTestDatabase& db) {
    // The administrator's first password would have to be changed before the tool lets anybody in.
    StockFixture::Scalar(db.DataAccess(),
                         QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALVO_PASSWORD"), QLatin1String(TTestDatabase::AdminPassword));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KALVOCTL_PATH), {QStringLiteral("--ini"), db.IniFileName(), QStringLiteral("--user"),
                                                  QStringLiteral("Admin"), QStringLiteral("stock")});
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("kalvoctl did not finish");
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 || !err.isEmpty())
        qWarning("kalvoctl: %s", qPrintable(err));
    QStringList levels;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() >= 4)
            levels << fields.at(0) + QLatin1Char('\t') + fields.at(2) + QLatin1Char('\t') + fields.at(3);
    }
    levels.sort();
    return levels;
}

inline QStringList Sorted(QStringList levels) {
    levels.sort();
    return levels;
}

// One expected line of KalvoctlStock.
inline QString Level(int32_t tttRef, const QString& expiry, const QString& quantity) {
    return QStringLiteral("%1\t%2\t%3").arg(tttRef).arg(expiry, quantity);
}

// Picks in the stock picker: chooses the medicine (entries start with its name), types the quantities of the
// rows (row, quantity) and closes it with OK. The expiry days it offered are handed back.
inline QStringList PickFromStock(QWidget* picker, const QString& medicine, const QList<QPair<int, QString>>& rows) {
    auto* combo = picker->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
    auto* view = picker->findChild<QTableView*>(QStringLiteral("lvMain"));
    combo->setCurrentIndex(combo->findText(medicine, Qt::MatchStartsWith));
    const QStringList offered = MasterDataTest::ColumnTexts(view, 1);
    for (const auto& [row, quantity] : rows)
        StockDialogTest::TypeQuantity(view, row, quantity);
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
    return offered;
}

// Clicks the button that opens the stock picker (a dialog's "Új") and picks in it as PickFromStock does; the expiry
// days it offered are handed back, none when no picker opened.
inline QStringList PickWithButton(QAbstractButton* button, const QString& medicine,
                                  const QList<QPair<int, QString>>& rows) {
    QStringList offered;
    TModalDriver::WhenModal([&](QWidget* picker) { offered = PickFromStock(picker, medicine, rows); },
                            "TfrmStockMovement");
    QTest::mouseClick(button, Qt::LeftButton);
    return offered;
}

// Fills the line editor dialog (medicine, quantity, expiry when it is editable) and closes it with OK.
inline void EditLine(QWidget* editor, const QString& medicine, int quantity, const QDate& expiry = QDate()) {
    auto* combo = editor->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
    if (!medicine.isEmpty())
        combo->setCurrentIndex(combo->findText(medicine, Qt::MatchStartsWith));
    editor->findChild<QSpinBox*>(QStringLiteral("udQuantity"))->setValue(quantity);
    if (expiry.isValid())
        editor->findChild<QDateEdit*>(QStringLiteral("dtExpirationDate"))->setDate(expiry);
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
}

} // namespace DeliveryTest

// The stock levels kalvoctl prints, in any order.
#define COMPARE_LEVELS(db, expected) QCOMPARE(DeliveryTest::KalvoctlStock(db), DeliveryTest::Sorted(expected))
