/*
 * One static table maps each action, identified by its host and name, to the right it requires.
 * RequiredRight scans it, and IsAllowed builds on RequiredRight and also checks the user. An
 * action is allowed only when the user exists, the action is in the table, and the user's HasRight
 * accepts the table's right.
 */
#include "core/business/TActionRights.h"

namespace {
// Short aliases keep each table row on one line.
constexpr TActionHost Window = TActionHost::MainWindow;
constexpr TActionHost Ctl = TActionHost::Kalvoctl;
constexpr TActionHost Kestro = TActionHost::CheckTool;
} // namespace

// The function-local static is built on the first call and shared afterwards. The returned
// reference stays valid for the rest of the program.
const QList<TActionRight>& TActionRights::Table() {
    // The catalogue import and the institution settings change what every user and every document relies on
    // (the partner code is part of every document number), so they are not left to any logged-in user.
    static const QList<TActionRight> table{
        {Window, "aiExit", 0},
        {Window, "aiUserAdmin", RightUserAdmin},
        {Window, "aiSetPassword", 0},
        {Window, "aiSwitchUser", 0},
        {Window, "aiPatientAdmin", RightPatientAdmin},
        {Window, "aiDoctorSealAdmin", RightDoctorSealAdmin},
        {Window, "aiStockItemAdmin", RightStockHandling},
        {Window, "aiStockIncomeOpenerSupply", 0},
        {Window, "aiStockIncomeWithDeliveryNote", RightStockHandling},
        {Window, "aiStockIncomeFromOtherOrvan", RightStockHandling},
        {Window, "aiStockOutgoingForOtherInstitute", RightStockHandling},
        {Window, "aiStockOutgoingForOtherOrvan", RightStockHandling},
        {Window, "aiStockWithdraw", 0},
        {Window, "aiPrescriptionNew", RightPrescriptionHandling},
        {Window, "aiSettings", RightUserAdmin},
        {Window, "aiMedicineReport", RightPrescriptionHandling},
        {Window, "aiPrescriptionReport", RightReportCreation},
        {Window, "aiCodeTables", RightUserAdmin},
        {Window, "aiMaintenance", RightUserAdmin},
        {Window, "aiShowReportError", RightReportCreation},
        {Window, "aiMedicineImport", RightMasterData},
        {Window, "aiCheckForUpdates", 0},
        {Ctl, "passwd", 0},
        {Ctl, "reindex", RightUserAdmin},
        {Ctl, "check", RightUserAdmin},
        {Ctl, "import-tessel", RightMasterData},
        {Ctl, "import-bno", RightMasterData},
        {Ctl, "check-duplicates", RightMasterData},
        {Ctl, "stock", RightStockHandling},
        {Ctl, "stock-report", RightPrescriptionHandling},
        {Ctl, "report create", RightReportCreation},
        {Ctl, "report export", RightReportCreation},
        {Ctl, "report merge", RightReportCreation},
        {Ctl, "codes list", 0},
        {Ctl, "codes add", RightUserAdmin},
        {Ctl, "codes disable", RightUserAdmin},
        {Ctl, "codes enable", RightUserAdmin},
        {Kestro, "btExec", RightMasterData},
    };
    return table;
}

// The scan is linear and the first row matching both host and name wins. Names are compared
// exactly and are case-sensitive. Multi-word subcommands must match the whole string, such as
// "report create".
std::optional<int32_t> TActionRights::RequiredRight(TActionHost host, const QString& name) {
    for (const TActionRight& row : Table()) {
        if (row.Host == host && name == QLatin1String(row.Name))
            return row.Right;
    }
    return std::nullopt;
}

bool TActionRights::IsAllowed(const TUser* user, TActionHost host, const QString& name) {
    const std::optional<int32_t> right = RequiredRight(host, name);
    // A null user is refused before any right is looked at. HasRight is only reached with a right
    // that came from the table, including 0.
    return user != nullptr && right.has_value() && user->HasRight(*right);
}
