#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads a zip file the way an office program does, independently of the program's own writers.
class TZipContent {
public:
    // Opens the file; IsValid() tells whether it is a zip.
    explicit TZipContent(const QString& fileName);
    ~TZipContent();
    TZipContent(const TZipContent&) = delete;
    TZipContent& operator=(const TZipContent&) = delete;

    bool IsValid() const { return m_archive != nullptr; }
    // Entry names in the order of the archive.
    QStringList Names() const;
    // The stream's bytes (inflated when it is deflated); empty when missing.
    QByteArray Read(const QString& name) const;
    // 0 stored, 8 deflated; -1 when missing.
    int CompressionMethod(const QString& name) const;

private:
    void* m_archive = nullptr;
};
