/*
 * Tests the doctor seal list window against three seals that init stores fresh before every test
 * and cleanup closes after it. The slots check the shown rows, sorting by header clicks, the two
 * search fields, and which buttons the user's rights and the selection enable. They also cover
 * modifying through a double click, delete with its confirmation, re-adding a deleted seal through
 * "bbNew", and the static show entry point. Each `_data` slot supplies rows that the test body of
 * the same name reads with QFETCH.
 */
#include "TMasterDataListTestHelpers.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmDoctorSealData.h"
#include "gui/masterdata/TfrmDoctorSealList.h"

using namespace MasterDataListTest;

// The doctor seal list window, driven as the user drives it.
class tst_TfrmDoctorSealList : public QObject {
    Q_OBJECT

private:
    // Opened in init before any seal is stored and closed in cleanup, so no test sees another
    // test's changes.
    TListTestData m_data;

    // Seal numbers from column 0 in the order the list view shows them, which is how every sort
    // and filter result is compared here.
    static QStringList Numbers(QWidget& window) { return ColumnTexts(ListView(window), 0); }

private slots:
    void init() {
        // Must run before the PutDoctorSeal calls, which write through TAppContext::DataAccess.
        m_data.Open();
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // Stored in this order, which is the order of the list until a column is clicked.
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("2000000"), QStringLiteral("DR. ÁCS ÉVA"), "0"));
        // The names differ in case and in accented letters, which the search rows rely on to show
        // matching ignores both.
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("1000000"), QStringLiteral("dr. Nagy Ödön"), "0"));
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("3000000"), QStringLiteral("Dr. Kis Pál"), "0"));
    }
    void cleanup() { m_data.Close(); }

    void showsTheRows() {
        TfrmDoctorSealList window(nullptr);
        CheckListWindow(window, QStringLiteral("Orvospecsétek listája"), {"Pecsétszám", "Név"});
        // Unsorted, the rows keep the store order of init: 2000000, 1000000, 3000000.
        QCOMPARE(Numbers(window), (QStringList{"2000000", "1000000", "3000000"}));
        QCOMPARE(ColumnTexts(ListView(window), 1), (QStringList{"DR. ÁCS ÉVA", "dr. Nagy Ödön", "Dr. Kis Pál"}));
        // The number search field takes at most 7 characters, the length of every seal number
        // stored here.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchSealNumber"))->maxLength(), 7);
    }

    // Clicking a column other than the current sort column sorts it ascending, and only a repeated
    // click flips the direction. In the name ascending row, Kis and Nagy come before Ács, so the
    // accented Á ranks after the unaccented letters and not next to A.
    void columnClicks_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("numbers");
        // The seal number counts as sorted ascending from the start.
        QTest::newRow("first click on the seal number sorts descending")
            << QList<int>{0} << QStringList{"3000000", "2000000", "1000000"};
        QTest::newRow("second click ascending") << QList<int>{0, 0} << QStringList{"1000000", "2000000", "3000000"};
        QTest::newRow("first click on the name ascending")
            << QList<int>{1} << QStringList{"3000000", "1000000", "2000000"};
        QTest::newRow("name twice descending") << QList<int>{1, 1} << QStringList{"2000000", "1000000", "3000000"};
        // Three clicks: name ascending, then name descending, then the seal number, which as a new
        // column starts ascending again.
        QTest::newRow("name descending, then seal number ascending")
            << QList<int>{1, 1, 0} << QStringList{"1000000", "2000000", "3000000"};
    }

    void columnClicks() {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, numbers);
        TfrmDoctorSealList window(nullptr);
        // The window must be shown and exposed before header clicks can reach the list view.
        QVERIFY(ShowAndWait(window));
        for (const int column : clicks)
            ClickHeader(ListView(window), column);
        QCOMPARE(Numbers(window), numbers);
    }

    void search_data() {
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QStringList>("numbers");
        // An empty text leaves that field out of the filter. In SQL LIKE an underscore matches any
        // one character, so the empty result in the last row shows that it is matched literally.
        QTest::newRow("accented lower case finds upper case") << ""
                                                              << "ács é" << QStringList{"2000000"};
        QTest::newRow("name in any case") << ""
                                          << "DR. " << QStringList{"2000000", "1000000", "3000000"};
        QTest::newRow("part of the number") << "30"
                                            << "" << QStringList{"3000000"};
        QTest::newRow("both") << "1"
                              << "nagy" << QStringList{"1000000"};
        QTest::newRow("underscore is no wildcard") << "_"
                                                   << "" << QStringList();
    }

    void search() {
        QFETCH(QString, numberText);
        QFETCH(QString, nameText);
        QFETCH(QStringList, numbers);
        TfrmDoctorSealList window(nullptr);
        // The object name of the number field is passed so the shared helper fills this window's
        // field.
        Search(window, "edSearchSealNumber", numberText, nameText);
        QCOMPARE(Numbers(window), numbers);
    }

    void buttonsFollowRightsAndSelection_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("canChange");
        // Only the doctor seal right enables changes. Patient administration alone does not count.
        QTest::newRow("doctor seal administration") << int(RightDoctorSealAdmin) << true;
        QTest::newRow("patients only") << int(RightPatientAdmin) << false;
        QTest::newRow("no right") << 0 << false;
    }

    void buttonsFollowRightsAndSelection() {
        QFETCH(int, rights);
        QFETCH(bool, canChange);
        LoginWithRights(rights);
        TfrmDoctorSealList window(nullptr);
        QVERIFY(ShowAndWait(window));
        CheckButtonsFollowRightsAndSelection<TfrmDoctorSealData>(window, 2, canChange);
    }

    // Row 2 is Dr. Kis Pál, third in store order. A double click opens the data dialog for that
    // seal.
    void doubleClickModifies() {
        TRecordingPrompter prompter;
        TfrmDoctorSealList window(nullptr);
        QVERIFY(ShowAndWait(window));
        SaveInDataDialog<TfrmDoctorSealData>(
            [&window] { DoubleClickRow(ListView(window), 2); },
            [](TfrmDoctorSealData* dialog) {
                // When modifying, the seal number cannot be edited, so only the name changes.
                QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("edSealNumber"))->isEnabled());
                dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Dr. Kis Pál Péter"));
            });
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // After saving, the list shows the new name in the same row, and the other rows keep their
        // places.
        QCOMPARE(ColumnTexts(ListView(window), 1), (QStringList{"DR. ÁCS ÉVA", "dr. Nagy Ödön", "Dr. Kis Pál Péter"}));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }

    void deleteAsksFirst() {
        QFETCH(bool, yes);
        TfrmDoctorSealList window(nullptr);
        QVERIFY(ShowAndWait(window));
        // Row 0 is 2000000. The helper answers the confirmation with yes or no and expects this
        // question text.
        DeleteRow(window, 0, yes, QStringLiteral("Biztosan törli az orvospecsét tételt?"));
        QCOMPARE(Numbers(window),
                 yes ? (QStringList{"1000000", "3000000"}) : (QStringList{"2000000", "1000000", "3000000"}));
        // Even after a confirmed delete the number still counts as existing, so deleting hides the
        // seal from the list and does not remove its record.
        QVERIFY(TAppContext::DataAccess().IsSealNumberExists(QStringLiteral("2000000")));
    }

    void newSealOverDeletedOneFromTheList() {
        TRecordingPrompter prompter;
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // Deleted before the window opens, so the list starts without 1000000.
        dataAccess.DeleteDoctorSeal(*dataAccess.GetDoctorSeal(QStringLiteral("1000000")));
        TfrmDoctorSealList window(nullptr);
        QCOMPARE(Numbers(window), (QStringList{"2000000", "3000000"}));
        SaveInDataDialog<TfrmDoctorSealData>(
            [&window] { QTest::mouseClick(ListButton(window, "bbNew"), Qt::LeftButton); },
            [](TfrmDoctorSealData* dialog) {
                TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edSealNumber")), QStringLiteral("1000000"));
                TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edName")), QStringLiteral("Dr. Visszatérő"));
            });
        // Both sides pass through InStoreOrder, so the check does not depend on where the revived
        // row lands in the list.
        QCOMPARE(TTestDatabase::InStoreOrder(Numbers(window)),
                 TTestDatabase::InStoreOrder({"2000000", "1000000", "3000000"}));
        // The name is looked up in the row where 1000000 now appears, not at a fixed index.
        QCOMPARE(ColumnTexts(ListView(window), 1).at(Numbers(window).indexOf(QStringLiteral("1000000"))),
                 QStringLiteral("Dr. Visszatérő"));
    }

    void showDoctorSealList_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("Bezár") << true;
        QTest::newRow("window closed otherwise") << false;
    }

    void showDoctorSealList() {
        QFETCH(bool, close);
        // The static entry point is handed to the shared check, and the close flag picks the way
        // the window is shut.
        CheckShowList<TfrmDoctorSealList>(&TfrmDoctorSealList::ShowDoctorSealList, close);
    }
};

// QTEST_MAIN builds the application object and runs every private slot, calling init before each
// slot and cleanup after it.
QTEST_MAIN(tst_TfrmDoctorSealList)
#include "tst_TfrmDoctorSealList.moc"
