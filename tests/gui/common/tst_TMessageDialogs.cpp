/*
 * Tests the message helpers ShowMessageBox, DisplayError and ExceptionMessage, and the THourglass
 * cursor guard. A TRecordingPrompter made in a test takes over as the prompter for as long as it
 * lives. It records each request (kind, parent, caption, icon, buttons and texts) and returns
 * queued answers, so no real window opens. TLogCapture collects the logged lines, and a
 * TTestDatabase with TAppContext supplies the translation table for the caption test.
 */
#include "TLogCapture.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

// Lets the QTest data columns and QFETCH carry these two types.
Q_DECLARE_METATYPE(TMessageButton)
Q_DECLARE_METATYPE(std::exception_ptr)

class tst_TMessageDialogs : public QObject {
    Q_OBJECT

private slots:
    void ShowMessageBox_kind_data();
    void ShowMessageBox_kind();
    void ShowMessageBox_translatedCaption_data();
    void ShowMessageBox_translatedCaption();
    void ShowMessageBox_answer_data();
    void ShowMessageBox_answer();
    void DisplayError_logsAndPrompts_data();
    void DisplayError_logsAndPrompts();
    void DisplayError_restoresCursor();
    void Hourglass_showsWaitCursorWhileAlive();
    void ExceptionMessage_byKind_data();
    void ExceptionMessage_byKind();
};

void tst_TMessageDialogs::ShowMessageBox_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");

    // Held as StandardButtons because QFETCH needs exactly the column's declared type, while
    // QMessageBox::Ok alone is a single StandardButton.
    const QMessageBox::StandardButtons ok = QMessageBox::Ok;
    QTest::newRow("warning") << int(mkWarning) << "Figyelmeztetés" << QMessageBox::Warning << ok;
    QTest::newRow("error") << int(mkError) << "Hiba" << QMessageBox::Critical << ok;
    QTest::newRow("information") << int(mkInformation) << "Információ" << QMessageBox::Information << ok;
    QTest::newRow("confirmation") << int(mkConfirmation) << "Megerősítés" << QMessageBox::Question
                                  << (QMessageBox::Yes | QMessageBox::No);
    // A kind outside the four known ones gets no caption, no icon and OK only; only the
    // confirmation has Yes and No.
    QTest::newRow("above the kinds") << 4 << "" << QMessageBox::NoIcon << ok;
    QTest::newRow("negative") << -1 << "" << QMessageBox::NoIcon << ok;
}

// No translation service is set up here, so the captions are the program's own texts.
void tst_TMessageDialogs::ShowMessageBox_kind() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    // Made before the call so that it is the prompter the call goes through.
    TRecordingPrompter prompter;
    QWidget parent;
    // Markup and line breaks must reach the box as they are.
    const QString text = QStringLiteral("<b>Első</b> sor\r\nmásodik sor ");

    ShowMessageBox(&parent, kind, text);

    // Exactly one prompt. The parent must be the widget passed in, unchanged.
    QCOMPARE(prompter.Count(), 1);
    const TPromptRecord record = prompter.Last();
    QCOMPARE(record.PromptKind, TPromptRecord::MessageBox);
    QCOMPARE(record.Parent, &parent);
    QCOMPARE(record.Caption, caption);
    QCOMPARE(record.Icon, icon);
    QCOMPARE(record.Buttons, buttons);
    QCOMPARE(record.Text, text);
}

void tst_TMessageDialogs::ShowMessageBox_translatedCaption_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");

    QTest::newRow("warning") << int(mkWarning) << "Warning";
    QTest::newRow("error") << int(mkError) << "Error";
    QTest::newRow("information") << int(mkInformation) << "Information";
    QTest::newRow("confirmation") << int(mkConfirmation) << "Confirmation";
    QTest::newRow("other kind") << 7 << "";
}

// The caption goes through the translation table; the text does not, even when the table has it.
void tst_TMessageDialogs::ShowMessageBox_translatedCaption() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    // Sets up a test database, reached afterwards through TAppContext::DataAccess.
    TTestDatabase database(true);
    TDataAccess& dataAccess = TAppContext::DataAccess();
    const QList<QPair<QString, QString>> translations = {{"Figyelmeztetés", "Warning"},
                                                         {"Hiba", "Error"},
                                                         {"Információ", "Information"},
                                                         {"Megerősítés", "Confirmation"},
                                                         {"Mentsem?", "Shall I save?"}};
    // Each source text is stored under component MSG and language HUN. Its translation is then
    // written by a direct update matched on ComponentText, since AddClientMessage takes only the
    // source text.
    for (const auto& [text, translated] : translations) {
        dataAccess.AddClientMessage(QStringLiteral("MSG"), QStringLiteral("HUN"), text);
        QSqlQuery query = dataAccess.Prepare(QStringLiteral(
            "update ClientMessage set TranslatedText = :TranslatedText where ComponentText = :ComponentText"));
        query.bindValue(QStringLiteral(":TranslatedText"), translated);
        query.bindValue(QStringLiteral(":ComponentText"), text);
        TDataAccess::Execute(query);
    }
    // The translation service reads that table for HUN; ShowMessageBox reaches it through
    // TAppContext.
    TAppContext::SetClientMessage(
        std::make_unique<TClientMessage>(dataAccess, QStringLiteral("HUN"), [] { return false; }));
    TRecordingPrompter prompter;

    // Mentsem? has its own translation, yet the check that follows expects the text unchanged.
    ShowMessageBox(nullptr, kind, QStringLiteral("Mentsem?"));

    QCOMPARE(prompter.Last().Caption, caption);
    QCOMPARE(prompter.Last().Text, QStringLiteral("Mentsem?"));
}

