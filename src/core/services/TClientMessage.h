#pragma once

#include "core/business/TClientMessageList.h"

#include <functional>
#include <memory>

class TDataAccess;

// Translation of the program's message texts through table ClientMessage. The table is loaded at the
// first message and kept for the run. While a debugger is attached, texts missing from the table are
// added to it so that translators find every text the program uses.
class TClientMessage {
public:
    using DebuggerTest = std::function<bool()>;

    TClientMessage(TDataAccess& dataAccess, QString language, DebuggerTest debuggerAttached = IsDebuggerAttached);

    // The text translated for message type "MSG" in the configured language.
    QString GetMessage(const QString& text);
    QString GetText(const QString& messageType, const QString& language, const QString& text);
    void LoadMessages();
    void AddMessage(const QString& messageType, const QString& language, const QString& text);
    bool IsLoaded() const { return m_list != nullptr; }

    // True when a debugger (tracer) is attached to this process.
    static bool IsDebuggerAttached();

private:
    TDataAccess& m_dataAccess;
    QString m_language;
    DebuggerTest m_debuggerAttached;
    std::unique_ptr<TClientMessageList> m_list;
};

// GetMessage of the process-wide translation service; the text itself when none is set up.
QString Translate(const QString& text);
