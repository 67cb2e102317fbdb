/*
 * Exercises the data access layer's saving, reading and listing of delivery notes and
 * prescriptions, each test on a fresh test database. Tests build documents with the Note, AddLine
 * and FillPrescription helpers and save them with the Put or Set methods. They then check the
 * stored rows through StoredLines, Scalar and Count as well as through the objects. A fixed clock
 * installed in init and removed in cleanup makes creation dates predictable. Failures are forced
 * with FailLinesOfQuantity; after a failure, exact keys are checked only when KeysRollBack()
 * holds, and line keys are compared through KeysByRank.
 */
#include "TStockFixture.h"
#include "TTestDatabase.h"
#include "core/masterdata/TPatient.h"
#include "core/persistence/TListReader.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "core/services/TAppContext.h"
#include "core/stock/TDeliveryNoteList.h"
#include "core/stock/TOperationTypes.h"

#include <QtTest>

using namespace StockFixture;

// Delivery notes and prescriptions stored with their stock lines in one transaction, read back and listed.
class tst_DocumentQueries : public QObject {
    Q_OBJECT

    int32_t m_alfa = 0;
    // Keys of the two medicines that AddMedicines creates; they stay zero until it runs, so every
    // test that adds lines calls it first.
    int32_t m_beta = 0;

    // Two medicines with different names, so that a read line's TTTName shows which one it refers
    // to, as the Béta check in putDeliveryNote does.
    void AddMedicines(TDataAccess& da) {
        m_alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        m_beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
    }

    // A new note whose Id is still undefined, so PutDeliveryNote inserts it. Addresses and dates
    // are fixed (delivered 2 May 2024, traded 3 May 2024) and ResumeDate is empty; only the
    // number, the issuer and the receiver vary, which are what the filters match on.
    static TDeliveryNote Note(const QString& number, const QString& company, const QString& receiver) {
        return TDeliveryNote(TDeliveryNote::UndefinedId(), company, QStringLiteral("Kiadó utca 1."), receiver,
                             QStringLiteral("Átvevő tér 2."), number, Day(2024, 5, 2), Day(2024, 5, 3), TDateTime(),
                             QString());
    }

    // Appends a line to the list and overwrites it with a fixture line; the returned pointer
    // points into the list, so a test can preset BatchId or StockItemRef, or change Quantity
    // before saving again.
    static TStockItem* AddLine(TStockItemList& lines, int32_t operation, int32_t tttRef, double quantity,
                               TDateTime expiry = Day(2025, 1, 31)) {
        TStockItem* line = lines.AddNew();
        *line = Line(operation, tttRef, expiry, quantity, Day(2024, 5, 3));
        return line;
    }

    // Id:OperationRef:Quantity:BatchId:DeliveryNoteRef:PrescriptionRef of every line, by key; the quantity is
    // written here as SQLite writes a real ("2.0", "2.5"), since the server spells a whole number "2".
    static QString StoredLines(TDataAccess& da) {
        // The column order fixes the indexes read below: 0 Id, 1 OperationRef, 2 Quantity, 3
        // BatchId, 4 DeliveryNoteRef, 5 PrescriptionRef.
        QSqlQuery query = da.Prepare(QStringLiteral(
            "select Id, OperationRef, Quantity, BatchId, DeliveryNoteRef, PrescriptionRef from StockItem order by Id"));
        TDataAccess::Execute(query);
        QStringList lines;
        while (query.next()) {
            // The quantity goes through double with 15 significant digits, so 10 gives "10" and
            // 2.5 gives "2.5"; a text without a point then gets ".0" added, giving "10.0".
            QString quantity = QString::number(query.value(2).toDouble(), 'g', 15);
            if (!quantity.contains(QLatin1Char('.')))
                quantity += QStringLiteral(".0");
            // A line that belongs to no note or prescription shows -1 in that column, as the
            // opening line's "-1:-1" in putDeliveryNote shows.
            lines << QStringLiteral("%1:%2:%3:%4:%5:%6")
                         .arg(query.value(0).toString(), query.value(1).toString(), quantity, query.value(3).toString(),
                              query.value(4).toString(), query.value(5).toString());
        }
        // All lines in key order are joined by spaces, so one expected string describes the whole
        // table.
        return lines.join(QLatin1Char(' '));
    }

    // A prescription of the patient, filled in as the redemption dialog fills it.
    static void FillPrescription(TPrescription& prescription, const QString& prescriptionId, const QString& patient) {
        // CreationDate is left unset; saving fills it from the clock, which is why the tests
        // compare a read prescription's CreationDate with Now().
        prescription.PrescriptionId = prescriptionId;
        prescription.SerialNumber = QStringLiteral("S1");
        prescription.CertificateNumber = QStringLiteral("C1");
        prescription.PatientRef = patient;
        prescription.PrescriptionDate = Day(2024, 5, 1);
        prescription.RedemptionDate = Day(2024, 5, 6);
        prescription.AttendanceDate = Day(2024, 5, 2);
        prescription.JurnalNumber = QStringLiteral("J-12");
        prescription.RegistryNumber = QStringLiteral("R-34");
        prescription.BNORef = QStringLiteral("A0100");
        prescription.DoctorSealRef = QStringLiteral("1234567");
        prescription.TransactionTypeRef = QStringLiteral("T0");
    }

