/*
 * Decrypts single streams of a password-protected OpenDocument package. The constructor reads
 * META-INF/manifest.xml once and keeps each encrypted stream's parameters by path. Decrypt turns
 * the password into a key and reads the stream from the package again. It decrypts the stream with
 * AES-256-CBC, checks a SHA-256 of the first 1024 decrypted bytes against the manifest checksum,
 * raw-inflates the result and compares the result's length with the manifest size. Any failure
 * returns an empty array and, when asked for, a short reason.
 */
#include "TOdfDecryptor.h"

#include "TZipContent.h"

#include <QXmlStreamReader>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

namespace {
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Only attributes in the manifest namespace are found; any other attribute reads as empty.
QString Attribute(const QXmlStreamReader& reader, const char* name) {
    return reader.attributes().value(ManifestNs, QLatin1String(name)).toString();
}

QByteArray Inflate(const QByteArray& data) {
    // The stream must be zeroed before inflateInit2, and the negative window size selects raw
    // deflate data without a zlib header.
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QByteArray();
    QByteArray out;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    // Each pass fills up to 16 KiB; Z_OK means more may come, and any other status ends the loop.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
    }
    inflateEnd(&stream);
    // Only a stream that reached its end is returned, so cut-off or corrupt data gives an empty
    // array.
    return status == Z_STREAM_END ? out : QByteArray();
}
} // namespace

TOdfDecryptor::TOdfDecryptor(const QString& fileName) : m_fileName(fileName) {
    TZipContent zip(fileName);
    QXmlStreamReader reader(zip.Read(QStringLiteral("META-INF/manifest.xml")));
    // Elements after a file-entry are stored under that entry's path until the next file-entry.
    QString current;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("file-entry")) {
            current = Attribute(reader, "full-path");
            // Without a size attribute the entry's Size is left as it was.
            if (!Attribute(reader, "size").isEmpty())
                m_streams[current].Size = Attribute(reader, "size").toLongLong();
        } else if (reader.name() == QLatin1String("encryption-data")) {
            TStreamInfo& info = m_streams[current];
            info.ChecksumType = Attribute(reader, "checksum-type");
            info.Checksum = QByteArray::fromBase64(Attribute(reader, "checksum").toLatin1());
        } else if (reader.name() == QLatin1String("algorithm")) {
            m_streams[current].Algorithm = Attribute(reader, "algorithm-name");
            m_streams[current].InitialisationVector =
                QByteArray::fromBase64(Attribute(reader, "initialisation-vector").toLatin1());
        } else if (reader.name() == QLatin1String("start-key-generation")) {
            m_streams[current].StartKeyGeneration = Attribute(reader, "start-key-generation-name");
            m_streams[current].StartKeySize = Attribute(reader, "key-size").toInt();
        } else if (reader.name() == QLatin1String("key-derivation")) {
            TStreamInfo& info = m_streams[current];
            info.KeyDerivation = Attribute(reader, "key-derivation-name");
            info.KeySize = Attribute(reader, "key-size").toInt();
            info.IterationCount = Attribute(reader, "iteration-count").toInt();
            info.Salt = QByteArray::fromBase64(Attribute(reader, "salt").toLatin1());
        }
    }
    // Only streams with encryption data count.
    m_streams.removeIf([](const auto& entry) { return entry.value().Algorithm.isEmpty(); });
}

QByteArray TOdfDecryptor::Decrypt(const QString& name, const QString& password, QString* error) const {
    auto fail = [error](const QString& text) {
        if (error != nullptr)
            *error = text;
        return QByteArray();
    };
    const auto found = m_streams.constFind(name);
    if (found == m_streams.cend())
        return fail(QStringLiteral("not encrypted"));
    const TStreamInfo& info = *found;

    const QByteArray passwordUtf8 = password.toUtf8();
    unsigned char startKey[SHA256_DIGEST_LENGTH];
    // The PBKDF2 input is the 32-byte SHA-256 of the UTF-8 password, not the password itself.
    SHA256(reinterpret_cast<const unsigned char*>(passwordUtf8.constData()), size_t(passwordUtf8.size()), startKey);
    unsigned char key[32];
    // Only 32-byte keys are accepted; the key comes from PBKDF2-HMAC-SHA1 with the manifest's salt
    // and iteration count.
    if (info.KeySize != 32 || PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(startKey), sizeof(startKey),
                                                reinterpret_cast<const unsigned char*>(info.Salt.constData()),
                                                int(info.Salt.size()), info.IterationCount, EVP_sha1(), 32, key) != 1)
        return fail(QStringLiteral("key derivation"));

    const QByteArray encrypted = TZipContent(m_fileName).Read(name);
    // CBC output is never longer than its input plus one block, so 32 spare bytes leave room for
    // both the update and the final call.
    QByteArray compressed(encrypted.size() + 32, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const bool ok =
        EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key,
                           reinterpret_cast<const unsigned char*>(info.InitialisationVector.constData())) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(compressed.data()), &written,
                          reinterpret_cast<const unsigned char*>(encrypted.constData()), int(encrypted.size())) == 1 &&
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(compressed.data()) + written, &finalWritten) == 1;
    EVP_CIPHER_CTX_free(context);
    // A padding error after decryption most often means the key, and so the password, was wrong.
    if (!ok)
        return fail(QStringLiteral("wrong padding (wrong password)"));
    // The buffer is cut to the bytes actually written, dropping the padding and the spare room.
    compressed.truncate(written + finalWritten);

    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The checksum covers only the first 1024 bytes of the still-compressed data; a shorter stream
    // is hashed whole.
    const QByteArray head = compressed.left(1024);
    SHA256(reinterpret_cast<const unsigned char*>(head.constData()), size_t(head.size()), digest);
    if (QByteArray(reinterpret_cast<const char*>(digest), sizeof(digest)) != info.Checksum)
        return fail(QStringLiteral("checksum mismatch (wrong password)"));
    const QByteArray plain = Inflate(compressed);
    // An inflation failure returns an empty array and is reported here as a size mismatch, unless
    // the expected size is zero.
    if (plain.size() != info.Size)
        return fail(QStringLiteral("size mismatch"));
    return plain;
}
