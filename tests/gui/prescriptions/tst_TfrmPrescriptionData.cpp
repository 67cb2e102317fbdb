/*
 * Drives the prescription redemption dialog TfrmPrescriptionData directly and through its static
 * entry points, each test on its own TTestDatabase. FillData writes two medicines with opening
 * stock on several expiry days, BNO codes, a transaction type, a patient and a doctor seal;
 * StoreRedemption writes a finished redemption without the dialog. The entry points run the dialog
 * modally, so those tests first register a TModalDriver handler that receives the dialog, fills it
 * through TForm and closes it, and they check AllDone afterwards. Results are read from
 * TRecordingPrompter messages, stock levels per expiry day, raw StockItem rows and the kalvoctl
 * tool's stock output. init sets a fixed clock and full rights before each test, and cleanup
 * resets the modal driver and the application context.
 */
#include "../../core/stock/TStockFixture.h"
#include "../masterdata/TMasterDataTestHelpers.h"
#include "../stock/TStockDialogTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TReportTestData.h"
#include "TTestDatabase.h"
#include "core/business/TCodeTable.h"
#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TPatient.h"
#include "core/prescriptions/TPrescription.h"
#include "core/services/TAppContext.h"
#include "core/services/TCodeTableService.h"
#include "core/services/TPerscriptionReportService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "gui/prescriptions/TfrmPrescriptionData.h"
#include "gui/stock/TfrmStockMovement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

using namespace StockFixture;
using namespace StockDialogTest;
using namespace MasterDataTest;

// The prescription redemption dialog and its entry points, driven as the user drives them.
class tst_TfrmPrescriptionData : public QObject {
    Q_OBJECT

private:
    // A valid identifier whose seal number (12345) is printed in it, and one whose seal is typed.
    static constexpr const char* IdWithSeal = "211201234567890137";
    // When the field is left with this value, the seal field stays enabled and empty for typing a
    // seal.
    static constexpr const char* IdTypedSeal = "211207777700000441";
    // When the field is left with this value, the seal field is filled with 34567 and disabled,
    // and no doctor is found.
    static constexpr const char* OtherId = "900123456789012399";

    // Ids of medicines A and B, set by FillData; StoreRedemption falls back to m_a when it is
    // given medicine 0.
    int32_t m_a = 0, m_b = 0;

    // Looks up the dialog's widgets by object name; a missing widget is reported with a warning
    // and stays null. With show false the dialog is not shown, which suits dialogs that an entry
    // point is already running modally; if the activation wait fails, QVERIFY ends the constructor
    // early and marks the test failed.
    struct TForm {
        explicit TForm(QDialog& dialog, bool show = true) {
            for (QLineEdit** edit : {&edPrescriptionId, &edJurnalNumber, &edRegistryNumber, &edId, &edPatientName,
                                     &edMedicineName, &edQuantity, &edDoctorSealNumber, &edDoctorName, &edANTSZNumber})
                *edit = nullptr;
            edPrescriptionId = Find<QLineEdit>(dialog, "edPrescriptionId");
            edJurnalNumber = Find<QLineEdit>(dialog, "edJurnalNumber");
            edRegistryNumber = Find<QLineEdit>(dialog, "edRegistryNumber");
            edId = Find<QLineEdit>(dialog, "edId");
            edPatientName = Find<QLineEdit>(dialog, "edPatientName");
            edMedicineName = Find<QLineEdit>(dialog, "edMedicineName");
            edQuantity = Find<QLineEdit>(dialog, "edQuantity");
            edDoctorSealNumber = Find<QLineEdit>(dialog, "edDoctorSealNumber");
            edDoctorName = Find<QLineEdit>(dialog, "edDoctorName");
            edANTSZNumber = Find<QLineEdit>(dialog, "edANTSZNumber");
            cbTransactionType = Find<QComboBox>(dialog, "cbTransactionType");
            cbIdentityType = Find<QComboBox>(dialog, "cbIdentityType");
            cbNationality = Find<QComboBox>(dialog, "cbNationality");
            cbBNO = Find<QComboBox>(dialog, "cbBNO");
            dtPrescriptionDate = Find<QDateEdit>(dialog, "dtPrescriptionDate");
            dtRedemptionDate = Find<QDateEdit>(dialog, "dtRedemptionDate");
            dtAttendanceDate = Find<QDateEdit>(dialog, "dtAttendanceDate");
            dtBirthDate = Find<QDateEdit>(dialog, "dtBirthDate");
            rbFemale = Find<QRadioButton>(dialog, "rbFemale");
            rbMale = Find<QRadioButton>(dialog, "rbMale");
            bbSelectMedicine = Find<QPushButton>(dialog, "bbSelectMedicine");
            bbOK = Find<QPushButton>(dialog, "bbOK");
            bbCancel = Find<QPushButton>(dialog, "bbCancel");
            if (show) {
                dialog.show();
                dialog.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
            }
        }
        // Static, so a test can look up one widget without building a TForm, as for the dialog
        // opened without the stock right.
        template <class T> static T* Find(QDialog& dialog, const char* name) {
            T* widget = dialog.findChild<T*>(QLatin1String(name));
            if (widget == nullptr)
                qWarning("no widget %s", name);
            return widget;
        }
        QLineEdit *edPrescriptionId, *edJurnalNumber, *edRegistryNumber, *edId, *edPatientName, *edMedicineName,
            *edQuantity, *edDoctorSealNumber, *edDoctorName, *edANTSZNumber;
        QComboBox *cbTransactionType, *cbIdentityType, *cbNationality, *cbBNO;
        QDateEdit *dtPrescriptionDate, *dtRedemptionDate, *dtAttendanceDate, *dtBirthDate;
        QRadioButton *rbFemale, *rbMale;
        QPushButton *bbSelectMedicine, *bbOK, *bbCancel;
    };

    // Runs one SQL statement through the data access, for rows the helpers have no method for.
    static void Exec(TDataAccess& da, const QString& statement) {
        QSqlQuery query = da.Prepare(statement);
        TDataAccess::Execute(query);
    }

