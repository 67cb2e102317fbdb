/*
 * Keeps the installed prompter in a function-local static pointer and falls back to a toolkit
 * prompter that is built on first use. SetPrompter swaps the pointer and returns the old one.
 */
#include "gui/common/IPrompter.h"

#include "gui/common/TQtPrompter.h"

namespace {
TQtPrompter& DefaultPrompter() {
    static TQtPrompter prompter;
    return prompter;
}

IPrompter*& InstalledPrompter() {
    static IPrompter* prompter = nullptr;
    return prompter;
}
} // namespace

IPrompter& Prompter() {
    IPrompter* installed = InstalledPrompter();
    return installed != nullptr ? *installed : DefaultPrompter();
}

IPrompter* SetPrompter(IPrompter* prompter) {
    IPrompter* previous = InstalledPrompter();
    InstalledPrompter() = prompter;
    return previous;
}
