/*
 * Tests the application settings dialog against a settings service backed by a fresh test
 * database, checking captions, limits, tab order, validation and storage. Widgets are looked up by
 * object name, text reaches them as key events so input limits and key handling apply, and
 * RowCount reads the stored row count straight from the table. A first save locks the county and
 * the partner code, and later dialogs show them disabled. A save that fails leaves the service's
 * cached settings empty. The last test goes through the static entry point, which uses the
 * application context's service and shows the dialog modally.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "gui/shell/TfrmKalvoSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {
// Aborts the whole run with qFatal when no widget has that name, so callers never receive null.
template <class T> T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// keyClicks aborts on accented letters: those go one key event each.
void Type(QWidget* widget, const QString& text) {
    // ASCII characters go through keyClicks; every other character is sent as one click event
    // carrying its text with an unknown key code.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Select all and Delete empty the field through key events, so the new text replaces the old
// instead of being appended.
void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, text);
}

// Counts the rows of the KalvoSetting table, giving -1 when the query returns no row.
int RowCount(TDataAccess& dataAccess) {
    QSqlQuery query = dataAccess.Prepare(QStringLiteral("select count(*) from KalvoSetting"));
    TDataAccess::Execute(query);
    return query.next() ? query.value(0).toInt() : -1;
}

// Text the note label must show, compared verbatim.
const QString NoteText =
    QStringLiteral("Amennyiben az alkalamzás beállításai mentésre kerülnek (Megye, Elszámoló kód), "
                   "úgy azok módosítására a későbbiekben nem kerülhet sor.");
} // namespace

class tst_TfrmKalvoSettings : public QObject {
    Q_OBJECT

private slots:
    void Create_firstStart_allEditable();
    void Create_tabOrderTopToBottom();
    void Cancel_storesNothing_sameIdentity();
    void OK_invalid_data();
    void OK_invalid();
    void OK_valid_savesAndLocks();
    void OK_afterFirstSave_changesOnlyWhatMayChange();
    void OK_saveFails_errorAndNothingLocked();
    void ShowKalvoSettings_entryPoint();

private:
    // Db is declared before Service, so it is built first and the service is constructed over that
    // database's data access; each test gets its own pair.
    struct TFixture {
        TTestDatabase Db;
        TKalvoSettingsService Service{Db.DataAccess()};
    };
    static void FillValid(QWidget& dialog);
};

// The county combo starts with no selection, and two Down presses choose a county; tests that need
// it read the chosen text back instead of assuming which county it is.
void tst_TfrmKalvoSettings::FillValid(QWidget& dialog) {
    auto* county = Find<QComboBox>(dialog, "cbCountryCodeList");
    county->setFocus();
    QTest::keyClick(county, Qt::Key_Down);
    QTest::keyClick(county, Qt::Key_Down);
    Type(Find<QLineEdit>(dialog, "edPartnerCode"), QStringLiteral("0042"));
    Type(Find<QLineEdit>(dialog, "edPartnerName"), QStringLiteral("Szent Anna Orvan"));
    Type(Find<QLineEdit>(dialog, "edDealerCode"), QStringLiteral("4123"));
    // The address and the name contain accented letters, so those characters take Type's per-event
    // path.
    Type(Find<QLineEdit>(dialog, "edDealerAddress"), QStringLiteral("Győr, Fő tér 2."));
}

void tst_TfrmKalvoSettings::Create_firstStart_allEditable() {
    TFixture f;
    TfrmKalvoSettings dialog(nullptr, f.Service);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Alkalmazás beállítások"));
    QCOMPARE(Find<QLabel>(dialog, "lblCaption")->text(), QStringLiteral("Alkalmazás beállítások"));
    QCOMPARE(Find<QLabel>(dialog, "lblNote")->text(), NoteText);
    const QList<QPair<const char*, QString>> captions{{"lblCountryCode", "Megye:"},
                                                      {"lblPartnerCode", "Elszámoló kód:"},
                                                      {"lblPartnerName", "Név:"},
                                                      {"lblDealerCode", "Forgalmazói hely kód:"},
                                                      {"lblDealerAddress", "Forgalmazói hely cím:"},
                                                      {"lblWorkstationID", "Számítógép azonosító:"}};
    for (const auto& [name, caption] : captions) {
        QCOMPARE(Find<QLabel>(dialog, name)->text(), caption);
        QVERIFY(Find<QLabel>(dialog, name)->font().bold());
    }
    QCOMPARE(Find<QPushButton>(dialog, "bbOK")->text(), QStringLiteral("OK"));
    QCOMPARE(Find<QPushButton>(dialog, "bbCancel")->text(), QStringLiteral("Mégse"));
    // OK is the default button, which is why Return or Enter in a line edit accepts the dialog in
    // the tests below.
    QVERIFY(Find<QPushButton>(dialog, "bbOK")->isDefault());
    QVERIFY(dialog.minimumSize().width() >= 520);

    auto* county = Find<QComboBox>(dialog, "cbCountryCodeList");
    const auto counties = f.Db.DataAccess().GetCountryCodeList();
    QCOMPARE(county->count(), counties->Count());
    // Combo items read "Id - Name", built from the stored county list in its order.
    QCOMPARE(county->itemText(0), counties->GetItem(0)->Id + QStringLiteral(" - ") + counties->GetItem(0)->Name);
    // No county is preselected on a first start, so validation must demand one.
    QCOMPARE(county->currentIndex(), -1);
    QVERIFY(county->isEnabled());
    QVERIFY(!county->isEditable());
    QVERIFY(Find<QLineEdit>(dialog, "edPartnerCode")->isEnabled());
    QCOMPARE(Find<QLineEdit>(dialog, "edPartnerCode")->maxLength(), 4);
    QCOMPARE(Find<QLineEdit>(dialog, "edDealerCode")->maxLength(), 4);
    QCOMPARE(Find<QLineEdit>(dialog, "edPartnerName")->maxLength(), 100);
    QCOMPARE(Find<QLineEdit>(dialog, "edDealerAddress")->maxLength(), 100);
    auto* identity = Find<QLineEdit>(dialog, "edWorkstationID");
    QVERIFY(identity->isReadOnly());
    // The read-only identity field shows the service's workstation ID text, which is expected to
    // be 38 characters long.
    QCOMPARE(identity->text(), f.Service.GetSettings().WorkStationIDText());
    QCOMPARE(identity->text().size(), 38);
}

// The dialog must be shown and active for focus to move; eight Tab presses visit every field, the
// read-only identity field included, and the ninth position wraps back to the combo.
void tst_TfrmKalvoSettings::Create_tabOrderTopToBottom() {
    TFixture f;
    TfrmKalvoSettings dialog(nullptr, f.Service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QStringList expected{"cbCountryCodeList", "edPartnerCode",   "edPartnerName", "edDealerCode",
                               "edDealerAddress",   "edWorkstationID", "bbOK",          "bbCancel"};
    Find<QComboBox>(dialog, "cbCountryCodeList")->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    QCOMPARE(QApplication::focusWidget()->objectName(), expected.first());
}

// Cancelling by Escape and by the Cancel button both give Rejected; afterwards no row is stored,
// the settings stay empty and every dialog shows the same identity.
void tst_TfrmKalvoSettings::Cancel_storesNothing_sameIdentity() {
    TFixture f;
    const QString identity = f.Service.GetSettings().WorkStationIDText();
    {
        TfrmKalvoSettings dialog(nullptr, f.Service);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FillValid(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        TfrmKalvoSettings dialog(nullptr, f.Service);
        dialog.show();
        QTest::mouseClick(Find<QPushButton>(dialog, "bbCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Find<QLineEdit>(dialog, "edWorkstationID")->text(), identity);
        QVERIFY(Find<QComboBox>(dialog, "cbCountryCodeList")->isEnabled());
    }
    QCOMPARE(RowCount(f.Db.DataAccess()), 0);
    QVERIFY(f.Service.GetSettings().IsEmpty());
    QCOMPARE(f.Service.GetSettings().WorkStationIDText(), identity);
}

// There is no address column: the address stays empty in every row and no expected message
// mentions it.
void tst_TfrmKalvoSettings::OK_invalid_data() {
    QTest::addColumn<bool>("county");
    QTest::addColumn<QString>("partnerCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dealerCode");
    QTest::addColumn<QString>("expected");
    // With nothing typed, each required field is reported in field order, and the empty dealer
    // code also fails the validity check; every message ends in a newline.
    QTest::newRow("nothing typed") << false << ""
                                   << ""
                                   << ""
                                   << "A megye megadása kötelező!\nAz elszámoló kód megadása kötelező!\n"
                                      "Név megadása kötelező!\nA forgalmazói hely kód megadása kötelező!\n"
                                      "A forgalmazói hely kód érvénytelen!\n";
    QTest::newRow("partner with a letter") << true << "12a4"
                                           << "Orvan"
                                           << "4123"
                                           << "Az elszámoló kód érvénytelen!\n";
    // A number reader takes these, the report's four-digit field does not; once saved they could not be mended.
    QTest::newRow("partner with a sign") << true << "-123"
                                         << "Orvan"
                                         << "4123"
                                         << "Az elszámoló kód érvénytelen!\n";
    QTest::newRow("partner with a decimal comma") << true << "1,23"
                                                  << "Orvan"
                                                  << "4123"
                                                  << "Az elszámoló kód érvénytelen!\n";
    // 4123 and 4999 are accepted in other tests, while 5123 and the three-digit 412 are refused
    // here.
    QTest::newRow("dealer 5123") << true << "0042"
                                 << "Orvan"
                                 << "5123"
                                 << "A forgalmazói hely kód érvénytelen!\n";
    QTest::newRow("dealer 412") << true << "0042"
                                << "Orvan"
                                << "412"
                                << "A forgalmazói hely kód érvénytelen!\n";
    // A name of spaces counts as missing, so the name is trimmed before the required check.
    QTest::newRow("blank name, no county") << false << "0042"
                                           << "   "
                                           << "4123"
                                           << "A megye megadása kötelező!\nNév megadása kötelező!\n";
}

// Return in the dealer code field triggers the default OK button; all messages arrive in a single
// critical prompt, the dialog stays open and no row is written.
void tst_TfrmKalvoSettings::OK_invalid() {
    QFETCH(bool, county);
    QFETCH(QString, partnerCode);
    QFETCH(QString, name);
    QFETCH(QString, dealerCode);
    QFETCH(QString, expected);
    TFixture f;
    TRecordingPrompter prompter;
    TfrmKalvoSettings dialog(nullptr, f.Service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (county)
        QTest::keyClick(Find<QComboBox>(dialog, "cbCountryCodeList"), Qt::Key_Down);
    Type(Find<QLineEdit>(dialog, "edPartnerCode"), partnerCode);
    Type(Find<QLineEdit>(dialog, "edPartnerName"), name);
    Type(Find<QLineEdit>(dialog, "edDealerCode"), dealerCode);

    QTest::keyClick(Find<QLineEdit>(dialog, "edDealerCode"), Qt::Key_Return);

    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
    QCOMPARE(prompter.Last().Caption, QStringLiteral("Hiba"));
    QCOMPARE(prompter.Last().Text, expected);
    QVERIFY(dialog.isVisible());
    QCOMPARE(RowCount(f.Db.DataAccess()), 0);
    // The screenshot name carries the data tag with spaces replaced, e.g.
    // "TfrmKalvoSettings_dealer_5123".
    SaveScreenshot(&dialog,
                   QStringLiteral("TfrmKalvoSettings_%1").arg(QString(QTest::currentDataTag()).replace(' ', '_')));
}

void tst_TfrmKalvoSettings::OK_valid_savesAndLocks() {
    TFixture f;
    TRecordingPrompter prompter;
    const QString identity = f.Service.GetSettings().WorkStationIDText();
    QString countyText;
    {
        TfrmKalvoSettings dialog(nullptr, f.Service);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FillValid(dialog);
        // Longer input than the field takes is cut at its length.
        Type(Find<QLineEdit>(dialog, "edPartnerCode"), QStringLiteral("9"));
        countyText = Find<QComboBox>(dialog, "cbCountryCodeList")->currentText();
        QTest::keyClick(Find<QLineEdit>(dialog, "edDealerAddress"), Qt::Key_Enter);
        QCOMPARE(prompter.Count(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(RowCount(f.Db.DataAccess()), 1);
    const auto stored = f.Db.DataAccess().GetKalvoSetting();
    // The stored country code is the part of the combo text before " - ", i.e. the county Id.
    QCOMPARE(stored->CountryCode, countyText.section(QStringLiteral(" - "), 0, 0));
    QCOMPARE(stored->PartnerCode, QStringLiteral("0042"));
    QCOMPARE(stored->PartnerName, QStringLiteral("Szent Anna Orvan"));
    QCOMPARE(stored->DealerCode, QStringLiteral("4123"));
    QCOMPARE(stored->DealerAddress, QStringLiteral("Győr, Fő tér 2."));
    // C19 is stored even though no field of the dialog sets it.
    QCOMPARE(stored->Indication, QStringLiteral("C19"));
    QCOMPARE(stored->WorkStationIDText(), identity);

    // A new dialog loads the stored values; county and partner code are disabled while name and
    // dealer code stay editable.
    TfrmKalvoSettings again(nullptr, f.Service);
    QVERIFY(!Find<QComboBox>(again, "cbCountryCodeList")->isEnabled());
    QVERIFY(!Find<QLineEdit>(again, "edPartnerCode")->isEnabled());
    QVERIFY(Find<QLineEdit>(again, "edPartnerName")->isEnabled());
    QVERIFY(Find<QLineEdit>(again, "edDealerCode")->isEnabled());
    QCOMPARE(Find<QComboBox>(again, "cbCountryCodeList")->currentText(), countyText);
    QCOMPARE(Find<QLineEdit>(again, "edPartnerCode")->text(), QStringLiteral("0042"));
    QCOMPARE(Find<QLineEdit>(again, "edDealerAddress")->text(), QStringLiteral("Győr, Fő tér 2."));
    QCOMPARE(Find<QLineEdit>(again, "edWorkstationID")->text(), identity);
}

// The first save is followed by a second one through a new dialog; the row count staying at 1
// shows that the second save updates the row instead of inserting another.
void tst_TfrmKalvoSettings::OK_afterFirstSave_changesOnlyWhatMayChange() {
    TFixture f;
    TRecordingPrompter prompter;
    {
        TfrmKalvoSettings dialog(nullptr, f.Service);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FillValid(dialog);
        QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const auto first = f.Db.DataAccess().GetKalvoSetting();

    TfrmKalvoSettings dialog(nullptr, f.Service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    Retype(Find<QLineEdit>(dialog, "edPartnerName"), QStringLiteral("Új Orvan"));
    Retype(Find<QLineEdit>(dialog, "edDealerCode"), QStringLiteral("4999"));
    Retype(Find<QLineEdit>(dialog, "edDealerAddress"), QStringLiteral("Pécs"));
    // Whatever the locked fields hold, the stored codes stay.
    Find<QLineEdit>(dialog, "edPartnerCode")->setText(QStringLiteral("7777"));
    Find<QComboBox>(dialog, "cbCountryCodeList")->setCurrentIndex(5);
    QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
    QCOMPARE(prompter.Count(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const auto stored = f.Db.DataAccess().GetKalvoSetting();
    QCOMPARE(RowCount(f.Db.DataAccess()), 1);
    // County, partner code and identity keep the first save's values, while the three editable
    // fields take the new ones.
    QCOMPARE(stored->CountryCode, first->CountryCode);
    QCOMPARE(stored->PartnerCode, QStringLiteral("0042"));
    QCOMPARE(stored->WorkStationIDText(), first->WorkStationIDText());
    QCOMPARE(stored->PartnerName, QStringLiteral("Új Orvan"));
    QCOMPARE(stored->DealerCode, QStringLiteral("4999"));
    QCOMPARE(stored->DealerAddress, QStringLiteral("Pécs"));
}

// Dropping the table after the form is filled makes the save fail when OK is pressed.
void tst_TfrmKalvoSettings::OK_saveFails_errorAndNothingLocked() {
    TFixture f;
    TRecordingPrompter prompter;
    const QString identity = f.Service.GetSettings().WorkStationIDText();
    TfrmKalvoSettings dialog(nullptr, f.Service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    FillValid(dialog);
    // Run as it stands: a table change is no statement the server prepares.
    QVERIFY(f.Db.DataAccess().CreateQuery().exec(QStringLiteral("drop table KalvoSetting")));

    QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);

    // The failure is reported as one error dialog whose long description names EDatabaseError, and
    // the dialog stays open so the input is not lost.
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba történt az adatok lekérdezése közben!"));
    QVERIFY2(prompter.Last().LongDescription.contains(QStringLiteral("EDatabaseError")),
             qPrintable(prompter.Last().LongDescription));
    QVERIFY(dialog.isVisible());
    // The cache still holds the unsaved record as it was, so nothing locks on values never stored.
    QVERIFY(f.Service.GetSettings().IsEmpty());
    QCOMPARE(f.Service.GetSettings().WorkStationIDText(), identity);
}

// ShowKalvoSettings blocks in the modal dialog's event loop; the zero-delay timer fires inside
// that loop, finds the dialog as the active modal widget and drives it.
void tst_TfrmKalvoSettings::ShowKalvoSettings_entryPoint() {
    TTestDatabase db(true);
    const QString identity = TAppContext::KalvoSettingsService().GetSettings().WorkStationIDText();
    QString shownIdentity;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TfrmKalvoSettings*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        shownIdentity = Find<QLineEdit>(*dialog, "edWorkstationID")->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape makes the entry point return false, and the identity it showed matches the one from
    // the application context's service.
    QVERIFY(!TfrmKalvoSettings::ShowKalvoSettings(nullptr));
    QCOMPARE(shownIdentity, identity);

    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TfrmKalvoSettings*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        FillValid(*dialog);
        QTest::mouseClick(Find<QPushButton>(*dialog, "bbOK"), Qt::LeftButton);
    });
    // A valid OK makes the entry point return true, after which the context's service reports that
    // settings exist.
    QVERIFY(TfrmKalvoSettings::ShowKalvoSettings(nullptr));
    QVERIFY(TAppContext::KalvoSettingsService().IsSettingsExists());
}

QTEST_MAIN(tst_TfrmKalvoSettings)
#include "tst_TfrmKalvoSettings.moc"
