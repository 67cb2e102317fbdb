/*
 * Serializes the backup manifest to indented JSON and parses it back with strict validation.
 * FromJson fills a local copy and assigns it to the caller's manifest only when every check
 * passes, so a rejected text leaves the output untouched and only error is set.
 */
#include "core/services/TBackupManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {
// An entry name of one plain file: the image is extracted under a name of the program's choosing anyway, but a
// manifest that names a path is not one this program wrote.
bool IsPlainName(const QString& name) {
    // One to 64 letters, digits, underscores, dots or hyphens, so no slash or backslash can form a
    // path; the pattern itself accepts "." and "..", hence the separate test.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    return plain.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}
} // namespace

QByteArray TBackupManifest::ToJson() const {
    QJsonObject counts;
    // Each qint64 count becomes a JSON number, which is a double, so FromJson reads counts back as
    // doubles.
    for (auto it = RowCounts.cbegin(); it != RowCounts.cend(); ++it)
        counts.insert(it.key(), it.value());
    const QJsonObject root{
        {QStringLiteral("Format"), QString::fromUtf8(FormatName)},
        {QStringLiteral("ProgramVersion"), ProgramVersion},
        {QStringLiteral("SchemaVersion"), SchemaVersion},
        {QStringLiteral("Created"), Created.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("Engine"), Engine},
        {QStringLiteral("Image"), ImageName},
        {QStringLiteral("ImageSha256"), ImageSha256},
        {QStringLiteral("RowCounts"), counts},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TBackupManifest::FromJson(const QByteArray& json, TBackupManifest& manifest, QString& error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("a mentés leírása nem olvasható");
        return false;
    }
    const QJsonObject root = document.object();
    // The format name is checked first, so a foreign JSON file gets its own reason instead of the
    // one for an incomplete manifest.
    if (root.value(QStringLiteral("Format")).toString() != QString::fromUtf8(FormatName)) {
        error = QStringLiteral("a fájl nem Kalvo biztonsági mentés");
        return false;
    }
    TBackupManifest read;
    read.ProgramVersion = root.value(QStringLiteral("ProgramVersion")).toString();
    // A missing or non-numeric version reads as 0, which the check below then refuses.
    read.SchemaVersion = root.value(QStringLiteral("SchemaVersion")).toInt(0);
    read.Created = QDateTime::fromString(root.value(QStringLiteral("Created")).toString(), Qt::ISODate);
    read.Engine = root.value(QStringLiteral("Engine")).toString();
    read.ImageName = root.value(QStringLiteral("Image")).toString();
    read.ImageSha256 = root.value(QStringLiteral("ImageSha256")).toString();
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const QJsonValue counts = root.value(QStringLiteral("RowCounts"));
    // All required fields are checked together; ProgramVersion is the only field that may be
    // missing or empty.
    if (read.SchemaVersion < 1 || !read.Created.isValid() || read.Engine.isEmpty() || !IsPlainName(read.ImageName) ||
        !sha256.match(read.ImageSha256).hasMatch() || !counts.isObject()) {
        error = QStringLiteral("a mentés leírása hiányos");
        return false;
    }
    const QJsonObject countObject = counts.toObject();
    for (auto it = countObject.constBegin(); it != countObject.constEnd(); ++it) {
        // Counts must be JSON numbers that are non-negative and whole. For example, 12 passes,
        // 12.5 fails the round trip through qint64, and -1, also the default for a non-number,
        // fails the sign test.
        const double count = it.value().toDouble(-1);
        if (!it.value().isDouble() || count < 0 || count != double(qint64(count))) {
            error = QStringLiteral("a mentés leírásában hibás a(z) %1 tábla sorainak száma").arg(it.key());
            return false;
        }
        read.RowCounts.insert(it.key(), qint64(count));
    }
    manifest = read;
    return true;
}
