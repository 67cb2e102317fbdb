#include "TMasterDataTestHelpers.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDataAccess.h"
#include "gui/masterdata/TfrmPatientData.h"
#include "gui/masterdata/TfrmPatientList.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace MasterDataTest;

// The patient list window, driven as the user drives it.
class tst_TfrmPatientList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestDatabase> m_db;

    // Stored in this order, which is the order of the list until a column is clicked.
    void Fill() {
        TDataAccess& dataAccess = TAppContext::DataAccess();
        dataAccess.PutPatient(TPatient(QStringLiteral("222222220"), QStringLiteral("348"), QStringLiteral("01"),
                                       QString(), QStringLiteral("Béla"), 0, TDateTime::FromYmd(1980, 1, 2)));
        dataAccess.PutPatient(TPatient(QStringLiteral("X1"), QStringLiteral("276"), QStringLiteral("02"), QString(),
                                       QStringLiteral("ádám"), 0, TDateTime::FromYmd(1950, 6, 7)));
        dataAccess.PutPatient(TPatient(QStringLiteral("111111110"), QStringLiteral("040"), QStringLiteral("01"),
                                       QString(), QStringLiteral("anna"), 1, TDateTime::FromYmd(2001, 3, 4)));
        dataAccess.PutPatient(TPatient(QStringLiteral("333"), QStringLiteral("348"), QStringLiteral("09"), QString(),
                                       QStringLiteral("KISS ÉVA"), 1, TDateTime()));
    }

    static QTableView* List(QWidget& window) { return window.findChild<QTableView*>(QStringLiteral("lvMain")); }
    static QPushButton* Button(QWidget& window, const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }
    static QStringList Names(QWidget& window) { return ColumnTexts(List(window), 0); }

