/*
 * Holds an OpenDocument package in memory as a list of named streams, lets callers read, replace
 * and remove them, and writes the package back out, encrypting each stream when a password is
 * given. Load reads every entry through TZipReader, keeps the mimetype text apart, uses the
 * manifest only for media types and to refuse password-protected packages, and requires
 * content.xml. Save writes through TZipWriter into a temporary file of TTemporaryTarget: mimetype
 * first, then the entries in list order, then a manifest rebuilt by ManifestXml from the current
 * entries. The target is committed only after the archive has been closed.
 */
#include "core/reporting/TOdfPackage.h"

#include "core/base/EKalvoError.h"
#include "core/reporting/TOdfEncryption.h"
#include "core/reporting/TTemporaryTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <list>
#include <zip.h>

namespace {
const QString MimeTypeEntry = QStringLiteral("mimetype");
const QString ManifestEntry = QStringLiteral("META-INF/manifest.xml");
const QString ManifestNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// No template stream is larger; a bigger one is a broken or hostile file.
constexpr zip_uint64_t MaxEntrySize = 64 * 1024 * 1024;

// libzip turns the code into text only through a zip_error_t, which must be finalised after use.
QString ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class TZipReader {
public:
    // Opened read-only; on failure code holds libzip's reason, which goes into the thrown message.
    explicit TZipReader(const QString& fileName) : m_fileName(fileName) {
        int code = 0;
        m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
        if (m_archive == nullptr)
            throw EKalvoError(
                QStringLiteral("A(z) %1 nem OpenDocument-állomány (%2).").arg(fileName, ZipErrorText(code)));
    }
    // zip_discard closes without writing; the constructor throws when opening fails, so the
    // archive is never null here.
    ~TZipReader() { zip_discard(m_archive); }
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    zip_int64_t Count() const { return zip_get_num_entries(m_archive, 0); }
    QString Name(zip_int64_t index) const { return QString::fromUtf8(zip_get_name(m_archive, zip_uint64_t(index), 0)); }

    // The declared size is checked before any buffer is made, so an entry of unknown size or over
    // MaxEntrySize (64 MiB) is refused without allocating it; a short read counts as broken too.
    QByteArray Read(zip_int64_t index) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > MaxEntrySize)
            throw Broken(Name(index));
        zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
        if (file == nullptr)
            throw Broken(Name(index));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size))
            throw Broken(Name(index));
        return data;
    }

private:
    // Returns the error rather than throwing it, so each failure in Read is a single throw
    // statement.
    EKalvoError Broken(const QString& entry) const {
        return EKalvoError(QStringLiteral("A(z) %1 állomány %2 része nem olvasható.").arg(m_fileName, entry));
    }

    QString m_fileName;
    zip_t* m_archive = nullptr;
};

// Media types and encryption marks of the streams, as the manifest lists them.
struct TManifest {
    QHash<QString, QString> MediaTypes;
    bool Encrypted = false;
};

// Only elements in the manifest namespace count. Each file-entry maps its full-path to its
// media-type (a repeated path keeps the last one), and any encryption-data element marks the whole
// package as encrypted.
TManifest ReadManifest(const QByteArray& xml) {
    TManifest manifest;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != ManifestNamespace)
            continue;
        if (reader.name() == QLatin1String("file-entry")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            manifest.MediaTypes.insert(attributes.value(ManifestNamespace, QStringLiteral("full-path")).toString(),
                                       attributes.value(ManifestNamespace, QStringLiteral("media-type")).toString());
        } else if (reader.name() == QLatin1String("encryption-data")) {
            manifest.Encrypted = true;
        }
    }
    return manifest;
}

// The extension is matched without regard to case, e.g. "Pictures/a.PNG" gives "image/png"; any
// other name gets an empty media type.
QString GuessMediaType(const QString& name) {
    if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return QStringLiteral("text/xml");
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QStringLiteral("image/png");
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return QStringLiteral("image/jpeg");
    return QString();
}

