/*
 * Drives the doctor seal data dialog through its widgets against a fresh test database in each
 * test. It checks the field limits, the validation messages, saving a new seal, refusing a number
 * a live seal already holds, modifying a seal, the right OK needs, a failed save and the static
 * AddDoctorSeal entry point. init logs in a user with every right and cleanup resets the app
 * context; a test that needs other rights logs in again. TRecordingPrompter records each message
 * instead of showing it, so tests check its count, icon and text. TForm finds the widgets and
 * shows the dialog, and Type fills the two typed fields.
 */
#include "TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmDoctorSealData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace MasterDataTest;

// The doctor seal dialog, driven as the user drives it.
class tst_TfrmDoctorSealData : public QObject {
    Q_OBJECT

private:
    struct TForm {
        // Looks the widgets up by object name and only then shows the dialog and waits until it is
        // exposed, so later mouse clicks reach a mapped window.
        explicit TForm(TfrmDoctorSealData& dialog)
            : edSealNumber(dialog.findChild<QLineEdit*>(QStringLiteral("edSealNumber"))),
              edName(dialog.findChild<QLineEdit*>(QStringLiteral("edName"))),
              edANTSZNumber(dialog.findChild<QLineEdit*>(QStringLiteral("edANTSZNumber"))),
              bbOK(dialog.findChild<QPushButton*>(QStringLiteral("bbOK"))) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        }
        QLineEdit* edSealNumber;
        QLineEdit* edName;
        QLineEdit* edANTSZNumber;
        QPushButton* bbOK;
    };

    // Each field is cleared first because TypeText only adds key events to what is already there;
    // in modify mode the fields come filled.
    static void Type(TForm& form, const QString& sealNumber, const QString& name) {
        form.edSealNumber->clear();
        TypeText(form.edSealNumber, sealNumber);
        form.edName->clear();
        TypeText(form.edName, name);
    }

