#pragma once

#include "core/persistence/IBackupEngine.h"

class TDataAccess;

// Backup and restore of the SQLite database through the engine's online backup: pages copied under one read
// snapshot of the live connection, so the program may keep working meanwhile, and copied back under one write
// transaction of the live connection, so other programs holding the database open keep a working file whatever
// fails.
class TSqliteBackupEngine : public IBackupEngine {
public:
    explicit TSqliteBackupEngine(TDataAccess& dataAccess);

    QString EngineName() const override;
    QString ImageName() const override;
    void WriteImage(const QString& imageFile) override;
    TDatabaseImageFacts InspectImage(const QString& imageFile) override;
    void ReplaceWith(const QString& imageFile) override;

private:
    TDataAccess& m_dataAccess;
};
