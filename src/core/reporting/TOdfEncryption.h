#pragma once

#include <QByteArray>
#include <QString>

// The standard encryption of one stream of an OpenDocument package: the stream is deflated, then encrypted
// with AES-256-CBC under a key derived by PBKDF2 (HMAC-SHA1) from the SHA-256 digest of the password. Each
// stream gets its own salt and initialisation vector; the checksum (SHA-256 of the first 1024 deflated
// bytes) lets the office program tell a wrong password from a broken file.
class TOdfEncryption {
public:
    TOdfEncryption() = delete;

    static constexpr int IterationCount = 100000;
    static constexpr int KeySize = 32;
    static constexpr int SaltSize = 16;
    static constexpr int InitialisationVectorSize = 16;
    static constexpr int ChecksumLength = 1024;

    static constexpr const char* AlgorithmName = "http://www.w3.org/2001/04/xmlenc#aes256-cbc";
    static constexpr const char* StartKeyGenerationName = "http://www.w3.org/2000/09/xmldsig#sha256";
    static constexpr const char* KeyDerivationName = "PBKDF2";
    static constexpr const char* ChecksumType = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k";

    struct TEncryptedStream {
        QByteArray Data; // what goes into the zip, stored as it is
        QByteArray Checksum;
        QByteArray InitialisationVector;
        QByteArray Salt;
        qint64 Size = 0; // of the plain stream
    };

    // Throws EKalvoError when the cryptographic library fails.
    static TEncryptedStream Encrypt(const QByteArray& plain, const QString& password);
    // Raw deflate (no zlib header), as zip entries hold it.
    static QByteArray Deflate(const QByteArray& data);
    // SHA-256 of the password's UTF-8 bytes: the start key the derivation runs from.
    static QByteArray StartKey(const QString& password);
    static QByteArray DeriveKey(const QByteArray& startKey, const QByteArray& salt, int iterationCount);
};
