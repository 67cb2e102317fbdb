/*
 * Tests the patient data dialog, built directly on a TPatient. The third constructor argument is
 * false for a new patient and true when an existing one is opened for change. init fixes the clock
 * at noon of m_today and logs in with every right, and cleanup resets the application context.
 * TForm finds the dialog's widgets by object name and shows the dialog, and FillValid enters a
 * patient that passes every check. Most tests then change one field, press OK, and read the
 * prompter's records and the stored rows through TDataAccess.
 */
#include "TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmPatientData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace MasterDataTest;

// The patient dialog, driven as the user drives it.
class tst_TfrmPatientData : public QObject {
    Q_OBJECT

private:
    // The clock stands at noon of 2024-05-06.
    const QDate m_today = QDate(2024, 5, 6);

    // Holds raw pointers to widgets the dialog owns, so a TForm is usable only while its dialog
    // lives. A renamed widget would leave its pointer null.
    struct TForm {
        explicit TForm(TfrmPatientData& dialog)
            : edName(dialog.findChild<QLineEdit*>(QStringLiteral("edName"))),
              edId(dialog.findChild<QLineEdit*>(QStringLiteral("edId"))),
              cbNationality(dialog.findChild<QComboBox*>(QStringLiteral("cbNationality"))),
              cbIdentityType(dialog.findChild<QComboBox*>(QStringLiteral("cbIdentityType"))),
              rbFemale(dialog.findChild<QRadioButton*>(QStringLiteral("rbFemale"))),
              rbMale(dialog.findChild<QRadioButton*>(QStringLiteral("rbMale"))),
              dtBirthDate(dialog.findChild<QDateEdit*>(QStringLiteral("dtBirthDate"))),
              bbOK(dialog.findChild<QPushButton*>(QStringLiteral("bbOK"))) {
            // Shown, so that mouse clicks reach the buttons as they reach them for the user.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        }
        QLineEdit* edName;
        QLineEdit* edId;
        QComboBox* cbNationality;
        QComboBox* cbIdentityType;
        QRadioButton* rbFemale;
        QRadioButton* rbMale;
        QDateEdit* dtBirthDate;
        QPushButton* bbOK;
    };

