/*
 * Looks up translated message texts in a cached ClientMessage list that is loaded lazily from the
 * data access layer on the first lookup and reused afterwards. When a text is missing and the
 * debugger test reports true, the text is added as a new row and the cache is dropped, so the next
 * lookup reloads the list.
 */
#include "core/services/TClientMessage.h"

#include "core/base/TLogHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"

#include <QFile>

TClientMessage::TClientMessage(TDataAccess& dataAccess, QString language, DebuggerTest debuggerAttached)
    : m_dataAccess(dataAccess), m_language(std::move(language)), m_debuggerAttached(std::move(debuggerAttached)) {}

QString TClientMessage::GetMessage(const QString& text) {
    return GetText(QStringLiteral("MSG"), m_language, text);
}

QString TClientMessage::GetText(const QString& messageType, const QString& language, const QString& text) {
    TTraceScope trace("TClientMessage", "GetText", {messageType, language, text});
    // Falls back to the original text, also when a row exists but its translation is empty.
    QString result = text;
    LoadMessages();
    const TClientMessageItem* item = m_list->Find(messageType, language, text);
    if (item != nullptr) {
        if (!item->TranslatedText.isEmpty())
            result = item->TranslatedText;
    } else if (!text.isEmpty() && m_debuggerAttached && m_debuggerAttached()) {
        // Reloaded at the next call, so the new row is seen.
        m_list.reset();
        AddMessage(messageType, language, text);
    }
    return trace.Result(result);
}

void TClientMessage::LoadMessages() {
    if (!m_list)
        m_list = m_dataAccess.LoadClientMessageList();
}

void TClientMessage::AddMessage(const QString& messageType, const QString& language, const QString& text) {
    TTraceScope trace("TClientMessage", "AddMessage", {messageType, language, text});
    m_dataAccess.AddClientMessage(messageType, language, text);
}

bool TClientMessage::IsDebuggerAttached() {
    // Reads the Linux process status file: a nonzero TracerPid means a tracer is attached, and an
    // unreadable file counts as none.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    }
    return false;
}

QString Translate(const QString& text) {
    // Falls back to the untranslated text when no process-wide message service is registered, so
    // it can be called before setup.
    return TAppContext::HasClientMessage() ? TAppContext::ClientMessage().GetMessage(text) : text;
}
