#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// The description a backup archive carries beside its database image: which program and schema step made it,
// when, the rows of each table, and the SHA-256 of the image, so that a restore can tell a damaged or tampered
// archive before it replaces anything.
struct TBackupManifest {
    // The archive entry that holds it.
    static constexpr const char* EntryName = "manifest.json";
    // The value of Format, naming what the file is.
    static constexpr const char* FormatName = "Kalvo biztonsági mentés";

    QString ProgramVersion;
    int SchemaVersion = 0;
    QDateTime Created;
    // The engine the image belongs to, and the image's entry name in the archive.
    QString Engine;
    QString ImageName;
    // Lower-case hexadecimal.
    QString ImageSha256;
    QMap<QString, qint64> RowCounts;

    QByteArray ToJson() const;
    // Reads a manifest; false with a Hungarian reason in error when the text is not a complete manifest.
    static bool FromJson(const QByteArray& json, TBackupManifest& manifest, QString& error);
};
