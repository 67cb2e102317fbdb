#include "gui/stock/TQuantitySpinBox.h"

#include "core/stock/TStockPickRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

TQuantitySpinBox::TQuantitySpinBox(QWidget* parent) : QSpinBox(parent) {}

bool TQuantitySpinBox::Read(const QString& text, int* value) const {
    double number = 0.0;
    if (!TStockPickRules::ReadQuantity(text, &number) || number != std::trunc(number) || number < minimum() ||
        number > maximum())
        return false;
    if (value != nullptr)
        *value = static_cast<int>(number);
    return true;
}

bool TQuantitySpinBox::HasAcceptableText() const {
    return Read(lineEdit()->text(), nullptr);
}

QValidator::State TQuantitySpinBox::validate(QString& input, int&) const {
    // Never Invalid: a key the field cannot use is not swallowed, the dialog refuses the text instead.
    return Read(input, nullptr) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TQuantitySpinBox::fixup(QString&) const {}

int TQuantitySpinBox::valueFromText(const QString& text) const {
    int number = 0;
    return Read(text, &number) ? number : value();
}

QString TQuantitySpinBox::textFromValue(int number) const {
    return QString::number(number);
}

void TQuantitySpinBox::focusOutEvent(QFocusEvent* event) {
    if (HasAcceptableText()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
    emit editingFinished();
}

void TQuantitySpinBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !HasAcceptableText()) {
        // Left to the dialog (its OK button), which says what is wrong with the text.
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