private slots:
    void init() {
        TAppContext::SetClock(std::make_unique<TFixedClock>(TDateTime::FromYmd(2024, 5, 6)));
        m_db = std::make_unique<TTestDatabase>(true);
        LoginWithRights(AllRights);
        Fill();
    }
    void cleanup() {
        m_db.reset();
        TAppContext::Reset();
    }

    void showsTheRows() {
        TfrmPatientList window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Páciensek listája"));
        QVERIFY(window.minimumSize().width() >= 750 && window.minimumSize().height() >= 543);
        QTableView* list = List(window);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Név"));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Azonosító típus"));
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Azonosító"));
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Születési dátum"));
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA"}));
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"TAJ szám", "Útlevél", "TAJ szám", "Egyéb"}));
        // Hungarians in groups of three; a foreigner's number as stored, TAJ or not.
        QCOMPARE(ColumnTexts(list, 2), (QStringList{"222-222-220", "X1", "111111110", "333"}));
        QCOMPARE(ColumnTexts(list, 3), (QStringList{"1980.01.02", "1950.06.07", "2001.03.04", ""}));
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(list->alternatingRowColors());
        QCOMPARE(list->palette().color(QPalette::AlternateBase), list->palette().color(QPalette::ToolTipBase));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchIdNumber"))->maxLength(), 11);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edSearchName"))->maxLength(), 50);
    }

    void columnClicks() {
        TfrmPatientList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* list = List(window);

        ClickHeader(list, 0);
        QCOMPARE(Names(window), (QStringList{"anna", "Béla", "KISS ÉVA", "ádám"}));
        ClickHeader(list, 0);
        QCOMPARE(Names(window), (QStringList{"ádám", "KISS ÉVA", "Béla", "anna"}));
        // Another column starts ascending, whatever the direction of the last one.
        ClickHeader(list, 3);
        QCOMPARE(Names(window), (QStringList{"KISS ÉVA", "ádám", "Béla", "anna"}));
        ClickHeader(list, 3);
        QCOMPARE(Names(window), (QStringList{"anna", "Béla", "ádám", "KISS ÉVA"}));
        ClickHeader(list, 2);
        QCOMPARE(ColumnTexts(list, 2), (QStringList{"111111110", "222-222-220", "333", "X1"}));
        ClickHeader(list, 1);
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"Egyéb", "TAJ szám", "TAJ szám", "Útlevél"}));

        // A search reloads in the store's order; the next click on the same column turns the direction.
        QTest::mouseClick(Button(window, "bbSearch"), Qt::LeftButton);
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA"}));
        ClickHeader(list, 1);
        QCOMPARE(ColumnTexts(list, 1), (QStringList{"Útlevél", "TAJ szám", "TAJ szám", "Egyéb"}));
    }

    void search_data() {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("accented lower case finds upper case") << ""
                                                              << "éva" << QStringList{"KISS ÉVA"};
        QTest::newRow("part of the number") << "111"
                                            << "" << QStringList{"anna"};
        QTest::newRow("number and name") << "2"
                                         << "b" << QStringList{"Béla"};
        QTest::newRow("nothing matches") << "%"
                                         << "" << QStringList();
    }

    void search() {
        QFETCH(QString, idText);
        QFETCH(QString, nameText);
        QFETCH(QStringList, names);
        TfrmPatientList window(nullptr);
        TypeText(window.findChild<QLineEdit*>(QStringLiteral("edSearchIdNumber")), idText);
        TypeText(window.findChild<QLineEdit*>(QStringLiteral("edSearchName")), nameText);
        QTest::mouseClick(Button(window, "bbSearch"), Qt::LeftButton);
        QCOMPARE(Names(window), names);
    }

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
        LoginWithRights(rights);
        TfrmPatientList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(Button(window, "bbNew")->isEnabled(), canChange);
        QVERIFY(!Button(window, "bbModify")->isEnabled());
        QVERIFY(!Button(window, "bbDelete")->isEnabled());
        QVERIFY(Button(window, "bbClose")->isEnabled());

        SelectRow(List(window), 1);
        QCOMPARE(Button(window, "bbNew")->isEnabled(), canChange);
        QCOMPARE(Button(window, "bbModify")->isEnabled(), canChange);
        QCOMPARE(Button(window, "bbDelete")->isEnabled(), canChange);
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("aiModify"))->isEnabled(), canChange);

        // The context menu offers the same three actions.
        const QList<QAction*> menu = window.findChild<QMenu*>(QStringLiteral("pmMain"))->actions();
        QCOMPARE(menu.size(), 3);
        QCOMPARE(menu.at(0)->objectName(), QStringLiteral("aiNew"));
        QCOMPARE(menu.at(1)->objectName(), QStringLiteral("aiModify"));
        QCOMPARE(menu.at(2)->objectName(), QStringLiteral("aiDelete"));

        // Without the right a double click opens nothing.
        TModalHandler<TfrmPatientData> handler([](TfrmPatientData* dialog) { dialog->reject(); });
        DoubleClickRow(List(window), 1);
        QTest::qWait(50);
        QCOMPARE(handler.Count(), canChange ? 1 : 0);
    }

    void doubleClickModifies() {
        TRecordingPrompter prompter;
        TfrmPatientList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickHeader(List(window), 0);
        QString shownId;
        TModalHandler<TfrmPatientData> handler([&shownId](TfrmPatientData* dialog) {
            auto* edId = dialog->findChild<QLineEdit*>(QStringLiteral("edId"));
            shownId = edId->text();
            QVERIFY(!edId->isEnabled());
            dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Anna Mária"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        DoubleClickRow(List(window), 0);
        QCOMPARE(handler.Count(), 1);
        // The identity type is TAJ, so the dialog shows the number through the mask.
        QCOMPARE(shownId, QStringLiteral("111-111-110"));
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // Reloaded in the store's order with the new name.
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "Anna Mária", "KISS ÉVA"}));
        QCOMPARE(TAppContext::DataAccess().GetPatient(QStringLiteral("111111110"))->Name, QStringLiteral("Anna Mária"));
    }

    void newPatient() {
        TRecordingPrompter prompter;
        TfrmPatientList window(nullptr);
        TModalHandler<TfrmPatientData> handler([](TfrmPatientData* dialog) {
            TypeText(dialog->findChild<QLineEdit*>(QStringLiteral("edName")), QStringLiteral("Új Páciens"));
            auto* edId = dialog->findChild<QLineEdit*>(QStringLiteral("edId"));
            edId->setFocus();
            edId->home(false);
            QTest::keyClicks(edId, QStringLiteral("123456788"));
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("rbMale")), Qt::LeftButton);
            dialog->findChild<QDateEdit*>(QStringLiteral("dtBirthDate"))->setDate(QDate(1990, 1, 1));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        QTest::mouseClick(Button(window, "bbNew"), Qt::LeftButton);
        QCOMPARE(handler.Count(), 1);
        QCOMPARE(Names(window), (QStringList{"Béla", "ádám", "anna", "KISS ÉVA", "Új Páciens"}));
        QCOMPARE(ColumnTexts(List(window), 2).last(), QStringLiteral("123-456-788"));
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
        TfrmPatientList window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectRow(List(window), 1);
        QTest::mouseClick(Button(window, "bbDelete"), Qt::LeftButton);

        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Biztosan törli a páciens tételt?"));
        const QStringList remaining =
            yes ? QStringList{"Béla", "anna", "KISS ÉVA"} : QStringList{"Béla", "ádám", "anna", "KISS ÉVA"};
        QCOMPARE(Names(window), remaining);
        // Deleted softly: still there for its key.
        QVERIFY(TAppContext::DataAccess().IsPatientIdExists(QStringLiteral("X1")));
        QCOMPARE(TAppContext::DataAccess().GetPatientListFiltered(QString(), QString())->Count(), yes ? 3 : 4);
    }

    void showPatientList_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("Bezár") << true;
        QTest::newRow("window closed otherwise") << false;
    }

    void showPatientList() {
        QFETCH(bool, close);
        TModalHandler<TfrmPatientList> handler([close](TfrmPatientList* window) {
            if (close)
                QTest::mouseClick(Button(*window, "bbClose"), Qt::LeftButton);
            else
                window->reject();
        });
        QCOMPARE(TfrmPatientList::ShowPatientList(nullptr), close);
        QCOMPARE(handler.Count(), 1);
    }
};

QTEST_MAIN(tst_TfrmPatientList)
#include "tst_TfrmPatientList.moc"
