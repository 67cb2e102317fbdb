/*
 * Drives the delivery note dialog the way a user does, through new notes of each operation,
 * hand-overs, withdrawals, corrections and viewing, and checks what it shows, which prompts it
 * raises, what it stores and which stock levels follow. Each test builds a fresh test database,
 * records the institution and usually fills a fixed stock with FillStock. FillStock's medicine ids
 * are what Levels, StoreReceipt and StoreHandOver build on. Modal dialogs are driven by
 * registering a TModalDriver callback before the call that opens them and checking AllDone
 * afterwards. Prompts are captured by a TRecordingPrompter, whose queued answers decide the Yes/No
 * questions. Counters, NoteLines and LastNoteId read the tables with SQL, so the stored result is
 * checked apart from the dialog's own reading.
 */
#include "TDeliveryTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/reporting/TDeliveryDocument.h"
#include "core/services/TAppContext.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TSequenceService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"
#include "gui/reporting/TOfficeDocument.h"
#include "gui/stock/TfrmDeliveryNoteData.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace StockFixture;
using namespace DeliveryTest;
using namespace MasterDataTest;

// The delivery note dialog in each of its modes, driven as the user drives it; the stock levels read back with
// kalvoctl after each flow.
class tst_TfrmDeliveryNoteData : public QObject {
    Q_OBJECT

private:
    // Id of the medicine FillStock adds as Alfa. It stays 0 in a test that never calls FillStock,
    // so Levels, StoreReceipt and StoreHandOver are only meaningful after it.
    int32_t m_alfa = 0;
    int32_t m_beta = 0;
    // Started in init and finished in cleanup for every test function. Its ProgramPath is where
    // printed protocols land, and its Opened list collects the documents the dialog opened, in
    // order.
    TDialogSetUp m_setUp;

    // Resolves a numeric operation id to its type, so tests and data rows can name operations by
    // the ids the database stores.
    static TOperationType Operation(int32_t id) { return TOperationTypes::GetOperationType(id); }

