#pragma once

#include "core/persistence/TDatabaseImageFacts.h"

#include <QString>

// How the engine of the data folder copies its database into a file and back: the part of a backup and a restore
// that differs between engines. The rest (archive, manifest, checks, rotation) is the same for all.
class IBackupEngine {
public:
    virtual ~IBackupEngine() = default;

    // The engine's name, recorded in the manifest: an image is restored only by the engine that wrote it.
    virtual QString EngineName() const = 0;
    // The name the image has inside a backup archive.
    virtual QString ImageName() const = 0;
    // Writes a consistent copy of the live database into imageFile (a new file), also while other programs write:
    // the copy shows one moment. Throws EDatabaseError / EFileError with a Hungarian message.
    virtual void WriteImage(const QString& imageFile) = 0;
    // Reads an image without changing it; a file that is no database gives Problems, not an exception.
    virtual TDatabaseImageFacts InspectImage(const QString& imageFile) = 0;
    // Replaces the content of the live database with the image's as one transaction: when it fails, the live
    // database is as it was. Afterwards the data access reopens its connection.
    virtual void ReplaceWith(const QString& imageFile) = 0;
};
