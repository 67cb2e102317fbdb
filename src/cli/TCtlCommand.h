#pragma once

#include <QStringList>
#include <vector>

class TCtlContext;

// A kalvoctl subcommand: its name, a one-line synopsis and summary for the usage text, and what it runs
// (arguments after the subcommand's name; returns the exit code).
struct TCtlCommand {
    const char* Name;
    const char* Synopsis;
    const char* Summary;
    int (*Run)(TCtlContext& context, const QStringList& arguments);
};

// Each subcommand's file registers itself with a static object of this class:
//   const TCtlRegistration registration({"reindex", "reindex", "...", &Run});
class TCtlRegistration {
public:
    explicit TCtlRegistration(const TCtlCommand& command);
    // Every registered subcommand, by name.
    static const std::vector<TCtlCommand>& Commands();
    static const TCtlCommand* Find(const QString& name);
};
