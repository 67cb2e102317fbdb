/*
 * Deflates one package stream and encrypts it, returning the stored bytes together with what the
 * manifest must list for them. Encrypt runs the steps in a fixed order: random salt and
 * initialisation vector, Deflate, the checksum over the deflated bytes, StartKey and DeriveKey,
 * then AES-256-CBC. Every library failure goes through Fail, which throws EKalvoError naming the
 * call that failed.
 */
#include "core/reporting/TOdfEncryption.h"

#include "core/base/EKalvoError.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

namespace {
void Fail(const char* what) {
    // The library call's name is put in the message so the failing step can be told apart.
    throw EKalvoError(QStringLiteral("A dokumentum titkosítása nem sikerült (%1).").arg(QLatin1String(what)));
}

QByteArray RandomBytes(int size) {
    // Left uninitialised because RAND_bytes writes every byte; when it does not, Fail throws and
    // the buffer is never returned.
    QByteArray bytes(size, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        Fail("RAND_bytes");
    return bytes;
}

// Lets unique_ptr free the cipher context on every way out of Encrypt, including the throws from
// Fail after the context exists.
struct TCipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
} // namespace

QByteArray TOdfEncryption::Deflate(const QByteArray& data) {
    z_stream stream = {};
    // Negative window bits select raw deflate with no zlib header or trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("deflateInit2");
    // deflateBound gives the worst-case output for the whole input, so one deflate call with
    // Z_FINISH must end the stream; the buffer is cut down to total_out afterwards.
    QByteArray result(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(result.data());
    stream.avail_out = uInt(result.size());
    const int status = deflate(&stream, Z_FINISH);
    // Read before deflateEnd releases the stream state, and deflateEnd runs before the status
    // check so zlib's memory is freed on failure too.
    const qint64 written = qint64(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        Fail("deflate");
    result.truncate(written);
    return result;
}

QByteArray TOdfEncryption::StartKey(const QString& password) {
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray TOdfEncryption::DeriveKey(const QByteArray& startKey, const QByteArray& salt, int iterationCount) {
    QByteArray key(KeySize, Qt::Uninitialized);
    // The output length is KeySize (32 bytes), the key length AES-256 needs.
    if (PKCS5_PBKDF2_HMAC(startKey.constData(), int(startKey.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterationCount,
                          EVP_sha1(), KeySize, reinterpret_cast<unsigned char*>(key.data())) != 1)
        Fail("PBKDF2");
    return key;
}

TOdfEncryption::TEncryptedStream TOdfEncryption::Encrypt(const QByteArray& plain, const QString& password) {
    TEncryptedStream result;
    // The size of the plain stream, before compression, is what the manifest records.
    result.Size = plain.size();
    result.Salt = RandomBytes(SaltSize);
    result.InitialisationVector = RandomBytes(InitialisationVectorSize);
    const QByteArray compressed = Deflate(plain);
    // Only the first ChecksumLength (1024) deflated bytes are hashed; a shorter stream is hashed
    // whole, since left() then returns all of it.
    result.Checksum = QCryptographicHash::hash(compressed.left(ChecksumLength), QCryptographicHash::Sha256);
    // Each stream's own salt is used, so one password gives a different key for every stream.
    QByteArray key = DeriveKey(StartKey(password), result.Salt, IterationCount);

    std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        Fail("EVP_CIPHER_CTX_new");
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(result.InitialisationVector.constData())) != 1)
        Fail("EVP_EncryptInit_ex");
    // Padding as PKCS#7: its last byte gives the padding length, which is all the reader looks at.
    result.Data.resize(compressed.size() + EVP_CIPHER_CTX_block_size(context.get()));
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(result.Data.data());
    // Update writes the whole blocks and Final writes the padded last block at out + written; 1000
    // deflated bytes become 1008, 1024 become 1040, which fits the buffer of the input size plus
    // one block.
    if (EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(compressed.constData()),
                          int(compressed.size())) != 1)
        Fail("EVP_EncryptUpdate");
    if (EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1)
        Fail("EVP_EncryptFinal_ex");
    // Cut to the bytes actually written, dropping the unused part of the extra block.
    result.Data.truncate(written + finalWritten);
    key.fill('\0');
    return result;
}