    // Fails with the missing text as the message instead of leaving the combo at index -1.
    static void SelectByText(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

    // Fills a valid Hungarian patient into a new patient's dialog.
    static void FillValid(TForm& form) {
        TypeText(form.edName, QStringLiteral("Kiss Éva"));
        // Focus and a cursor at the start (home without selecting) are needed so the keys fill the
        // masked field from its first position.
        form.edId->setFocus();
        form.edId->home(false);
        // This number passes the TAJ check in these tests, while 123456789 fails it.
        QTest::keyClicks(form.edId, QStringLiteral("123456788"));
        QTest::mouseClick(form.rbFemale, Qt::LeftButton);
        // A birth date well before today, so the date check passes.
        form.dtBirthDate->setDate(QDate(1970, 5, 6));
    }

    // Returns null when no patient has this number.
    static std::unique_ptr<TPatient> Stored(const QString& id) { return TAppContext::DataAccess().GetPatient(id); }

private slots:
    void init() {
        TAppContext::SetClock(std::make_unique<TFixedClock>(TDateTime::FromDateTime(QDateTime(m_today, QTime(12, 0)))));
        LoginWithRights(AllRights);
    }
    void cleanup() { TAppContext::Reset(); }

    void newPatientDefaults() {
        TTestDatabase db(true);
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Páciens adatai"));
        QCOMPARE(form.cbNationality->currentText(), QStringLiteral("Magyarország"));
        QCOMPARE(form.cbIdentityType->currentText(), QStringLiteral("TAJ szám"));
        QVERIFY(!form.rbFemale->isChecked());
        QVERIFY(!form.rbMale->isChecked());
        // A new patient's birth date starts at today, a value the validation refuses, so the user
        // must change it.
        QCOMPARE(form.dtBirthDate->date(), m_today);
        QCOMPARE(form.dtBirthDate->displayFormat(), QStringLiteral("yyyy.MM.dd"));
        QCOMPARE(form.dtBirthDate->locale().language(), QLocale::Hungarian);
        QVERIFY(form.edId->isEnabled());
        QCOMPARE(form.edId->inputMask(), QStringLiteral("000-000-000"));
        QCOMPARE(form.edName->maxLength(), 50);
        // The pick lists are sorted by name.
        QStringList types;
        for (int i = 0; i < form.cbIdentityType->count(); ++i)
            types << form.cbIdentityType->itemText(i);
        QCOMPARE(types, (QStringList{"Egyéb", "Európai egészségbiztosítási kártya", "Jogosítvány",
                                     "Személyi igazolvány", "TAJ szám", "Útlevél"}));
        QVERIFY(form.cbNationality->count() > 100);
    }

    void identityTypeRuleSwitchesTheMask() {
        TTestDatabase db(true);
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        form.edId->setFocus();
        form.edId->home(false);
        QTest::keyClicks(form.edId, QStringLiteral("123456788"));
        // The mask shows the dashes between the digit groups.
        QCOMPARE(form.edId->displayText(), QStringLiteral("123-456-788"));

        SelectByText(form.cbIdentityType, QStringLiteral("Útlevél"));
        QCOMPARE(form.edId->inputMask(), QString());
        // With a passport there is no mask, and the length limit is the dialog's own constant.
        QCOMPARE(form.edId->maxLength(), TfrmPatientData::OtherIdMaxLength);
        // The digits typed under the mask are kept when the mask goes away.
        QCOMPARE(form.edId->text(), QStringLiteral("123456788"));
        form.edId->clear();
        QTest::keyClicks(form.edId, QStringLiteral("AB-1234567890"));
        // Thirteen characters are typed and twelve are kept, so OtherIdMaxLength is 12.
        QCOMPARE(form.edId->text(), QStringLiteral("AB-123456789"));

        SelectByText(form.cbIdentityType, QStringLiteral("TAJ szám"));
        // Switching back to TAJ restores the mask.
        QCOMPARE(form.edId->inputMask(), QStringLiteral("000-000-000"));
    }

    void validationMessages_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        // Each keyword breaks one field after FillValid, and several are joined by spaces. Field
        // messages end in a newline and come in the dialog's fixed order, with identity type and
        // nationality before name, gender and date. The TAJ-only rule and the TAJ check run only
        // when the field checks pass, so a missing name hides them.
        QTest::newRow("no name") << "name"
                                 << "A Páciens neve nincs megadva!\n";
        QTest::newRow("no gender") << "gender"
                                   << "A Páciens neme nincs megadva!\n";
        QTest::newRow("born today") << "today"
                                    << "A megadott születési dátum érvénytelen!\n";
        QTest::newRow("no identity type") << "type"
                                          << "Az azonosító típus megadása kötelező!\n";
        QTest::newRow("no nationality") << "nationality"
                                        << "Állampolgárság megadása kötelező!\n";
        QTest::newRow("several, in order")
            << "name gender today type nationality"
            << "Az azonosító típus megadása kötelező!\nÁllampolgárság megadása kötelező!\n"
               "A Páciens neve nincs megadva!\nA Páciens neme nincs megadva!\n"
               "A megadott születési dátum érvénytelen!\n";
        QTest::newRow("Hungarian with a passport") << "passport"
                                                   << "Magyar állampolgár esetén csak TAJ fogadható el!\n";
        QTest::newRow("Hungarian with a passport, no name: only the name") << "passport name"
                                                                           << "A Páciens neve nincs megadva!\n";
        QTest::newRow("wrong check digit") << "badtaj"
                                           << "Érvénytelen TAJ!";
        QTest::newRow("nine zeros") << "zerotaj"
                                    << "Érvénytelen TAJ!";
        QTest::newRow("wrong TAJ and no name: only the name") << "badtaj name"
                                                              << "A Páciens neve nincs megadva!\n";
    }