    // Medicine A (indicated for J0190 and J0200) with three expiry days of 5, 3 and 4, medicine B with 6; the BNO
    // table; a known patient and doctor; a correction transaction type.
    void FillData(TDataAccess& da) {
        // Medicine A is written with an undefined id, and its assigned id is then read back by the
        // value 100.
        da.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, QStringLiteral("100"), QStringLiteral("20200101"),
                                 QStringLiteral("29991231"), QStringLiteral("Algopyrin"), QStringLiteral("TK100"),
                                 QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(),
                                 QStringLiteral("J0190, J0200")));
        m_a = da.GetActiveMedicine(QStringLiteral("100"))->Id;
        m_b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béres csepp"));
        // Four opening-stock lines written in this order, so the first StockItem row is medicine A
        // on 2025-01-31; medicine A totals 5 + 3 + 4 = 12.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, m_a, Day(2025, 1, 31), 5),
                                Line(TOperationTypes::OpeningStock, m_a, Day(2024, 12, 31), 3),
                                Line(TOperationTypes::OpeningStock, m_a, Day(2025, 6, 30), 4),
                                Line(TOperationTypes::OpeningStock, m_b, Day(2025, 3, 31), 6)})
            da.PutStockItem(line);
        // J0100's end date 20001231 is in the past: it is never offered, and it is only shown when
        // a prescription stores it.
        Exec(da, QStringLiteral("insert into BNO (KOD10, NEV, ERV_VEGE) values ('J0190', 'Influenza', '29991231'), "
                                "('J0200', 'Torokgyulladás', '29991231'), ('K2900', 'Gyomorhurut', '29991231'), "
                                "('J0100', 'Régi kód', '20001231')"));
        // T1 is the type offered when a reported prescription is corrected.
        Exec(da, QStringLiteral("insert into TransactionType (Id, Name) values ('T1', 'Korrekció')"));
        // The known patient: leaving edId with 123456788 fills name, gender and birth date from
        // this row.
        da.PutPatient(TPatient(QStringLiteral("123456788"), QStringLiteral("348"), QStringLiteral("01"), QString(),
                               QStringLiteral("Kiss Éva"), TPatient::GenderFemale, Day(1970, 3, 4)));
        // Seal 12345 with its ANTSZ number, found whether it is read from IdWithSeal or typed.
        da.PutDoctorSeal(TDoctorSeal(QStringLiteral("12345"), QStringLiteral("Dr. Nagy Péter"), QStringLiteral("A1")));
    }

    // QVERIFY2 returns only from this helper; the calling test goes on but is marked failed.
    static void Choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

    // Types into a field and leaves it with Tab, as the user does.
    static void TypeAndLeave(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Select-all followed by Backspace clears the field even when it has an input mask, before
        // the new text is typed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeText(edit, text);
        // Tab moves focus away, which triggers the dialog's checks and lookups for the field being
        // left.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Picks quantities of the medicine per row (in the picker's row order) with the picker the dialog opens.
    static void PickMedicine(TForm& form, const QString& medicine, const QStringList& quantities) {
        // The handler is registered before the click because the picker runs modally, and the
        // click returns only after the picker closes.
        TModalDriver::WhenModal([=](QWidget* modal) {
            // With an empty medicine the picker's medicine choice stays as the dialog opened it,
            // as in the hand-over tests.
            if (!medicine.isEmpty())
                Choose(modal->findChild<QComboBox*>(QStringLiteral("cbMedicineList")), medicine);
            auto* view = modal->findChild<QTableView*>(QStringLiteral("lvMain"));
            // Picker rows come in expiry order, earliest first, so quantities[0] goes to the
            // earliest day.
            for (int row = 0; row < quantities.size(); ++row)
                TypeQuantity(view, row, quantities[row]);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        QTest::mouseClick(form.bbSelectMedicine, Qt::LeftButton);
        QVERIFY(TModalDriver::AllDone());
    }

    // Fills a valid new redemption of a known patient: 2 of the earliest and 1 of the next expiry of medicine A.
    static void FillValid(TForm& form) {
        TypeAndLeave(form.edPrescriptionId, QLatin1String(IdWithSeal));
        TypeAndLeave(form.edJurnalNumber, QStringLiteral("12345678"));
        // Written, redeemed and attended on 2, 3 and 4 May: all before the clock's 2024-05-06, in
        // order, and within 90 days.
        form.dtPrescriptionDate->setDate(QDate(2024, 5, 2));
        form.dtRedemptionDate->setDate(QDate(2024, 5, 3));
        form.dtAttendanceDate->setDate(QDate(2024, 5, 4));
        TypeAndLeave(form.edId, QStringLiteral("123456788"));
        PickMedicine(form, QStringLiteral("Algopyrin - TK100"), {"2", "1"});
        // Chosen after the pick, because the BNO list stays empty until a medicine is picked.
        Choose(form.cbBNO, QStringLiteral("J0200 - Torokgyulladás"));
    }

    // The entries the user can choose from the drop-down list or with the keys.
    static QStringList Choosable(QComboBox* combo) {
        auto* view = qobject_cast<QListView*>(combo->view());
        auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            if (view != nullptr && model != nullptr && !view->isRowHidden(i) && model->item(i)->isEnabled())
                items << combo->itemText(i);
        return items;
    }

    // Every entry, hidden and disabled ones included.
    static QStringList Items(const QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The stock level per expiry day of a medicine, "yyyy-MM-dd=level".
    static QStringList Levels(TDataAccess& da, int32_t medicine) {
        const std::unique_ptr<TStockItemList> list = da.GetActualStockListForView(medicine, false, TDateTime(), 0);
        QStringList levels;
        for (int i = 0; i < list->Count(); ++i)
            levels << QStringLiteral("%1=%2")
                          .arg(list->GetItem(i)->ExpirationDate.ToDate().toString(Qt::ISODate))
                          .arg(list->GetItem(i)->Quantity);
        // Sorted, so the result does not depend on the order in which the stock list returns its
        // items.
        levels.sort();
        return levels;
    }

    // The stored lines of a prescription, all of them, "operation:expiry=quantity" in the order of writing.
    static QStringList StoredLines(TDataAccess& da, int32_t prescriptionId) {
        // Reads StockItem directly by PrescriptionRef, so lines of every operation are listed,
        // including relabelled cancelled ones.
        QSqlQuery query = da.Prepare(QStringLiteral("select OperationRef, ExpirationDate, Quantity from StockItem "
                                                    "where PrescriptionRef = :P order by Id"));
        query.bindValue(QStringLiteral(":P"), prescriptionId);
        TDataAccess::Execute(query);
        QStringList lines;
        while (query.next())
            lines << QStringLiteral("%1:%2=%3")
                         .arg(query.value(0).toInt())
                         .arg(query.value(1).toString().left(10))
                         .arg(query.value(2).toDouble());
        return lines;
    }

    static int32_t LastPrescriptionId(TDataAccess& da) {
        // The highest prescription id in the table.
        return Scalar(da, QStringLiteral("select max(Id) from Prescription")).toInt();
    }

    // A stored, unreported redemption of 2 + 1 of medicine A; returns its Id.
    // Another diagnosis and medicine can be given (medicine 0: medicine A).
    int32_t StoreRedemption(TDataAccess& da, const QString& transactionType = QStringLiteral("T0"),
                            bool reported = false, const QString& bno = QStringLiteral("J0200"), int32_t medicine = 0) {
        TPrescription prescription(TPrescription::UndefinedId(), QLatin1String(IdWithSeal), QString(), QString(),
                                   QStringLiteral("123456788"), QString(), Now(), Day(2024, 5, 2), Day(2024, 5, 3),
                                   Day(2024, 5, 4), QStringLiteral("0012345678"), QString(), bno,
                                   QStringLiteral("12345"), transactionType, reported);
        // 2 from 2024-12-31 and 1 from 2025-01-31, so medicine A's levels drop from 3/5/4 to
        // 1/4/4.
        for (const auto& [expiry, quantity] : {std::pair{Day(2024, 12, 31), 2.0}, std::pair{Day(2025, 1, 31), 1.0}}) {
            TStockItem* line = prescription.StockItems.AddNew();
            *line =
                Line(TOperationTypes::Prescription, medicine != 0 ? medicine : m_a, expiry, quantity, Day(2024, 5, 3));
        }
        // Writes the prescription and its lines; the id returned below is the one PutPrescription
        // filled in.
        da.PutPrescription(prescription);
        return prescription.Id;
    }

    static TOperationType Operation(int32_t id) { return TOperationTypes::GetOperationType(id); }

private slots:
    void init() {
        // The fixed clock gives the dialogs their current day: a new dialog's dates default to
        // 2024-05-06 under it.
        TAppContext::SetClock(std::make_shared<TFixedClock>(Now()));
        // Every right by default; a test narrows it with another LoginWithRights.
        LoginWithRights(AllRights);
    }
    void cleanup() {
        // Drops any handler a failed test left registered, so it cannot catch a later test's
        // dialog.
        TModalDriver::Reset();
        TAppContext::Reset();
    }

    // Defaults of a new redemption: only the normal transaction type, TAJ with Hungarian
    // nationality, every date set to today, no gender, no BNO before a pick, and OK enabled only
    // with the stock right.
    void newRedemption() {
        TTestDatabase db(true);
        FillData(db.DataAccess());
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vénybeváltás"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHeader"))->text(), QStringLiteral("Vénybeváltás"));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("imgPrescription"))->isVisible());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("imgPrescriptionForOtherInstitute"))->isVisible());
        QCOMPARE(Items(form.cbTransactionType), QStringList{QStringLiteral("Normál vényforgalom")});
        QCOMPARE(form.cbTransactionType->currentIndex(), 0);
        QVERIFY(form.cbTransactionType->isEnabled());
        QVERIFY(form.edPrescriptionId->isEnabled());
        QVERIFY(!form.edPrescriptionId->isReadOnly());
        QCOMPARE(form.cbIdentityType->currentText(), QStringLiteral("TAJ szám"));
        QCOMPARE(form.cbNationality->currentText(), QStringLiteral("Magyarország"));
        // Nine digits in groups of three, for a TAJ.
        QCOMPARE(form.edId->inputMask(), QStringLiteral("000-000-000"));
        for (QDateEdit* date :
             {form.dtPrescriptionDate, form.dtRedemptionDate, form.dtAttendanceDate, form.dtBirthDate})
            QCOMPARE(date->date(), QDate(2024, 5, 6));
        QVERIFY(!form.rbFemale->isChecked() && !form.rbMale->isChecked());
        QCOMPARE(form.cbBNO->count(), 0);
        QVERIFY(form.edMedicineName->isReadOnly());
        QVERIFY(form.edQuantity->isReadOnly());
        QVERIFY(!form.edANTSZNumber->isVisible());
        // 18 characters fit a full identifier such as IdWithSeal.
        QCOMPARE(form.edPrescriptionId->maxLength(), 18);
        QCOMPARE(form.edJurnalNumber->maxLength(), 10);
        QCOMPARE(form.edRegistryNumber->maxLength(), 9);
        QCOMPARE(form.edPatientName->maxLength(), 50);
        QCOMPARE(form.edDoctorSealNumber->maxLength(), 7);
        QCOMPARE(form.edDoctorName->maxLength(), 50);
        QCOMPARE(form.edANTSZNumber->maxLength(), 18);
        QVERIFY(form.bbOK->isEnabled());
        // Nothing has been picked yet.
        QVERIFY(!dialog.PickList());
        SaveScreenshot(&dialog, QStringLiteral("TfrmPrescriptionData_new"));

        // Without the stock right the dialog still opens but cannot be saved.
        LoginWithRights(AllRights & ~RightStockHandling);
        TfrmPrescriptionData withoutRight(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        QVERIFY(!TForm::Find<QPushButton>(withoutRight, "bbOK")->isEnabled());
    }

    // Closing the dialog without saving (Esc or "Mégse") asks first when something was entered: No keeps the
    // dialog with what was typed, Yes closes it. Untouched, it closes without a question.
    void closingWithEnteredDataAsks_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Mégse") << false;
    }
    void closingWithEnteredDataAsks() {
        QFETCH(bool, escape);
        TTestDatabase db(true);
        FillData(db.DataAccess());
        TRecordingPrompter prompter;
        TPrescription prescription;
        TfrmPrescriptionData untouched(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm untouchedForm(untouched);
        // Either Esc on the dialog or a click on Mégse, as the data row chooses.
        const auto close = [escape](QDialog& dialog, TForm& form) {
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        };
        close(untouched, untouchedForm);
        QVERIFY(!untouched.isVisible());
        // An untouched dialog closes without a question.
        QCOMPARE(prompter.Count(), 0);

        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        // keyClicks keep focus in the field, so the typed text alone counts as entered data,
        // without leaving the field.
        QTest::keyClicks(form.edPatientName, QStringLiteral("Kiss Eva"));
        close(dialog, form);
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
        QCOMPARE(prompter.Last().Text, QStringLiteral("A rögzített adatok nem kerültek mentésre, bezáráskor "
                                                      "elvesznek. Biztosan kilép mentés nélkül?"));
        // With no answer queued the dialog stays open and keeps the text.
        QVERIFY(dialog.isVisible());
        QCOMPARE(form.edPatientName->text(), QStringLiteral("Kiss Eva"));
        // Yes is queued for the second question, which closes the dialog.
        prompter.AddAnswer(mbYes);
        close(dialog, form);
        QCOMPARE(prompter.Count(), 2);
        QVERIFY(!dialog.isVisible());
        // Closed as rejected, and nothing stored.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("Prescription")), 0);
    }

    // Each row gives the typed identifier, the expected error message (empty for none), whether
    // the seal field stays editable, and the seal and doctor name filled in.
    void identifierOnLeaving_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sealEnabled");
        QTest::addColumn<QString>("seal");
        QTest::addColumn<QString>("doctor");
        QTest::newRow("seal in the identifier, known doctor") << IdWithSeal << "" << false << "12345"
                                                              << "Dr. Nagy Péter";
        QTest::newRow("seal typed") << IdTypedSeal << "" << true << ""
                                    << "";
        QTest::newRow("special form, unknown seal") << OtherId << "" << false << "34567"
                                                    << "";
        // IdWithSeal with its last digit changed fails the check; the message ends with a newline
        // like the messages that validation collects.
        QTest::newRow("wrong check digit") << "211201234567890138"
                                           << "A vényazonosító nem megfelelő!\n"
                                           << true << ""
                                           << "";
        QTest::newRow("letters") << "21120123456789A137"
                                 << "A vényazonosító nem megfelelő!\n"
                                 << true << ""
                                 << "";
        // Blanks count as no identifier: no message, and the seal field stays open.
        QTest::newRow("blanks only") << "   "
                                     << "" << true << ""
                                     << "";
    }

    // Exactly one leave of the field per row, so at most one message is expected.
    void identifierOnLeaving() {
        QFETCH(QString, id);
        QFETCH(QString, message);
        QFETCH(bool, sealEnabled);
        QFETCH(QString, seal);
        QFETCH(QString, doctor);
        TTestDatabase db(true);
        FillData(db.DataAccess());
        TRecordingPrompter prompter;
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        TypeAndLeave(form.edPrescriptionId, id);
        QCOMPARE(prompter.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
            QCOMPARE(prompter.Last().Text, message);
        }
        QCOMPARE(form.edDoctorSealNumber->isEnabled(), sealEnabled);
        QCOMPARE(form.edDoctorSealNumber->text(), seal);
        QCOMPARE(form.edDoctorName->text(), doctor);
    }

    // Lookups and reformatting done when fields lose focus.
    void fieldsOnLeaving() {
        TTestDatabase db(true);
        FillData(db.DataAccess());
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        // Eight digits with a leading blank become ten digits with two leading zeros.
        TypeAndLeave(form.edJurnalNumber, QStringLiteral(" 12345678"));
        QCOMPARE(form.edJurnalNumber->text(), QStringLiteral("0012345678"));
        // Seven digits stay as typed; saving rejects them (see the journal of 7 validation row).
        TypeAndLeave(form.edJurnalNumber, QStringLiteral("1234567"));
        QCOMPARE(form.edJurnalNumber->text(), QStringLiteral("1234567"));

        TypeAndLeave(form.edId, QStringLiteral("123456788"));
        // The known patient's name, gender and birth date are filled from the store.
        QCOMPARE(form.edPatientName->text(), QStringLiteral("Kiss Éva"));
        QVERIFY(form.rbFemale->isChecked());
        QCOMPARE(form.dtBirthDate->date(), QDate(1970, 3, 4));

        TypeAndLeave(form.edDoctorSealNumber, QStringLiteral("12345"));
        QCOMPARE(form.edDoctorName->text(), QStringLiteral("Dr. Nagy Péter"));
        // The seal's ANTSZ number is filled together with the doctor's name.
        QCOMPARE(form.edANTSZNumber->text(), QStringLiteral("A1"));

        // Another identity type takes up to 12 characters without a mask.
        Choose(form.cbIdentityType, QStringLiteral("Útlevél"));
        QCOMPARE(form.edId->inputMask(), QString());
        QCOMPARE(form.edId->text(), QStringLiteral("123456788"));
        // 13 characters are typed and the first 12 are kept.
        TypeAndLeave(form.edId, QStringLiteral("AB-1234567890"));
        QCOMPARE(form.edId->text(), QStringLiteral("AB-123456789"));
    }

    // Each row gives the changes made after FillValid and the one message expected on OK.
    void validation_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        // A prescription date of 2024-05-07 is after today and after the redemption on 2024-05-03:
        // two checks fail, and both lines appear in one message.
        QTest::newRow("written tomorrow") << "future"
                                          << "A vény dátuma érvénytelen!\nA beváltás dátuma nem lehet kisebb, mint "
                                             "a felírás dátuma!\n";
        // From 2 to 29 February 2024 is 27 days; adding 31, 30 and 3 gives 91, one day over the
        // limit.
        QTest::newRow("91 days") << "91"
                                 << "A felírás és a beváltás között maximum 90 nap telhet el!\n";
        QTest::newRow("Hungarian with a passport") << "passport"
                                                   << "Magyar állampolgár esetén csak TAJ fogadható el!\n";
        // With the name also cleared, only the name message appears and the TAJ rule's message
        // does not.
        QTest::newRow("Hungarian with a passport and no name") << "passport noname"
                                                               << "A páciens neve nincs megadva!\n";
        QTest::newRow("journal of 7") << "journal"
                                      << "A megadott ambuláns napló szám nem megfelelő!\n";
        QTest::newRow("no BNO") << "nobno"
                                << "A BNO nincs megadva!\n";
        // 123456789 fails the TAJ check; this message has no trailing newline.
        QTest::newRow("wrong TAJ") << "taj"
                                   << "Érvénytelen TAJ!";
        // StoreRedemption has already written IdWithSeal.
        QTest::newRow("identifier stored") << "stored"
                                           << "A megadott vényazonosítóval már rögzített vényt!";
        // Other lines take the stock after the dialog has picked it.
        QTest::newRow("stock taken meanwhile") << "taken"
                                               << "A beváltani kívánt mennyiség nem áll rendelkezésre!";
    }

    // Each failing change keeps the dialog open and leaves prescriptions, stock lines and patients
    // as they were.
    void validation() {
        QFETCH(QString, change);
        QFETCH(QString, text);
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // Stored before Levels runs, so the stored redemption is part of the baseline.
        if (change == QLatin1String("stored"))
            StoreRedemption(da);
        const QStringList before = Levels(da, m_a);
        TRecordingPrompter prompter;
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        FillValid(form);
        const QStringList changes = change.split(QLatin1Char(' '));
        if (changes.contains(QStringLiteral("future")))
            form.dtPrescriptionDate->setDate(QDate(2024, 5, 7));
        if (changes.contains(QStringLiteral("91"))) {
            form.dtPrescriptionDate->setDate(QDate(2024, 2, 2));
            form.dtRedemptionDate->setDate(QDate(2024, 5, 3));
        }
        if (changes.contains(QStringLiteral("passport")))
            Choose(form.cbIdentityType, QStringLiteral("Útlevél"));
        if (changes.contains(QStringLiteral("noname")))
            form.edPatientName->clear();
        if (changes.contains(QStringLiteral("journal")))
            TypeAndLeave(form.edJurnalNumber, QStringLiteral("1234567"));
        if (changes.contains(QStringLiteral("nobno")))
            form.cbBNO->setCurrentIndex(-1);
        if (changes.contains(QStringLiteral("taj")))
            TypeAndLeave(form.edId, QStringLiteral("123456789"));
        if (changes.contains(QStringLiteral("taken"))) {
            // Another redemption took all but 1 of the medicine since it was picked.
            TStockItem other = Line(TOperationTypes::Prescription, m_a, Day(2025, 6, 30), 4);
            // After these three lines medicine A holds 0, 0 and 1 on its three days, against the 3
            // picked.
            da.PutStockItem(other);
            TStockItem more = Line(TOperationTypes::Prescription, m_a, Day(2025, 1, 31), 5);
            da.PutStockItem(more);
            TStockItem last = Line(TOperationTypes::Prescription, m_a, Day(2024, 12, 31), 2);
            da.PutStockItem(last);
        }
        // Counted after the test's own writes, so only writes by the dialog would change them.
        const int prescriptions = Count(da, QStringLiteral("Prescription"));
        const int lines = Count(da, QStringLiteral("StockItem"));
        // Cleared so that only the message of the OK click is counted.
        prompter.Clear();
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Text, text);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Count(da, QStringLiteral("Prescription")), prescriptions);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), lines);
        // The patient with the invalid TAJ is not created either.
        QVERIFY(!da.IsPatientIdExists(QStringLiteral("123456789")));
        // The taken case changed the levels with its own lines, so the baseline does not apply to
        // it.
        if (change != QLatin1String("taken"))
            QCOMPARE(Levels(da, m_a), before);
    }

    // A full redemption through AddPrescription for a new foreign patient and a new doctor,
    // checked through stock per day, every stored field, each line's source receipt and batch, and
    // the stock tool's output.
    void redemptionLowersTheStockByThePicks() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        Exec(da, QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'"));
        // Stock as the command-line tool reports it before the dialog runs; empty if the tool
        // could not run.
        const QString stockBefore = KalvoctlStock(db);
        TRecordingPrompter prompter;
        // Registered before AddPrescription, which runs the dialog modally and returns only after
        // this handler closes it.
        TModalDriver::WhenModal([&](QWidget* modal) {
            // show is false because the entry point has already shown the dialog.
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            // IdTypedSeal leaves the seal field editable for the 54321 typed below.
            TypeAndLeave(form.edPrescriptionId, QLatin1String(IdTypedSeal));
            TypeAndLeave(form.edRegistryNumber, QStringLiteral("AB1234567"));
            form.dtPrescriptionDate->setDate(QDate(2024, 5, 2));
            form.dtRedemptionDate->setDate(QDate(2024, 5, 3));
            form.dtAttendanceDate->setDate(QDate(2024, 5, 3));
            // A foreign patient with a passport, so no TAJ mask applies to the identifier.
            Choose(form.cbNationality, QStringLiteral("Németország"));
            Choose(form.cbIdentityType, QStringLiteral("Útlevél"));
            TypeAndLeave(form.edId, QStringLiteral("C01X00T47"));
            TypeText(form.edPatientName, QStringLiteral("Müller Jörg"));
            QTest::mouseClick(form.rbMale, Qt::LeftButton);
            form.dtBirthDate->setDate(QDate(1980, 1, 2));
            // 3 + 2 + 4 = 9, earliest day first: this empties 2024-12-31 and 2025-06-30 and leaves
            // 3 of 5 on 2025-01-31.
            PickMedicine(form, QStringLiteral("Algopyrin - TK100"), {"3", "2", "4"});
            QCOMPARE(form.edMedicineName->text(), QStringLiteral("Algopyrin"));
            QCOMPARE(form.edQuantity->text(), QStringLiteral("9"));
            // Without a stored diagnosis every valid code is offered, none chosen.
            QCOMPARE(Items(form.cbBNO),
                     (QStringList{"K2900 - Gyomorhurut", "J0190 - Influenza", "J0200 - Torokgyulladás"}));
            QCOMPARE(form.cbBNO->currentIndex(), -1);
            Choose(form.cbBNO, QStringLiteral("J0190 - Influenza"));
            // 54321 is not in the store, so the doctor's name is typed by hand.
            TypeAndLeave(form.edDoctorSealNumber, QStringLiteral("54321"));
            TypeText(form.edDoctorName, QStringLiteral("Dr. Új Orvos"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        // True once the dialog has saved.
        QVERIFY(TfrmPrescriptionData::AddPrescription(nullptr, TOperationTypes::Prescription));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=0", "2025-01-31=3", "2025-06-30=0"}));
        QCOMPARE(Levels(da, m_b), QStringList{"2025-03-31=6"});

        const std::unique_ptr<TPrescription> stored = da.GetPrescription(LastPrescriptionId(da));
        QCOMPARE(stored->PrescriptionId, QLatin1String(IdTypedSeal));
        // T0 is stored for the only transaction type a new redemption offers.
        QCOMPARE(stored->TransactionTypeRef, QStringLiteral("T0"));
        QCOMPARE(stored->RegistryNumber, QStringLiteral("AB1234567"));
        QCOMPARE(stored->PatientRef, QStringLiteral("C01X00T47"));
        QCOMPARE(stored->DoctorSealRef, QStringLiteral("54321"));
        QCOMPARE(stored->BNORef, QStringLiteral("J0190"));
        QCOMPARE(stored->RedemptionDate, Day(2024, 5, 3));
        QVERIFY(!stored->IsReported);
        // One line per day picked.
        QCOMPARE(stored->StockItems.Count(), 3);
        for (int i = 0; i < stored->StockItems.Count(); ++i) {
            const TStockItem* line = stored->StockItems.GetItem(i);
            QCOMPARE(line->OperationRef, TOperationTypes::Prescription);
            QCOMPARE(line->StockDate, Day(2024, 5, 3));
            // Each line names the receipt it was taken from, and carries its batch.
            const std::unique_ptr<TStockItem> receipt = da.GetStockItem(line->StockItemRef);
            QCOMPARE(receipt->OperationRef, TOperationTypes::OpeningStock);
            QCOMPARE(line->BatchId, receipt->BatchId);
        }
        const std::unique_ptr<TPatient> patient = da.GetPatient(QStringLiteral("C01X00T47"));
        QCOMPARE(patient->Name, QStringLiteral("Müller Jörg"));
        // 276 and 02 are the codes stored for the chosen nationality and identity type.
        QCOMPARE(patient->NationalityRef, QStringLiteral("276"));
        QCOMPARE(patient->IdentityTypeRef, QStringLiteral("02"));
        QCOMPARE(patient->Gender, TPatient::GenderMale);
        const std::unique_ptr<TDoctorSeal> seal = da.GetDoctorSeal(QStringLiteral("54321"));
        QCOMPARE(seal->Name, QStringLiteral("Dr. Új Orvos"));
        // No ANTSZ number was entered, and 0 is stored for it.
        QCOMPARE(seal->ANTSZNumber, QStringLiteral("0"));

        // The administrator's stock list falls by exactly the picked quantities.
        const QString stockAfter = KalvoctlStock(db);
        // Fails when the tool did not run.
        QVERIFY(!stockBefore.isEmpty());
        QCOMPARE(StockColumn(stockBefore, m_a), (QStringList{"2024-12-31=3", "2025-01-31=5", "2025-06-30=4"}));
        QCOMPARE(StockColumn(stockAfter, m_a), (QStringList{"2024-12-31=0", "2025-01-31=3", "2025-06-30=0"}));
    }

    // A save whose last write fails leaves no trace, and the same dialog then saves the same data
    // exactly once.
    void failedSaveChangesNothing() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // The doctor seal is the last of the three writes; make it fail.
        TTestDatabase::RefuseWrites(da, QStringLiteral("FailingSeal"), QStringLiteral("insert"),
                                    QStringLiteral("DoctorSeal"), QString(), QStringLiteral("seal refused"));
        TRecordingPrompter prompter;
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        FillValid(form);
        // Appends to the filled-in name, so a patient update is one of the writes.
        TypeText(form.edPatientName, QStringLiteral("né"));
        // IdWithSeal disables the seal field, so it is enabled by hand to type a new seal number.
        form.edDoctorSealNumber->setEnabled(true);
        // 99999 is new, so saving must insert a DoctorSeal row, which the refusal rejects.
        TypeAndLeave(form.edDoctorSealNumber, QStringLiteral("99999"));
        TypeText(form.edDoctorName, QStringLiteral("Dr. Hiba"));
        const QStringList before = Levels(da, m_a);
        prompter.Clear();
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba történt az adatok lekérdezése közben!"));
        QVERIFY(prompter.Last().LongDescription.contains(QStringLiteral("seal refused")));
        QVERIFY(dialog.isVisible());
        // The prescription, the stock and the patient are all unchanged: the three writes fail
        // together.
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 0);
        QCOMPARE(Levels(da, m_a), before);
        QCOMPARE(da.GetPatient(QStringLiteral("123456788"))->Name, QStringLiteral("Kiss Éva"));
        // The prescription object got no id, so the retry inserts it instead of updating it.
        QVERIFY(prescription.IsIdUndefined());

        // Once the fault is gone the same dialog saves it, once.
        TTestDatabase::StopRefusing(da, QStringLiteral("FailingSeal"), QStringLiteral("DoctorSeal"));
        prompter.Clear();
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 1);
        QCOMPARE(prescription.Id, LastPrescriptionId(da));
        // Stored once, with the two lines of FillValid's pick under operation 16.
        QCOMPARE(StoredLines(da, prescription.Id), (QStringList{"16:2024-12-31=2", "16:2025-01-31=1"}));
        // The patient edit and the new seal are saved in the same save.
        QCOMPARE(da.GetPatient(QStringLiteral("123456788"))->Name, QStringLiteral("Kiss Évané"));
        QVERIFY(da.IsSealNumberExists(QStringLiteral("99999")));
    }

    // Availability is checked per expiry day when saving, not only for the medicine as a whole.
    void stockTakenOnOneDayInTheMeantime() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        TRecordingPrompter prompter;
        TPrescription prescription;
        TfrmPrescriptionData dialog(nullptr, Operation(TOperationTypes::Prescription), prescription, false);
        TForm form(dialog);
        FillValid(form);
        // Another workstation took 2 of the 3 of the earliest day: the medicine still has enough, that day not.
        TStockItem other = Line(TOperationTypes::Prescription, m_a, Day(2024, 12, 31), 2);
        da.PutStockItem(other);
        prompter.Clear();
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(prompter.Count(), 1);
        // Refused although medicine A still has 1 + 5 + 4 = 10 against the 3 picked, because the 2
        // wanted from 2024-12-31 exceed the 1 left there.
        QCOMPARE(prompter.Last().Text, QStringLiteral("A beváltani kívánt mennyiség nem áll rendelkezésre!"));
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 0);
        // Only the other workstation's line changed the levels.
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=1", "2025-01-31=5", "2025-06-30=4"}));
    }

    // Modifying an unreported redemption with a new pick.
    void modification() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // Unreported, so CorrectPrescription opens it for modification.
        const int32_t id = StoreRedemption(da);
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=1", "2025-01-31=4", "2025-06-30=4"}));
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Vénymódosítás"));
            QVERIFY(form.edPrescriptionId->isReadOnly() || !form.edPrescriptionId->isEnabled());
            QCOMPARE(form.edPrescriptionId->text(), QLatin1String(IdWithSeal));
            QVERIFY(!form.cbTransactionType->isEnabled());
            QCOMPARE(form.cbTransactionType->currentText(), QStringLiteral("Normál vényforgalom"));
            QCOMPARE(form.edPatientName->text(), QStringLiteral("Kiss Éva"));
            // displayText shows the TAJ through its mask.
            QCOMPARE(form.edId->displayText(), QStringLiteral("123-456-788"));
            QCOMPARE(form.edMedicineName->text(), QStringLiteral("Algopyrin"));
            QCOMPARE(form.edQuantity->text(), QStringLiteral("3"));
            QCOMPARE(form.cbBNO->currentText(), QStringLiteral("J0200 - Torokgyulladás"));
            // Only medicine A's indications are offered.
            QCOMPARE(Items(form.cbBNO), (QStringList{"J0190 - Influenza", "J0200 - Torokgyulladás"}));
            QVERIFY(!form.edDoctorSealNumber->isEnabled());
            QCOMPARE(form.edDoctorName->text(), QStringLiteral("Dr. Nagy Péter"));
            // The picker offers again what the prescription took: 3, 5 and 4 on the three days.
            TModalDriver::WhenModal([](QWidget* picker) {
                Choose(picker->findChild<QComboBox*>(QStringLiteral("cbMedicineList")),
                       QStringLiteral("Algopyrin - TK100"));
                auto* view = picker->findChild<QTableView*>(QStringLiteral("lvMain"));
                // Levels of 1, 4 and 4 plus the prescription's own 2 and 1 on the first two days.
                QCOMPARE(ColumnTexts(view, 2), (QStringList{"3", "5", "4"}));
                // All 5 from row 1, which is 2025-01-31.
                TypeQuantity(view, 1, QStringLiteral("5"));
                QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
            });
            QTest::mouseClick(form.bbSelectMedicine, Qt::LeftButton);
            QCOMPARE(form.edQuantity->text(), QStringLiteral("5"));
            // Picking keeps the stored diagnosis out of the new list's choice.
            QCOMPARE(form.cbBNO->currentIndex(), -1);
            Choose(form.cbBNO, QStringLiteral("J0200 - Torokgyulladás"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
        // The first message has no parent and says the unreported prescription can be modified.
        QCOMPARE(prompter.Records().first().Text, QStringLiteral("A vény még nem került jelentésre, így módosítható!"));
        QCOMPARE(prompter.Records().first().Parent, nullptr);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // The new pick replaces both old lines with one line of 5.
        QCOMPARE(StoredLines(da, id), QStringList{"17:2025-01-31=5"});
        // The 2 and 1 go back to their days and 5 leave 2025-01-31: 1 + 2, 4 + 1 - 5 and 4.
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=3", "2025-01-31=0", "2025-06-30=4"}));
        // Updated in place, with no second prescription.
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 1);
    }

    // Modifying an unreported redemption without picking again.
    void modificationKeepsTheLinesWhenNothingIsPicked() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        const int32_t id = StoreRedemption(da);
        const std::unique_ptr<TPrescription> before = da.GetPrescription(id);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            // Only the patient name changes; no medicine is picked.
            form.edPatientName->setText(QStringLiteral("Kiss Éva Mária"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        const std::unique_ptr<TPrescription> after = da.GetPrescription(id);
        // Both lines keep their source receipt and batch and are relabelled with the modification
        // operation.
        QCOMPARE(after->StockItems.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(after->StockItems.GetItem(i)->OperationRef, TOperationTypes::PrescriptionModification);
            QCOMPARE(after->StockItems.GetItem(i)->StockItemRef, before->StockItems.GetItem(i)->StockItemRef);
            QCOMPARE(after->StockItems.GetItem(i)->BatchId, before->StockItems.GetItem(i)->BatchId);
        }
        // The levels stay at 1, 4 and 4.
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=1", "2025-01-31=4", "2025-06-30=4"}));
        // The patient edit is saved together with the prescription.
        QCOMPARE(da.GetPatient(QStringLiteral("123456788"))->Name, QStringLiteral("Kiss Éva Mária"));
    }

    void modificationOfALateReportedTypeIsRefused() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // Stored under T5, which the dialog's transaction list does not contain, so nothing is
        // selected and OK is refused.
        const int32_t id = StoreRedemption(da, QStringLiteral("T5"));
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QCOMPARE(form.cbTransactionType->currentIndex(), -1);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            QCOMPARE(prompter.Last().Text, QStringLiteral("Érvénytelen jogcím kód!\n"));
            QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        });
        QVERIFY(!TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        // T5 stays stored.
        QCOMPARE(da.GetPrescription(id)->TransactionTypeRef, QStringLiteral("T5"));
    }

    // Correcting a reported redemption with a new pick.
    void correctionOfAReportedPrescription() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // Reported, so CorrectPrescription opens a correction.
        const int32_t id = StoreRedemption(da, QStringLiteral("T0"), true);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Vénykorrekció"));
            // Only the correction type T1 is offered, and nothing is selected until the user
            // chooses it.
            QCOMPARE(Items(form.cbTransactionType), QStringList{QStringLiteral("Korrekció")});
            QVERIFY(form.cbTransactionType->isEnabled());
            QCOMPARE(form.cbTransactionType->currentIndex(), -1);
            Choose(form.cbTransactionType, QStringLiteral("Korrekció"));
            // 1 from 2024-12-31, none from 2025-01-31 and 2 from 2025-06-30, out of 3, 5 and 4 on
            // offer.
            PickMedicine(form, QStringLiteral("Algopyrin - TK100"), {"1", "0", "2"});
            // After a new pick the codes like the stored diagnosis are offered, none chosen.
            QCOMPARE(Items(form.cbBNO), QStringList{"J0200 - Torokgyulladás"});
            QCOMPARE(form.cbBNO->currentIndex(), -1);
            Choose(form.cbBNO, QStringLiteral("J0200 - Torokgyulladás"));
            SaveScreenshot(modal, QStringLiteral("TfrmPrescriptionData_correction"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
        // The reported lines stay as cancelled ones beside the corrected lines.
        QCOMPARE(StoredLines(da, id),
                 (QStringList{"19:2024-12-31=2", "19:2025-01-31=1", "18:2024-12-31=1", "18:2025-06-30=2"}));
        const std::unique_ptr<TPrescription> stored = da.GetPrescription(id);
        // The correction is marked unreported, so the next report includes it.
        QVERIFY(!stored->IsReported);
        QCOMPARE(stored->TransactionTypeRef, QStringLiteral("T1"));
        QCOMPARE(stored->BNORef, QStringLiteral("J0200"));
        // The cancelled 2 and 1 no longer count and the new 1 and 2 do: 3 - 1, 5 and 4 - 2.
        QCOMPARE(Levels(da, m_a), (QStringList{"2024-12-31=2", "2025-01-31=5", "2025-06-30=2"}));
    }

    // A redemption for another institution, made from a hand-over line.
    void otherInstitutionRedemption() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // A hand-over of 4 from 2025-01-31 in batch 55, which the redemption draws on.
        TStockItem handOver = Line(TOperationTypes::IssueToOtherInstitute, m_a, Day(2025, 1, 31), 4);
        handOver.BatchId = 55;
        da.PutStockItem(handOver);
        // Its id is the argument of the entry point.
        const int32_t handOverId = da.GetLastAutoIncValue(QStringLiteral("StockItem"));
        const QStringList before = Levels(da, m_a);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Vény kiadás más intézmény számára"));
            QVERIFY(modal->findChild<QLabel*>(QStringLiteral("imgPrescriptionForOtherInstitute"))->isVisible());
            QVERIFY(!modal->findChild<QLabel*>(QStringLiteral("imgPrescription"))->isVisible());
            TypeAndLeave(form.edPrescriptionId, QLatin1String(IdWithSeal));
            TypeAndLeave(form.edJurnalNumber, QStringLiteral("12345678"));
            TypeAndLeave(form.edId, QStringLiteral("123456788"));
            // No medicine is chosen in the picker; the 3 go to its only row.
            PickMedicine(form, QString(), {"3"});
            Choose(form.cbBNO, QStringLiteral("J0190 - Influenza"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::AddPrescriptionForOtherInstitute(nullptr, handOverId));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        const int32_t id = LastPrescriptionId(da);
        // One line of 3 from the hand-over's day, under operation 20.
        QCOMPARE(StoredLines(da, id), QStringList{"20:2025-01-31=3"});
        QCOMPARE(da.GetPrescription(id)->StockItems.GetItem(0)->BatchId, 55);
        // The stock left with the hand-over; what is still out there falls.
        QCOMPARE(Levels(da, m_a), before);
        const auto outstanding = da.GetStockListOfOtherInstituteItemsFiltered(m_a, QString(), QString(), false);
        QCOMPARE(outstanding->Count(), 1);
        // 4 handed over minus 3 redeemed.
        QCOMPARE(outstanding->GetItem(0)->AvailableQuantity, 1.0);

        // An unknown hand-over id saves nothing and returns false.
        QVERIFY(!TfrmPrescriptionData::AddPrescriptionForOtherInstitute(nullptr, 999));
    }

    // A reported prescription made out for another institution is corrected: the insurer's correction code is
    // chosen, the reported line stays relabelled as cancelled (out of its hand-over batch) beside the corrected
    // one, and the prescription goes into the next report with the corrected quantity.
    void correctionForAnotherInstitution() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // Handed over from the opening stock line of that day (the first line written).
        TStockItem handOver = Line(TOperationTypes::IssueToOtherInstitute, m_a, Day(2025, 1, 31), 4);
        handOver.BatchId = 55;
        // Points the hand-over at StockItem row 1, the first opening-stock line FillData wrote.
        handOver.StockItemRef = 1;
        da.PutStockItem(handOver);
        const int32_t handOverId = da.GetLastAutoIncValue(QStringLiteral("StockItem"));
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            TypeAndLeave(form.edPrescriptionId, QLatin1String(IdWithSeal));
            TypeAndLeave(form.edJurnalNumber, QStringLiteral("12345678"));
            TypeAndLeave(form.edId, QStringLiteral("123456788"));
            PickMedicine(form, QString(), {"3"});
            Choose(form.cbBNO, QStringLiteral("J0190 - Influenza"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::AddPrescriptionForOtherInstitute(nullptr, handOverId));
        QVERIFY(TModalDriver::AllDone());
        const int32_t id = LastPrescriptionId(da);
        // Marked as reported directly in the table, so the next CorrectPrescription opens a
        // correction.
        Exec(da, QStringLiteral("update Prescription set IsReported = 1 where Id = %1").arg(id));

        prompter.Clear();
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Vénykorrekció más intézmény számára"));
            QVERIFY(modal->findChild<QLabel*>(QStringLiteral("imgPrescriptionForOtherInstitute"))->isVisible());
            QVERIFY(form.edPrescriptionId->isReadOnly() || !form.edPrescriptionId->isEnabled());
            QCOMPARE(Items(form.cbTransactionType), QStringList{QStringLiteral("Korrekció")});
            QVERIFY(form.cbTransactionType->isEnabled());
            QCOMPARE(form.cbTransactionType->currentIndex(), -1);
            QCOMPARE(form.cbBNO->currentText(), QStringLiteral("J0190 - Influenza"));
            Choose(form.cbTransactionType, QStringLiteral("Korrekció"));
            // The picker offers what is still out (1) and what the prescription took (3).
            TModalDriver::WhenModal([](QWidget* picker) {
                auto* view = picker->findChild<QTableView*>(QStringLiteral("lvMain"));
                // 1 still out plus the 3 the prescription took.
                QCOMPARE(ColumnTexts(view, 6), QStringList{"4"});
                // 2 instead of the reported 3.
                TypeQuantity(view, 0, QStringLiteral("2"));
                QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
            });
            QTest::mouseClick(form.bbSelectMedicine, Qt::LeftButton);
            QCOMPARE(form.edQuantity->text(), QStringLiteral("2"));
            Choose(form.cbBNO, QStringLiteral("J0190 - Influenza"));
            SaveScreenshot(modal, QStringLiteral("TfrmPrescriptionData_otherInstitutionCorrection"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 1);
        // The reported 3 is relabelled as operation 23 and the corrected 2 is stored as operation
        // 22, in writing order.
        QCOMPARE(StoredLines(da, id), (QStringList{"23:2025-01-31=3", "22:2025-01-31=2"}));
        // The relabelled line has left batch 55: its BatchId is 0.
        QCOMPARE(Scalar(da, QStringLiteral("select BatchId from StockItem where PrescriptionRef = %1 and "
                                           "OperationRef = 23")
                                .arg(id))
                     .toInt(),
                 0);
        const std::unique_ptr<TPrescription> stored = da.GetPrescription(id);
        QVERIFY(!stored->IsReported);
        QCOMPARE(stored->TransactionTypeRef, QStringLiteral("T1"));
        QCOMPARE(stored->StockItems.GetItem(0)->BatchId, 55);
        const auto outstanding = da.GetStockListOfOtherInstituteItemsFiltered(m_a, QString(), QString(), false);
        QCOMPARE(outstanding->Count(), 1);
        // 4 handed over minus the corrected 2.
        QCOMPARE(outstanding->GetItem(0)->AvailableQuantity, 2.0);

        // The next report takes it again, with the corrected quantity only.
        TPerscriptionReportService report(da, TReportTestData::Settings(), db.RootPath(), 2024, 5);
        const TReportRecordList body = report.CreateReportBody();
        QCOMPARE(body.size(), 1);
        QCOMPARE(body.first().PrescriptionRef, id);
        // The fourteen characters from offset 180 are compared with the corrected 2, not with the
        // reported 3.
        QCOMPARE(body.first().Text.mid(180, 14), QByteArray("0000002.000000"));
    }

    // A disabled code stays on the prescription that stores it but is not offered for a new choice.
    void disabledTransactionTypeIsShownButNotOffered() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        // The TransactionType code table, used to add T2 and to switch T1 off.
        const TCodeTable& types = TCodeTableService::Table(QStringLiteral("TransactionType"));
        TCodeTableService::Add(da, types, QStringLiteral("T2"), QStringLiteral("Javítás"));
        // A corrected prescription of type T1, reported since; then T1 is withdrawn.
        const int32_t id = StoreRedemption(da, QStringLiteral("T1"), true);
        // The lines are relabelled to operation 18, as a correction stores its lines, so the
        // prescription looks corrected.
        Exec(da, QStringLiteral("update StockItem set OperationRef = 18 where PrescriptionRef = %1").arg(id));
        // T1 is made inactive after it was stored.
        TCodeTableService::SetActive(da, types, QStringLiteral("T1"), false);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(form.cbTransactionType->currentText(), QStringLiteral("Korrekció"));
            // Javítás is the only choosable entry, while the inactive type stays current.
            QCOMPARE(Choosable(form.cbTransactionType), QStringList{QStringLiteral("Javítás")});
            // The keys skip it too.
            form.cbTransactionType->setFocus();
            QTest::keyClick(form.cbTransactionType, Qt::Key_Up);
            QCOMPARE(form.cbTransactionType->currentText(), QStringLiteral("Javítás"));
            QTest::keyClick(form.cbTransactionType, Qt::Key_Down);
            QCOMPARE(form.cbTransactionType->currentText(), QStringLiteral("Javítás"));
            // The choice counts as entered data: cancelling asks before throwing it away.
            prompter.AddAnswer(mbYes);
            QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        });
        // False after cancelling.
        QVERIFY(!TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            // The view shows the inactive type as it is stored.
            QCOMPARE(form.cbTransactionType->currentText(), QStringLiteral("Korrekció"));
            QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        });
        QVERIFY(!TfrmPrescriptionData::ViewPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
    }

    // Each row gives whether the prescription is reported, the answer to the question and whether
    // it gets deleted.
    void cancelling_data() {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("reported") << true << int(mbYes) << false;
        QTest::newRow("not reported, no") << false << int(mbNo) << false;
        QTest::newRow("not reported, yes") << false << int(mbYes) << true;
    }

    void cancelling() {
        QFETCH(bool, reported);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        const int32_t id = StoreRedemption(da, QStringLiteral("T0"), reported);
        TRecordingPrompter prompter;
        prompter.AddAnswer(TMessageButton(answer));
        // A list view is passed as parent, yet the message checked below has no parent.
        QTableView listView;
        QCOMPARE(TfrmPrescriptionData::CancelPrescription(&listView, id), deleted);
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Parent, nullptr);
        if (reported) {
            QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
            QCOMPARE(prompter.Last().Text,
                     QStringLiteral("A kijeölt vényről (%1) már jelentés készült, így az nem törölhető!\nAmennyiben "
                                    "módosítani kívánja az érintett vényt, úgy alkalmazza a Korrekció műveletet!")
                         .arg(QLatin1String(IdWithSeal)));
        } else {
            QCOMPARE(prompter.Last().Buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(prompter.Last().Text,
                     QStringLiteral("Figyelem! A vény-stornó művelet nem visszavonható!\nAmennyiben módosítani "
                                    "kívánja az érintett vényt, úgy alkalmazza a Korrekció műveletet!\n\nValóban "
                                    "törölni kívánja a %1 azonosítójú vényt?")
                         .arg(QLatin1String(IdWithSeal)));
        }
        QCOMPARE(Count(da, QStringLiteral("Prescription")), deleted ? 0 : 1);
        QCOMPARE(StoredLines(da, id).size(), deleted ? 0 : 2);
        // Medicine A: 12 after the deletion gives back the 3 taken; 9 while the prescription
        // stays.
        QCOMPARE(da.GetAvailableStock(m_a), deleted ? 12.0 : 9.0);
        // An unknown id cancels nothing.
        QVERIFY(!TfrmPrescriptionData::CancelPrescription(&listView, 999));
    }

    // Read-only view of a stored redemption.
    void readOnlyView() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        const int32_t id = StoreRedemption(da);
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Vénybeváltás"));
            // Every field and command of the form except Cancel is disabled.
            for (QWidget* widget : std::initializer_list<QWidget*>{form.bbOK,
                                                                   form.edPrescriptionId,
                                                                   form.dtPrescriptionDate,
                                                                   form.dtRedemptionDate,
                                                                   form.dtAttendanceDate,
                                                                   form.edJurnalNumber,
                                                                   form.edRegistryNumber,
                                                                   form.edId,
                                                                   form.edPatientName,
                                                                   form.rbFemale,
                                                                   form.rbMale,
                                                                   form.dtBirthDate,
                                                                   form.cbBNO,
                                                                   form.bbSelectMedicine,
                                                                   form.edQuantity,
                                                                   form.edDoctorSealNumber,
                                                                   form.edDoctorName,
                                                                   form.cbTransactionType,
                                                                   form.cbNationality,
                                                                   form.cbIdentityType})
                QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
            QVERIFY(form.bbCancel->isEnabled());
            QCOMPARE(form.edPatientName->text(), QStringLiteral("Kiss Éva"));
            QCOMPARE(form.cbBNO->currentText(), QStringLiteral("J0200 - Torokgyulladás"));
            SaveScreenshot(modal, QStringLiteral("TfrmPrescriptionData_view"));
            // Esc closes the read-only view.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Returns false after a view.
        QVERIFY(!TfrmPrescriptionData::ViewPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
        // Unknown ids open nothing and return false.
        QVERIFY(!TfrmPrescriptionData::ViewPrescription(nullptr, 999));
        QVERIFY(!TfrmPrescriptionData::CorrectPrescription(nullptr, 999));
    }

    // The stored diagnosis is shown whichever list it is found in: the medicine's indications, the current codes
    // (a medicine without indications, or a code it is not indicated for), or only its own outdated row.
    void storedDiagnosisIsShown_data() {
        // Each row gives the entry point, whether medicine B (which has no indications) is used,
        // the stored BNO and the text expected in the BNO box.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("medicineB");
        QTest::addColumn<QString>("bno");
        QTest::addColumn<QString>("shown");
        for (const char* entry : {"correction", "view"}) {
            const QString e = QLatin1String(entry);
            QTest::addRow("%s, indicated", entry) << e << false << "J0190"
                                                  << "J0190 - Influenza";
            QTest::addRow("%s, not indicated", entry) << e << false << "K2900"
                                                      << "K2900 - Gyomorhurut";
            QTest::addRow("%s, no indications", entry) << e << true << "J0190"
                                                       << "J0190 - Influenza";
            QTest::addRow("%s, outdated code", entry) << e << true << "J0100"
                                                      << "J0100 - Régi kód";
            // A code missing from the BNO table is shown with an empty name.
            QTest::addRow("%s, unknown code", entry) << e << false << "Z9999"
                                                     << "Z9999 - ";
        }
    }

    void storedDiagnosisIsShown() {
        QFETCH(QString, entry);
        QFETCH(bool, medicineB);
        QFETCH(QString, bno);
        QFETCH(QString, shown);
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillData(da);
        const bool view = entry == QLatin1String("view");
        // The correction rows store a reported prescription and the view rows an unreported one.
        const int32_t id = StoreRedemption(da, QStringLiteral("T0"), !view, bno, medicineB ? m_b : 0);
        TRecordingPrompter prompter;
        QString text;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal), false);
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            text = form.cbBNO->currentText();
            SaveScreenshot(modal,
                           QStringLiteral("TfrmPrescriptionData_bno_%1").arg(QLatin1String(QTest::currentDataTag())));
            QTest::mouseClick(form.bbCancel, Qt::LeftButton);
        });
        if (view)
            QVERIFY(!TfrmPrescriptionData::ViewPrescription(nullptr, id));
        else
            QVERIFY(!TfrmPrescriptionData::CorrectPrescription(nullptr, id));
        QVERIFY(TModalDriver::AllDone());
        // Checked after the modal run, because the handler only records the text.
        QCOMPARE(text, shown);
        // Cancelling the correction stores nothing.
        QCOMPARE(da.GetPrescription(id)->BNORef, bno);
    }

