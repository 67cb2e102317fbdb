/*
 * Wraps libzip behind an opaque handle to open a zip read-only with consistency checks, list its
 * entry names, read one entry's bytes and report its compression method. The constructor leaves
 * the handle null when opening fails, and each reader then returns an empty result or -1. The
 * destructor discards the archive, closing it without writing anything back.
 */
#include "TZipContent.h"

#include <QFile>
#include <zip.h>

namespace {
zip_t* Archive(void* archive) {
    return static_cast<zip_t*>(archive);
}
} // namespace

TZipContent::TZipContent(const QString& fileName) {
    int code = 0;
    // code receives libzip's error number but is never read, so a failure shows only as a null
    // handle.
    m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
}

TZipContent::~TZipContent() {
    if (m_archive != nullptr)
        zip_discard(Archive(m_archive));
}

QStringList TZipContent::Names() const {
    QStringList names;
    if (m_archive == nullptr)
        return names;
    const zip_int64_t count = zip_get_num_entries(Archive(m_archive), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(zip_get_name(Archive(m_archive), zip_uint64_t(i), 0)));
    return names;
}

QByteArray TZipContent::Read(const QString& name) const {
    if (m_archive == nullptr)
        return QByteArray();
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    // The stat's size is the uncompressed size and sizes the buffer below; an unknown name returns
    // empty.
    if (zip_stat(Archive(m_archive), utf8.constData(), 0, &stat) != 0)
        return QByteArray();
    zip_file_t* file = zip_fopen(Archive(m_archive), utf8.constData(), 0);
    if (file == nullptr)
        return QByteArray();
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // A short read yields an empty array rather than partial data.
    return read == zip_int64_t(stat.size) ? data : QByteArray();
}

int TZipContent::CompressionMethod(const QString& name) const {
    zip_stat_t stat;
    if (m_archive == nullptr || zip_stat(Archive(m_archive), name.toUtf8().constData(), 0, &stat) != 0)
        return -1;
    return int(stat.comp_method);
}
