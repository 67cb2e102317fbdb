#pragma once

class QWidget;

// What the main window's backup entries and its closing do with the data folder's backups, through the
// replaceable prompt interface: a backup by hand, a restore, and the automatic backup on close.
class TBackupActions {
public:
    TBackupActions() = delete;

    // A verified backup into the backup folder; the file's name is shown. False when it failed (shown).
    static bool Backup(QWidget* owner);
    // Asks for a backup file, verifies it, shows what it holds and asks before replacing the database. True when
    // the database was replaced: the program must then end, since every window and the logged-in user belong to
    // the replaced content.
    static bool Restore(QWidget* owner);
    // The automatic backup of the program's close (at most one a day). A failure is a warning box, never silent.
    static void AutoBackupOnClose(QWidget* owner);
};