private:
    // kalvoctl stock over the test's data folder, as the administrator; empty when the tool cannot run.
    static QString KalvoctlStock(const TTestDatabase& db) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The administrator password is passed to the tool through its environment.
        env.insert(QStringLiteral("KALVO_PASSWORD"), QLatin1String(TTestDatabase::AdminPassword));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KALVOCTL_PATH),
                      {QStringLiteral("--ini"), db.IniFileName(), QStringLiteral("--user"), QStringLiteral("Admin"),
                       QStringLiteral("stock")});
        // No input is given, so the tool never waits on standard input.
        process.closeWriteChannel();
        // Up to 60 s; a timeout or a non-zero exit code gives an empty result and logs the tool's
        // error output as a warning.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning("kalvoctl stock: %s", process.readAllStandardError().constData());
            return QString();
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // "expiry=quantity" of one medicine from kalvoctl stock's table (TTTRef, TTTName, ExpirationDate, Quantity, ...).
    static QStringList StockColumn(const QString& table, int32_t medicine) {
        QStringList rows;
        for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            // Only rows whose first cell is this medicine's id; shorter lines and the header row
            // do not match.
            if (cells.size() >= 4 && cells[0] == QString::number(medicine))
                rows << cells[2] + QLatin1Char('=') + cells[3];
        }
        // Sorted, so the comparison does not depend on the tool's row order.
        rows.sort();
        return rows;
    }
};

QTEST_MAIN(tst_TfrmPrescriptionData)
#include "tst_TfrmPrescriptionData.moc"
