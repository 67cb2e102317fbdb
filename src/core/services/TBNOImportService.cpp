#include "core/services/TBNOImportService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {
constexpr const char* TraceClass = "TBNOImportService";
constexpr const char* NoEnd = "29991231";

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is dropped), Windows-1250 otherwise.
QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1250("windows-1250");
    return windows1250(bytes);
}

// Splits the text into records of fields; a field in double quotes may hold the separator, line breaks and
// doubled quotes.
QList<QStringList> SplitRecords(const QString& text, QChar separator) {
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records << fields;
        fields.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!field.isEmpty() || !fields.isEmpty())
        endRecord();
    return records;
}

QChar Separator(const QString& text) {
    const QString header = text.left(text.indexOf(QLatin1Char('\n')));
    if (header.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    if (header.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

QString ValidTo(const QString& text, int line) {
    QString day = text.trimmed();
    day.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    if (day.isEmpty())
        return QLatin1String(NoEnd);
    if (day.size() != 8 || !QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid())
        throw EFileError(QStringLiteral("A(z) %1. sorban az érvényesség vége (ERV_VEGE) nem dátum: %2!")
                             .arg(line)
                             .arg(text.trimmed()));
    return day;
}
} // namespace

QList<TDataAccess::TBNORow> TBNOImportService::ReadFile(const QString& fileName) {
    TTraceScope trace(TraceClass, "ReadFile", {fileName});
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("A BNO-lista nem olvasható: %1 (%2)").arg(fileName, file.errorString()));
    return ParseText(file.readAll());
}

QList<TDataAccess::TBNORow> TBNOImportService::ParseText(const QByteArray& bytes) {
    const QString text = Decode(bytes);
    const QList<QStringList> records = SplitRecords(text, Separator(text));
    const QStringList header = records.isEmpty() ? QStringList() : records.first();
    int code = -1, name = -1, validTo = -1;
    for (int i = 0; i < header.size(); ++i) {
        const QString column = header[i].trimmed().toUpper();
        if (column == QLatin1String("KOD10"))
            code = i;
        else if (column == QLatin1String("NEV"))
            name = i;
        else if (column == QLatin1String("ERV_VEGE"))
            validTo = i;
    }
    QStringList missing;
    if (code < 0)
        missing << QStringLiteral("KOD10");
    if (name < 0)
        missing << QStringLiteral("NEV");
    if (validTo < 0)
        missing << QStringLiteral("ERV_VEGE");
    if (!missing.isEmpty())
        throw EFileError(QStringLiteral("A fájl nem BNO-lista: a fejlécből hiányzik a(z) %1 oszlop!")
                             .arg(missing.join(QStringLiteral(", "))));

    QList<TDataAccess::TBNORow> rows;
    QHash<QString, qsizetype> byCode;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& record = records[r];
        const int line = static_cast<int>(r) + 1;
        bool blank = true;
        for (const QString& field : record)
            blank = blank && field.trimmed().isEmpty();
        if (blank)
            continue;
        auto cell = [&record](int index) { return index < record.size() ? record[index].trimmed() : QString(); };
        const TDataAccess::TBNORow row{cell(code), cell(name), ValidTo(cell(validTo), line)};
        if (row.Code10.isEmpty())
            throw EFileError(QStringLiteral("A(z) %1. sorban nincs BNO-kód (KOD10)!").arg(line));
        if (const auto found = byCode.constFind(row.Code10); found != byCode.constEnd()) {
            rows[*found] = row;
        } else {
            byCode.insert(row.Code10, rows.size());
            rows << row;
        }
    }
    return rows;
}

TBNOImportService::TCounts TBNOImportService::Import(TDataAccess& dataAccess, const QString& fileName) {
    TTraceScope trace(TraceClass, "Import", {fileName});
    const QList<TDataAccess::TBNORow> rows = ReadFile(fileName);
    TCounts counts;
    dataAccess.InTransaction([&] {
        QHash<QString, TDataAccess::TBNORow> stored;
        for (const TDataAccess::TBNORow& row : dataAccess.GetBNORows())
            if (!stored.contains(row.Code10))
                stored.insert(row.Code10, row);
        QList<TDataAccess::TBNORow> inserts, updates;
        for (const TDataAccess::TBNORow& row : rows) {
            const auto found = stored.constFind(row.Code10);
            if (found == stored.constEnd())
                inserts << row;
            else if (found->Name != row.Name || found->ValidTo != row.ValidTo)
                updates << row;
            else
                ++counts.Unchanged;
        }
        dataAccess.StoreBNORows(inserts, updates);
        counts.Inserted = static_cast<int>(inserts.size());
        counts.Updated = static_cast<int>(updates.size());
    });
    return counts;
}