    static void AddPatient(TDataAccess& da, const QString& id, const QString& name) {
        // Every field except the key and the name is fixed; the name is what a read prescription's
        // PatientName is checked against.
        da.PutPatient(TPatient(id, QStringLiteral("348"), QStringLiteral("01"), QString(), name, TPatient::GenderFemale,
                               Day(1950, 1, 2)));
    }

private slots:
    // A fixed clock for each test, so that dates set on saving compare equal to Now().
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(Now())); }
    // Removes the clock again, so one test's clock cannot reach the next test.
    void cleanup() { TAppContext::Reset(); }

    // A new note with three lines: one note row, three lines carrying its new Id and one common batch, and the
    // batch counter raised by one.
    void putDeliveryNote() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // User 2 must end up in the note's LastModifier column, which is checked at the end.
        da.SetCurrentUserId(2);
        AddMedicines(da);
        // A line saved on its own before the note takes Id 1 and batch 1, so the note's lines must
        // start at Id 2 and use batch 2.
        TStockItem lone = Line(TOperationTypes::OpeningStock, m_alfa, Day(2025, 1, 31), 1);
        da.PutStockItem(lone); // batch 1, line 1

        TDeliveryNote note = Note(QStringLiteral("SZ-1"), QStringLiteral("Nagyker Kft."), QStringLiteral("Orvan"));
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 10);
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 20);
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 30, Day(2025, 6, 30));
        da.PutDeliveryNote(note);

        QCOMPARE(note.Id, 1);
        // The opening line keeps operation 1 and no note (-1). The three receipt lines (operation
        // 5) share batch 2 and note 1 and follow the order in which they were added.
        QCOMPARE(StoredLines(da), QStringLiteral("1:1:1.0:1:-1:-1 2:5:10.0:2:1:-1 3:5:20.0:2:1:-1 4:5:30.0:2:1:-1"));
        // Two batches are handed out, one for the lone line and one for the whole note, so the
        // counter reads 2 and not 4.
        QCOMPARE(Scalar(da, QStringLiteral("select CurrentValue from Sequence where SequenceKey = 'BATCH_ID'")).toInt(),
                 2);
        // Receipt lines refer to themselves.
        QCOMPARE(Scalar(da, QStringLiteral("select count(*) from StockItem where StockItemRef = Id")).toInt(), 4);
        // The objects in memory are updated too, not only the rows.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(note.StockItems.GetItem(i)->BatchId, 2);
            QCOMPARE(note.StockItems.GetItem(i)->DeliveryNoteRef, 1);
        }

        const std::unique_ptr<TDeliveryNote> read = da.GetDeliveryNote(1, true);
        QVERIFY(read);
        QCOMPARE(read->DeliveryNoteNumber, QStringLiteral("SZ-1"));
        QCOMPARE(read->CompanyName, QStringLiteral("Nagyker Kft."));
        QCOMPARE(read->CompanyAddress, QStringLiteral("Kiadó utca 1."));
        QCOMPARE(read->DeliveryName, QStringLiteral("Orvan"));
        QCOMPARE(read->DeliveryAddress, QStringLiteral("Átvevő tér 2."));
        QCOMPARE(read->DeliveryDate, Day(2024, 5, 2));
        QCOMPARE(read->TradeDate, Day(2024, 5, 3));
        QCOMPARE(read->ResumeDate, TDateTime());
        QCOMPARE(read->StockItems.Count(), 3);
        QCOMPARE(read->StockItems.GetItem(1)->TTTName, QStringLiteral("Béta"));
        QCOMPARE(read->StockItems.GetItem(2)->Quantity, 30.0);
        QCOMPARE(read->RelatedOperationType(), TOperationTypes::DeliveryNoteReceipt);
        // With false the note comes back without its lines; GetStockItemListForDeliveryNote reads
        // them on their own.
        QCOMPARE(da.GetDeliveryNote(1, false)->StockItems.Count(), 0);
        QCOMPARE(da.GetStockItemListForDeliveryNote(1)->Count(), 3);
        // An unknown key gives nullptr and does not throw.
        QCOMPARE(da.GetDeliveryNote(2, true), nullptr);
        QCOMPARE(Scalar(da, QStringLiteral("select LastModifier from DeliveryNote")).toInt(), 2);
        // Alfa in stock: 1 from the opening line plus 10 and 30 received gives 41; the Béta line
        // of 20 does not count.
        QCOMPARE(da.GetAvailableStock(m_alfa), 41.0);
    }

    // A note without lines still takes its batch number.
    void putDeliveryNoteWithoutLines() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // The note's StockItems list is empty, yet the save still creates the counter row with
        // value 1.
        TDeliveryNote note = Note(QStringLiteral("SZ-1"), QStringLiteral("A"), QStringLiteral("B"));
        da.PutDeliveryNote(note);
        QCOMPARE(note.Id, 1);
        QCOMPARE(Scalar(da, QStringLiteral("select CurrentValue from Sequence")).toInt(), 1);
    }

    // A line that fails leaves nothing of the document: no note, no line, no batch number used, and the objects
    // are as they were, so that saving them once more writes them anew.
    void putDeliveryNoteRollsBack() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TDeliveryNote stored = Note(QStringLiteral("SZ-1"), QStringLiteral("A"), QStringLiteral("B"));
        AddLine(stored.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 1);
        da.PutDeliveryNote(stored);
        // From here on, writing a line of quantity 13 fails; the note saved above is not affected.
        FailLinesOfQuantity(da, 13);

        TDeliveryNote note = Note(QStringLiteral("SZ-2"), QStringLiteral("A"), QStringLiteral("B"));
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 10);
        TStockItem* failing = AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 13);
        TStockItem* given = AddLine(note.StockItems, TOperationTypes::ResumeFromOtherInstitute, m_beta, 2);
        given->BatchId = 1;
        given->StockItemRef = 1;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.PutDeliveryNote(note));

        // The transaction has been ended, so the same connection can be used for the retry below.
        QVERIFY(!da.InTransaction());
        QCOMPARE(note.Id, TDeliveryNote::UndefinedId());
        // The two new lines have their batch, self-reference and note reference set back to
        // undefined.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(note.StockItems.GetItem(i)->BatchId, TStockItem::UndefinedId());
            QCOMPARE(note.StockItems.GetItem(i)->StockItemRef, TStockItem::UndefinedId());
            QCOMPARE(note.StockItems.GetItem(i)->DeliveryNoteRef, TStockItem::UndefinedId());
        }
        QCOMPARE(given->BatchId, 1);
        QCOMPARE(given->StockItemRef, 1);
        QCOMPARE(Count(da, QStringLiteral("DeliveryNote")), 1);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 1);
        // The failed save did not advance the batch counter.
        QCOMPARE(Scalar(da, QStringLiteral("select CurrentValue from Sequence")).toInt(), 1);

        // Only the failing quantity changes; the same objects are saved again and must be inserted
        // anew.
        failing->Quantity = 12;
        da.PutDeliveryNote(note);
        // Whether the note gets Id 2 depends on whether the keys of the rolled-back insert are
        // handed out again; in every case it must be the newest note.
        if (KeysRollBack())
            QCOMPARE(note.Id, 2);
        QCOMPARE(note.Id, Scalar(da, QStringLiteral("select max(Id) from DeliveryNote")).toInt());
        QVERIFY(note.Id > stored.Id);
        // Compared by rank, since line keys may have gaps after the failure. The stored line keeps
        // note 1, the two new receipt lines take batch 2 and note 2, and the taken-back line
        // (operation 13) keeps batch 1.
        QCOMPARE(KeysByRank(StoredLines(da)),
                 KeysByRank(QStringLiteral("1:5:1.0:1:1:-1 2:5:10.0:2:2:-1 3:5:12.0:2:2:-1 4:13:2.0:1:2:-1")));
        QCOMPARE(Scalar(da, QStringLiteral("select count(*) from StockItem where DeliveryNoteRef = %1").arg(note.Id))
                     .toInt(),
                 3);
        QCOMPARE(Scalar(da, QStringLiteral("select count(*) from StockItem where StockItemRef = Id")).toInt(), 3);
    }

    // An edited note: a removed line is deleted, a new one inserted with a batch of its own, the others updated.
    void setDeliveryNote() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TDeliveryNote note = Note(QStringLiteral("SZ-1"), QStringLiteral("A"), QStringLiteral("B"));
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 10);
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 20);
        AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 30);
        da.PutDeliveryNote(note);

        std::unique_ptr<TDeliveryNote> edited = da.GetDeliveryNote(note.Id, true);
        edited->DeliveryNoteNumber = QStringLiteral("SZ-1/B");
        edited->StockItems.GetItem(0)->Quantity = 11;
        edited->StockItems.Delete(1);
        AddLine(edited->StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 40);
        da.SetDeliveryNote(*edited);

        QCOMPARE(StoredLines(da), QStringLiteral("1:5:11.0:1:1:-1 3:5:30.0:1:1:-1 4:5:40.0:2:1:-1"));
        QCOMPARE(da.GetDeliveryNote(note.Id, false)->DeliveryNoteNumber, QStringLiteral("SZ-1/B"));
        // Only the inserted line took a new batch, so the counter goes from 1 to 2.
        QCOMPARE(Scalar(da, QStringLiteral("select CurrentValue from Sequence")).toInt(), 2);

        // A note that is not stored is not saved as an update, and its lines are not written.
        TDeliveryNote missing = Note(QStringLiteral("SZ-9"), QStringLiteral("A"), QStringLiteral("B"));
        // Id 99 was never stored, so SetDeliveryNote must throw and not insert.
        missing.Id = 99;
        AddLine(missing.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 5);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.SetDeliveryNote(missing));
        // The line's note reference was never set, and no row was added: the three lines above
        // remain.
        QCOMPARE(missing.StockItems.GetItem(0)->DeliveryNoteRef, TStockItem::UndefinedId());
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 3);
    }

    // A soft-deleted note is listed no more but found by its key, and saving it brings it back.
    void deletedNoteAndNumberCheck() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        TDeliveryNote note = Note(QStringLiteral("SZ-1"), QStringLiteral("A"), QStringLiteral("B"));
        da.PutDeliveryNote(note);
        TDeliveryNote other = Note(QStringLiteral("SZ-2"), QStringLiteral("A"), QStringLiteral("B"));
        da.PutDeliveryNote(other);

        // CheckDeliveryNoteNumberUnique(id, number) is false while another note holds the number.
        // Passing the note's own Id leaves that note out (true); another note's Id does not
        // (false). A different case or a % does not count as the same number.
        QVERIFY(!da.CheckDeliveryNoteNumberUnique(0, QStringLiteral("SZ-1")));
        QVERIFY(da.CheckDeliveryNoteNumberUnique(note.Id, QStringLiteral("SZ-1")));
        QVERIFY(!da.CheckDeliveryNoteNumberUnique(other.Id, QStringLiteral("SZ-1")));
        QVERIFY(da.CheckDeliveryNoteNumberUnique(0, QStringLiteral("sz-1")));
        QVERIFY(da.CheckDeliveryNoteNumberUnique(0, QStringLiteral("SZ-%")));

        // Scalar runs the update statement directly and soft-deletes note 1.
        Scalar(da, QStringLiteral("update DeliveryNote set IsDeleted = 1 where Id = 1"));
        // A deleted note no longer blocks its number.
        QVERIFY(da.CheckDeliveryNoteNumberUnique(0, QStringLiteral("SZ-1")));
        QCOMPARE(da.GetDeliveryNoteListForView(QString(), QString())->Count(), 1);
        QVERIFY(da.GetDeliveryNote(1, true));
        // Saving the deleted note through SetDeliveryNote brings it back into the list, as the
        // count of 2 shows.
        da.SetDeliveryNote(*da.GetDeliveryNote(1, true));
        QCOMPARE(da.GetDeliveryNoteListForView(QString(), QString())->Count(), 2);
    }

    // The partner filter matches the issuer or the receiver, ignoring case, accented letters
    // included; the number filter matches part of the number. The expected numbers are sorted, so
    // I-0001/24 comes first.
    void deliveryNoteListFilters_data() {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("none") << QString() << QString() << QStringList{"I-0001/24", "SZ-17", "SZ-2"};
        QTest::newRow("issuing party, other case") << "NAGYKER" << QString() << QStringList{"SZ-17"};
        QTest::newRow("receiving party, accented") << "kórház" << QString() << QStringList{"I-0001/24"};
        QTest::newRow("either party") << "orvan" << QString() << QStringList{"I-0001/24", "SZ-17", "SZ-2"};
        // "sz-1" matches SZ-17, but neither SZ-2 nor I-0001/24.
        QTest::newRow("number") << QString() << "sz-1" << QStringList{"SZ-17"};
        // Both filters must match: I-0001/24 also contains 2, but neither of its parties is
        // Patika.
        QTest::newRow("both") << "Patika"
                              << "2" << QStringList{"SZ-2"};
        // As a pattern wildcard, _ would match SZ-17 and SZ-2; no number contains an underscore
        // itself.
        QTest::newRow("underscore is literal") << QString() << "SZ_" << QStringList{};
    }
    void deliveryNoteListFilters() {
        QFETCH(QString, partner);
        QFETCH(QString, number);
        QFETCH(QStringList, numbers);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        // Three notes of two lines each, so the loop below also proves that each listed note
        // carries its own lines.
        const QList<QStringList> notes{{"SZ-17", "Nagyker Kft.", "Orvan"},
                                       {"SZ-2", "Patika Zrt.", "Orvan"},
                                       {"I-0001/24", "Orvan", "Szent Kórház"}};
        for (const QStringList& fields : notes) {
            TDeliveryNote note = Note(fields.at(0), fields.at(1), fields.at(2));
            AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 1);
            AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 2);
            da.PutDeliveryNote(note);
        }
        const std::unique_ptr<TDeliveryNoteList> list = da.GetDeliveryNoteListForView(partner, number);
        QStringList found;
        for (int i = 0; i < list->Count(); ++i) {
            found << list->GetItem(i)->DeliveryNoteNumber;
            // Each note comes with all its lines.
            QCOMPARE(list->GetItem(i)->StockItems.Count(), 2);
            QCOMPARE(list->GetItem(i)->StockItems.GetItem(0)->DeliveryNoteRef, list->GetItem(i)->Id);
        }
        // Sorted, because the list's own order is not what is compared.
        found.sort();
        QCOMPARE(found, numbers);
    }

    // The stock window's page reads of each note only the first line of each of its operations, and shows the
    // same related operation and partner as the note read whole.
    void deliveryNotePageReadsFirstLineOfEachOperation_data() {
        // related is what RelatedOperationType must return, 0 for a note without lines.
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<int>("related");
        const int receipt = TOperationTypes::DeliveryNoteReceipt;
        const int storno = TOperationTypes::DeliveryNoteReceiptStorno;
        const int correction = TOperationTypes::DeliveryNoteReceiptCorrection;
        const int issue = TOperationTypes::IssueToOtherInstitute;
        const int resume = TOperationTypes::ResumeFromOtherInstitute;
        // Twelve receipt lines, of which the page must read only one.
        QTest::newRow("one operation, many lines") << QList<int>(12, receipt) << receipt;
        QTest::newRow("corrected receipt")
            << QList<int>{receipt, receipt, storno, correction, receipt, storno, correction} << receipt;
        // Hand-over lines and taken-back lines alternate, so the page reads two lines and the
        // related operation stays the hand-over.
        QTest::newRow("hand-over taken back") << QList<int>{issue, issue, resume, issue, resume} << issue;
        QTest::newRow("no lines") << QList<int>{} << 0;
    }
    void deliveryNotePageReadsFirstLineOfEachOperation() {
        QFETCH(QList<int>, operations);
        QFETCH(int, related);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        // A note of many lines between two others, so that the lines of neighbours do not mix.
        TDeliveryNote before = Note(QStringLiteral("SZ-1"), QStringLiteral("Nagyker Kft."), QStringLiteral("Orvan"));
        AddLine(before.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 1);
        da.PutDeliveryNote(before);
        TDeliveryNote note = Note(QStringLiteral("SZ-2"), QStringLiteral("Orvan"), QStringLiteral("Szent Kórház"));
        // Medicines alternate and each quantity (1 + i) differs, so every line is a distinct row.
        for (qsizetype i = 0; i < operations.size(); ++i)
            AddLine(note.StockItems, operations.at(i), i % 2 == 0 ? m_alfa : m_beta, 1 + double(i));
        da.PutDeliveryNote(note);
        TDeliveryNote after = Note(QStringLiteral("SZ-3"), QStringLiteral("Nagyker Kft."), QStringLiteral("Orvan"));
        // The following note has two operations of its own; if the page mixed the lines of
        // neighbouring notes, they would show up in the note under test.
        AddLine(after.StockItems, TOperationTypes::DeliveryNoteReceipt, m_beta, 2);
        AddLine(after.StockItems, TOperationTypes::DeliveryNoteReceiptStorno, m_beta, 2);
        da.PutDeliveryNote(after);
        // The note read whole, its lines in order of writing: the first line of each operation.
        const std::unique_ptr<TDeliveryNote> whole = da.GetDeliveryNote(note.Id, true);
        QCOMPARE(whole->StockItems.Count(), static_cast<int>(operations.size()));
        // expected collects, in write order, the Id of the first line of each operation not seen
        // before; for receipt, receipt, storno, correction, ... these are the lines at positions
        // 0, 2 and 3.
        QList<int32_t> expected;
        QList<int> seen;
        for (int i = 0; i < whole->StockItems.Count(); ++i) {
            const TStockItem& line = *whole->StockItems.GetItem(i);
            QCOMPARE(line.OperationRef, operations.at(i));
            if (!seen.contains(line.OperationRef)) {
                seen << line.OperationRef;
                expected << line.Id;
            }
        }

        TDeliveryNoteList page;
        // ReadAll fills the page list in place with every note at once.
        da.OpenDeliveryNoteListForPage(QString(), QString(), page)->ReadAll();
        QCOMPARE(page.Count(), 3);
        TDeliveryNote* shown = nullptr;
        // The note is looked up by Id, since the page's order is not checked.
        for (int i = 0; i < page.Count(); ++i)
            if (page.GetItem(i)->Id == note.Id)
                shown = page.GetItem(i);
        QVERIFY(shown != nullptr);
        QList<int32_t> read;
        for (int i = 0; i < shown->StockItems.Count(); ++i) {
            read << shown->StockItems.GetItem(i)->Id;
            QCOMPARE(shown->StockItems.GetItem(i)->DeliveryNoteRef, note.Id);
        }
        // The page's lines are exactly those first lines, in the same order.
        QCOMPARE(read, expected);
        QCOMPARE(shown->RelatedOperationType(), related);
        QCOMPARE(shown->RelatedOperationType(), whole->RelatedOperationType());
        QCOMPARE(shown->PartnerName(), whole->PartnerName());
        // For a receipt the partner is the issuer, Orvan; otherwise, the note without lines
        // included, it is the receiver, Szent Kórház.
        QCOMPARE(shown->PartnerName(), related == TOperationTypes::DeliveryNoteReceipt
                                           ? QStringLiteral("Orvan")
                                           : QStringLiteral("Szent Kórház"));
    }

    void putGetAndDeletePrescription() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // User 4 must end up in the prescription's LastModifier column.
        da.SetCurrentUserId(4);
        AddMedicines(da);
        AddPatient(da, QStringLiteral("111111110"), QStringLiteral("Kiss Éva"));
        TStockItem opening = Line(TOperationTypes::OpeningStock, m_alfa, Day(2025, 1, 31), 50);
        da.PutStockItem(opening); // line 1, batch 1

        TPrescription prescription;
        FillPrescription(prescription, QStringLiteral("RX1"), QStringLiteral("111111110"));
        // Set to true so that reading it back shows it was stored.
        prescription.IsReported = true;
        for (const int32_t medicine : {m_alfa, m_alfa}) {
            TStockItem* line = AddLine(prescription.StockItems, TOperationTypes::Prescription, medicine, 2);
            // Each prescription line draws on the opening line through StockItemRef.
            line->StockItemRef = 1;
        }
        da.PutPrescription(prescription);
        QCOMPARE(prescription.Id, 1);
        // Both prescription lines (operation 16) share the new batch 2 and point to prescription
        // 1, with -1 for the note.
        QCOMPARE(StoredLines(da), QStringLiteral("1:1:50.0:1:-1:-1 2:16:2.0:2:-1:1 3:16:2.0:2:-1:1"));
        QVERIFY(da.IsPrescriptionIdExists(QStringLiteral("RX1")));
        // The identifier check is case-sensitive.
        QVERIFY(!da.IsPrescriptionIdExists(QStringLiteral("rx1")));
        // 50 - 2 - 2 = 46.
        QCOMPARE(da.GetAvailableStock(m_alfa), 46.0);

        const std::unique_ptr<TPrescription> read = da.GetPrescription(1);
        QVERIFY(read);
        QCOMPARE(read->PrescriptionId, QStringLiteral("RX1"));
        QCOMPARE(read->SerialNumber, QStringLiteral("S1"));
        QCOMPARE(read->CertificateNumber, QStringLiteral("C1"));
        QCOMPARE(read->PatientRef, QStringLiteral("111111110"));
        QCOMPARE(read->PatientName, QStringLiteral("Kiss Éva"));
        // FillPrescription does not set this; saving sets it from the fixed clock.
        QCOMPARE(read->CreationDate, Now());
        QCOMPARE(read->PrescriptionDate, Day(2024, 5, 1));
        QCOMPARE(read->RedemptionDate, Day(2024, 5, 6));
        QCOMPARE(read->AttendanceDate, Day(2024, 5, 2));
        QCOMPARE(read->JurnalNumber, QStringLiteral("J-12"));
        QCOMPARE(read->RegistryNumber, QStringLiteral("R-34"));
        QCOMPARE(read->BNORef, QStringLiteral("A0100"));
        QCOMPARE(read->DoctorSealRef, QStringLiteral("1234567"));
        QCOMPARE(read->TransactionTypeRef, QStringLiteral("T0"));
        QCOMPARE(read->IsReported, true);
        QCOMPARE(read->StockItems.Count(), 2);
        QCOMPARE(read->StockItems.GetItem(0)->StockItemRef, 1);
        QCOMPARE(da.GetPrescription(2), nullptr);
        QCOMPARE(Scalar(da, QStringLiteral("select LastModifier from Prescription")).toInt(), 4);

        // A prescription whose patient row is missing is still found by its key.
        TPrescription orphan;
        FillPrescription(orphan, QStringLiteral("RX2"), QStringLiteral("999"));
        da.PutPrescription(orphan);
        // The missing patient row leaves PatientName empty.
        QCOMPARE(da.GetPrescription(orphan.Id)->PatientName, QString());

        // Deleting removes the prescription row and both its lines; the opening line and the
        // orphan prescription remain.
        da.DeletePrescription(*read);
        QCOMPARE(da.GetPrescription(1), nullptr);
        QCOMPARE(StoredLines(da), QStringLiteral("1:1:50.0:1:-1:-1"));
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 1);
    }

    // Correcting a prescription: the replaced line is relabelled (and then no longer read with it), a new line
    // added; the stored cancellation is never deleted by a later save.
    void setPrescription() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        AddPatient(da, QStringLiteral("111111110"), QStringLiteral("Kiss Éva"));
        TPrescription prescription;
        FillPrescription(prescription, QStringLiteral("RX1"), QStringLiteral("111111110"));
        AddLine(prescription.StockItems, TOperationTypes::Prescription, m_alfa, 2);
        AddLine(prescription.StockItems, TOperationTypes::Prescription, m_beta, 3);
        da.PutPrescription(prescription);

        std::unique_ptr<TPrescription> edited = da.GetPrescription(prescription.Id);
        edited->JurnalNumber = QStringLiteral("J-99");
        // A copy of the first line is relabelled and written on its own with SetStockItem, keeping
        // Id 1, before the line is removed from the edited object.
        TStockItem cancelled(*edited->StockItems.GetItem(0));
        cancelled.RelabelAsCancelled();
        da.SetStockItem(cancelled);
        edited->StockItems.Delete(0);
        TStockItem* corrected = AddLine(edited->StockItems, TOperationTypes::PrescriptionCorrection, m_alfa, 1);
        // The correction takes the cancelled line's batch, not a new one, so all three stored
        // lines show batch 1.
        corrected->BatchId = cancelled.BatchId;
        da.SetPrescription(*edited);

        QCOMPARE(StoredLines(da), QStringLiteral("1:19:2.0:1:-1:1 2:16:3.0:1:-1:1 3:18:1.0:1:-1:1"));
        const std::unique_ptr<TPrescription> read = da.GetPrescription(prescription.Id);
        QCOMPARE(read->JurnalNumber, QStringLiteral("J-99"));
        QCOMPARE(read->CreationDate, Now());
        // The relabelled line is not read with the prescription, so only the Béta line and the
        // correction remain.
        QCOMPARE(read->StockItems.Count(), 2);
        // Alfa has no opening stock here; -1 is the correction's 1 taken from nothing, while the
        // relabelled 2 no longer counts.
        QCOMPARE(da.GetAvailableStock(m_alfa), -1.0);

        // Saving it again without changes keeps the cancellation.
        da.SetPrescription(*read);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 3);

        TPrescription missing;
        FillPrescription(missing, QStringLiteral("RX9"), QStringLiteral("111111110"));
        // This key was never stored, so the update throws.
        missing.Id = 42;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.SetPrescription(missing));
    }

    void putPrescriptionRollsBack() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        // Quantity 13 fails from the start; no patient row is added, and PutPrescription does not
        // need one.
        FailLinesOfQuantity(da, 13);
        TPrescription prescription;
        FillPrescription(prescription, QStringLiteral("RX1"), QStringLiteral("111111110"));
        AddLine(prescription.StockItems, TOperationTypes::Prescription, m_alfa, 2);
        TStockItem* failing = AddLine(prescription.StockItems, TOperationTypes::Prescription, m_beta, 13);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.PutPrescription(prescription));
        QCOMPARE(prescription.Id, TPrescription::UndefinedId());
        QCOMPARE(prescription.StockItems.GetItem(0)->BatchId, TStockItem::UndefinedId());
        QCOMPARE(prescription.StockItems.GetItem(0)->PrescriptionRef, TStockItem::UndefinedId());
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 0);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 0);
        // Sequence is empty, so the counter row created for the batch was undone as well.
        QCOMPARE(Count(da, QStringLiteral("Sequence")), 0);
        QVERIFY(!da.IsPrescriptionIdExists(QStringLiteral("RX1")));

        // The same object is saved again, with only the failing quantity changed.
        failing->Quantity = 3;
        da.PutPrescription(prescription);
        if (KeysRollBack())
            QCOMPARE(prescription.Id, 1);
        QCOMPARE(prescription.Id, Scalar(da, QStringLiteral("select Id from Prescription")).toInt());
        const QString saved = StoredLines(da);
        // Both lines take batch 1, the first one handed out, since the failed attempt left no
        // counter row.
        QCOMPARE(KeysByRank(saved), KeysByRank(QStringLiteral("1:16:2.0:1:-1:1 2:16:3.0:1:-1:1")));
        QCOMPARE(
            Scalar(da, QStringLiteral("select count(*) from StockItem where PrescriptionRef = %1").arg(prescription.Id))
                .toInt(),
            2);

        // An edit whose new line fails keeps the stored prescription and lines as they were.
        std::unique_ptr<TPrescription> edited = da.GetPrescription(prescription.Id);
        edited->JurnalNumber = QStringLiteral("J-99");
        // After index 0 is deleted, the new correction sits at index 1, which is checked after the
        // failure.
        edited->StockItems.Delete(0);
        AddLine(edited->StockItems, TOperationTypes::PrescriptionCorrection, m_alfa, 13);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.SetPrescription(*edited));
        QCOMPARE(edited->StockItems.GetItem(1)->PrescriptionRef, TStockItem::UndefinedId());
        // The stored lines, including the one deleted from the object, are exactly as they were
        // saved.
        QCOMPARE(StoredLines(da), saved);
        QCOMPARE(da.GetPrescription(prescription.Id)->JurnalNumber, QStringLiteral("J-12"));
    }

    // Listed once per medicine among the lines of prescription operations, each entry with that medicine's lines,
    // so each row names its own medicine (an old prescription's correction, its only line cancelled at once, keeps
    // that line); a prescription with only a cancellation line, or without a patient row, is not listed.
    void prescriptionListForView_data() {
        // 0 becomes tttRef 0 below, which applies no medicine filter.
        QTest::addColumn<int>("medicine"); // 0 all, 1 Alfa, 2 Béta
        QTest::addColumn<QString>("idFilter");
        QTest::addColumn<QString>("patientFilter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << 0 << QString() << QString() << QStringList{"RX1 1", "RX1 2", "RX2 1", "RX5 2"};
        QTest::newRow("one medicine") << 2 << QString() << QString() << QStringList{"RX1 2", "RX5 2"};
        // "X2" is part of RX2's identifier only.
        QTest::newRow("identifier part") << 0 << "X2" << QString() << QStringList{"RX2 1"};
        // The patient filter matches part of the patient key 222222220.
        QTest::newRow("patient part") << 0 << QString() << "2222" << QStringList{"RX2 1"};
        // No identifier contains %, so taken literally it finds nothing.
        QTest::newRow("percent is literal") << 0 << "%" << QString() << QStringList{};
    }
    void prescriptionListForView() {
        QFETCH(int, medicine);
        QFETCH(QString, idFilter);
        QFETCH(QString, patientFilter);
        QFETCH(QStringList, expected);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        AddPatient(da, QStringLiteral("111111110"), QStringLiteral("Kiss Éva"));
        AddPatient(da, QStringLiteral("222222220"), QStringLiteral("Nagy Ádám"));
        // Stores one prescription with a line of quantity 1 for each pair of operation and
        // medicine.
        const auto put = [&da](const QString& id, const QString& patient,
                               std::initializer_list<QPair<int32_t, int32_t>> lines) {
            TPrescription prescription;
            FillPrescription(prescription, id, patient);
            for (const auto& [operation, tttRef] : lines)
                AddLine(prescription.StockItems, operation, tttRef, 1);
            da.PutPrescription(prescription);
        };
        put(QStringLiteral("RX1"), QStringLiteral("111111110"),
            {{TOperationTypes::Prescription, m_alfa}, {TOperationTypes::Prescription, m_beta}});
        put(QStringLiteral("RX2"), QStringLiteral("222222220"),
            {{TOperationTypes::OtherInstitutePrescription, m_alfa}});
        // RX3 has only a cancellation line and RX4 a patient without a row; neither appears in any
        // expected list.
        put(QStringLiteral("RX3"), QStringLiteral("111111110"), {{TOperationTypes::PrescriptionStorno, m_alfa}});
        put(QStringLiteral("RX4"), QStringLiteral("333333330"), {{TOperationTypes::Prescription, m_alfa}});
        put(QStringLiteral("RX5"), QStringLiteral("111111110"), {{TOperationTypes::OldPrescriptionCorrection, m_beta}});

        // Maps the data column to a medicine key, passing 0 through as no filter.
        const int32_t tttRef = medicine == 0 ? 0 : (medicine == 1 ? m_alfa : m_beta);
        const std::unique_ptr<TPrescriptionList> list = da.GetPrescriptionListForView(tttRef, idFilter, patientFilter);
        QStringList found;
        for (int i = 0; i < list->Count(); ++i) {
            const TPrescription* item = list->GetItem(i);
            // Each entry is written as its identifier plus 1 or 2 for its first medicine, so RX1
            // gives "RX1 1" and "RX1 2".
            found << QStringLiteral("%1 %2").arg(item->PrescriptionId).arg(item->FirstTTTRef() == m_alfa ? 1 : 2);
            // One line per entry, since no prescription here has two lines of the same medicine.
            QCOMPARE(item->StockItems.Count(), 1);
            QCOMPARE(item->PatientName, item->PrescriptionId == QLatin1String("RX2") ? QStringLiteral("Nagy Ádám")
                                                                                     : QStringLiteral("Kiss Éva"));
            if (item->PrescriptionId == QLatin1String("RX5"))
                QCOMPARE(item->FirstOperationRef(), TOperationTypes::OldPrescriptionCorrection);
        }
        found.sort();
        QCOMPARE(found, expected);
    }

    // The stock window reads its lists a portion at a time: read so, a list is the list read whole, and a portion
    // never cuts a prescription's or a note's lines in two.
    void listsReadInPortions() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        AddPatient(da, QStringLiteral("111111110"), QStringLiteral("Kiss Éva"));
        // The three prescriptions and the three notes get the same medicines: 3, 1 and 1 lines.
        const std::initializer_list<QList<int32_t>> prescribed = {{m_alfa, m_beta, m_alfa}, {m_beta}, {m_alfa}};
        int number = 0;
        for (const QList<int32_t>& medicines : prescribed) {
            TPrescription prescription;
            // ++number gives RX1, RX2, RX3 and SZ-1, SZ-2, SZ-3 in turn.
            FillPrescription(prescription, QStringLiteral("RX%1").arg(++number), QStringLiteral("111111110"));
            for (const int32_t medicine : medicines)
                AddLine(prescription.StockItems, TOperationTypes::Prescription, medicine, 1);
            da.PutPrescription(prescription);
            TDeliveryNote note = Note(QStringLiteral("SZ-%1").arg(number), QStringLiteral("A"), QStringLiteral("B"));
            for (const int32_t medicine : medicines)
                AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, medicine, 2);
            da.PutDeliveryNote(note);
        }
        // A prescription entry is written as identifier/first medicine key/line count.
        const auto describePrescriptions = [](const TPrescriptionList& list) {
            QStringList entries;
            for (int i = 0; i < list.Count(); ++i) {
                const TPrescription* entry = list.GetItem(i);
                entries << QStringLiteral("%1/%2/%3")
                               .arg(entry->PrescriptionId)
                               .arg(entry->FirstTTTRef())
                               .arg(entry->StockItems.Count());
            }
            return entries.join(QLatin1Char(' '));
        };
        const auto describeNotes = [](const TDeliveryNoteList& list) {
            QStringList notes;
            for (int i = 0; i < list.Count(); ++i)
                notes << QStringLiteral("%1/%2")
                             .arg(list.GetItem(i)->DeliveryNoteNumber)
                             .arg(list.GetItem(i)->StockItems.Count());
            return notes.join(QLatin1Char(' '));
        };

        TPrescriptionList prescriptions;
        const std::unique_ptr<TListReader> prescriptionReader =
            da.OpenPrescriptionListForView(0, QString(), QString(), prescriptions);
        // Reading one entry per call must take several calls; four entries give at least 3.
        int portions = 1;
        while (prescriptionReader->ReadMore(1))
            ++portions;
        // RX1's two Alfa lines make one entry of 2 lines, and its Béta line another of 1.
        QCOMPARE(describePrescriptions(prescriptions),
                 QStringLiteral("RX1/%1/2 RX1/%2/1 RX2/%2/1 RX3/%1/1").arg(m_alfa).arg(m_beta));
        QCOMPARE(describePrescriptions(prescriptions),
                 describePrescriptions(*da.GetPrescriptionListForView(0, QString(), QString())));
        QVERIFY(portions >= 3);

        TDeliveryNoteList notes;
        const std::unique_ptr<TListReader> noteReader = da.OpenDeliveryNoteListForView(QString(), QString(), notes);
        // One entry per portion, yet SZ-1 arrives with all three of its lines.
        QVERIFY(noteReader->ReadMore(1));
        QCOMPARE(describeNotes(notes), QStringLiteral("SZ-1/3"));
        // The window keeps its statement open while a dialog saves a document, and while a save fails.
        TDeliveryNote saved = Note(QStringLiteral("SZ-9"), QStringLiteral("A"), QStringLiteral("B"));
        AddLine(saved.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 4);
        da.PutDeliveryNote(saved);
        // The save succeeds while the reader's statement is still open.
        QVERIFY(saved.Id > 0);
        FailLinesOfQuantity(da, 5);
        TDeliveryNote failing = Note(QStringLiteral("SZ-10"), QStringLiteral("A"), QStringLiteral("B"));
        AddLine(failing.StockItems, TOperationTypes::DeliveryNoteReceipt, m_alfa, 5);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.PutDeliveryNote(failing));
        // The failed save undid only its own note; SZ-9, saved before it, is still there.
        QCOMPARE(Scalar(da, QStringLiteral("select count(*) from DeliveryNote where DeliveryNoteNumber = 'SZ-9'")),
                 QVariant(1));
        noteReader->ReadAll();
        QVERIFY(noteReader->AtEnd());
        // Only the first three notes are checked in order; whether the reader also meets SZ-9 is
        // left open.
        QVERIFY2(describeNotes(notes).startsWith(QStringLiteral("SZ-1/3 SZ-2/1 SZ-3/1")),
                 qPrintable(describeNotes(notes)));
    }
};

QTEST_GUILESS_MAIN(tst_DocumentQueries)
#include "tst_documentqueries.moc"
