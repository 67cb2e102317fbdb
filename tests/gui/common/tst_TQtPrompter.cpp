/*
 * Tests TQtPrompter, the prompter that opens real Qt windows, and the Prompter() accessor that
 * returns whichever prompter is current. The message box and the error dialog are modal and block
 * inside the call. Each test therefore arranges WhenModal before it calls: the action reads what
 * is shown, presses a button or Escape, and the call then returns the answer it mapped. The values
 * captured in the lambdas are checked after the call.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "gui/common/THungarianLanguage.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TQtPrompter.h"
#include "gui/common/TfrmDisplayError.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(TMessageButton)

namespace {
// Runs the action on the modal window as soon as its event loop is running. A window the action leaves
// open (because a check failed) is closed, so that a failing test cannot hang.
void WhenModal(const std::function<void(QWidget*)>& action) {
    // A zero-delay timer fires on the first pass of an event loop, which is the modal window's own
    // loop, since the prompter call blocks there. The QPointer turns null if the action's click
    // destroys the window, so the check after the action never touches a deleted widget. With no
    // modal window active, nothing is done.
    QTimer::singleShot(0, [action] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        action(modal);
        if (modal != nullptr && modal->isVisible())
            modal->close();
    });
}
} // namespace

class tst_TQtPrompter : public QObject {
    Q_OBJECT

private slots:
    void Prompter_defaultAndReplaced();
    void MessageBox_answer_data();
    void MessageBox_answer();
    void MessageBox_showsPlainText();
    void ErrorDialog_showsBothTexts();
    // Last: it makes the rest of the run Hungarian.
    void HungarianLanguage_qtSpeaksHungarian();
};

// The default is a TQtPrompter. Each TRecordingPrompter replaces it while alive, and a nested one
// hands back the one before it when destroyed, like a stack.
void tst_TQtPrompter::Prompter_defaultAndReplaced() {
    QVERIFY(dynamic_cast<TQtPrompter*>(&Prompter()) != nullptr);
    {
        TRecordingPrompter recording;
        QCOMPARE(&Prompter(), static_cast<IPrompter*>(&recording));
        {
            TRecordingPrompter inner;
            QCOMPARE(&Prompter(), static_cast<IPrompter*>(&inner));
        }
        QCOMPARE(&Prompter(), static_cast<IPrompter*>(&recording));
    }
    QVERIFY(dynamic_cast<TQtPrompter*>(&Prompter()) != nullptr);
}

// Escape on a Yes/No box counts as No, and on an OK-only box as OK.
void tst_TQtPrompter::MessageBox_answer_data() {
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 for the Escape key
    QTest::addColumn<TMessageButton>("expected");

    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("yes") << yesNo << int(QMessageBox::Yes) << mbYes;
    QTest::newRow("no") << yesNo << int(QMessageBox::No) << mbNo;
    QTest::newRow("yes/no escaped") << yesNo << 0 << mbNo;
    QTest::newRow("ok") << QMessageBox::StandardButtons(QMessageBox::Ok) << int(QMessageBox::Ok) << mbOK;
    QTest::newRow("ok escaped") << QMessageBox::StandardButtons(QMessageBox::Ok) << 0 << mbOK;
}

void tst_TQtPrompter::MessageBox_answer() {
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(int, press);
    QFETCH(TMessageButton, expected);
    QString caption;
    // Arranged before the blocking call below, which is what gives the timer a modal window to
    // find.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        caption = box->windowTitle();
        if (press == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });

    TQtPrompter prompter;
    // The caption is passed as its own argument and read back from the window title.
    QCOMPARE(prompter.MessageBox(nullptr, QMessageBox::Question, QStringLiteral("Megerősítés"),
                                 QStringLiteral("Biztosan?"), buttons),
             expected);
    QCOMPARE(caption, QStringLiteral("Megerősítés"));
}

void tst_TQtPrompter::MessageBox_showsPlainText() {
    // If it were read as rich text, the markup would disappear and the shown text would differ.
    const QString text = QStringLiteral("<b>nem</b> félkövér");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });

    TQtPrompter().MessageBox(nullptr, QMessageBox::Information, QString(), text, QMessageBox::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
}

void tst_TQtPrompter::ErrorDialog_showsBothTexts() {
    QString shortShown;
    QString longShown;
    bool closed = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmDisplayError*>(modal);
        QVERIFY(dialog != nullptr);
        // The parts are found by their object names, so renaming them in the dialog breaks this
        // test.
        shortShown = dialog->findChild<QLabel*>(QStringLiteral("lblShortDescription"))->text();
        longShown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("memLongDescription"))->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        // Read inside the action, right after the click, before the call returns.
        closed = !dialog->isVisible();
    });

    TQtPrompter().ErrorDialog(nullptr, QStringLiteral("A mentés nem sikerült!"), QStringLiteral("Zárolt rekord."));
    QCOMPARE(shortShown, QStringLiteral("A mentés nem sikerült!"));
    QCOMPARE(longShown, QStringLiteral("Zárolt rekord."));
    QVERIFY(closed);
}

// Qt's own texts (the standard buttons) and the locale (month names of the calendar) are Hungarian once the
// language is installed, as the program does at its start.
void tst_TQtPrompter::HungarianLanguage_qtSpeaksHungarian() {
    // Install must report success; the locale checks that follow depend on it.
    QVERIFY(THungarianLanguage::Install(*qApp));
    QCOMPARE(QLocale().name(), QStringLiteral("hu_HU"));
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 3, 15));
    // Month 3 of the Hungarian locale, as a standalone name.
    QCOMPARE(calendar.locale().standaloneMonthName(3), QStringLiteral("március"));
    QStringList buttons;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        SaveScreenshot(box, QStringLiteral("HungarianMessageBox"));
        buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });

    QCOMPARE(TQtPrompter().MessageBox(nullptr, QMessageBox::Question, QStringLiteral("Megerősítés"),
                                      QStringLiteral("Biztosan?"), QMessageBox::Yes | QMessageBox::No),
             mbNo);
    // Qt's translated standard buttons keep the ampersand that marks their keyboard shortcut.
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Igen"), QStringLiteral("&Nem")}));
}

QTEST_MAIN(tst_TQtPrompter)
#include "tst_TQtPrompter.moc"
