#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Opens a password-protected OpenDocument package the way an office program does: reads the manifest's
// encryption data, derives each stream's key from the password and decrypts and inflates the stream.
// Written apart from the program's encryption, so that a test of one checks the other.
class TOdfDecryptor {
public:
    struct TStreamInfo {
        QString ChecksumType;
        QByteArray Checksum;
        QString Algorithm;
        QByteArray InitialisationVector;
        QString StartKeyGeneration;
        int StartKeySize = 0;
        QString KeyDerivation;
        int KeySize = 0;
        int IterationCount = 0;
        QByteArray Salt;
        qint64 Size = -1;
    };

    explicit TOdfDecryptor(const QString& fileName);

    // Encryption data of the streams the manifest marks as encrypted.
    const QHash<QString, TStreamInfo>& EncryptedStreams() const { return m_streams; }
    // The plain stream; empty when it cannot be decrypted with the password or its checksum does not match.
    QByteArray Decrypt(const QString& name, const QString& password, QString* error = nullptr) const;

private:
    QString m_fileName;
    QHash<QString, TStreamInfo> m_streams;
};
