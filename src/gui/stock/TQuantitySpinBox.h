#pragma once

#include <QSpinBox>

// The up-down field of a whole quantity. Whatever the user types stays in the field as typed: the toolkit's
// spin box would drop the keys it cannot use (letters, a decimal comma) and read "2,5" as 25 through the group
// separator, so that a quantity of another magnitude than the typed one could be saved. Here only a text that
// reads as a whole number within the range becomes the value (TStockPickRules::ReadQuantity); any other text is
// kept, and HasAcceptableText tells the dialog to refuse it with a message.
class TQuantitySpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TQuantitySpinBox(QWidget* parent = nullptr);

    // Whether the text reads as a whole number within the range.
    bool HasAcceptableText() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    // Nothing is "fixed": the toolkit's fixup removes group separators, which turned "2,5" into "25".
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    // Leaving the field or pressing Enter would put the last value back over a text that is not one.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The whole number the text reads as, within the range; false when it is none.
    bool Read(const QString& text, int* value) const;
};
