#pragma once

#include "core/business/TUser.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Where an action is started: a main window action (by its object name), a kalvoctl subcommand (by its words,
// "reindex", "report create") or a control of the check tool Kestro (by its object name).
enum class TActionHost { MainWindow, Kalvoctl, CheckTool };

// One action and the right it needs; Right 0 means any logged-in user may run it.
struct TActionRight {
    TActionHost Host;
    const char* Name;
    int32_t Right;
};

// The one table of the rights that the main window's actions, kalvoctl's subcommands and the check tool ask for,
// so a window and its headless twin cannot drift apart. An action missing from the table is refused to everybody.
class TActionRights {
public:
    static const QList<TActionRight>& Table();
    // The right the action needs; none for an action the table does not know.
    static std::optional<int32_t> RequiredRight(TActionHost host, const QString& name);
    // True when the user is logged in and holds the action's right; false for an unknown action.
    static bool IsAllowed(const TUser* user, TActionHost host, const QString& name);
};
