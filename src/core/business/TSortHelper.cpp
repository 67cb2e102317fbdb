#include "core/business/TSortHelper.h"

#include <QStringEncoder>

namespace {
QByteArray ToWindows1250(const QString& text) {
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
} // namespace

TSortProperty TSortHelper::MakeSortProperty(const QString& propertyName, bool descending) {
    return TSortProperty{propertyName, descending};
}

void TSortHelper::SetSortProperty(TSortProperty& sortProperty, const QString& propertyName, bool descending) {
    sortProperty.PropertyName = propertyName;
    sortProperty.Descending = descending;
}

void TSortHelper::SetSortProperty(TSortProperty& sortProperty, const QString& propertyName) {
    SetSortProperty(sortProperty, propertyName, false);
}

void TSortHelper::ToggleDirection(TSortProperty& sortProperty) {
    sortProperty.Descending = !sortProperty.Descending;
}

void TSortHelper::ChangeSortProperty(TSortProperty& sortProperty, const QString& propertyName) {
    if (sortProperty.PropertyName != propertyName)
        SetSortProperty(sortProperty, propertyName);
    else
        ToggleDirection(sortProperty);
}

int TSortHelper::CompareText(const QString& a, const QString& b) {
    const QByteArray left = ToWindows1250(a);
    const QByteArray right = ToWindows1250(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int diff =
            FoldAsciiCase(static_cast<unsigned char>(left[i])) - FoldAsciiCase(static_cast<unsigned char>(right[i]));
        if (diff != 0)
            return diff;
    }
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

int TSortHelper::CompareText(const QString& a, const QString& b, bool descending) {
    return descending ? CompareText(b, a) : CompareText(a, b);
}
