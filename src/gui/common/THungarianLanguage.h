#pragma once

class QCoreApplication;

// Makes the whole program Hungarian where Qt speaks for it: the locale of dates, numbers and the calendar, and
// Qt's own texts (standard buttons, file dialogs) from Qt's Hungarian translation (Debian's
// qt6-translations-l10n).
class THungarianLanguage {
public:
    THungarianLanguage() = delete;

    // Sets the Hungarian locale as the default and installs Qt's translation into the application, which owns
    // it. False when the translation file was not found (Qt's texts then stay English; logged).
    static bool Install(QCoreApplication& application);
};
