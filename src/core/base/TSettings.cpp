/*
 * Loads the ini file into IniFile, a lower-case, first-occurrence-wins map of sections to keys.
 * Load then copies each known key into a member, using a default when the key is missing and, for
 * integer keys, also when the value does not parse. Integers go through ParseInteger, which
 * accepts decimal and two hexadecimal notations and rejects anything else. Folder defaults are
 * built from the folder passed in, and the default constructor passes TProgramLocations' work
 * folder.
 */
#include "core/base/TSettings.h"

#include "core/base/TProgramLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

namespace {
// Values are cut to this many characters.
constexpr qsizetype kMaxValueLength = 2047;
// A file larger than 16 MiB is ignored completely, so every key takes its default.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The ini file as sections of keys; names are kept lower case because they match without regard to case.
// The first occurrence of a section and of a key within it wins.
class IniFile {
public:
    // A missing file fails to open and leaves the map empty. Text that is not valid UTF-8 is
    // decoded again as Windows-1250.
    explicit IniFile(const QString& fileName) {
        QFile file(fileName);
        if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QStringDecoder("windows-1250").decode(bytes);
        Parse(text);
    }

    std::optional<QString> Value(const QString& section, const QString& key) const {
        const auto s = m_sections.constFind(section.toLower());
        if (s == m_sections.constEnd())
            return std::nullopt;
        const auto k = s->constFind(key.toLower());
        if (k == s->constEnd())
            return std::nullopt;
        return *k;
    }

private:
    void Parse(const QString& text) {
        QHash<QString, QString>* current = nullptr;
        QString currentName;
        // CRLF, LF and CR line endings are all accepted.
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            // The name is the text between "[" and the first "]", so "[ Database ] x" gives
            // "database". A line with no "]" is skipped, and its keys still go to the previous
            // section.
            if (line.startsWith(QLatin1Char('['))) {
                const qsizetype close = line.indexOf(QLatin1Char(']'));
                if (close < 0)
                    continue;
                currentName = line.mid(1, close - 1).trimmed().toLower();
                // A repeated section adds nothing: its first occurrence holds the values.
                current = m_sections.contains(currentName) ? nullptr : &m_sections[currentName];
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Lines with no "=" or with an empty key are skipped, and so are keys that come before
            // any section.
            if (current == nullptr || equals <= 0)
                continue;
            const QString key = line.left(equals).trimmed().toLower();
            // Only the first occurrence of a key is kept; later occurrences are ignored.
            if (!current->contains(key))
                current->insert(key, line.mid(equals + 1).trimmed().left(kMaxValueLength));
        }
    }

    QHash<QString, QHash<QString, QString>> m_sections;
};

QString ReadText(const IniFile& ini, const char* section, const char* key, const QString& defaultValue) {
    return ini.Value(QLatin1String(section), QLatin1String(key)).value_or(defaultValue);
}

int32_t ReadInteger(const IniFile& ini, const char* section, const char* key, int32_t defaultValue) {
    const auto value = ini.Value(QLatin1String(section), QLatin1String(key));
    // A present but unparsable value gives the default, just as a missing one does.
    return value ? TSettings::ParseInteger(*value, defaultValue) : defaultValue;
}
} // namespace

// Folder defaults come from the work folder, which is the executable folder only in a build
// layout.
TSettings::TSettings() {
    Load(DefaultIniFileName(), TProgramLocations::OfProcess().WorkFolder());
}

TSettings::TSettings(const QString& iniFileName, const QString& exeFolder) {
    Load(iniFileName, exeFolder);
}

QString TSettings::ExeFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    // The trailing separator is added before conversion, so it comes out native too.
    return QDir::toNativeSeparators(folder + QLatin1Char('/'));
}

QString TSettings::DefaultIniFileName() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return TProgramLocations::OfProcess().IniFileName(exe.completeBaseName());
}

