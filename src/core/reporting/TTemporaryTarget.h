#pragma once

#include <QString>

// A file written under a temporary name in the target's folder and moved over the target only when it is
// complete, so a failed write never leaves a broken file under the chosen name. The temporary file is
// removed when the object goes away without Commit.
class TTemporaryTarget {
public:
    // Reserves the temporary name; throws EFileError when the target's folder cannot take a new file.
    explicit TTemporaryTarget(const QString& targetFileName);
    ~TTemporaryTarget();
    TTemporaryTarget(const TTemporaryTarget&) = delete;
    TTemporaryTarget& operator=(const TTemporaryTarget&) = delete;

    // The name to write to.
    const QString& TemporaryFileName() const { return m_temporaryFileName; }
    const QString& TargetFileName() const { return m_targetFileName; }
    // Moves the written file over the target (replacing an existing one); throws EFileError on failure.
    void Commit();

private:
    QString m_targetFileName;
    QString m_temporaryFileName;
    bool m_committed = false;
};
