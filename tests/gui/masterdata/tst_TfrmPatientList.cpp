/*
 * Drives the patient list window the way a user does, against a test store that init refills
 * before every test function. Fill writes four patients, then each test builds a fresh
 * TfrmPatientList and checks what it shows after header clicks, searches, double-clicks and
 * deletions. The fixed clock is set in init before the store is opened and filled, and cleanup
 * closes the store so the next test does not see this test's patients. Tests that save through
 * TfrmPatientData hand SaveInDataDialog two lambdas: one opens the dialog from the list and one
 * edits it. A TRecordingPrompter records the messages shown.
 */
#include "TMasterDataListTestHelpers.h"
#include "core/base/TClock.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmPatientData.h"
#include "gui/masterdata/TfrmPatientList.h"

#include <QDateEdit>

using namespace MasterDataListTest;

// The patient list window, driven as the user drives it.
class tst_TfrmPatientList : public QObject {
    Q_OBJECT

private:
    // Test store opened in init and closed in cleanup, so each test function starts with exactly
    // the four patients of Fill.
    TListTestData m_data;

    // Stored in this order, which is the order of the list until a column is clicked.
    void Fill() {
        // Arguments per patient: identifier, nationality code, identity type code (01, 02 and 09
        // are shown as TAJ szám, Útlevél and Egyéb in column 1), an empty string, name, gender
        // value and birth date.
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // The only identity type 01 patient whose number the list groups (222-222-220); the other
        // 01 patient below has another nationality code, and its digits stay ungrouped.
        dataAccess.PutPatient(TPatient(QStringLiteral("222222220"), QStringLiteral("348"), QStringLiteral("01"),
                                       QString(), QStringLiteral("Béla"), 0, TDateTime::FromYmd(1980, 1, 2)));
        // Identifier X1 under identity type 02; this row's lower-case accented name sorts last in
        // ascending name order, after the upper-case initials.
        dataAccess.PutPatient(TPatient(QStringLiteral("X1"), QStringLiteral("276"), QStringLiteral("02"), QString(),
                                       QStringLiteral("ádám"), 0, TDateTime::FromYmd(1950, 6, 7)));
        dataAccess.PutPatient(TPatient(QStringLiteral("111111110"), QStringLiteral("040"), QStringLiteral("01"),
                                       QString(), QStringLiteral("anna"), 1, TDateTime::FromYmd(2001, 3, 4)));
        // A default TDateTime birth date: the date column shows an empty cell, and this row comes
        // first when that column is sorted ascending.
        dataAccess.PutPatient(TPatient(QStringLiteral("333"), QStringLiteral("348"), QStringLiteral("09"), QString(),
                                       QStringLiteral("KISS ÉVA"), 1, TDateTime()));
    }

    // Texts of the name column in the order the view shows them now, so the result follows any
    // sorting.
    static QStringList Names(QWidget& window) { return ColumnTexts(ListView(window), 0); }

private slots:
    void init() {
        // The clock is set before Open and Fill, so it is already in place when the store is built
        // and filled.
        TAppContext::SetClock(std::make_unique<TFixedClock>(TDateTime::FromYmd(2024, 5, 6)));
        m_data.Open();
        Fill();
    }
    void cleanup() { m_data.Close(); }

