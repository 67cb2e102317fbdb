/*
 * Turns a password into bytes in one fixed single-byte encoding, then either hashes them with MD5
 * into a hex digest or with libsodium's crypto_pwhash_str into a self-describing hash string.
 * Verify chooses the check from the form of the stored text: 32 lower-case hex digits, a "$argon2"
 * prefix, or anything else, which never matches. Every failure surfaces as EKalvoError.
 */
#include "core/base/TPasswordHash.h"

#include "core/base/EKalvoError.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <sodium.h>

namespace {
// A character that Windows-1250 cannot encode raises an error, so a lossy byte sequence is never
// hashed.
QByteArray PasswordBytes(const QString& password) {
    QStringEncoder encoder("windows-1250");
    const QByteArray bytes = encoder.encode(password);
    if (encoder.hasError())
        throw EKalvoError(QStringLiteral("Unable to hash input string!"));
    return bytes;
}

// sodium_init returns 0 on first success and 1 when already initialised, so calling it before each
// use is harmless. Only a negative result is a failure.
void InitSodium() {
    if (sodium_init() < 0)
        throw EKalvoError(QStringLiteral("Unable to hash input string!"));
}
} // namespace

QString TPasswordHash::HashPassword(const QString& password) {
    return QString::fromLatin1(QCryptographicHash::hash(PasswordBytes(password), QCryptographicHash::Md5).toHex());
}

QString TPasswordHash::HashForStorage(const QString& password) {
    InitSodium();
    const QByteArray bytes = PasswordBytes(password);
    // crypto_pwhash_STRBYTES is large enough for the NUL-terminated string, which carries the
    // algorithm, parameters, salt and hash together.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EKalvoError(QStringLiteral("Unable to hash input string!"));
    return QString::fromLatin1(hash);
}

bool TPasswordHash::IsLegacyDigest(const QString& stored) {
    // The match is case-sensitive, so an upper-case hex digest is not treated as legacy.
    static const QRegularExpression md5(QStringLiteral("^[0-9a-f]{32}$"));
    return md5.match(stored).hasMatch();
}

bool TPasswordHash::Verify(const QString& stored, const QString& password) {
    if (IsLegacyDigest(stored))
        return HashPassword(password) == stored;
    // Text in neither form is rejected here without calling libsodium.
    if (!stored.startsWith(QLatin1String("$argon2")))
        return false;
    InitSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = PasswordBytes(password);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}
