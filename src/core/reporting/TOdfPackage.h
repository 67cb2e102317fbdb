#pragma once

#include "core/reporting/TOdfEncryption.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An OpenDocument package (a zip of XML streams) held in memory: read from a template or document file,
// changed stream by stream, written to a new file. The manifest is written anew on saving, from the streams
// the package holds; with a password every stream is encrypted the standard way (TOdfEncryption), so the
// office program asks for that password when it opens the document.
class TOdfPackage {
public:
    static constexpr const char* TextMimeType = "application/vnd.oasis.opendocument.text";
    static constexpr const char* TextTemplateMimeType = "application/vnd.oasis.opendocument.text-template";

    // Throws EKalvoError when the file is missing, not a zip, encrypted, or has no content.xml.
    static TOdfPackage Load(const QString& fileName);

    const QString& MimeType() const { return m_mimeType; }
    void SetMimeType(const QString& mimeType) { m_mimeType = mimeType; }

    QStringList EntryNames() const;
    bool HasEntry(const QString& name) const;
    // Empty when there is no such stream.
    QByteArray Entry(const QString& name) const;
    // Adds the stream or replaces its content.
    void SetEntry(const QString& name, const QByteArray& data, const QString& mediaType = QString());
    // Drops every stream whose name starts with the prefix.
    void RemoveEntries(const QString& prefix);

    // Writes the package under a temporary name and moves it over the file when complete. An empty password
    // writes it unprotected. Throws EFileError when the file cannot be written.
    void Save(const QString& fileName, const QString& password = QString()) const;

private:
    struct TEntry {
        QString Name;
        QByteArray Data;
        QString MediaType;
    };

    QByteArray ManifestXml(const QHash<QString, TOdfEncryption::TEncryptedStream>& encrypted) const;

    QString m_mimeType;
    QList<TEntry> m_entries;
};
