/*
 * Writes and reads the backup zip through libzip. Write adds the manifest buffer and the image
 * file as sources, and libzip only reads and writes them at zip_close; on any failure it discards
 * the handle and deletes the partial file. Reading goes through TReadArchive, which opens the
 * archive with consistency checks and discards it when it goes out of scope, and through Open,
 * which stats an entry and returns a handle that TEntry closes. ReadAll then streams the entry in
 * 1 MiB chunks to a sink while enforcing the stated size. ReadEntry buffers the small manifest,
 * and ExtractImage writes the image to a new file and hashes it on the way.
 */
#include "core/services/TBackupArchive.h"

#include "core/base/EKalvoError.h"

#include <QCryptographicHash>
#include <QFile>
#include <memory>
#include <zip.h>

namespace {
// Upper bound on the manifest's stated size, checked before any byte is read, so a manifest entry
// claiming a huge size cannot make ReadEntry grow its buffer without limit.
constexpr qint64 MaxManifestSize = 1024 * 1024;
// Size of the single reusable read buffer in ReadAll; the image is streamed in pieces of this size
// instead of being held whole in memory.
constexpr qint64 ChunkSize = 1024 * 1024;

// Turns a zip_open error code into text; the error struct must be finalized after use, so the text
// is copied into a QString first.
QString ZipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString NotReadable(const QString& file, const QString& reason) {
    return QStringLiteral("A mentés fájlja sérült vagy nem Kalvo biztonsági mentés (%1): %2").arg(file, reason);
}

// An archive opened for reading, discarded however the work ends.
class TReadArchive {
public:
    explicit TReadArchive(const QString& file) : m_file(file) {
        int code = 0;
        // ZIP_CHECKCONS makes libzip check the archive's directory for consistency, so a broken
        // archive fails here instead of partway through a read.
        m_archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (m_archive == nullptr)
            throw EFileError(NotReadable(file, ZipText(code)));
    }
    // zip_discard closes the archive without writing anything back, which is what a read-only
    // archive needs.
    ~TReadArchive() { zip_discard(m_archive); }
    TReadArchive(const TReadArchive&) = delete;
    TReadArchive& operator=(const TReadArchive&) = delete;

    // The entry opened for reading, with its stated size.
    zip_file_t* Open(const QString& name, zip_uint64_t& size) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // A missing entry and an entry whose size libzip cannot state are refused alike, because
        // ReadAll later depends on that size.
        if (zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw EFileError(NotReadable(m_file, QStringLiteral("hiányzik belőle a(z) %1").arg(name)));
        // Opening by the index from zip_stat guarantees that the entry read is the one whose size
        // was just taken.
        zip_file_t* entry = zip_fopen_index(m_archive, stat.index, 0);
        if (entry == nullptr)
            throw EFileError(NotReadable(m_file, QString::fromUtf8(zip_strerror(m_archive))));
        size = stat.size;
        return entry;
    }

    const QString& File() const { return m_file; }

private:
    QString m_file;
    zip_t* m_archive = nullptr;
};

struct TEntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using TEntry = std::unique_ptr<zip_file_t, TEntryCloser>;

// Reads the entry to its end in chunks; each chunk goes to the sink. Fails when the bytes differ from the stated size
// or the entry's checksum does not match (libzip checks it at the end of a deflated entry).
template <class Sink> void ReadAll(const TReadArchive& archive, TEntry entry, zip_uint64_t size, Sink&& sink) {
    // Qt::Uninitialized skips zeroing the buffer; only the first read bytes of each chunk are ever
    // passed on.
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (read < 0)
            throw EFileError(
                NotReadable(archive.File(), QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry.get())))));
        if (read == 0)
            break;
        total += zip_uint64_t(read);
        // Checked on every chunk, so an entry that inflates past its stated size is stopped before
        // the extra data reaches the sink.
        if (total > size)
            throw EFileError(NotReadable(archive.File(), QStringLiteral("a bejegyzés hosszabb a megadottnál")));
        sink(chunk.constData(), qint64(read));
    }
    // Example: stated size 100 and the stream ends after 80 bytes; total 80 differs from 100, so
    // the entry is refused as too short.
    if (total != size)
        throw EFileError(NotReadable(archive.File(), QStringLiteral("a bejegyzés rövidebb a megadottnál")));
}
} // namespace

