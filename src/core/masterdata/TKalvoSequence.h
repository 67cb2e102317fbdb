#pragma once

#include "core/business/TBaseBusinessItem.h"

#include <QString>
#include <cstdint>

class TKalvoSettings;

// One value taken from a counter of the Sequence table: a document number or a batch number. Taking a value
// does not store it; it becomes the counter's value only when committed.
class TKalvoSequence : public TBaseBusinessItem {
public:
    TKalvoSequence() = default;
    TKalvoSequence(QString sequenceKey, int32_t currentValue, QString subKey);
    TKalvoSequence(const TKalvoSequence&) = default;
    TKalvoSequence& operator=(const TKalvoSequence&) = default;

    QString ToString() const override;
    // The document number "K-NNNN/YY/CCPPPPDDDD": key, value modulo 10000 in four digits, the last two digits
    // of the year, then the county, partner and dealer codes of the institution cut or blank-padded on the left
    // to 2, 4 and 4 characters.
    QString GetNumberText(const TKalvoSettings& settings) const;
    // True for the empty sequence handed out for operations that get no document number.
    bool IsEmpty() const { return SequenceKey.isEmpty(); }

    QString SequenceKey;
    int32_t CurrentValue = 0;
    QString SubKey;
};