private slots:
    void init() { LoginWithRights(AllRights); }
    void cleanup() { TAppContext::Reset(); }

    // With false as the third argument the dialog is in new-seal mode: the seal number is
    // editable, and the ANTSZ field and its label are hidden.
    void fields() {
        TTestDatabase db(true);
        TDoctorSeal seal;
        TfrmDoctorSealData dialog(nullptr, seal, false);
        TForm form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvospecsét adatai"));
        QCOMPARE(form.edSealNumber->maxLength(), 7);
        QCOMPARE(form.edName->maxLength(), 50);
        QCOMPARE(form.edANTSZNumber->maxLength(), 9);
        QVERIFY(form.edSealNumber->isEnabled());
        // The dialog is already shown, so isVisible being false here means the widget itself is
        // hidden.
        QVERIFY(!form.edANTSZNumber->isVisible());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblANTSZNumber"))->isVisible());
        QVERIFY(form.edSealNumber->text().isEmpty());
        QVERIFY(form.edName->text().isEmpty());
    }

    // All failures go into one message, the name before the seal number, each line ending in a
    // newline; a field holding only blanks counts as empty.
    void validationMessages_data() {
        QTest::addColumn<QString>("sealNumber");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("both empty, name first") << ""
                                                << ""
                                                << "Az orvos neve nincs megadva!\nA pecsétszám nincs megadva!\n";
        QTest::newRow("blank name") << "1234567"
                                    << "   "
                                    << "Az orvos neve nincs megadva!\n";
        QTest::newRow("blank seal number") << "   "
                                           << "Dr. Nagy"
                                           << "A pecsétszám nincs megadva!\n";
        // The seal number must be digits only; the letter, exponent, sign and decimal comma rows
        // are all refused with the same message.
        QTest::newRow("letters in the seal number") << "12AB567"
                                                    << "Dr. Nagy"
                                                    << "Az orvospecsétszám érvénytelen!\n";
        // A number reader takes these; as seal numbers they would be other seals than the doctor's digits.
        QTest::newRow("exponent") << "1e5"
                                  << "Dr. Nagy"
                                  << "Az orvospecsétszám érvénytelen!\n";
        QTest::newRow("sign") << "-123456"
                              << "Dr. Nagy"
                              << "Az orvospecsétszám érvénytelen!\n";
        QTest::newRow("decimal comma") << "1234,5"
                                       << "Dr. Nagy"
                                       << "Az orvospecsétszám érvénytelen!\n";
        // A bad number and a missing name give both lines, the name first, as in the first row.
        QTest::newRow("letters and no name") << "X"
                                             << ""
                                             << "Az orvos neve nincs megadva!\nAz orvospecsétszám érvénytelen!\n";
    }

    void validationMessages() {
        QFETCH(QString, sealNumber);
        QFETCH(QString, name);
        QFETCH(QString, text);
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TDoctorSeal seal;
        TfrmDoctorSealData dialog(nullptr, seal, false);
        TForm form(dialog);
        Type(form, sealNumber, name);
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Text, text);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Empty filters list every seal, so a count of 0 shows the refused OK wrote nothing.
        QCOMPARE(TAppContext::DataAccess().GetDoctorSealListFiltered(QString(), QString())->Count(), 0);
    }

    // "none" starts from an empty table; "deleted" stores a seal and then deletes it, to show that
    // a deleted seal's number can be taken again.
    void saveNew_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new seal number") << "none"
                                         << "1234567";
        QTest::newRow("blanks around the number are dropped") << "none"
                                                              << " 12345 ";
        QTest::newRow("number of a deleted seal") << "deleted"
                                                  << "1234567";
    }

    void saveNew() {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // This seal is only set up for the "existing" rows; the typed seal is a different one.
        const TDoctorSeal old(QStringLiteral("1234567"), QStringLiteral("Dr. Régi"), QStringLiteral("123456789"));
        if (existing != QLatin1String("none"))
            dataAccess.PutDoctorSeal(old);
        if (existing == QLatin1String("deleted"))
            dataAccess.DeleteDoctorSeal(old);

        TRecordingPrompter prompter;
        TDoctorSeal seal;
        TfrmDoctorSealData dialog(nullptr, seal, false);
        TForm form(dialog);
        Type(form, typed, QStringLiteral("Dr. Új Ödön"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::unique_ptr<TDoctorSealList> list = dataAccess.GetDoctorSealListFiltered(QString(), QString());
        QCOMPARE(list->Count(), 1);
        // The stored number is the trimmed text: " 12345 " is stored as "12345".
        QCOMPARE(list->GetItem(0)->SealNumber, typed.trimmed());
        QCOMPARE(list->GetItem(0)->Name, QStringLiteral("Dr. Új Ödön"));
        // The ANTSZ field stays hidden and untouched in new mode, and the stored ANTSZ number
        // comes out as "0".
        QCOMPARE(list->GetItem(0)->ANTSZNumber, QStringLiteral("0"));
    }

    // A new seal must not take the number of a live one: saving would rename that doctor on every prescription
    // of the seal. Blanks around the typed number do not make it another seal.
    void newSealOverALiveOneIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same number") << "1234567";
        QTest::newRow("same number after a blank") << " 123456";
    }
    void newSealOverALiveOneIsRefused() {
        QFETCH(QString, typed);
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // The live seal is stored under the trimmed number, so " 123456" typed in the dialog meets
        // the stored "123456".
        const QString number = typed.trimmed();
        dataAccess.PutDoctorSeal(TDoctorSeal(number, QStringLiteral("Dr. Régi Rezső"), QStringLiteral("0")));

        TRecordingPrompter prompter;
        TDoctorSeal seal;
        TfrmDoctorSealData dialog(nullptr, seal, false);
        TForm form(dialog);
        Type(form, typed, QStringLiteral("Dr. Új Ödön"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("A megadott pecsétszámmal már létezik orvospecsét: %1 (Dr. Régi Rezső)!").arg(number));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A refused save keeps the dialog open for correcting the input, and the caller's seal
        // object stays empty.
        QVERIFY(dialog.isVisible());
        const std::unique_ptr<TDoctorSealList> list = dataAccess.GetDoctorSealListFiltered(QString(), QString());
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->GetItem(0)->Name, QStringLiteral("Dr. Régi Rezső"));
        QVERIFY(seal.SealNumber.isEmpty());
        SaveScreenshot(&dialog, QStringLiteral("TfrmDoctorSealData_refused"));
    }

    // In modify mode (true) the number is locked and the stored ANTSZ number 987654321 is shown.
    // After the save the stored ANTSZ number is "0", and the name change reaches both the caller's
    // object and the database.
    void modifyKeepsTheNumberAndStoresZeroAntsz() {
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("7654321"), QStringLiteral("Dr. Kis"), QStringLiteral("987654321")));
        std::unique_ptr<TDoctorSeal> seal = dataAccess.GetDoctorSeal(QStringLiteral("7654321"));

        TRecordingPrompter prompter;
        TfrmDoctorSealData dialog(nullptr, *seal, true);
        TForm form(dialog);
        QVERIFY(!form.edSealNumber->isEnabled());
        QCOMPARE(form.edSealNumber->text(), QStringLiteral("7654321"));
        QCOMPARE(form.edName->text(), QStringLiteral("Dr. Kis"));
        QCOMPARE(form.edANTSZNumber->text(), QStringLiteral("987654321"));
        form.edName->setText(QStringLiteral("Dr. Kis Péter"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The dialog writes the accepted values back into the seal object it was given.
        QCOMPARE(seal->Name, QStringLiteral("Dr. Kis Péter"));
        const std::unique_ptr<TDoctorSeal> stored = dataAccess.GetDoctorSeal(QStringLiteral("7654321"));
        QCOMPARE(stored->Name, QStringLiteral("Dr. Kis Péter"));
        QCOMPARE(stored->ANTSZNumber, QStringLiteral("0"));
    }

    void okNeedsTheRight_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("doctor seal administration") << int(RightDoctorSealAdmin) << true;
        // Every right except RightDoctorSealAdmin, which shows that OK depends on that one bit
        // alone.
        QTest::newRow("every other right") << int(AllRights & ~RightDoctorSealAdmin) << false;
        QTest::newRow("no right") << 0 << false;
    }

    void okNeedsTheRight() {
        QFETCH(int, rights);
        QFETCH(bool, enabled);
        TTestDatabase db(true);
        LoginWithRights(rights);
        TDoctorSeal seal;
        TfrmDoctorSealData dialog(nullptr, seal, false);
        // The temporary TForm shows the dialog before the button's state is read.
        QCOMPARE(TForm(dialog).bbOK->isEnabled(), enabled);
    }

    // With the table dropped, the save's query fails. The failure must come as an error dialog
    // with a short and a long description, not as a message box, and the dialog must not be
    // accepted.
    void saveFailureKeepsTheDialogOpen() {
        TTestDatabase db(true);
        // Run as it stands: a table change is no statement the server prepares.
        QVERIFY(TAppContext::DataAccess().CreateQuery().exec(QStringLiteral("drop table DoctorSeal")));
        TRecordingPrompter prompter;
        TDoctorSeal seal(QStringLiteral("1234567"), QStringLiteral("Dr. Kis"), QStringLiteral("55"));
        TfrmDoctorSealData dialog(nullptr, seal, true);
        TForm form(dialog);
        form.edName->setText(QStringLiteral("Dr. Nagy"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba történt az adatok lekérdezése közben!"));
        QVERIFY(!prompter.Last().LongDescription.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The caller's seal is untouched by a save that did not happen.
        QCOMPARE(seal.Name, QStringLiteral("Dr. Kis"));
        QCOMPARE(seal.ANTSZNumber, QStringLiteral("55"));
    }

    // AddDoctorSeal runs the dialog modally, so the handler has to exist before the call. Its
    // timer finds the dialog within the modal loop, types a seal and clicks OK. The call returns
    // true after the save, and the count of 1 shows that exactly one dialog was opened.
    void addDoctorSealEntryPoint() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TModalHandler<TfrmDoctorSealData> handler([](TfrmDoctorSealData* dialog) {
            TForm form(*dialog);
            Type(form, QStringLiteral("1111111"), QStringLiteral("Dr. Belépő"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmDoctorSealData::AddDoctorSeal(nullptr));
        QCOMPARE(handler.Count(), 1);
        QCOMPARE(TAppContext::DataAccess().GetDoctorSeal(QStringLiteral("1111111"))->Name,
                 QStringLiteral("Dr. Belépő"));
    }
};

// QTEST_MAIN creates the application object that widgets need and runs the slots, wrapping each
// one in init and cleanup.
QTEST_MAIN(tst_TfrmDoctorSealData)
#include "tst_TfrmDoctorSealData.moc"