    // Rows come in store order, with the identity type shown by its name and the birth date as
    // yyyy.MM.dd.
    void showsTheRows() {
        TfrmPatientList window(nullptr);
        CheckListWindow(window, QStringLiteral("Páciensek listája"),
                        {"Név", "Azonosító típus", "Azonosító", "Születési dátum"});
        QTableView* list = ListView(window);
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA"}));
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"TAJ szám", "Útlevél", "TAJ szám", "Egyéb"}));
        // Hungarians in groups of three; a foreigner's number as stored, TAJ or not.
        QCOMPARE(ColumnTexts(list, 2), (QStringList{"222-222-220", "X1", "111111110", "333"}));
        // The empty text belongs to the patient stored with a default TDateTime.
        QCOMPARE(ColumnTexts(list, 3), (QStringList{"1980.01.02", "1950.06.07", "2001.03.04", ""}));
        // 11 is the length of a grouped TAJ number: nine digits plus two dashes, as in
        // 222-222-220.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchIdNumber"))->maxLength(), 11);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchName"))->maxLength(), 50);
    }

    // Each header click sorts the loaded rows again; the expected lists trace the direction rule,
    // where the first click on a column sorts ascending and a second click on the same column
    // sorts descending.
    void columnClicks() {
        TfrmPatientList window(nullptr);
        QVERIFY(ShowAndWait(window));
        QTableView* list = ListView(window);

        ClickHeader(list, 0);
        QCOMPARE(Names(window), (QStringList{"anna", "Béla", "KISS ÉVA", "ádám"}));
        ClickHeader(list, 0);
        QCOMPARE(Names(window), (QStringList{"ádám", "KISS ÉVA", "Béla", "anna"}));
        // Another column starts ascending, whatever the direction of the last one.
        ClickHeader(list, 3);
        // Date column ascending: the empty birth date first, then 1950, 1980 and 2001.
        QCOMPARE(Names(window), (QStringList{"KISS ÉVA", "ádám", "Béla", "anna"}));
        ClickHeader(list, 3);
        QCOMPARE(Names(window), (QStringList{"anna", "Béla", "ádám", "KISS ÉVA"}));
        ClickHeader(list, 2);
        // Mixed identifier forms: the grouped and plain digit strings come before the letter-led
        // X1.
        QCOMPARE(ColumnTexts(list, 2), (QStringList{"111111110", "222-222-220", "333", "X1"}));
        ClickHeader(list, 1);
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"Egyéb", "TAJ szám", "TAJ szám", "Útlevél"}));

        // A search reloads in the store's order; the next click on the same column turns the direction.
        QTest::mouseClick(ListButton(window, "bbSearch"), Qt::LeftButton);
        // Store order again, although the last click had sorted by identity type.
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA"}));
        ClickHeader(list, 1);
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"Útlevél", "TAJ szám", "TAJ szám", "Egyéb"}));
    }

    // Each row gives the text for the identifier field, the text for the name field and the names
    // expected after the search.
    void search_data() {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QStringList>("names");
        // A lower-case accented fragment finds an upper-case accented name, so case is ignored for
        // accented letters too.
        QTest::newRow("accented lower case finds upper case") << ""
                                                              << "éva" << QStringList{"KISS ÉVA"};
        QTest::newRow("part of the number") << "111"
                                            << "" << QStringList{"anna"};
        // Both fields are filled at once; only 222222220 contains a 2 and only one name contains a
        // b in either case, so one row is expected.
        QTest::newRow("number and name") << "2"
                                         << "b" << QStringList{"Béla"};
        // A percent sign matches no identifier; the empty result shows it is not taken as a
        // wildcard, which would match every row.
        QTest::newRow("nothing matches") << "%"
                                         << "" << QStringList();
    }

    // An empty text in a data row leaves that field without a filter: the number-only row still
    // finds its patient.
    void search() {
        QFETCH(QString, idText);
        QFETCH(QString, nameText);
        QFETCH(QStringList, names);
        TfrmPatientList window(nullptr);
        Search(window, "edSearchIdNumber", idText, nameText);
        QCOMPARE(Names(window), names);
    }

    // Only rights that include patient administration allow changes; the doctor seal right alone
    // does not.
    void buttonsFollowRightsAndSelection_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("canChange");
        QTest::newRow("patient administration") << int(RightPatientAdmin) << true;
        QTest::newRow("every right") << int(AllRights) << true;
        QTest::newRow("doctor seals only") << int(RightDoctorSealAdmin) << false;
        QTest::newRow("no right") << 0 << false;
    }

    void buttonsFollowRightsAndSelection() {
        QFETCH(int, rights);
        QFETCH(bool, canChange);
        // The login comes before the window is built, so the window is created under these rights.
        LoginWithRights(rights);
        TfrmPatientList window(nullptr);
        QVERIFY(ShowAndWait(window));
        CheckButtonsFollowRightsAndSelection<TfrmPatientData>(window, 1, canChange);
    }

    void doubleClickModifies() {
        TRecordingPrompter prompter;
        TfrmPatientList window(nullptr);
        QVERIFY(ShowAndWait(window));
        // An ascending name sort puts patient 111111110 on row 0, so the double click opens that
        // patient and not the first one stored.
        ClickHeader(ListView(window), 0);
        QString shownId;
        SaveInDataDialog<TfrmPatientData>(
            [&window] { DoubleClickRow(ListView(window), 0); },
            [&shownId](TfrmPatientData* dialog) {
                auto* edId = dialog->findChild<QLineEdit*>(QStringLiteral("edId"));
                // The list shows this number ungrouped because of its nationality code, while the
                // dialog masks it by identity type.
                shownId = edId->text();
                QVERIFY(!edId->isEnabled());
                dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Anna Mária"));
            });
        // The identity type is TAJ, so the dialog shows the number through the mask.
        QCOMPARE(shownId, QStringLiteral("111-111-110"));
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // Reloaded in the store's order with the new name.
        QCOMPARE(TTestDatabase::InStoreOrder(Names(window)),
                 TTestDatabase::InStoreOrder({"Béla", "ádám", "Anna Mária", "KISS ÉVA"}));
        // The change reached the store under the unchanged key 111111110.
        QCOMPARE(TAppContext::DataAccess().GetPatient(QStringLiteral("111111110"))->Name, QStringLiteral("Anna Mária"));
    }

    void newPatient() {
        TRecordingPrompter prompter;
        TfrmPatientList window(nullptr);
        SaveInDataDialog<TfrmPatientData>(
            [&window] { QTest::mouseClick(ListButton(window, "bbNew"), Qt::LeftButton); },
            [](TfrmPatientData* dialog) {
                TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edName")), QStringLiteral("Új Páciens"));
                auto* edId = dialog->findChild<QLineEdit*>(QStringLiteral("edId"));
                // home(false) puts the cursor at the start without selecting anything, so the key
                // clicks fill the masked field from its first digit.
                edId->setFocus();
                edId->home(false);
                QTest::keyClicks(edId, QStringLiteral("123456788"));
                QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("rbMale")), Qt::LeftButton);
                dialog->findChild<QDateEdit*>(QStringLiteral("dtBirthDate"))->setDate(QDate(1990, 1, 1));
            });
        // The new patient is added after the four stored ones, and its number is shown grouped
        // like a TAJ.
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA", "Új Páciens"}));
        QCOMPARE(ColumnTexts(ListView(window), 2).last(), QStringLiteral("123-456-788"));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }

    // Row 1 in store order is patient X1; the helper checks the confirmation text and answers it
    // with yes or no.
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        TfrmPatientList window(nullptr);
        QVERIFY(ShowAndWait(window));
        DeleteRow(window, 1, yes, QStringLiteral("Biztosan törli a páciens tételt?"));
        const QStringList remaining =
            yes ? QStringList{"Béla", "anna", "KISS ÉVA"} : QStringList{"Béla", "ádám", "anna", "KISS ÉVA"};
        QCOMPARE(Names(window), remaining);
        // Deleted softly: still there for its key.
        QVERIFY(TAppContext::DataAccess().IsPatientIdExists(QStringLiteral("X1")));
        // The filtered query with empty filters counts the patients the list can show: 3 after
        // yes, all 4 after no.
        QCOMPARE(TAppContext::DataAccess().GetPatientListFiltered(QString(), QString())->Count(), yes ? 3 : 4);
    }

    // true closes the list with its Bezár button; false closes the window some other way.
    void showPatientList_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("Bezár") << true;
        QTest::newRow("window closed otherwise") << false;
    }

    void showPatientList() {
        QFETCH(bool, close);
        // Hands the static ShowPatientList entry point to the shared check.
        CheckShowList<TfrmPatientList>(&TfrmPatientList::ShowPatientList, close);
    }
};

QTEST_MAIN(tst_TfrmPatientList)
#include "tst_TfrmPatientList.moc"