    // Alfa: 10 expiring 2025-01-31 and 4 expired on 2024-04-30; Béta: 5 expiring 2025-01-31.
    void FillStock(TDataAccess& da) {
        // The returned ids are kept in the members because every expected level and stored line
        // refers to them.
        m_alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        m_beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        // Alfa gets one usable and one expired line, and Béta only a usable one. This lets the
        // hand-over and withdrawal tests see which stock each mode offers: the usable day for
        // hand-overs, the expired day for expired withdrawals.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, m_alfa, Day(2025, 1, 31), 10),
                                Line(TOperationTypes::OpeningStock, m_alfa, Day(2024, 4, 30), 4),
                                Line(TOperationTypes::OpeningStock, m_beta, Day(2025, 1, 31), 5)})
            da.PutStockItem(line);
    }
    // The levels of FillStock's lines: Alfa expired, Alfa, Béta.
    QStringList Levels(int alfaExpired, int alfa, int beta) const {
        // Order is expired Alfa, usable Alfa, then Béta. For example, Levels(4, 4, 5) states that
        // 6 of the 10 usable Alfa left while the 4 expired Alfa and Béta's 5 stayed.
        return {Level(m_alfa, QStringLiteral("2024-04-30"), QString::number(alfaExpired)),
                Level(m_alfa, QStringLiteral("2025-01-31"), QString::number(alfa)),
                Level(m_beta, QStringLiteral("2025-01-31"), QString::number(beta))};
    }
    // The levels right after FillStock, before any note moves stock: 4 expired Alfa, 10 usable
    // Alfa, 5 Béta.
    QStringList StartLevels() const { return Levels(4, 10, 5); }

    // Finds the dialog's widgets by object name, reporting the missing name on failure. It shows
    // the dialog if it is hidden, so isVisible checks on its children mean something.
    struct TForm {
        explicit TForm(QWidget* dialog) {
            const auto find = [dialog](auto*& widget, const char* name) {
                // The lambda takes each member pointer by reference and strips the reference from
                // its pointee type. One helper thus looks up a QLabel, QLineEdit, QDateEdit or
                // QPushButton by the member's own declared type.
                widget = dialog->findChild<std::remove_reference_t<decltype(*widget)>*>(QLatin1String(name));
                QVERIFY2(widget != nullptr, name);
            };
            find(lblHeader, "lblHeader");
            find(txtSourceName, "txtSourceName");
            find(txtSourceAddress, "txtSourceAddress");
            find(txtDeliveryName, "txtDeliveryName");
            find(txtDeliveryAddress, "txtDeliveryAddress");
            find(txtDeliveryNoteNumber, "txtDeliveryNoteNumber");
            find(dtDeliveryDate, "dtDeliveryDate");
            find(dtTradeDate, "dtTradeDate");
            find(dtResumeDate, "dtResumeDate");
            find(lvMain, "lvMain");
            find(chkExpiredItemsOnly, "chkExpiredItemsOnly");
            find(cbReason, "cbReason");
            find(memReasonDetails, "memReasonDetails");
            find(pnlReason, "pnlReason");
            find(bbNew, "bbNew");
            find(bbModify, "bbModify");
            find(bbDelete, "bbDelete");
            find(bbDocument, "bbDocument");
            find(bbOK, "bbOK");
            find(bbCancel, "bbCancel");
            // A dialog reached through a modal callback is already visible, while one constructed
            // directly in a test is hidden. A hidden parent makes every child's isVisible false,
            // which would break the visibility checks.
            if (!dialog->isVisible()) {
                dialog->show();
                // Waiting for exposure lets later clicks, key presses, focus checks and
                // screenshots act on a mapped window.
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
            }
        }
        QLabel* lblHeader;
        QLineEdit* txtSourceName;
        QLineEdit* txtSourceAddress;
        QLineEdit* txtDeliveryName;
        QLineEdit* txtDeliveryAddress;
        QLineEdit* txtDeliveryNoteNumber;
        QDateEdit* dtDeliveryDate;
        QDateEdit* dtTradeDate;
        QDateEdit* dtResumeDate;
        QTableView* lvMain;
        QCheckBox* chkExpiredItemsOnly;
        QComboBox* cbReason;
        QPlainTextEdit* memReasonDetails;
        QWidget* pnlReason;
        QPushButton* bbNew;
        QPushButton* bbModify;
        QPushButton* bbDelete;
        QPushButton* bbDocument;
        QPushButton* bbOK;
        QPushButton* bbCancel;
    };

    // A new hand-over (14: to another Orvan, 15: to another institution) to Szigetvár, with one line picked from
    // the stock; not saved yet. The receiver's name is typed only when given.
    struct THandOver {
        // Members are initialised in declaration order: note before dialog, which is handed note,
        // and dialog before form, which is handed the dialog. Reordering the fields below would
        // pass unconstructed objects on.
        THandOver(int operation, const QString& receiver, const QString& medicine, const QString& quantity)
            : dialog(nullptr, Operation(operation), note), form(&dialog) {
            // An empty receiver leaves the field as the dialog filled it, which is how the
            // hand-over to another Orvan is tested.
            if (!receiver.isEmpty())
                TypeText(form.txtDeliveryName, receiver);
            TypeText(form.txtDeliveryAddress, QStringLiteral("Szigetvár"));
            // bbNew opens the stock picker, and the first offered row gets the quantity. The note
            // is still unsaved until a test clicks OK, so no number or stock has been used yet.
            offered = PickWithButton(form.bbNew, medicine, {{0, quantity}});
        }
        // The dialog edits this note, and after a successful OK the tests read the stored id back
        // from it.
        TDeliveryNote note;
        TfrmDeliveryNoteData dialog;
        TForm form;
        // The expiry days the picker offered.
        QStringList offered;
    };

    // On its box: the check box reacts to its box and caption, not to the whole width it is laid out in.
    static void ClickCheckBox(QCheckBox* box) {
        // Clicks at x 8, half-way down, which lands on the indicator. The widget's centre can lie
        // past the caption, where a click does not toggle the box.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }

    // The protocol of a note as the printout saves it beside the program.
    QString Protocol(const QString& number) const {
        // Slashes in the number become underscores so the number stays one file name. For example,
        // X-1/2 gives Documents/X-1_2.odt under the program path.
        return QDir(m_setUp.ProgramPath())
            .filePath(QStringLiteral("Documents/") + QString(number).replace(QLatin1Char('/'), QLatin1Char('_')) +
                      QStringLiteral(".odt"));
    }

    // The texts of the message boxes shown, in order.
    static QStringList Boxes(const TRecordingPrompter& prompter) {
        // Only message box records are kept. Error dialogs are left out, so the failed-save test
        // reads prompter.Last() instead of this list.
        QStringList texts;
        for (const TPromptRecord& record : prompter.Records())
            if (record.PromptKind == TPromptRecord::MessageBox)
                texts << record.Text;
        return texts;
    }

    // Joins every counter but BATCH_ID as key/subkey=value, separated by blanks. With no counter
    // rows, group_concat yields NULL, which reads back as an empty string, so an empty result
    // means no note number was drawn.
    static QString Counters(TDataAccess& da) {
        return Scalar(da,
                      QStringLiteral("select group_concat(SequenceKey || '/' || SubKey || '=' || CurrentValue, ' ') "
                                     "from (select * from Sequence where SequenceKey <> 'BATCH_ID') as Counter"))
            .toString();
    }
    // Gives one token per stock line of the note, ordered by Id: operation, medicine, quantity and
    // stock day. %g prints 7.0 as 7, and substr keeps only the date part of the stock date, so
    // expected strings look like 5:<id>:7:<day>.
    static QString NoteLines(TDataAccess& da, int32_t noteId) {
        return Scalar(da,
                      QStringLiteral("select group_concat(OperationRef || ':' || TTTRef || ':' || "
                                     "printf('%g', Quantity) || ':' || substr(StockDate, 1, 10), ' ') "
                                     "from (select * from StockItem where DeliveryNoteRef = %1 order by Id) as Line")
                          .arg(noteId))
            .toString();
    }
    // The newest note's id by max(Id). Tests use it right after a save to find the note the dialog
    // just stored.
    static int32_t LastNoteId(TDataAccess& da) {
        return Scalar(da, QStringLiteral("select max(Id) from DeliveryNote")).toInt();
    }

    // A receipt of 10 of Alfa and 5 of Béta expiring 2026-01-01, stored as the dialog stores it.
    int32_t StoreReceipt(TDataAccess& da) {
        // Built with an undefined id, so the save stores a new note and fills in note.Id. Its
        // number SZ-9 is the one validationOrder clashes with and the correction test shows.
        TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Nagyker Kft."), QStringLiteral("Budapest"),
                           QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs, Kert u. 2."), QStringLiteral("SZ-9"),
                           Day(2024, 5, 2), Day(2024, 5, 3), TDateTime(), QString());
        // Both lines share one expiry day that FillStock does not use, so each medicine gets a new
        // level line beside the start levels.
        for (const auto& [medicine, quantity] : {std::pair{m_alfa, 10.0}, std::pair{m_beta, 5.0}}) {
            // AddNew returns the new element, which is overwritten with a complete receipt line.
            TStockItem* line = note.StockItems.AddNew();
            *line = Line(TOperationTypes::DeliveryNoteReceipt, medicine, Day(2026, 1, 1), quantity);
        }
        // Saved through the service rather than the dialog, so a test can start from an existing
        // note without driving a modal dialog first.
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(TOperationTypes::DeliveryNoteReceipt), note, nullptr,
                                               Now().DateOnly());
        // The id SaveDeliveryNote gave the note, which the correction and view tests open.
        return note.Id;
    }

    // A hand-over of 3 of Béta to another institution, stored as the dialog stores it.
    int32_t StoreHandOver(TDataAccess& da) {
        // A note of an operation other than a receipt, carrying a ready number.
        // correctionOnlyOfReceipts needs it to see the correction refused, and
        // viewHandOverOpensItsRecord reads the number back.
        TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"),
                           QStringLiteral("Kórház"), QStringLiteral("Szigetvár"),
                           QStringLiteral("I-0001/24/0212345678"), Day(2024, 5, 2), Day(2024, 5, 3), TDateTime(),
                           QString());
        *note.StockItems.AddNew() = Line(TOperationTypes::IssueToOtherInstitute, m_beta, Day(2025, 1, 31), 3);
        // 3 of Béta from its usable line, so a viewed or refused hand-over has real stock behind
        // it.
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(TOperationTypes::IssueToOtherInstitute), note, nullptr,
                                               Now().DateOnly());
        return note.Id;
    }

