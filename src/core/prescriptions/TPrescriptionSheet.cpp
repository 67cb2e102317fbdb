/*
 * Builds the export rows of a prescription list, one per entry in list order. The columns must
 * follow the order of Headers.
 */
#include "core/prescriptions/TPrescriptionSheet.h"

#include "core/masterdata/TMedicineIndex.h"
#include "core/prescriptions/TPrescriptionList.h"

QStringList TPrescriptionSheet::Headers() {
    return {QStringLiteral("Vényazonosító"),     QStringLiteral("Beváltás időpontja"),
            QStringLiteral("Kezelés időpontja"), QStringLiteral("Gyógyszer megnevezés"),
            QStringLiteral("Azonosító"),         QStringLiteral("Páciens neve")};
}

QList<TSheetRow> TPrescriptionSheet::Rows(const TPrescriptionList& list, const TMedicineList& medicines) {
    // The index is built once per call and shared by every row's name lookup.
    const TMedicineIndex index(medicines);
    QList<TSheetRow> rows;
    rows.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TPrescription& prescription = *list.GetItem(i);
        // Dates are written as dates shown "yyyy.mm.dd"; the zero date leaves the cell empty.
        rows.append({TSheetCell::Text(prescription.PrescriptionId), TSheetCell::Date(prescription.RedemptionDate),
                     TSheetCell::Date(prescription.AttendanceDate),
                     TSheetCell::Text(index.NameOf(prescription.FirstTTTRef())),
                     TSheetCell::Text(prescription.PatientRef), TSheetCell::Text(prescription.PatientName)});
    }
    return rows;
}
