#pragma once

#include "core/base/TSheetCell.h"

#include <QStringList>

class TMedicineList;
class TPrescriptionList;

// The sheet of the prescription list export: one row per entry of the list, in its order.
class TPrescriptionSheet {
public:
    TPrescriptionSheet() = delete;

    static constexpr const char* SheetName = "Vény kimutatás";
    static QStringList Headers();
    // The medicine names come from the given medicines (the cached list of those valid today).
    static QList<TSheetRow> Rows(const TPrescriptionList& list, const TMedicineList& medicines);
};
