/*
 * Keeps the registry of kalvoctl subcommands in a function-local static vector, which is filled by
 * each subcommand's static registration object regardless of static initialisation order, kept
 * sorted by name and searched by exact name.
 */
#include "TCtlCommand.h"

#include <algorithm>
#include <cstring>

namespace {
std::vector<TCtlCommand>& Registry() {
    static std::vector<TCtlCommand> commands;
    return commands;
}
} // namespace

TCtlRegistration::TCtlRegistration(const TCtlCommand& command) {
    std::vector<TCtlCommand>& commands = Registry();
    commands.push_back(command);
    // Re-sorted after every insertion, so Commands() is in strcmp order whatever order the static
    // objects are built in.
    std::sort(commands.begin(), commands.end(),
              [](const TCtlCommand& a, const TCtlCommand& b) { return std::strcmp(a.Name, b.Name) < 0; });
}

const std::vector<TCtlCommand>& TCtlRegistration::Commands() {
    return Registry();
}

// A linear, case-sensitive search; the returned pointer points into the vector and is nullptr when
// no name matches.
const TCtlCommand* TCtlRegistration::Find(const QString& name) {
    for (const TCtlCommand& command : Registry()) {
        if (name == QLatin1String(command.Name))
            return &command;
    }
    return nullptr;
}
