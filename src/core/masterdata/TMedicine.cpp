/*
 * Builds a catalogue medicine from its column values, copies one record's data onto another, and
 * renders a record as text for logs. AssignData is the step that refreshes a stored row from a
 * newer record. The copy skips Id and TTT, so the row keeps its key and product code while
 * SourceId may change, which IsSourceChanged detects.
 */
#include "core/masterdata/TMedicine.h"

// The initializer list runs in field order, whatever the parameter order. So ksz may come before
// fab and tab in the call while KSZ is still initialized after FAB and TAB.
TMedicine::TMedicine(int32_t id, int32_t sourceId, QString ttt, QString validFrom, QString validTo, QString name,
                     QString tk, QString afa, QString ksz, double fab, double tab, QString kkIndication,
                     QString kkBnoCodes)
    : TBaseIdentifiedBusinessItem(id), SourceId(sourceId), TTT(std::move(ttt)), ValidFrom(std::move(validFrom)),
      ValidTo(std::move(validTo)), Name(std::move(name)), TK(std::move(tk)), AFA(std::move(afa)), FAB(fab), TAB(tab),
      KSZ(std::move(ksz)), KKIndication(std::move(kkIndication)), KKBNOCodes(std::move(kkBnoCodes)) {}

void TMedicine::AssignData(const TMedicine& other) {
    SourceId = other.SourceId;
    ValidFrom = other.ValidFrom;
    ValidTo = other.ValidTo;
    Name = other.Name;
    TK = other.TK;
    AFA = other.AFA;
    FAB = other.FAB;
    TAB = other.TAB;
    KSZ = other.KSZ;
    KKIndication = other.KKIndication;
    KKBNOCodes = other.KKBNOCodes;
}

// Shows the class name, Id and the seven text fields. SourceId, FAB, TAB, KKIndication and
// KKBNOCodes are left out. The seven texts go in with one multi-argument arg call, which fills %3
// to %9 in a single pass.
QString TMedicine::ToString() const {
    return QStringLiteral("%1(%2, '%3', %4, %5, '%6', '%7', '%8', '%9')")
        .arg(ClassName())
        .arg(Id)
        .arg(TTT, ValidFrom, ValidTo, Name, TK, AFA, KSZ);
}
