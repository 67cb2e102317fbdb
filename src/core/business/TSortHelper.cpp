#include "core/business/TSortHelper.h"

#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace {
QByteArray ToWindows1250(const QString& text) {
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The Windows-1250 byte of every character of the basic plane (surrogates aside), as the encoder gives it, or
// none for the characters it leaves out (the invisible ones: zero-width spaces, direction marks, ...). Made once:
// encoding both texts anew for every comparison made sorting a long list take minutes.
class TWindows1250Table {
public:
    static constexpr int16_t Dropped = -1;

    TWindows1250Table() {
        QStringEncoder encoder("windows-1250");
        m_valid = encoder.isValid();
        for (char32_t c = 0; c < 0x10000 && m_valid; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char16_t character = static_cast<char16_t>(c);
            const QByteArray bytes = encoder.encode(QStringView(&character, 1));
            if (bytes.size() > 1)
                m_valid = false;
            else
                m_bytes[c] = bytes.isEmpty() ? Dropped : static_cast<int16_t>(static_cast<unsigned char>(bytes[0]));
        }
    }
    // False when a character did not give at most one byte; the comparison then encodes whole texts.
    bool IsValid() const { return m_valid; }
    // The byte of the character, or Dropped.
    int16_t Byte(QChar c) const { return m_bytes[c.unicode()]; }

private:
    std::array<int16_t, 0x10000> m_bytes{};
    bool m_valid = false;
};

const TWindows1250Table& Windows1250() {
    static const TWindows1250Table table;
    return table;
}

bool HasSurrogates(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// The comparison over the encoded texts, for what the table does not cover.
int CompareEncoded(const QString& a, const QString& b) {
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
    const TWindows1250Table& table = Windows1250();
    // Characters outside the basic plane are rare enough to take the long way.
    if (!table.IsValid() || HasSurrogates(a) || HasSurrogates(b))
        return CompareEncoded(a, b);
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && table.Byte(a.at(i)) == TWindows1250Table::Dropped)
            ++i;
        while (j < b.size() && table.Byte(b.at(j)) == TWindows1250Table::Dropped)
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() ? (j == b.size() ? 0 : -1) : 1;
        const int diff = FoldAsciiCase(static_cast<unsigned char>(table.Byte(a.at(i)))) -
                         FoldAsciiCase(static_cast<unsigned char>(table.Byte(b.at(j))));
        if (diff != 0)
            return diff;
        ++i;
        ++j;
    }
}

QByteArray TSortHelper::SortKey(const QString& text) {
    const TWindows1250Table& table = Windows1250();
    QByteArray key;
    if (!table.IsValid() || HasSurrogates(text)) {
        key = ToWindows1250(text);
        for (char& c : key)
            c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
        return key;
    }
    key.reserve(text.size());
    for (const QChar c : text) {
        const int16_t byte = table.Byte(c);
        if (byte != TWindows1250Table::Dropped)
            key.append(static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(byte))));
    }
    return key;
}

int TSortHelper::CompareText(const QString& a, const QString& b, bool descending) {
    return descending ? CompareText(b, a) : CompareText(a, b);
}

QByteArray TSortHelper::NameSortKey(const QString& name) {
    const QByteArray plain = SortKey(name);
    const auto isDigit = [&plain](qsizetype i) { return plain.at(i) >= '0' && plain.at(i) <= '9'; };
    QByteArray key;
    key.reserve(plain.size() + 8);
    for (qsizetype i = 0; i < plain.size();) {
        if (!isDigit(i)) {
            key.append(plain.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < plain.size() && isDigit(end))
            ++end;
        qsizetype first = i;
        while (first < end - 1 && plain.at(first) == '0')
            ++first;
        // A digit is still a digit against any other character ('0' keeps its place among the bytes); two
        // numbers compare by their count of digits first, then digit by digit.
        key.append('0');
        key.append(static_cast<char>(std::min<qsizetype>(end - first, 255)));
        key.append(plain.mid(first, end - first));
        i = end;
    }
    return key;
}

int TSortHelper::CompareName(const QString& a, const QString& b) {
    return NameSortKey(a).compare(NameSortKey(b));
}