void TBackupArchive::Write(const QString& archiveFile, const QByteArray& manifest, const QString& manifestName,
                           const QString& imageName, const QString& imageFile) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archiveFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr)
        throw EFileError(QStringLiteral("A mentés fájlja nem hozható létre (%1): %2").arg(archiveFile, ZipText(code)));
    // Every failure after zip_open goes through here. It reads libzip's error text before
    // zip_discard frees the handle, removes whatever exists at the path and throws, so no
    // half-written archive remains and the code after a fail call never runs.
    const auto fail = [&](const QString& what) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(archiveFile);
        throw EFileError(QStringLiteral("A mentés fájlja nem írható (%1): %2: %3").arg(archiveFile, what, reason));
    };
    // The buffer is not copied (the last argument is 0), so manifest must stay alive until
    // zip_close, which holds because it is the caller's argument.
    zip_source_t* manifestSource = zip_source_buffer(archive, manifest.constData(), zip_uint64_t(manifest.size()), 0);
    if (manifestSource == nullptr)
        fail(manifestName);
    const zip_int64_t manifestIndex =
        zip_file_add(archive, manifestName.toUtf8().constData(), manifestSource, ZIP_FL_ENC_UTF_8);
    if (manifestIndex < 0) {
        // When zip_file_add fails the source still belongs to the caller and is freed here; after
        // a successful add the archive owns it.
        zip_source_free(manifestSource);
        fail(manifestName);
    }
    // Start 0 and length 0 mean the whole file; the file itself is opened and read only at
    // zip_close.
    zip_source_t* imageSource = zip_source_file(archive, QFile::encodeName(imageFile).constData(), 0, 0);
    if (imageSource == nullptr)
        fail(imageName);
    const zip_int64_t imageIndex = zip_file_add(archive, imageName.toUtf8().constData(), imageSource, ZIP_FL_ENC_UTF_8);
    if (imageIndex < 0) {
        zip_source_free(imageSource);
        fail(imageName);
    }
    // Only the image is set to deflate; the manifest entry keeps libzip's default method.
    if (zip_set_file_compression(archive, zip_uint64_t(imageIndex), ZIP_CM_DEFLATE, 0) != 0)
        fail(imageName);
    // The sources are read and the file written only here.
    if (zip_close(archive) != 0)
        fail(QStringLiteral("lezárás"));
}

// The size limit is checked from the stat before reading, and ReadAll's check then guarantees that
// the result has exactly that many bytes.
QByteArray TBackupArchive::ReadEntry(const QString& archiveFile, const QString& entryName) {
    TReadArchive archive(archiveFile);
    zip_uint64_t size = 0;
    TEntry entry(archive.Open(entryName, size));
    if (size > zip_uint64_t(MaxManifestSize))
        throw EFileError(NotReadable(archiveFile, QStringLiteral("túl nagy a(z) %1").arg(entryName)));
    QByteArray bytes;
    ReadAll(archive, std::move(entry), size, [&bytes](const char* data, qint64 length) { bytes.append(data, length); });
    return bytes;
}

QString TBackupArchive::ExtractImage(const QString& archiveFile, const QString& imageName, const QString& targetFile) {
    TReadArchive archive(archiveFile);
    QFile target(targetFile);
    // NewOnly fails when targetFile already exists, so an existing file is never overwritten.
    if (!target.open(QIODevice::NewOnly))
        throw EFileError(
            QStringLiteral("A mentés adatbázisa nem bontható ki ide: %1 (%2)").arg(targetFile, target.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    zip_uint64_t size = 0;
    TEntry entry(archive.Open(imageName, size));
    // Each chunk is written and hashed in the same pass, so the returned digest covers exactly the
    // bytes that reached the file.
    ReadAll(archive, std::move(entry), size, [&](const char* data, qint64 length) {
        if (target.write(data, length) != length)
            throw EFileError(QStringLiteral("A mentés adatbázisa nem bontható ki ide: %1 (%2)")
                                 .arg(targetFile, target.errorString()));
        hash.addData(QByteArrayView(data, length));
    });
    // flush reports buffered write errors that the per-chunk write checks could not see.
    if (!target.flush())
        throw EFileError(
            QStringLiteral("A mentés adatbázisa nem bontható ki ide: %1 (%2)").arg(targetFile, target.errorString()));
    target.close();
    // toHex yields lower-case digits, the form the manifest's ImageSha256 is checked against.
    return QString::fromLatin1(hash.result().toHex());
}
