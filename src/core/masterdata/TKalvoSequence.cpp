#include "core/masterdata/TKalvoSequence.h"

#include "core/masterdata/TKalvoSettings.h"

namespace {
// A text in exactly `width` characters: a longer one cut, a shorter one padded with blanks on the left.
QString FixedWidth(const QString& text, int width) {
    return text.left(width).rightJustified(width, QLatin1Char(' '));
}

// At least four digits with leading zeros; a negative number keeps its sign in front of them.
QString FourDigits(int32_t value) {
    const QString digits =
        QString::number(value < 0 ? -static_cast<int64_t>(value) : value).rightJustified(4, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}
} // namespace

TKalvoSequence::TKalvoSequence(QString sequenceKey, int32_t currentValue, QString subKey)
    : SequenceKey(std::move(sequenceKey)), CurrentValue(currentValue), SubKey(std::move(subKey)) {}

QString TKalvoSequence::ToString() const {
    return ClassName() + QStringLiteral("('") + SequenceKey + QStringLiteral("', '") + SubKey + QStringLiteral("', ") +
           QString::number(CurrentValue) + QLatin1Char(')');
}

QString TKalvoSequence::GetNumberText(const TKalvoSettings& settings) const {
    return SequenceKey + QLatin1Char('-') + FourDigits(CurrentValue % 10000) + QLatin1Char('/') +
           FixedWidth(SubKey.mid(2), 2) + QLatin1Char('/') + FixedWidth(settings.CountryCode, 2) +
           FixedWidth(settings.PartnerCode, 4) + FixedWidth(settings.DealerCode, 4);
}
