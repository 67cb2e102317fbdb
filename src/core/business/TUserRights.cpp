/*
 * Maps each right bit to the caption the user dialog shows, kept in one function-local table built
 * on first use.
 */
#include "core/business/TUserRights.h"

const QList<TUserRightInfo>& UserRightTable() {
    static const QList<TUserRightInfo> table{
        {RightUserAdmin, QStringLiteral("Felhasználók adminisztrálása")},
        {RightPatientAdmin, QStringLiteral("Páciensek adminisztrálása")},
        {RightDoctorSealAdmin, QStringLiteral("Orvospecsétek adminisztrálása")},
        {RightStockHandling, QStringLiteral("Eszközkezelés")},
        {RightPrescriptionHandling, QStringLiteral("Vénykezelés")},
        {RightReportCreation, QStringLiteral("Jelentéskészítés")},
        {RightReports, QStringLiteral("Riportok előállítása")},
        {RightMasterData, QStringLiteral("Törzsadatok kezelése")},
    };
    return table;
}

QString UserRightCaption(int32_t right) {
    for (const TUserRightInfo& info : UserRightTable()) {
        // A linear search matching exactly one table value, so a combined mask such as 3 matches
        // no entry and falls through to its number.
        if (info.Right == right)
            return info.Caption;
    }
    return QString::number(right);
}
