/*
 * Checks the error dialog built from a short and a long description. The tests cover where the two
 * texts land, the dialog's fixed look, that OK closes it as accepted, and that its shown size and
 * place do not change with the texts or the owner. Each test builds its own dialog on the stack
 * with no parent, except the owner row. Only the click and placement tests show the dialog and
 * wait until it is exposed, because mouse clicks and frame geometry need a window that is on the
 * screen.
 */
#include "gui/common/TfrmDisplayError.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class tst_TfrmDisplayError : public QObject {
    Q_OBJECT

private slots:
    void Create_showsTexts();
    void Create_layout();
    void OK_closesWithAccept();
    void Show_fixedSizeCentredOnScreen_data();
    void Show_fixedSizeCentredOnScreen();
};

void tst_TfrmDisplayError::Create_showsTexts() {
    // The long text holds line breaks, angle brackets and accented letters, and the comparison
    // below is exact, so the memo must keep every character including the trailing newline.
    const QString longText = QStringLiteral("Exception EDatabaseError in module Kalvo.\nA <tábla> zárolt.\n");
    TfrmDisplayError dialog(nullptr, QStringLiteral("A mentés nem sikerült!"), longText);

    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblShortDescription"));
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memLongDescription"));
    QVERIFY(label != nullptr);
    QVERIFY(memo != nullptr);
    QCOMPARE(label->text(), QStringLiteral("A mentés nem sikerült!"));
    QCOMPARE(memo->toPlainText(), longText);
}

void tst_TfrmDisplayError::Create_layout() {
    TfrmDisplayError dialog(nullptr, QStringLiteral("Rövid"), QStringLiteral("Hosszú"));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Hiba"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblShortDescription"));
    QVERIFY(label->font().bold());
    QVERIFY(label->wordWrap());
    // With plain text format, input that looks like markup, such as "<tábla>", is shown literally
    // instead of being rendered.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(dialog.findChild<QPlainTextEdit*>(QStringLiteral("memLongDescription"))->isReadOnly());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("bbOK"))->text(), QStringLiteral("OK"));
    // Exactly one push button among all the children, so OK is the only button the dialog offers.
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("imgError"))->pixmap().isNull());
}

void tst_TfrmDisplayError::OK_closesWithAccept() {
    TfrmDisplayError dialog(nullptr, QStringLiteral("Rövid"), QStringLiteral("Hosszú"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_TfrmDisplayError::Show_fixedSizeCentredOnScreen_data() {
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<bool>("withOwner");

    // 40 x's plus " hosszú leírás" (14 characters) make 54 characters; repeated 8 times that is
    // 432 characters, which is too long for one line of the label.
    const QString longShort = QString(40, QLatin1Char('x')).append(QStringLiteral(" hosszú leírás")).repeated(8);
    QTest::newRow("short texts") << "Hiba"
                                 << "" << false;
    // 200 copies of "sor\n" give 200 lines, more than the memo can show at once.
    QTest::newRow("long texts") << longShort << QStringLiteral("sor\n").repeated(200) << false;
    QTest::newRow("owner in a corner") << "Hiba"
                                       << "" << true;
}

// The size does not follow the texts: long ones wrap and scroll. The place does not follow the owner.
void tst_TfrmDisplayError::Show_fixedSizeCentredOnScreen() {
    QFETCH(QString, shortText);
    QFETCH(QString, longText);
    QFETCH(bool, withOwner);
    QWidget owner;
    // The owner sits in the top-left corner at 200x100, so a dialog centred on the owner would
    // land far from the screen's centre.
    owner.setGeometry(0, 0, 200, 100);
    if (withOwner) {
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }
    TfrmDisplayError dialog(withOwner ? &owner : nullptr, shortText, longText);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.size(), QSize(520, 320));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // Uses the available geometry of the screen the dialog is on, with task bars left out; a
    // tolerance of 1 allows for integer halving of odd sizes.
    const QPoint offset = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(tst_TfrmDisplayError)
#include "tst_TfrmDisplayError.moc"
