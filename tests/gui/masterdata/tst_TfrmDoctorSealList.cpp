#include "TMasterDataTestHelpers.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmDoctorSealData.h"
#include "gui/masterdata/TfrmDoctorSealList.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace MasterDataTest;

// The doctor seal list window, driven as the user drives it.
class tst_TfrmDoctorSealList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestDatabase> m_db;

    static QTableView* List(QWidget& window) { return window.findChild<QTableView*>(QStringLiteral("lvMain")); }
    static QPushButton* Button(QWidget& window, const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }
    static QStringList Numbers(QWidget& window) { return ColumnTexts(List(window), 0); }

private slots:
    void init() {
        m_db = std::make_unique<TTestDatabase>(true);
        LoginWithRights(AllRights);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        // Stored in this order, which is the order of the list until a column is clicked.
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("2000000"), QStringLiteral("DR. ÁCS ÉVA"), "0"));
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("1000000"), QStringLiteral("dr. Nagy Ödön"), "0"));
        dataAccess.PutDoctorSeal(TDoctorSeal(QStringLiteral("3000000"), QStringLiteral("Dr. Kis Pál"), "0"));
    }
    void cleanup() {
        m_db.reset();
        TAppContext::Reset();
    }

    void showsTheRows() {
        TfrmDoctorSealList window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvospecsétek listája"));
        QVERIFY(window.minimumSize().width() >= 750 && window.minimumSize().height() >= 543);
        QTableView* list = List(window);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pecsétszám"));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Név"));
        QCOMPARE(Numbers(window), (QStringList{"2000000", "1000000", "3000000"}));
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"DR. ÁCS ÉVA", "dr. Nagy Ödön", "Dr. Kis Pál"}));
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(list->alternatingRowColors());
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchSealNumber"))->maxLength(), 7);
    }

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
        QTest::newRow("name descending, then seal number ascending")
            << QList<int>{1, 1, 0} << QStringList{"1000000", "2000000", "3000000"};
    }

    void columnClicks() {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, numbers);
        TfrmDoctorSealList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const int column : clicks)
            ClickHeader(List(window), column);
        QCOMPARE(Numbers(window), numbers);
    }

    void search_data() {
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QStringList>("numbers");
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
        TypeText(window.findChild<QLineEdit*>(QStringLiteral("edSearchSealNumber")), numberText);
        TypeText(window.findChild<QLineEdit*>(QStringLiteral("edSearchName")), nameText);
        QTest::mouseClick(Button(window, "bbSearch"), Qt::LeftButton);
        QCOMPARE(Numbers(window), numbers);
    }

    void buttonsFollowRightsAndSelection_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("canChange");
        QTest::newRow("doctor seal administration") << int(RightDoctorSealAdmin) << true;
        QTest::newRow("patients only") << int(RightPatientAdmin) << false;
        QTest::newRow("no right") << 0 << false;
    }

    void buttonsFollowRightsAndSelection() {
        QFETCH(int, rights);
        QFETCH(bool, canChange);
        LoginWithRights(rights);
        TfrmDoctorSealList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(Button(window, "bbNew")->isEnabled(), canChange);
        QVERIFY(!Button(window, "bbModify")->isEnabled());
        QVERIFY(!Button(window, "bbDelete")->isEnabled());

        SelectRow(List(window), 2);
        QCOMPARE(Button(window, "bbModify")->isEnabled(), canChange);
        QCOMPARE(Button(window, "bbDelete")->isEnabled(), canChange);
        const QList<QAction*> menu = window.findChild<QMenu*>(QStringLiteral("pmMain"))->actions();
        QCOMPARE(menu.size(), 3);

        TModalHandler<TfrmDoctorSealData> handler([](TfrmDoctorSealData* dialog) { dialog->reject(); });
        DoubleClickRow(List(window), 2);
        QTest::qWait(50);
        QCOMPARE(handler.Count(), canChange ? 1 : 0);
    }

    void doubleClickModifies() {
        TRecordingPrompter prompter;
        TfrmDoctorSealList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TModalHandler<TfrmDoctorSealData> handler([](TfrmDoctorSealData* dialog) {
            QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("edSealNumber"))->isEnabled());
            dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Dr. Kis Pál Péter"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        DoubleClickRow(List(window), 2);
        QCOMPARE(handler.Count(), 1);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(ColumnTexts(List(window), 1), (QStringList{"DR. ÁCS ÉVA", "dr. Nagy Ödön", "Dr. Kis Pál Péter"}));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }

    void deleteAsksFirst() {
        QFETCH(bool, yes);
        TRecordingPrompter prompter;
        prompter.AddAnswer(yes ? mbYes : mbNo);
        TfrmDoctorSealList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectRow(List(window), 0);
        QTest::mouseClick(Button(window, "bbDelete"), Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Biztosan törli az orvospecsét tételt?"));
        QCOMPARE(Numbers(window),
                 yes ? (QStringList{"1000000", "3000000"}) : (QStringList{"2000000", "1000000", "3000000"}));
        QVERIFY(TAppContext::DataAccess().IsSealNumberExists(QStringLiteral("2000000")));
    }

    void newSealOverDeletedOneFromTheList() {
        TRecordingPrompter prompter;
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.DeleteDoctorSeal(*dataAccess.GetDoctorSeal(QStringLiteral("1000000")));
        TfrmDoctorSealList window(nullptr);
        QCOMPARE(Numbers(window), (QStringList{"2000000", "3000000"}));
        TModalHandler<TfrmDoctorSealData> handler([](TfrmDoctorSealData* dialog) {
            TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edSealNumber")), QStringLiteral("1000000"));
            TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edName")), QStringLiteral("Dr. Visszatérő"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        QTest::mouseClick(Button(window, "bbNew"), Qt::LeftButton);
        QCOMPARE(handler.Count(), 1);
        QCOMPARE(Numbers(window), (QStringList{"2000000", "1000000", "3000000"}));
        QCOMPARE(ColumnTexts(List(window), 1).at(1), QStringLiteral("Dr. Visszatérő"));
    }

    void showDoctorSealList() {
        TModalHandler<TfrmDoctorSealList> handler(
            [](TfrmDoctorSealList* window) { QTest::mouseClick(Button(*window, "bbClose"), Qt::LeftButton); });
        QVERIFY(TfrmDoctorSealList::ShowDoctorSealList(nullptr));
        QCOMPARE(handler.Count(), 1);
    }
};

QTEST_MAIN(tst_TfrmDoctorSealList)
#include "tst_TfrmDoctorSealList.moc"