    void validationMessages() {
        QFETCH(QString, change);
        QFETCH(QString, text);
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        const QStringList changes = change.split(QLatin1Char(' '));
        if (changes.contains(QStringLiteral("name")))
            form.edName->setText(QStringLiteral("   "));
        if (changes.contains(QStringLiteral("gender"))) {
            // An auto-exclusive radio button ignores setChecked(false) while it is the checked
            // one, so exclusivity is turned off first.
            form.rbFemale->setAutoExclusive(false);
            form.rbFemale->setChecked(false);
        }
        if (changes.contains(QStringLiteral("today")))
            form.dtBirthDate->setDate(m_today);
        if (changes.contains(QStringLiteral("type")))
            form.cbIdentityType->setCurrentIndex(-1);
        if (changes.contains(QStringLiteral("nationality")))
            form.cbNationality->setCurrentIndex(-1);
        if (changes.contains(QStringLiteral("passport")))
            SelectByText(form.cbIdentityType, QStringLiteral("Útlevél"));
        if (changes.contains(QStringLiteral("badtaj")))
            form.edId->setText(QStringLiteral("123456789"));
        if (changes.contains(QStringLiteral("zerotaj")))
            form.edId->setText(QStringLiteral("000000000"));

        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        // Exactly one error prompt is shown, the dialog stays unaccepted, and nothing is stored
        // under the number.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Caption, QStringLiteral("Hiba"));
        QCOMPARE(prompter.Last().Text, text);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!TAppContext::DataAccess().IsPatientIdExists(QStringLiteral("123456788")));
    }

