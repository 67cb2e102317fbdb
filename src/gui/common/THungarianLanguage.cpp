/*
 * Sets the Hungarian locale as the default, then loads Qt's qtbase translation for that locale
 * from Qt's translation folder. The translator is parented to the application; when loading fails
 * it is deleted at once, because it was never installed, and the folder is logged.
 */
#include "gui/common/THungarianLanguage.h"

#include "core/base/TLogHelper.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool THungarianLanguage::Install(QCoreApplication& application) {
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    QLocale::setDefault(hungarian);
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds the texts of the standard dialogs and buttons.
    if (!translator->load(hungarian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        TLogHelper::Error(QStringLiteral("A Qt magyar fordítása nem található (%1); a Qt saját szövegei angolul "
                                         "jelennek meg.")
                              .arg(folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