// For example, "-$10" gives -16, "+-5" gives the default, and "0x" gives the default because the
// prefix needs at least one digit after it.
int32_t TSettings::ParseInteger(const QString& text, int32_t defaultValue) {
    QString digits = text;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.size() >= 3 && digits.startsWith(QLatin1Char('0')) &&
               (digits[1] == QLatin1Char('x') || digits[1] == QLatin1Char('X'))) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        return defaultValue;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return defaultValue;
    // Hexadecimal magnitudes up to 0xFFFFFFFF reinterpret their bit pattern, so "$FFFFFFFF" gives
    // -1 and "$100000000" gives the default.
    if (base == 16) {
        // Hexadecimal texts cover the whole 32-bit pattern: $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFULL)
            return defaultValue;
        const auto value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        // The negation is done in unsigned arithmetic so that it cannot overflow; "-$80000000"
        // gives INT32_MIN.
        return negative ? static_cast<int32_t>(0U - static_cast<uint32_t>(value)) : value;
    }
    const qlonglong value = negative ? -static_cast<qlonglong>(magnitude) : static_cast<qlonglong>(magnitude);
    // The magnitude test runs before the value is trusted, so a huge magnitude cannot pass after a
    // wrapping cast. "-2147483648" gives INT32_MIN, while "2147483648" gives the default.
    if (magnitude > 0x80000000ULL || value < INT32_MIN || value > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(value);
}

void TSettings::Load(const QString& iniFileName, const QString& exeFolder) {
    const IniFile ini(iniFileName);
    QString folder = exeFolder;
    // For example, "/opt/app" becomes "/opt/app" plus the native separator. An empty folder stays
    // empty, so the defaults become the relative "Log" and "Data".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();

    m_systemLanguage = ReadText(ini, "Application", "SystemLanguage", QStringLiteral("HUN"));
    m_logPath = ReadText(ini, "Application", "LogPath", folder + QStringLiteral("Log"));
    m_dataPath = ReadText(ini, "Application", "Data", folder + QStringLiteral("Data"));
    m_passwordExpirationInterval = ReadInteger(ini, "Application", "PasswordExpirationInterval", 60);
    m_daysToPrescriptStockForOtherInstitute =
        ReadInteger(ini, "Application", "DaysToPrescriptStockForOtherInstitute", 15);
    m_monthsBeforeWarnOnExpiredMedicine = ReadInteger(ini, "Application", "MonthsBeforeWarnOnExpiredMedicine", 2);
    // Any non-zero integer turns automatic update checks on.
    m_autoCheckUpdates = ReadInteger(ini, "UpdateServices", "AutoCheckUpdates", 0) != 0;
    m_updateUrl = ReadText(ini, "UpdateServices", "UpdateUrl", QLatin1String(DefaultUpdateUrl));
    m_proxyServerAddress = ReadText(ini, "UpdateServices", "ProxyServerAddress", QString());
    m_proxyServerPort = ReadInteger(ini, "UpdateServices", "ProxyServerPort", 80);
    m_backupFolder = ReadText(ini, "Backup", "Folder", QString());
    if (m_backupFolder.isEmpty())
        m_backupFolder = QDir(m_dataPath).filePath(QStringLiteral("Backup"));
    m_backupKeep = ReadInteger(ini, "Backup", "Keep", 14);
    // Keeping none would delete the backup just made.
    if (m_backupKeep < 1)
        m_backupKeep = 14;
    m_initialAdminPassword = ReadText(ini, "Application", "InitialAdminPassword", QString());
    m_developmentPassword = ReadText(ini, "Application", "DevelopmentPassword", QString());
    m_documentProtectionPassword =
        ReadText(ini, "Documents", "ProtectionPassword", QLatin1String(DefaultDocumentProtectionPassword));
    m_database.Engine =
        ReadText(ini, "Database", "Engine", QLatin1String(TDatabaseSettings::SqliteEngine)).trimmed().toLower();
    m_database.Host = ReadText(ini, "Database", "Host", QString()).trimmed();
    m_database.Port = ReadInteger(ini, "Database", "Port", TDatabaseSettings::DefaultPort);
    m_database.Name = ReadText(ini, "Database", "Name", QString()).trimmed();
    m_database.User = ReadText(ini, "Database", "User", QString()).trimmed();
    m_database.SslMode =
        ReadText(ini, "Database", "SslMode", QLatin1String(TDatabaseSettings::DefaultSslMode)).trimmed().toLower();
}