// The queued answers are what the recorded box returns. An empty queue stands for a box closed
// without a button, which counts as mbNo for a confirmation. A warning has only OK, so it gives
// mbOK even with mbYes queued.
void tst_TMessageDialogs::ShowMessageBox_answer_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<TMessageButton>>("answers");
    QTest::addColumn<TMessageButton>("expected");

    QTest::newRow("confirmation, yes") << int(mkConfirmation) << QList<TMessageButton>{mbYes} << mbYes;
    QTest::newRow("confirmation, no") << int(mkConfirmation) << QList<TMessageButton>{mbNo} << mbNo;
    QTest::newRow("confirmation, closed") << int(mkConfirmation) << QList<TMessageButton>{} << mbNo;
    QTest::newRow("warning") << int(mkWarning) << QList<TMessageButton>{mbYes} << mbOK;
}

void tst_TMessageDialogs::ShowMessageBox_answer() {
    QFETCH(int, kind);
    QFETCH(QList<TMessageButton>, answers);
    QFETCH(TMessageButton, expected);
    TRecordingPrompter prompter;
    for (TMessageButton answer : answers)
        prompter.AddAnswer(answer);

    QCOMPARE(ShowMessageBox(nullptr, kind, QStringLiteral("Biztosan?")), expected);
}

// Worked log lines: class, colon, short text, then the long text in brackets, so an empty long
// text gives "()" and no owner gives a line that starts with ": ". Only a widget owner becomes the
// dialog's parent; a QTimer is a QObject but no widget.
void tst_TMessageDialogs::DisplayError_logsAndPrompts_data() {
    QTest::addColumn<QString>("ownerClass");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ownerIsParent");

    QTest::newRow("widget owner") << "QPushButton"
                                  << "A mentés nem sikerült!"
                                  << "Nincs kapcsolat."
                                  << "QPushButton: A mentés nem sikerült!(Nincs kapcsolat.)" << true;
    QTest::newRow("other owner") << "QTimer"
                                 << "Hiba"
                                 << ""
                                 << "QTimer: Hiba()" << false;
    QTest::newRow("no owner") << ""
                              << "Rövid"
                              << "Hosszú\nleírás"
                              << ": Rövid(Hosszú\nleírás)" << false;
}

void tst_TMessageDialogs::DisplayError_logsAndPrompts() {
    QFETCH(QString, ownerClass);
    QFETCH(QString, shortText);
    QFETCH(QString, longText);
    QFETCH(QString, line);
    QFETCH(bool, ownerIsParent);
    QPushButton button;
    QTimer timer;
    // Any other class name stands for having no owner at all.
    QObject* owner = ownerClass == QLatin1String("QPushButton") ? static_cast<QObject*>(&button)
                     : ownerClass == QLatin1String("QTimer")    ? static_cast<QObject*>(&timer)
                                                                : nullptr;
    TLogCapture log;
    TRecordingPrompter prompter;

    DisplayError(owner, shortText, longText);

    // Exactly one line at ERROR level, in the format of the data row.
    QCOMPARE(log.Messages(QStringLiteral("ERROR")), QStringList{line});
    QCOMPARE(prompter.Count(), 1);
    const TPromptRecord record = prompter.Last();
    QCOMPARE(record.PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(record.ShortDescription, shortText);
    QCOMPARE(record.LongDescription, longText);
    QCOMPARE(record.Parent, ownerIsParent ? static_cast<QWidget*>(&button) : nullptr);
}

// Three override cursors are stacked here: two hourglasses and a busy cursor. None is left once
// DisplayError returns, so it clears the whole stack and not only the top.
void tst_TMessageDialogs::DisplayError_restoresCursor() {
    TRecordingPrompter prompter;
    THourglass outer;
    {
        THourglass inner;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        DisplayError(nullptr, QStringLiteral("Hiba"), QString());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    // The hourglasses that end after the dialog find nothing left to restore.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The wait cursor lasts only as long as the hourglass does.
void tst_TMessageDialogs::Hourglass_showsWaitCursorWhileAlive() {
    {
        THourglass hourglass;
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The program's own error gives its text, a standard exception its what() text, and an empty
// exception_ptr an empty string.
void tst_TMessageDialogs::ExceptionMessage_byKind_data() {
    QTest::addColumn<std::exception_ptr>("exception");
    QTest::addColumn<QString>("message");

    QTest::newRow("program's own") << std::make_exception_ptr(
                                          EDatabaseError(QStringLiteral("Az adatbázis nem érhető el!")))
                                   << "Az adatbázis nem érhető el!";
    QTest::newRow("standard") << std::make_exception_ptr(std::runtime_error("disk full")) << "disk full";
    QTest::newRow("none") << std::exception_ptr() << "";
}

void tst_TMessageDialogs::ExceptionMessage_byKind() {
    QFETCH(std::exception_ptr, exception);
    QFETCH(QString, message);
    QCOMPARE(ExceptionMessage(exception), message);
}

QTEST_MAIN(tst_TMessageDialogs)
#include "tst_TMessageDialogs.moc"