    void yesterdayIsAcceptedAndSaved() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        // Yesterday passes while today fails, which marks the edge of the date rule.
        form.dtBirthDate->setDate(m_today.addDays(-1));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::unique_ptr<TPatient> stored = Stored(QStringLiteral("123456788"));
        QVERIFY(stored);
        QCOMPARE(stored->Name, QStringLiteral("Kiss Éva"));
        // The references of the chosen nationality and identity type are stored, not their display
        // texts.
        QCOMPARE(stored->NationalityRef, QStringLiteral("348"));
        QCOMPARE(stored->IdentityTypeRef, QStringLiteral("01"));
        QCOMPARE(stored->Gender, TPatient::GenderFemale);
        QCOMPARE(stored->BirthDate, TDateTime::FromDate(m_today.addDays(-1)));
    }

    void foreignPassportWithoutCheck() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        SelectByText(form.cbNationality, QStringLiteral("Németország"));
        SelectByText(form.cbIdentityType, QStringLiteral("Útlevél"));
        // A foreign passport number with letters is taken without any check.
        form.edId->setText(QStringLiteral("C01X00T47"));
        QTest::mouseClick(form.rbMale, Qt::LeftButton);
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        const std::unique_ptr<TPatient> stored = Stored(QStringLiteral("C01X00T47"));
        QVERIFY(stored);
        QCOMPARE(stored->Gender, TPatient::GenderMale);
        QCOMPARE(stored->IdentityTypeRef, QStringLiteral("02"));
    }

    // A deleted patient's number may be taken again: the deleted row comes back with the new values.
    void newPatientOverADeletedOne() {
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        const TPatient old(QStringLiteral("123456788"), QStringLiteral("348"), QStringLiteral("01"), QString(),
                           QStringLiteral("Régi Név"), TPatient::GenderMale, TDateTime::FromYmd(1950, 1, 1));
        dataAccess.PutPatient(old);
        // The deleted patient keeps its number in storage, and the new save below reuses it.
        dataAccess.DeletePatient(old);

        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        const std::unique_ptr<TPatientList> list = dataAccess.GetPatientListFiltered(QString(), QString());
        // A single row with the new values shows that the deleted row was reused, not duplicated.
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->GetItem(0)->Name, QStringLiteral("Kiss Éva"));
        QCOMPARE(list->GetItem(0)->Gender, TPatient::GenderFemale);
    }

    // A new patient with the number of a live one is not saved over it: the user is offered the stored patient.
    // "Nem" keeps the typed data in the dialog; "Igen" shows the stored patient for modification.
    void newPatientOverALiveOneIsRefused_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("offer declined") << false;
        QTest::newRow("stored patient opened") << true;
    }
    void newPatientOverALiveOneIsRefused() {
        QFETCH(bool, open);
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.PutPatient(TPatient(QStringLiteral("123456788"), QStringLiteral("348"), QStringLiteral("01"),
                                       QString(), QStringLiteral("Régi Név"), TPatient::GenderMale,
                                       TDateTime::FromYmd(1950, 1, 1)));

        TRecordingPrompter prompter;
        // The answer to the question that offers the stored patient.
        prompter.AddAnswer(open ? mbYes : mbNo);
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
        QCOMPARE(prompter.Last().Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("A megadott azonosítóval már van páciens a nyilvántartásban: 123-456-788 (Régi Név).\n"
                                "Megnyitja a meglévő páciens adatait?"));
        // Either answer leaves the dialog open and unaccepted, and the stored patient unchanged.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Stored(QStringLiteral("123456788"))->Name, QStringLiteral("Régi Név"));
        QCOMPARE(Stored(QStringLiteral("123456788"))->Gender, TPatient::GenderMale);
        QCOMPARE(form.edName->text(), open ? QStringLiteral("Régi Név") : QStringLiteral("Kiss Éva"));
        // Opening the stored patient switches the dialog to modify mode, where the number field is
        // locked.
        QCOMPARE(form.edId->isEnabled(), !open);
        QCOMPARE(form.rbMale->isChecked(), open);
        QCOMPARE(form.dtBirthDate->date(), open ? QDate(1950, 1, 1) : QDate(1970, 5, 6));
        SaveScreenshot(&dialog, QStringLiteral("TfrmPatientData_%1").arg(open ? "opened" : "declined"));
        if (!open)
            return;

        // Opened: OK now changes the stored patient, under its own number.
        prompter.Clear();
        form.edName->setText(QStringLiteral("Régi Név Javítva"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The patient passed to the dialog takes the opened patient's number.
        QCOMPARE(patient.Id, QStringLiteral("123456788"));
        QCOMPARE(Stored(QStringLiteral("123456788"))->Name, QStringLiteral("Régi Név Javítva"));
        // Still one row, because the save went over the opened patient.
        QCOMPARE(dataAccess.GetPatientListFiltered(QString(), QString())->Count(), 1);
    }

    // The number is the patient's key, for every identity type: without one, all such patients would share the
    // empty key and each new one would overwrite the last.
    void newPatientNeedsANumber_data() {
        QTest::addColumn<QString>("identityType");
        QTest::newRow("passport") << "Útlevél";
        QTest::newRow("other") << "Egyéb";
        QTest::newRow("TAJ") << "TAJ szám";
    }
    void newPatientNeedsANumber() {
        QFETCH(QString, identityType);
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        // A foreign nationality keeps the TAJ-only rule out of the way, so the missing number is
        // the only fault for each identity type.
        SelectByText(form.cbNationality, QStringLiteral("Németország"));
        SelectByText(form.cbIdentityType, identityType);
        form.edId->clear();
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az azonosító megadása kötelező!\n"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Nothing was stored.
        QCOMPARE(TAppContext::DataAccess().GetPatientListFiltered(QString(), QString())->Count(), 0);
    }

    // A patient stored without a number by an older release opens with its data, not as a blank form, and can
    // still be changed.
    void patientWithoutANumberOpensWithItsData() {
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.PutPatient(TPatient(QString(), QStringLiteral("276"), QStringLiteral("02"), QString(),
                                       QStringLiteral("Régi Külföldi"), TPatient::GenderFemale,
                                       TDateTime::FromYmd(1960, 3, 4)));
        // The patient stored without a number is found under the empty key.
        std::unique_ptr<TPatient> patient = dataAccess.GetPatient(QString());
        QVERIFY(patient);

        TRecordingPrompter prompter;
        // In modify mode the empty number is not refused the way it is for a new patient.
        TfrmPatientData dialog(nullptr, *patient, true);
        TForm form(dialog);
        QCOMPARE(form.edName->text(), QStringLiteral("Régi Külföldi"));
        QVERIFY(form.rbFemale->isChecked());
        QCOMPARE(form.cbNationality->currentText(), QStringLiteral("Németország"));
        QCOMPARE(form.cbIdentityType->currentText(), QStringLiteral("Útlevél"));
        QCOMPARE(form.dtBirthDate->date(), QDate(1960, 3, 4));

        form.edName->setText(QStringLiteral("Régi Külföldi Anna"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // Saved again under the same empty key.
        QCOMPARE(Stored(QString())->Name, QStringLiteral("Régi Külföldi Anna"));
    }

    void modifyLoadsAndKeepsTheKey() {
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.PutPatient(TPatient(QStringLiteral("X-77"), QStringLiteral("276"), QStringLiteral("02"), QString(),
                                       QStringLiteral("Müller Jürgen"), TPatient::GenderMale,
                                       TDateTime::FromYmd(1961, 2, 3)));
        std::unique_ptr<TPatient> patient = dataAccess.GetPatient(QStringLiteral("X-77"));

        TRecordingPrompter prompter;
        TfrmPatientData dialog(nullptr, *patient, true);
        TForm form(dialog);
        // The key field is locked, and the passport type leaves it without a mask.
        QVERIFY(!form.edId->isEnabled());
        QCOMPARE(form.edId->text(), QStringLiteral("X-77"));
        QCOMPARE(form.edId->inputMask(), QString());
        QCOMPARE(form.edName->text(), QStringLiteral("Müller Jürgen"));
        QVERIFY(form.rbMale->isChecked());
        QCOMPARE(form.cbIdentityType->currentText(), QStringLiteral("Útlevél"));
        QCOMPARE(form.cbNationality->currentText(), QStringLiteral("Németország"));
        QCOMPARE(form.dtBirthDate->date(), QDate(1961, 2, 3));

        form.edName->setText(QStringLiteral("Müller Hans"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The dialog writes the edits back into the patient it was given.
        QCOMPARE(patient->Name, QStringLiteral("Müller Hans"));
        QCOMPARE(Stored(QStringLiteral("X-77"))->Name, QStringLiteral("Müller Hans"));
        QCOMPARE(dataAccess.GetPatientListFiltered(QString(), QString())->Count(), 1);
    }

    void okNeedsTheRight_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("patient administration") << int(RightPatientAdmin) << true;
        QTest::newRow("every right") << int(AllRights) << true;
        // Every right except patient administration, to show that this one right alone decides.
        QTest::newRow("every other right") << int(AllRights & ~RightPatientAdmin) << false;
        QTest::newRow("no right") << 0 << false;
    }

    void okNeedsTheRight() {
        QFETCH(int, rights);
        QFETCH(bool, enabled);
        TTestDatabase db(true);
        LoginWithRights(rights);
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        // A temporary TForm shows the dialog. The OK button's state is already set once the dialog
        // is built.
        QCOMPARE(TForm(dialog).bbOK->isEnabled(), enabled);
    }

    void saveFailureKeepsTheDialogOpen() {
        TTestDatabase db(true);
        // Run as it stands: a table change is no statement the server prepares.
        QVERIFY(TAppContext::DataAccess().CreateQuery().exec(QStringLiteral("drop table Patient")));
        TRecordingPrompter prompter;
        TPatient patient;
        TfrmPatientData dialog(nullptr, patient, false);
        TForm form(dialog);
        FillValid(form);
        QTest::mouseClick(form.bbOK, Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        // The failure appears as an error dialog, and its long description names the table.
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba történt az adatok lekérdezése közben!"));
        QVERIFY2(prompter.Last().LongDescription.contains(QStringLiteral("Patient")),
                 qPrintable(prompter.Last().LongDescription));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A failed save does not write a number back into the patient.
        QVERIFY(patient.Id.isEmpty());
    }

    void addPatientEntryPoint_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }

    void addPatientEntryPoint() {
        QFETCH(bool, ok);
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        // AddPatient opens its dialog modally, so the handler fills it and presses OK or Cancel
        // inside that modal run.
        TModalHandler<TfrmPatientData> handler([ok](TfrmPatientData* dialog) {
            TForm form(*dialog);
            FillValid(form);
            QTest::mouseClick(ok ? form.bbOK : dialog->findChild<QPushButton*>(QStringLiteral("bbCancel")),
                              Qt::LeftButton);
        });
        QCOMPARE(TfrmPatientData::AddPatient(nullptr), ok);
        // Exactly one dialog was opened.
        QCOMPARE(handler.Count(), 1);
        // Only OK stores the patient.
        QCOMPARE(TAppContext::DataAccess().IsPatientIdExists(QStringLiteral("123456788")), ok);
    }
};

// QTEST_MAIN builds the application object and runs each private slot between init and cleanup.
QTEST_MAIN(tst_TfrmPatientData)
#include "tst_TfrmPatientData.moc"