class TZipWriter {
public:
    explicit TZipWriter(const QString& fileName) : m_fileName(fileName) {
        int code = 0;
        // ZIP_TRUNCATE makes the new archive replace whatever the file held, once it is closed.
        m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (m_archive == nullptr)
            throw EFileError(QStringLiteral("A(z) %1 állomány nem írható (%2).").arg(fileName, ZipErrorText(code)));
    }
    // The archive is null only after a successful Close; otherwise everything added is dropped, as
    // when an exception leaves Save.
    ~TZipWriter() {
        if (m_archive != nullptr)
            zip_discard(m_archive);
    }
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    void Add(const QString& name, const QByteArray& data, bool compress) {
        // libzip reads the buffers only when the archive is closed.
        const QByteArray& kept = m_buffers.emplace_back(data);
        // The data is kept in a std::list because its elements never move when more are added, so
        // the pointer handed to libzip stays valid until zip_close; with a free flag of 0 libzip
        // does not free it.
        zip_source_t* source = zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0);
        if (source == nullptr)
            Fail();
        const zip_int64_t index = zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add did not take is still owned here and must be freed.
            zip_source_free(source);
            Fail();
        }
        if (zip_set_file_compression(m_archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)
            Fail();
    }

    void Close() {
        // Set to null only once zip_close has succeeded, so the destructor does not discard a
        // written archive.
        if (zip_close(m_archive) != 0)
            Fail();
        m_archive = nullptr;
    }

private:
    [[noreturn]] void Fail() {
        // zip_strerror reports the archive's latest error, the one the failed call left.
        throw EFileError(QStringLiteral("A(z) %1 állomány nem írható (%2).")
                             .arg(m_fileName, QString::fromUtf8(zip_strerror(m_archive))));
    }

    QString m_fileName;
    zip_t* m_archive = nullptr;
    std::list<QByteArray> m_buffers;
};
} // namespace

TOdfPackage TOdfPackage::Load(const QString& fileName) {
    // Checked before libzip opens it, so a missing path or a folder gives the "not found" message
    // rather than a zip error.
    if (!QFileInfo(fileName).isFile())
        throw EKalvoError(QStringLiteral("A(z) %1 állomány nem található.").arg(fileName));
    TZipReader reader(fileName);
    TOdfPackage package;
    TManifest manifest;
    for (zip_int64_t index = 0; index < reader.Count(); ++index) {
        const QString name = reader.Name(index);
        // Names ending in "/" are folder entries and carry no data.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        // The mimetype and manifest are not kept as entries: Save writes the mimetype from
        // m_mimeType and rebuilds the manifest itself.
        if (name == MimeTypeEntry)
            package.m_mimeType = QString::fromUtf8(reader.Read(index)).trimmed();
        else if (name == ManifestEntry)
            manifest = ReadManifest(reader.Read(index));
        else
            package.m_entries.append({name, reader.Read(index), QString()});
    }
    // Refused only after all entries are read, since the manifest may come after streams that need
    // to be read first.
    if (manifest.Encrypted)
        throw EKalvoError(
            QStringLiteral("A(z) %1 állomány jelszóval védett, nem használható sablonként.").arg(fileName));
    if (!package.HasEntry(QStringLiteral("content.xml")))
        throw EKalvoError(QStringLiteral("A(z) %1 állományban nincs content.xml.").arg(fileName));
    for (TEntry& entry : package.m_entries)
        entry.MediaType = manifest.MediaTypes.value(entry.Name, GuessMediaType(entry.Name));
    return package;
}

QStringList TOdfPackage::EntryNames() const {
    QStringList names;
    for (const TEntry& entry : m_entries)
        names.append(entry.Name);
    return names;
}

bool TOdfPackage::HasEntry(const QString& name) const {
    // Lookups are linear and the first entry of a name wins; Entry returns an empty array for a
    // missing name, so HasEntry tells a missing stream from an empty one.
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&name](const TEntry& e) { return e.Name == name; });
}

QByteArray TOdfPackage::Entry(const QString& name) const {
    for (const TEntry& entry : m_entries) {
        if (entry.Name == name)
            return entry.Data;
    }
    return QByteArray();
}

void TOdfPackage::SetEntry(const QString& name, const QByteArray& data, const QString& mediaType) {
    // A replaced entry keeps its place in the list and, when no media type is given, its old one;
    // a new name is appended at the end, and list order is the order Save writes.
    for (TEntry& entry : m_entries) {
        if (entry.Name == name) {
            entry.Data = data;
            if (!mediaType.isEmpty())
                entry.MediaType = mediaType;
            return;
        }
    }
    m_entries.append({name, data, mediaType.isEmpty() ? GuessMediaType(name) : mediaType});
}

void TOdfPackage::RemoveEntries(const QString& prefix) {
    // A prefix such as "Pictures/" removes every stream under that folder; an empty prefix removes
    // all of them.
    m_entries.removeIf([&prefix](const TEntry& entry) { return entry.Name.startsWith(prefix); });
}

