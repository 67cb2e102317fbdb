#include "TTestDatabase.h"

#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/services/TAppContext.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

TTestDatabase::TTestDatabase(bool installIntoAppContext, const QString& extraIni) : m_installed(installIntoAppContext) {
    if (!m_root.isValid())
        throw std::runtime_error("TTestDatabase: no temporary folder");
    TDatabaseCreator::CreateDataFolder(DataPath(), QLatin1String(AdminPassword), TAppContext::Clock().Now());
    const QString ini = WriteIni(QStringLiteral("Kalvo.ini"), QStringLiteral("Data=%1\n%2").arg(DataPath(), extraIni));
    m_settings = std::make_unique<TSettings>(ini, m_root.path());
    m_settingsRef = m_settings.get();
    m_dataAccess = std::make_unique<TDataAccess>(*m_settings, TAppContext::SharedClock());
    m_dataAccessRef = m_dataAccess.get();
    if (m_installed) {
        TAppContext::SetSettings(std::move(m_settings));
        TAppContext::SetDataAccess(std::move(m_dataAccess));
    }
}

TTestDatabase::~TTestDatabase() {
    if (m_installed)
        TAppContext::Reset();
    m_dataAccess.reset();
    m_settings.reset();
}

QString TTestDatabase::RootPath() const {
    return m_root.path();
}

QString TTestDatabase::DataPath() const {
    return QDir(m_root.path()).filePath(QStringLiteral("Data"));
}

QString TTestDatabase::IniFileName() const {
    return QDir(m_root.path()).filePath(QStringLiteral("Kalvo.ini"));
}

QString TTestDatabase::WriteIni(const QString& fileName, const QString& applicationLines) const {
    const QString path = QDir(m_root.path()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("TTestDatabase: cannot write the ini file");
    file.write("[Application]\n");
    file.write(applicationLines.toUtf8());
    file.write("\n");
    return path;
}
