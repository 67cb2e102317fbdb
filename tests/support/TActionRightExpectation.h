#pragma once

#include "core/business/TUser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// What a user holding a single right may start, written down from the rights table of the user record (what each
// right enables in the main window and in kalvoctl) and from the two checks added since: the catalogue import
// with the master-data right, the institution settings with the user-administration right. It is kept apart from
// the program's own table (TActionRights), which the whole-table tests compare with it. Main window actions by
// object name, kalvoctl subcommands as "kalvoctl " and their words, the check tool's controls as "kestro " and
// their object name.
namespace ActionRightExpectation {

// Every right on its own, and no right at all.
inline QList<int32_t> SingleRights() {
    return {0,
            RightUserAdmin,
            RightPatientAdmin,
            RightDoctorSealAdmin,
            RightStockHandling,
            RightPrescriptionHandling,
            RightReportCreation,
            RightReports,
            RightMasterData};
}

// What every logged-in user may start, whatever rights they hold.
inline QStringList EveryUser() {
    return {"aiExit",          "aiSetPassword",     "aiSwitchUser",    "aiStockIncomeOpenerSupply",
            "aiStockWithdraw", "aiCheckForUpdates", "kalvoctl passwd", "kalvoctl codes list"};
}

// What the right adds to EveryUser.
inline QStringList AddedBy(int32_t right) {
    switch (right) {
    case RightUserAdmin:
        return {"aiUserAdmin",        "aiMaintenance",          "aiSettings",
                "aiCodeTables",       "kalvoctl reindex",       "kalvoctl check",
                "kalvoctl codes add", "kalvoctl codes disable", "kalvoctl codes enable"};
    case RightPatientAdmin:
        return {"aiPatientAdmin"};
    case RightDoctorSealAdmin:
        return {"aiDoctorSealAdmin"};
    case RightStockHandling:
        return {"aiStockItemAdmin",
                "aiStockIncomeWithDeliveryNote",
                "aiStockIncomeFromOtherOrvan",
                "aiStockOutgoingForOtherInstitute",
                "aiStockOutgoingForOtherOrvan",
                "kalvoctl stock"};
    case RightPrescriptionHandling:
        return {"aiPrescriptionNew", "aiMedicineReport", "kalvoctl stock-report"};
    case RightReportCreation:
        return {"aiPrescriptionReport", "aiShowReportError", "kalvoctl report create", "kalvoctl report export",
                "kalvoctl report merge"};
    case RightMasterData:
        return {"aiMedicineImport", "kalvoctl import-tessel", "kalvoctl import-bno", "kalvoctl check-duplicates",
                "kestro btExec"};
    default:
        // RightReports can be granted and is stored, but enables nothing.
        return {};
    }
}

// Every action the expectation names, once.
inline QStringList Everything() {
    QStringList all = EveryUser();
    for (const int32_t right : SingleRights())
        all += AddedBy(right);
    all.removeDuplicates();
    return all;
}

inline bool IsAllowed(int32_t right, const QString& action) {
    return EveryUser().contains(action) || AddedBy(right).contains(action);
}

// The kalvoctl subcommands that work without a login, and so without a right.
inline QStringList KalvoctlWithoutLogin() {
    return {"demo", "init", "settings"};
}

// The name of a row of the program's table in the expectation's terms.
inline QString ExpectedName(bool kalvoctl, bool kestro, const char* name) {
    return (kalvoctl ? QStringLiteral("kalvoctl ")
            : kestro ? QStringLiteral("kestro ")
                     : QString()) +
           QLatin1String(name);
}

inline QString RightName(int32_t right) {
    return right == 0 ? QStringLiteral("no right") : QStringLiteral("right %1").arg(right);
}

} // namespace ActionRightExpectation