QByteArray TOdfPackage::ManifestXml(const QHash<QString, TOdfEncryption::TEncryptedStream>& encrypted) const {
    const QString ns = ManifestNamespace;
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeNamespace(ns, QStringLiteral("manifest"));
    writer.writeStartElement(ns, QStringLiteral("manifest"));
    writer.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    // The root entry "/" carries the package's own media type.
    writer.writeEmptyElement(ns, QStringLiteral("file-entry"));
    writer.writeAttribute(ns, QStringLiteral("full-path"), QStringLiteral("/"));
    writer.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    writer.writeAttribute(ns, QStringLiteral("media-type"), m_mimeType);
    for (const TEntry& entry : m_entries) {
        writer.writeStartElement(ns, QStringLiteral("file-entry"));
        writer.writeAttribute(ns, QStringLiteral("full-path"), entry.Name);
        writer.writeAttribute(ns, QStringLiteral("media-type"), entry.MediaType);
        const auto stream = encrypted.constFind(entry.Name);
        // Only streams found in encrypted get a size and encryption-data; a save without a
        // password passes an empty hash, so no entry does.
        if (stream != encrypted.cend()) {
            writer.writeAttribute(ns, QStringLiteral("size"), QString::number(stream->Size));
            writer.writeStartElement(ns, QStringLiteral("encryption-data"));
            writer.writeAttribute(ns, QStringLiteral("checksum-type"), QLatin1String(TOdfEncryption::ChecksumType));
            writer.writeAttribute(ns, QStringLiteral("checksum"), QString::fromLatin1(stream->Checksum.toBase64()));
            writer.writeEmptyElement(ns, QStringLiteral("algorithm"));
            writer.writeAttribute(ns, QStringLiteral("algorithm-name"), QLatin1String(TOdfEncryption::AlgorithmName));
            writer.writeAttribute(ns, QStringLiteral("initialisation-vector"),
                                  QString::fromLatin1(stream->InitialisationVector.toBase64()));
            writer.writeEmptyElement(ns, QStringLiteral("start-key-generation"));
            writer.writeAttribute(ns, QStringLiteral("start-key-generation-name"),
                                  QLatin1String(TOdfEncryption::StartKeyGenerationName));
            // key-size is written both on start-key-generation and on key-derivation, with the
            // same KeySize value.
            writer.writeAttribute(ns, QStringLiteral("key-size"), QString::number(TOdfEncryption::KeySize));
            writer.writeEmptyElement(ns, QStringLiteral("key-derivation"));
            writer.writeAttribute(ns, QStringLiteral("key-derivation-name"),
                                  QLatin1String(TOdfEncryption::KeyDerivationName));
            writer.writeAttribute(ns, QStringLiteral("key-size"), QString::number(TOdfEncryption::KeySize));
            writer.writeAttribute(ns, QStringLiteral("iteration-count"),
                                  QString::number(TOdfEncryption::IterationCount));
            writer.writeAttribute(ns, QStringLiteral("salt"), QString::fromLatin1(stream->Salt.toBase64()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

void TOdfPackage::Save(const QString& fileName, const QString& password) const {
    // All writing goes to the temporary file; the target is only touched by Commit, which an
    // exception earlier in Save skips.
    TTemporaryTarget target(fileName);
    QHash<QString, TOdfEncryption::TEncryptedStream> encrypted;
    {
        // Scoped to this block so the writer is destroyed before Commit.
        TZipWriter zip(target.TemporaryFileName());
        // The mimetype comes first and uncompressed, so that the file's type can be read at a fixed offset.
        zip.Add(MimeTypeEntry, m_mimeType.toUtf8(), false);
        for (const TEntry& entry : m_entries) {
            if (password.isEmpty()) {
                zip.Add(entry.Name, entry.Data, true);
                continue;
            }
            // Encrypted streams are already deflated: stored as they are.
            TOdfEncryption::TEncryptedStream stream = TOdfEncryption::Encrypt(entry.Data, password);
            zip.Add(entry.Name, stream.Data, false);
            // The writer already holds its own copy of the bytes, and only the checksum, vector,
            // salt and size are needed for the manifest.
            stream.Data.clear();
            encrypted.insert(entry.Name, stream);
        }
        // Added last so that every encrypted stream is already in the hash; the manifest itself is
        // never encrypted.
        zip.Add(ManifestEntry, ManifestXml(encrypted), true);
        // The archive is only written to disk by zip_close, so it must succeed before Commit.
        zip.Close();
    }
    target.Commit();
}
