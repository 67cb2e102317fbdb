#pragma once

#include <QString>

// Password digests. The legacy digest is MD5 over the Windows-1250 bytes of the password as 32 lower-case
// hexadecimal digits; passwords set from now on are stored as Argon2id hashes, and a stored legacy digest
// is still accepted until the next successful login replaces it.
class TPasswordHash {
public:
    TPasswordHash() = delete;

    // The legacy MD5 digest ("HashPassword"); raises EKalvoError "Unable to hash input string!" on failure.
    static QString HashPassword(const QString& password);
    // A salted Argon2id hash for storing a new or changed password.
    static QString HashForStorage(const QString& password);
    // True when the password matches the stored value (Argon2id hash or legacy 32-digit MD5 digest).
    static bool Verify(const QString& stored, const QString& password);
    // True for a stored legacy digest, which should be replaced after a successful login.
    static bool IsLegacyDigest(const QString& stored);
};
