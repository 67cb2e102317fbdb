#pragma once

#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <cstdint>

// A product of the medicine catalogue: one row of table TTT, identified by the insurer's product code.
// Validity dates stay "YYYYMMDD" texts: the queries compare them as texts.
class TMedicine : public TBaseIdentifiedBusinessItem {
public:
    TMedicine() = default;
    // KSZ stands before the two prices here, unlike the field order.
    TMedicine(int32_t id, int32_t sourceId, QString ttt, QString validFrom, QString validTo, QString name, QString tk,
              QString afa, QString ksz, double fab, double tab, QString kkIndication, QString kkBnoCodes);
    TMedicine(const TMedicine&) = default;
    TMedicine& operator=(const TMedicine&) = default;

    // True when the other record comes from another product of the source database.
    bool IsSourceChanged(const TMedicine& other) const { return other.SourceId != SourceId; }
    // Copies every field of the other record except Id and TTT, so the stored row keeps its key and code.
    void AssignData(const TMedicine& other);

    QString ToString() const override;

    int32_t SourceId = 0;
    QString TTT;
    QString ValidFrom;
    QString ValidTo;
    QString Name;
    QString TK;
    QString AFA;
    double FAB = 0.0;
    double TAB = 0.0;
    QString KSZ;
    QString KKIndication;
    QString KKBNOCodes;
};