private slots:
    // Each test function gets its own setup, so Opened and the program directory do not carry over
    // from one test to the next.
    void init() { m_setUp.Start(); }
    void cleanup() { m_setUp.Finish(); }

    // Each new note's fields, by operation: sender, receiver, number, and what may be typed.
    void newNoteModes_data() {
        // The numeric operation id passed to Operation for the row.
        QTest::addColumn<int>("operation");
        // Source name, source address, receiver name, receiver address and number, in the order
        // newNoteModes reads them back.
        QTest::addColumn<QStringList>("fields");
        // Editable fields: S(ource), R(eceiver), N(umber).
        QTest::addColumn<QString>("editable");
        // True only for the withdrawal row, whose reason panel must show and start with the
        // expired-stock defaults.
        QTest::addColumn<bool>("withdrawalPanel");
        const QString own = QStringLiteral("Orvan Pécs");
        const QString address = QStringLiteral("Pécs, Kert u. 2.");
        // Receipts leave the sender and number to be typed and fill the receiver with the
        // institution's name and address.
        QTest::newRow("receipt with a delivery note")
            << 5 << QStringList{QString(), QString(), own, address, QString()} << "SN" << false;
        QTest::newRow("receipt from another Orvan")
            << 9 << QStringList{QString(), QString(), own, address, QString()} << "SN" << false;
        QTest::newRow("taking back by hand")
            << 13 << QStringList{QString(), QString(), own, address, QString()} << "SN" << false;
        // Hand-overs fill the sender and a number and leave the receiver to be typed. The counter
        // is not advanced for this number yet, as the empty Counters check below confirms.
        QTest::newRow("hand-over to another Orvan")
            << 14 << QStringList{own, address, QString(), QString(), QStringLiteral("O-0001/24/0212345678")} << "R"
            << false;
        QTest::newRow("hand-over to another institution")
            << 15 << QStringList{own, address, QString(), QString(), QStringLiteral("I-0001/24/0212345678")} << "R"
            << false;
        // A withdrawal goes from the institution to itself with a filled number, so nothing is
        // typed and the focus walk below is skipped.
        QTest::newRow("withdrawal") << 24
                                    << QStringList{own, address, own, address, QStringLiteral("S-0001/24/0212345678")}
                                    << "" << true;
    }
    void newNoteModes() {
        QFETCH(int, operation);
        QFETCH(QStringList, fields);
        QFETCH(QString, editable);
        QFETCH(bool, withdrawalPanel);
        TTestDatabase db(true);
        RecordInstitution();
        TDeliveryNote note;
        TfrmDeliveryNoteData dialog(nullptr, Operation(operation), note);
        TForm form(&dialog);
        // The title and the header both show the operation type's name, so a mode mix-up shows in
        // the first two checks.
        const QString name = Operation(operation).Name;
        QCOMPARE(dialog.windowTitle(), name);
        QCOMPARE(form.lblHeader->text(), name);
        QCOMPARE((QStringList{form.txtSourceName->text(), form.txtSourceAddress->text(), form.txtDeliveryName->text(),
                              form.txtDeliveryAddress->text(), form.txtDeliveryNoteNumber->text()}),
                 fields);
        // Read-only is compared against the row's letters both ways. A field that should be
        // editable and one that should be locked are both caught.
        QCOMPARE(!form.txtSourceName->isReadOnly(), editable.contains(QLatin1Char('S')));
        QCOMPARE(!form.txtSourceAddress->isReadOnly(), editable.contains(QLatin1Char('S')));
        QCOMPARE(!form.txtDeliveryName->isReadOnly(), editable.contains(QLatin1Char('R')));
        QCOMPARE(!form.txtDeliveryAddress->isReadOnly(), editable.contains(QLatin1Char('R')));
        QCOMPARE(!form.txtDeliveryNoteNumber->isReadOnly(), editable.contains(QLatin1Char('N')));
        // Both date edits start on the same day, the one hand-over lines later carry as their
        // stock day.
        QCOMPARE(form.dtDeliveryDate->date(), QDate(2024, 5, 6));
        QCOMPARE(form.dtTradeDate->date(), QDate(2024, 5, 6));
        QVERIFY(form.dtDeliveryDate->isEnabled());
        // The resume day only shows for a viewed taking-back that has one, never on a new note.
        QVERIFY(!form.dtResumeDate->isVisible());
        QCOMPARE(form.pnlReason->isVisible(), withdrawalPanel);
        QVERIFY(form.bbOK->isEnabled());
        QVERIFY(form.bbNew->isEnabled());
        QVERIFY(!form.bbModify->isEnabled());
        QVERIFY(!form.bbDelete->isEnabled());
        // The record button belongs to viewing and is hidden on a new note.
        QVERIFY(!form.bbDocument->isVisible());
        // A new note has no lines, yet the model already heads its fourth column with the related
        // operation.
        QCOMPARE(ColumnTexts(form.lvMain, 0), QStringList());
        QCOMPARE(form.lvMain->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Kapcsolódó művelet"));
        // Withdrawal starts on expired stock only, with the expiry reason chosen and the free-text
        // details locked.
        if (withdrawalPanel) {
            QVERIFY(form.chkExpiredItemsOnly->isChecked());
            QCOMPARE(form.cbReason->currentText(), QStringLiteral("Lejárt készítmény"));
            QVERIFY(!form.memReasonDetails->isEnabled());
        }
        // Nothing is taken from the counters until a note is saved.
        QCOMPARE(Counters(db.DataAccess()), QString());
        // The cursor starts in the first field to type in, and Tab passes over the filled-in read-only ones:
        // from field to field up to the day of issue.
        dialog.activateWindow();
        // Focus checks need the window to be active; otherwise focusWidget can be null or belong
        // to another window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QList<QWidget*> expected;
        const QList<std::pair<QChar, QLineEdit*>> fieldsByKind{{QLatin1Char('S'), form.txtSourceName},
                                                               {QLatin1Char('S'), form.txtSourceAddress},
                                                               {QLatin1Char('R'), form.txtDeliveryName},
                                                               {QLatin1Char('R'), form.txtDeliveryAddress},
                                                               {QLatin1Char('N'), form.txtDeliveryNoteNumber}};
        // The editable fields in their on-screen order, followed by the delivery date, make up the
        // expected Tab path.
        for (const auto& [kind, field] : fieldsByKind)
            if (editable.contains(kind))
                expected << field;
        expected << form.dtDeliveryDate;
        // Only the withdrawal row ends up with just the date, so there is nothing to walk for it.
        if (expected.size() > 1) {
            QCOMPARE(QApplication::focusWidget(), expected.first());
            QList<QWidget*> visited{QApplication::focusWidget()};
            for (int i = 1; i < expected.size(); ++i) {
                // Each Tab goes to whatever has focus at that moment. visited therefore records
                // the real order, including any read-only field the focus stops on by mistake.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            QCOMPARE(visited, expected);
        }
        // One screenshot per operation id, so the six rows do not overwrite each other's images.
        SaveScreenshot(&dialog, QStringLiteral("TfrmDeliveryNoteData_new_%1").arg(operation));
    }

    // Without the stock handling right the dialog only shows.
    void withoutTheRightNothingCanBeChanged() {
        TTestDatabase db(true);
        RecordInstitution();
        // Logs in with only the patient administration right, so the stock handling right is
        // missing.
        LoginWithRights(RightPatientAdmin);
        TDeliveryNote note;
        TfrmDeliveryNoteData dialog(nullptr, Operation(5), note);
        TForm form(&dialog);
        // Saving and adding lines are both locked; the dialog still opens for looking.
        QVERIFY(!form.bbOK->isEnabled());
        QVERIFY(!form.bbNew->isEnabled());
    }

    // The findings come all at once, in their order; the number rule speaks only once the fields are right.
    void validationOrder() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        // A stored receipt numbered SZ-9 gives the last step a number to clash with.
        StoreReceipt(db.DataAccess());
        TRecordingPrompter prompter;
        TDeliveryNote note;
        TfrmDeliveryNoteData dialog(nullptr, Operation(5), note);
        TForm form(&dialog);
        // A trade day one past the starting day is refused. All five findings come in one critical
        // box, each ending in a newline, in the order the dialog checks them.
        form.dtTradeDate->setDate(QDate(2024, 5, 7));
        Click(form.bbOK);
        QCOMPARE(Boxes(prompter), QStringList{QStringLiteral("A szállító cég nevének megadása kötelező!\n"
                                                             "A szállító cég címének megadása kötelező!\n"
                                                             "A szállítólevél számának kitöltése kötelező!\n"
                                                             "Érvénytelen teljesítési dátum!\n"
                                                             "A tétel lista üres!\n")});
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);

        // A typed number longer than 18 characters is cut there.
        TypeText(form.txtDeliveryNoteNumber, QStringLiteral("SZ 9-123456789012345678"));
        // Eighteen characters are kept: "SZ 9-" is five, and thirteen digits follow.
        QCOMPARE(form.txtDeliveryNoteNumber->text(), QStringLiteral("SZ 9-1234567890123"));
        form.txtDeliveryNoteNumber->clear();
        TypeText(form.txtSourceName, QStringLiteral("Nagyker"));
        TypeText(form.txtSourceAddress, QStringLiteral("Budapest"));
        // The stored note's number with a blank in it.
        TypeText(form.txtDeliveryNoteNumber, QStringLiteral("SZ- 9"));
        // Trade falls three months and one day after delivery, one day over the limit, so the
        // three-month finding comes before the number rule is looked at.
        form.dtDeliveryDate->setDate(QDate(2024, 1, 1));
        form.dtTradeDate->setDate(QDate(2024, 4, 2));
        // Registered before bbNew opens the line editor. One line is entered so the empty-list
        // finding no longer appears.
        TModalDriver::WhenModal([](QWidget* editor) { EditLine(editor, QStringLiteral("Alfa"), 2, QDate(2025, 6, 1)); },
                                "TfrmStockItemData");
        Click(form.bbNew);
        QVERIFY(TModalDriver::AllDone());
        // Clearing lets Boxes show only the findings of the next OK.
        prompter.Clear();
        Click(form.bbOK);
        QCOMPARE(Boxes(prompter), QStringList{M("A szállítás dátuma legfeljebb három hónappal előzheti meg a "
                                                "teljesítés dátumát!\n")});
        // One day earlier, trade falls exactly three months after delivery, which passes. That
        // leaves the uniqueness finding on its own.
        form.dtTradeDate->setDate(QDate(2024, 4, 1));
        prompter.Clear();
        Click(form.bbOK);
        QCOMPARE(Boxes(prompter), QStringList{M("A szállítólevél számának egyedinek kell lennie!\n")});
        QVERIFY(dialog.isVisible());
        // Only the receipt from StoreReceipt exists, so the refused OK stored nothing.
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 1);
    }

    void receiptIsSaved() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        // The outer callback drives the dialog once AddDeliveryNote opens it. The inner WhenModal
        // is registered inside it because the line editor only opens from that dialog's bbNew.
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                TypeText(form.txtSourceName, QStringLiteral("Nagyker Kft."));
                TypeText(form.txtSourceAddress, QStringLiteral("Budapest, Fő út 1."));
                TypeText(form.txtDeliveryNoteNumber, QStringLiteral("SZ-17"));
                form.dtTradeDate->setDate(QDate(2024, 5, 3));
                TModalDriver::WhenModal(
                    [](QWidget* editor) { EditLine(editor, QStringLiteral("Béta"), 7, QDate(2026, 3, 31)); },
                    "TfrmStockItemData");
                Click(form.bbNew);
                // Columns are medicine, expiry in dotted form, quantity and the line's operation
                // name.
                QCOMPARE(ColumnTexts(form.lvMain, 0), QStringList{QStringLiteral("Béta")});
                QCOMPARE(ColumnTexts(form.lvMain, 1), QStringList{QStringLiteral("2026.03.31")});
                QCOMPARE(ColumnTexts(form.lvMain, 2), QStringList{QStringLiteral("7")});
                QCOMPARE(ColumnTexts(form.lvMain, 3), QStringList{QStringLiteral("Bevételezés szállítólevéllel")});
                Click(form.bbOK);
            },
            "TfrmDeliveryNoteData");
        // AddDeliveryNote returns true here because OK saved the note before the dialog closed.
        QVERIFY(TfrmDeliveryNoteData::AddDeliveryNote(nullptr, Operation(5)));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(Boxes(prompter), QStringList{M("Az adatok sikeresen mentésre kerültek!")});
        TDataAccess& da = db.DataAccess();
        // Loaded with its lines (true) so NoteLines and the fields below can be checked on the
        // stored note.
        const std::unique_ptr<TDeliveryNote> stored = da.GetDeliveryNote(LastNoteId(da), true);
        QCOMPARE(stored->CompanyName, QStringLiteral("Nagyker Kft."));
        // The receiver comes from the recorded institution, not from typing.
        QCOMPARE(stored->DeliveryName, QStringLiteral("Orvan Pécs"));
        QCOMPARE(stored->DeliveryNoteNumber, QStringLiteral("SZ-17"));
        QCOMPARE(stored->DeliveryReason, QString());
        // 7 of Béta under operation 5, and the stock day is the trade day typed rather than the
        // delivery day.
        QCOMPARE(NoteLines(da, stored->Id), QStringLiteral("5:%1:7:2024-05-03").arg(m_beta));
        // A receipt from a supplier has no protocol.
        QCOMPARE(m_setUp.Opened, QStringList());
        // A new level line for Béta's new expiry appears beside the unchanged start levels.
        COMPARE_LEVELS(db, StartLevels() << Level(m_beta, QStringLiteral("2026-03-31"), QStringLiteral("7")));
    }

    // A hand-over offers no expired stock, stores the note with its number and prints its record.
    void handOverIsSavedAndPrinted() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        THandOver handOver(15, QStringLiteral("Kórház"), QStringLiteral("Alfa"), QStringLiteral("6"));
        // The bindings are references into handOver, so note.Id read later is the id the dialog's
        // save filled in.
        auto& [note, dialog, form, offered] = handOver;
        QVERIFY(TModalDriver::AllDone());
        // Only the usable Alfa day is offered; the expired line of 4 is not.
        QCOMPARE(offered, QStringList{QStringLiteral("2025.01.31")});
        QCOMPARE(ColumnTexts(form.lvMain, 2), QStringList{QStringLiteral("6")});
        QCOMPARE(ColumnTexts(form.lvMain, 3), QStringList{QStringLiteral("Kiadás más intézmény számára")});
        Click(form.bbOK);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Boxes(prompter).value(0), M("Az adatok sikeresen mentésre kerültek!"));
        TDataAccess& da = db.DataAccess();
        // The counter appears at 1 only with the successful save.
        QCOMPARE(Counters(da), QStringLiteral("I/2024=1"));
        QCOMPARE(note.Id, LastNoteId(da));
        QCOMPARE(da.GetDeliveryNote(note.Id, false)->DeliveryNoteNumber, QStringLiteral("I-0001/24/0212345678"));
        // 6 of Alfa under operation 15, with the stock day being the trade day left at its start.
        QCOMPARE(NoteLines(da, note.Id), QStringLiteral("15:%1:6:2024-05-06").arg(m_alfa));
        QCOMPARE(m_setUp.Opened, QStringList{Protocol(QStringLiteral("I-0001/24/0212345678"))});
        // The protocol was written to disk before it was opened, not just named.
        QVERIFY(QFileInfo::exists(m_setUp.Opened.value(0)));
        // The usable Alfa falls from 10 to 4, and the expired 4 and Béta's 5 are untouched.
        COMPARE_LEVELS(db, Levels(4, 4, 5));
    }

    // Another workstation takes the stock between the pick and OK: the Part's message, nothing stored, no
    // number used, no printout, and the dialog stays open.
    void handOverOfStockTakenMeanwhileIsRefused() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        THandOver handOver(14, QString(), QStringLiteral("Béta"), QStringLiteral("5"));
        auto& [note, dialog, form, offered] = handOver;
        QVERIFY(TModalDriver::AllDone());

        // A second data access on the same settings stands for another workstation. It shares the
        // clock so both see the same day.
        TDataAccess other(db.Settings(), TAppContext::SharedClock());
        TDeliveryNote withdrawal(TDeliveryNote::UndefinedId(), QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"),
                                 QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"), QStringLiteral("S-1"),
                                 Day(2024, 5, 6), Day(2024, 5, 6), TDateTime(), QStringLiteral("Egyéb"));
        *withdrawal.StockItems.AddNew() = Line(TOperationTypes::Withdrawal, m_beta, Day(2025, 1, 31), 3);
        // Withdraws 3 of Béta's 5, leaving 2, fewer than the 5 the open hand-over asks for.
        TDeliveryNoteService::SaveDeliveryNote(other, Operation(24), withdrawal, nullptr, Now().DateOnly());

        Click(form.bbOK);
        QCOMPARE(Boxes(prompter), QStringList{M("A megadott mennyiség a raktárkészlet szerint nem kiadható!\n")});
        // A critical box, and the dialog stays open so the user can change the quantity.
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // The one note is the other access's withdrawal.
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 1);
        QCOMPARE(Counters(db.DataAccess()), QString());
        // The refused save gives the note no id.
        QCOMPARE(note.Id, -1);
        QCOMPARE(m_setUp.Opened, QStringList());
        // Béta shows the 5 less the 3 taken by the other access.
        COMPARE_LEVELS(db, Levels(4, 10, 2));
    }

    // A save that fails shows the error, stores nothing and leaves the number to be used; no record is printed
    // for the note that was not stored (the next note with that number would silently replace it). Once the
    // fault is gone the same OK stores the note under that number and prints its record once.
    void failedSaveKeepsTheNumber() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        THandOver handOver(14, QString(), QStringLiteral("Béta"), QStringLiteral("2"));
        auto& [note, dialog, form, offered] = handOver;
        // Makes the database refuse stock lines of quantity 2, the quantity of this note's only
        // line, so the save fails part-way.
        FailLinesOfQuantity(db.DataAccess(), 2);
        Click(form.bbOK);
        // The failure comes as an error dialog, not a message box, so its short and long
        // descriptions are checked on the last record.
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, M("Hiba történt az adatok lekérdezése közben!"));
        QVERIFY(prompter.Last().LongDescription.contains(QStringLiteral("line refused")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_setUp.Opened, QStringList());
        // No protocol file was written either, so a later note with this number cannot find a
        // stale record.
        QVERIFY(!QFileInfo::exists(Protocol(QStringLiteral("O-0001/24/0212345678"))));
        // No note and no counter value remain, and the levels are still the start levels, so the
        // whole save was undone.
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 0);
        QCOMPARE(Counters(db.DataAccess()), QString());
        COMPARE_LEVELS(db, StartLevels());

        // Removes the refusal, so the same dialog's next OK can succeed.
        TTestDatabase::StopRefusing(db.DataAccess(), QStringLiteral("FailingLine"), QStringLiteral("StockItem"));
        Click(form.bbOK);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The counter moves to 1 only now, and the number is the one the failed attempt showed.
        QCOMPARE(Counters(db.DataAccess()), QStringLiteral("O/2024=1"));
        QCOMPARE(m_setUp.Opened, QStringList{Protocol(QStringLiteral("O-0001/24/0212345678"))});
        QCOMPARE(db.DataAccess().GetDeliveryNote(note.Id, false)->DeliveryNoteNumber,
                 QStringLiteral("O-0001/24/0212345678"));
        // Béta falls from 5 to 3, with the protocol opened once.
        COMPARE_LEVELS(db, Levels(4, 10, 3));
    }

    // Esc on a note with entered lines asks before they are thrown away: No keeps the dialog and its lines, Yes
    // ("Mégse" then) closes it with nothing stored and the number unused.
    void closingWithEnteredLinesAsks() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        THandOver handOver(15, QStringLiteral("Kórház"), QStringLiteral("Alfa"), QStringLiteral("6"));
        auto& [note, dialog, form, offered] = handOver;
        QVERIFY(TModalDriver::AllDone());
        prompter.Clear();
        // Escape on a dialog with a line asks first. With no answer queued, the prompt does not
        // confirm, and the dialog keeps its line.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(Boxes(prompter), QStringList{M("A rögzített adatok nem kerültek mentésre, bezáráskor elvesznek. "
                                                "Biztosan kilép mentés nélkül?")});
        QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ColumnTexts(form.lvMain, 2), QStringList{QStringLiteral("6")});
        SaveScreenshot(&dialog, QStringLiteral("TfrmDeliveryNoteData_kept_after_No"));
        // Yes is queued for the question the Cancel button raises.
        prompter.AddAnswer(mbYes);
        Click(form.bbCancel);
        QVERIFY(!dialog.isVisible());
        // Rejected with no note and no counter, so the shown number is left for the next note.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 0);
        QCOMPARE(Counters(db.DataAccess()), QString());
    }

    void cancelledHandOverLeavesTheNumber() {
        TTestDatabase db(true);
        RecordInstitution();
        QStringList numbers;
        // Opened and cancelled twice; each pass records the number the dialog offered.
        for (int i = 0; i < 2; ++i) {
            TModalDriver::WhenModal(
                [&](QWidget* dialog) {
                    numbers << dialog->findChild<QLineEdit*>(QStringLiteral("txtDeliveryNoteNumber"))->text();
                    Click(dialog->findChild<QPushButton*>(QStringLiteral("bbCancel")));
                },
                "TfrmDeliveryNoteData");
            // AddDeliveryNote returns false when the dialog was cancelled.
            QVERIFY(!TfrmDeliveryNoteData::AddDeliveryNote(nullptr, Operation(15)));
            QVERIFY(TModalDriver::AllDone());
        }
        // Both passes show the same number because cancelling draws nothing from the counter.
        QCOMPARE(numbers,
                 (QStringList{QStringLiteral("I-0001/24/0212345678"), QStringLiteral("I-0001/24/0212345678")}));
        QCOMPARE(Counters(db.DataAccess()), QString());
    }

    // Withdrawal of expired stock: only expired stock is offered, the reason is the expiry.
    void withdrawalOfExpiredStock() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        QStringList offered;
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                TModalDriver::WhenModal(
                    [&](QWidget* picker) {
                        auto* combo = picker->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
                        // Béta has nothing expired.
                        QCOMPARE(combo->findText(QStringLiteral("Béta"), Qt::MatchStartsWith), -1);
                        // 4 of Alfa from the first offered row, which is the expired day.
                        offered = PickFromStock(picker, QStringLiteral("Alfa"), {{0, QStringLiteral("4")}});
                    },
                    "TfrmStockMovement");
                Click(form.bbNew);
                SaveScreenshot(dialog, QStringLiteral("TfrmDeliveryNoteData_withdrawal_expired"));
                Click(form.bbOK);
            },
            "TfrmDeliveryNoteData");
        // StockWithdraw opens a withdrawal note and returns true after OK saved it.
        QVERIFY(TfrmDeliveryNoteData::StockWithdraw(nullptr));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(offered, QStringList{QStringLiteral("2024.04.30")});
        TDataAccess& da = db.DataAccess();
        const std::unique_ptr<TDeliveryNote> stored = da.GetDeliveryNote(LastNoteId(da), true);
        // The default reason is stored as the note's reason because no details were typed.
        QCOMPARE(stored->DeliveryReason, QStringLiteral("Lejárt készítmény"));
        QCOMPARE(stored->DeliveryNoteNumber, QStringLiteral("S-0001/24/0212345678"));
        QCOMPARE(Counters(da), QStringLiteral("S/2024=1"));
        // A withdrawal's protocol is opened under its number.
        QCOMPARE(m_setUp.Opened, QStringList{Protocol(QStringLiteral("S-0001/24/0212345678"))});
        // All 4 expired Alfa are gone; the usable 10 and Béta's 5 stay.
        COMPARE_LEVELS(db, Levels(0, 10, 5));
    }

    // Switching between expired and other stock drops the lines, when the user agrees; another reason must be
    // given in words.
    void withdrawalOfOtherStock() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TDeliveryNote note;
        TfrmDeliveryNoteData dialog(nullptr, Operation(24), note);
        TForm form(&dialog);
        // With expired stock only preselected, the one offered row is the expired Alfa day.
        PickWithButton(form.bbNew, QStringLiteral("Alfa"), {{0, QStringLiteral("1")}});
        QCOMPARE(ColumnTexts(form.lvMain, 1), QStringList{QStringLiteral("2024.04.30")});

        // No keeps the box checked and the one line in place.
        prompter.AddAnswer(mbNo);
        ClickCheckBox(form.chkExpiredItemsOnly);
        QCOMPARE(Boxes(prompter), QStringList{M(TfrmDeliveryNoteData::MsgConfirmSwitch)});
        QVERIFY(form.chkExpiredItemsOnly->isChecked());
        QCOMPARE(ColumnTexts(form.lvMain, 1).size(), 1);

        // Yes unchecks the box and drops the line. The reason becomes the fixed "other" entry, and
        // the details open for typing.
        prompter.AddAnswer(mbYes);
        ClickCheckBox(form.chkExpiredItemsOnly);
        QVERIFY(!form.chkExpiredItemsOnly->isChecked());
        QCOMPARE(ColumnTexts(form.lvMain, 1), QStringList());
        QCOMPARE(form.cbReason->currentText(), QStringLiteral("Egyéb"));
        QVERIFY(!form.cbReason->isEnabled());
        QVERIFY(form.memReasonDetails->isEnabled());

        // Now only the usable Alfa day is offered.
        const QStringList offered = PickWithButton(form.bbNew, QStringLiteral("Alfa"), {{0, QStringLiteral("2")}});
        QCOMPARE(offered, QStringList{QStringLiteral("2025.01.31")});
        prompter.Clear();
        Click(form.bbOK);
        // A reason other than expiry needs details; OK is refused until they are typed.
        QCOMPARE(Boxes(prompter), QStringList{M("Kérem adja meg a selejtezés indoklását!\n")});
        TypeText(form.memReasonDetails, QStringLiteral("Eltört üvegek"));
        SaveScreenshot(&dialog, QStringLiteral("TfrmDeliveryNoteData_withdrawal_other"));
        Click(form.bbOK);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The typed details are stored as the note's reason, in place of the reason entry.
        QCOMPARE(db.DataAccess().GetDeliveryNote(note.Id, false)->DeliveryReason, QStringLiteral("Eltört üvegek"));
        // Usable Alfa falls from 10 to 8. The expired 4 stay because the first line was dropped
        // before saving.
        COMPARE_LEVELS(db, Levels(4, 8, 5));
    }

    // A receipt of 10 of Alfa and 5 of Béta: Alfa changed to 8, Béta removed.
    void correctionChangesOneLineAndRemovesAnother() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        const int32_t noteId = StoreReceipt(db.DataAccess());
        TRecordingPrompter prompter;
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                // A correction's title is the operation name with the correction suffix.
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Bevételezés szállítólevéllel - korrekció"));
                // Every header field is locked, so only the lines can change.
                for (QWidget* field : std::initializer_list<QWidget*>{
                         form.txtSourceName, form.txtSourceAddress, form.txtDeliveryName, form.txtDeliveryAddress,
                         form.txtDeliveryNoteNumber, form.dtDeliveryDate, form.dtTradeDate})
                    QVERIFY(!field->isEnabled());
                QCOMPARE(form.txtDeliveryNoteNumber->text(), QStringLiteral("SZ-9"));
                QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Béta")}));
                QVERIFY(!form.bbModify->isEnabled());
                // Modify and delete need a selected row.
                SelectRow(form.lvMain, 0);
                QVERIFY(form.bbModify->isEnabled());
                QVERIFY(form.bbDelete->isEnabled());
                TModalDriver::WhenModal(
                    [](QWidget* editor) {
                        QCOMPARE(editor->windowTitle(), QStringLiteral("Bevételezés szállítólevéllel - korrekció"));
                        // The line editor keeps the medicine locked; only the quantity can be
                        // corrected.
                        QVERIFY(!editor->findChild<QComboBox*>(QStringLiteral("cbMedicineList"))->isEnabled());
                        // No medicine is named, since it cannot change; the quantity becomes 8.
                        EditLine(editor, QString(), 8);
                    },
                    "TfrmStockItemData");
                Click(form.bbModify);
                QCOMPARE(ColumnTexts(form.lvMain, 2), (QStringList{QStringLiteral("8"), QStringLiteral("5")}));
                SelectRow(form.lvMain, 1);
                // Yes is queued for the delete question.
                prompter.AddAnswer(mbYes);
                Click(form.bbDelete);
                QCOMPARE(prompter.Last().Text, M("Biztos törli az elemet?"));
                QCOMPARE(ColumnTexts(form.lvMain, 0), QStringList{QStringLiteral("Alfa")});
                SaveScreenshot(dialog, QStringLiteral("TfrmDeliveryNoteData_correction"));
                Click(form.bbOK);
            },
            "TfrmDeliveryNoteData");
        QVERIFY(TfrmDeliveryNoteData::CorrectDeliveryNote(nullptr, noteId));
        QVERIFY(TModalDriver::AllDone());
        // Both original lines appear under operation 8 with their old quantities, followed by a
        // new operation 7 line of 8 Alfa. The stored lines grow rather than being edited in place.
        QCOMPARE(NoteLines(db.DataAccess(), noteId),
                 QStringLiteral("8:%1:10:2024-05-03 8:%2:5:2024-05-03 7:%1:8:2024-05-03").arg(m_alfa).arg(m_beta));
        // Alfa's new-expiry level is 8, not 10, and Béta's is 0 after its line was removed.
        COMPARE_LEVELS(db, StartLevels() << Level(m_alfa, QStringLiteral("2026-01-01"), QStringLiteral("8"))
                                         << Level(m_beta, QStringLiteral("2026-01-01"), QStringLiteral("0")));
    }

    void correctionOnlyOfReceipts() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        const int32_t handOver = StoreHandOver(db.DataAccess());
        try {
            // Correction is refused for a hand-over with an EKalvoError naming the operation.
            // Reaching QFAIL means no exception was thrown.
            TfrmDeliveryNoteData::CorrectDeliveryNote(nullptr, handOver);
            QFAIL("no exception");
        } catch (const EKalvoError& error) {
            QCOMPARE(error.Message(), M("A \"forásművelet\" (Kiadás más intézmény számára) nem megfelelő!!"));
        }
        // No such note: nothing opens.
        QVERIFY(!TfrmDeliveryNoteData::CorrectDeliveryNote(nullptr, 999));
        QVERIFY(!TfrmDeliveryNoteData::ViewDeliveryNote(nullptr, 999));
    }

    // Viewing: every field and command disabled but "Mégse"; cancellation lines in maroon, corrections in navy.
    void viewCorrectedReceipt() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        const int32_t noteId = StoreReceipt(db.DataAccess());
        std::unique_ptr<TDeliveryNote> note = db.DataAccess().GetDeliveryNote(noteId, true);
        // The first line's quantity is changed to 9 and saved as a correction, so the viewed note
        // carries extra lines.
        note->StockItems.GetItem(0)->Quantity = 9;
        TDeliveryNoteService::SaveDeliveryNote(db.DataAccess(), Operation(7), *note, nullptr, Now().DateOnly());
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Bevételezés szállítólevéllel"));
                // In view mode every field and line command is disabled, leaving only Cancel.
                for (QWidget* widget : std::initializer_list<QWidget*>{
                         form.txtSourceName, form.txtDeliveryAddress, form.txtDeliveryNoteNumber, form.dtTradeDate,
                         form.bbOK, form.bbNew, form.bbModify, form.bbDelete})
                    QVERIFY(!widget->isEnabled());
                QVERIFY(form.bbCancel->isEnabled());
                QVERIFY(!form.bbDocument->isVisible());
                // Selecting a row does not enable Modify while viewing.
                SelectRow(form.lvMain, 0);
                QVERIFY(!form.bbModify->isEnabled());
                QCOMPARE(ColumnTexts(form.lvMain, 3),
                         (QStringList{QStringLiteral("Bevételezés szállítólevéllel"),
                                      QStringLiteral("Bevételezés szállítólevéllel - korrekció"),
                                      QStringLiteral("Bevételezés szállítólevéllel - stornó")}));
                const QAbstractItemModel* model = form.lvMain->model();
                // A plain receipt row has no foreground colour. The correction row is navy and the
                // cancellation row maroon.
                QVERIFY(!model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
                QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
                QCOMPARE(model->data(model->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
                SaveScreenshot(dialog, QStringLiteral("TfrmDeliveryNoteData_view"));
                Click(form.bbCancel);
            },
            "TfrmDeliveryNoteData");
        // Viewing returns false after Cancel.
        QVERIFY(!TfrmDeliveryNoteData::ViewDeliveryNote(nullptr, noteId));
        QVERIFY(TModalDriver::AllDone());
    }

    // A taking back viewed: its record instead of the line commands, and its day when it has one.
    void viewTakingBack_data() {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("entered by hand, no day") << false;
        QTest::newRow("with its day") << true;
    }
    void viewTakingBack() {
        QFETCH(bool, resumed);
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        // Only the resumed row gets a resume day; the other keeps an empty TDateTime.
        TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Kórház"), QStringLiteral("Szigetvár"),
                           QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"), QStringLiteral("V-1"), Day(2024, 5, 2),
                           Day(2024, 5, 3), resumed ? Day(2024, 5, 4) : TDateTime(), QString());
        *note.StockItems.AddNew() = Line(TOperationTypes::ResumeFromOtherInstitute, m_alfa, Day(2025, 1, 31), 2);
        // Written straight through the data access rather than the service.
        db.DataAccess().PutDeliveryNote(note);
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Visszavételezés más intézménytől"));
                // In a taking-back view the line commands give way to the record button.
                QVERIFY(!form.bbNew->isVisible());
                QVERIFY(!form.bbModify->isVisible());
                QVERIFY(!form.bbDelete->isVisible());
                QVERIFY(form.bbDocument->isVisible());
                // The resume day shows only when the note has one, and is never editable.
                QCOMPARE(form.dtResumeDate->isVisible(), resumed);
                QVERIFY(!form.dtResumeDate->isEnabled());
                if (resumed)
                    QCOMPARE(form.dtResumeDate->date(), QDate(2024, 5, 4));
                Click(form.bbCancel);
            },
            "TfrmDeliveryNoteData");
        QVERIFY(!TfrmDeliveryNoteData::ViewDeliveryNote(nullptr, note.Id));
        QVERIFY(TModalDriver::AllDone());
    }

    // A stored hand-over viewed: its record can be opened.
    void viewHandOverOpensItsRecord() {
        TTestDatabase db(true);
        RecordInstitution();
        FillStock(db.DataAccess());
        const int32_t noteId = StoreHandOver(db.DataAccess());
        TRecordingPrompter prompter;
        // Yes is queued for the question whether to make the missing record.
        prompter.AddAnswer(mbYes);
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                QCOMPARE(form.txtDeliveryNoteNumber->text(), QStringLiteral("I-0001/24/0212345678"));
                QVERIFY(form.bbDocument->isVisible());
                QVERIFY(form.bbDocument->isEnabled());
                QVERIFY(!form.bbOK->isEnabled());
                // Opens the hand-over's record. It has not been printed yet, so the question is
                // asked first.
                Click(form.bbDocument);
                Click(form.bbCancel);
            },
            "TfrmDeliveryNoteData");
        // The return value is not checked here; the result is read from the prompter and Opened.
        TfrmDeliveryNoteData::ViewDeliveryNote(nullptr, noteId);
        QVERIFY(TModalDriver::AllDone());
        // Not printed yet: made on the user's word, and opened.
        QCOMPARE(prompter.Last().Text,
                 TDeliveryDocument::RecreateQuestion(Protocol(QStringLiteral("I-0001/24/0212345678"))));
        QCOMPARE(m_setUp.Opened, QStringList{Protocol(QStringLiteral("I-0001/24/0212345678"))});
    }
};

// Generates main, which builds the application the widget tests need and runs every private slot
// above.
QTEST_MAIN(tst_TfrmDeliveryNoteData)
#include "tst_TfrmDeliveryNoteData.moc"
