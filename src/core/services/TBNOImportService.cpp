/*
 * Reads the official BNO code list and merges it into the store. ParseText refuses NUL bytes and
 * decodes the whole file as either UTF-8 or Windows-1250. It then picks the separator from the
 * header line and splits the text into records that may contain quoted fields, counting lines as
 * it goes. Finally it finds the three columns by name and checks and converts each data row.
 * ReadFile feeds it a size-limited regular file. Import checks the entire file before its
 * transaction; inside it, it compares the rows with the stored ones by code and hands only the new
 * and changed rows to StoreBNORows.
 */
#include "core/services/TBNOImportService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TRegularFile.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {
constexpr const char* TraceClass = "TBNOImportService";
// The validity written for a row whose ERV_VEGE cell is empty.
constexpr const char* NoEnd = "29991231";

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

QString LineError(int line, const QString& what) {
    return QStringLiteral("A(z) %1. sorban %2!").arg(line).arg(what);
}

// The encoding is decided for the whole file: UTF-8 when every line is valid UTF-8 (a byte order mark is
// dropped), Windows-1250 when no line is UTF-8 with accented letters. A file with lines of both kinds is refused:
// decoding it either way would turn the names of one kind into garbage.
QString Decode(const QByteArray& bytes) {
    const bool marked = bytes.startsWith(ByteOrderMark);
    const QByteArray body = marked ? bytes.mid(ByteOrderMark.size()) : bytes;
    int firstUtf8 = 0, firstOther = 0;
    int line = 0;
    // The loop runs while start is at most body.size(), so a last line without a newline is still
    // examined. It stops as soon as lines of both kinds have been seen. A file ending in a newline
    // yields one empty last line, which is skipped as ASCII.
    for (qsizetype start = 0; start <= body.size() && (firstUtf8 == 0 || firstOther == 0);) {
        qsizetype end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView text(body.constData() + start, end - start);
        ++line;
        start = end + 1;
        // Pure ASCII lines read the same in both encodings, so they decide nothing.
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        // A stateless decoder is used for each line, so an error cannot carry over into the next
        // line. A line that fails to decode counts as Windows-1250.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded = utf8.decode(text);
        int& first = utf8.hasError() ? firstOther : firstUtf8;
        if (first == 0)
            first = line;
    }
    // A byte order mark promises UTF-8, so any non-UTF-8 line is refused even when no accented
    // UTF-8 line appears.
    if (marked && firstOther != 0)
        throw EFileError(QStringLiteral("A BNO-lista UTF-8 kódolásúnak jelölt, de a(z) %1. sora nem UTF-8 "
                                        "kódolású!")
                             .arg(firstOther));
    if (firstUtf8 != 0 && firstOther != 0)
        throw EFileError(QStringLiteral("A BNO-lista kódolása vegyes (UTF-8 és Windows-1250): a(z) %1. sor "
                                        "kódolása eltér a korábbi sorokétól!")
                             .arg(std::max(firstUtf8, firstOther)));
    // With no failing line, the file is all ASCII or valid UTF-8, and the mark, if present, has
    // already been dropped.
    if (firstOther == 0)
        return QString::fromUtf8(body);
    QStringDecoder windows1250("windows-1250");
    return windows1250(body);
}

// One record of the file: its fields and the line it starts on.
struct TRecord {
    QStringList Fields;
    int Line = 0;
};

// Splits the text into records of fields; a field in double quotes may hold the separator, line breaks and
// doubled quotes. A quote left open to the end of the file is refused.
QList<TRecord> SplitRecords(const QString& text, QChar separator) {
    QList<TRecord> records;
    TRecord record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    // Newlines are counted even inside quotes, so each record's Line is the line it starts on, not
    // the line it ends on.
    int line = 1;
    int quoteLine = 0;
    record.Line = line;
    auto endField = [&] {
        record.Fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records << record;
        record = TRecord();
        record.Line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n'))
            ++line;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote: "a""b" gives a"b. A single
                // quote closes the field, and any characters after it are appended to the same
                // field.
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
            quoteLine = line;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (quoted)
        throw EFileError(LineError(quoteLine, QStringLiteral("kezdődő idézőjeles mező nincs lezárva")));
    // A last line without a newline still becomes a record. A file ending in a newline adds no
    // empty record.
    if (!field.isEmpty() || !record.Fields.isEmpty())
        endRecord();
    return records;
}

QChar Separator(const QString& text) {
    // If there is no newline, indexOf gives -1 and left() takes the whole text. A tab wins over a
    // semicolon, and a semicolon wins over a comma.
    const QString header = text.left(text.indexOf(QLatin1Char('\n')));
    if (header.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    if (header.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

// "yyyyMMdd", or the same with one separator (".", "-" or "/") between year, month and day, a closing "."
// allowed ("2010.12.31."); empty is no end.
QString ValidTo(const QString& text, int line) {
    const QString day = text.trimmed();
    if (day.isEmpty())
        return QLatin1String(NoEnd);
    // The backreference \2 requires the same separator in both places: "2010.12.31." gives
    // "20101231", while "2010.12-31" is refused, and so is "2010-02-30" because it is not a real
    // day.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})([./-]?)(\\d{2})\\2(\\d{2})\\.?$"));
    const QRegularExpressionMatch match = form.match(day);
    const QString digits = match.hasMatch() ? match.captured(1) + match.captured(3) + match.captured(4) : QString();
    if (!match.hasMatch() || !QDate::fromString(digits, QStringLiteral("yyyyMMdd")).isValid())
        throw EFileError(LineError(line, QStringLiteral("az érvényesség vége (ERV_VEGE) nem dátum: %1").arg(day)));
    return digits;
}

bool HasControlCharacter(const QString& text) {
    // Characters below 0x20 and DEL count, so a tab or line break inside a quoted code or name is
    // refused.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}
} // namespace

QList<TDataAccess::TBNORow> TBNOImportService::ReadFile(const QString& fileName) {
    TTraceScope trace(TraceClass, "ReadFile", {fileName});
    QByteArray bytes;
    if (const QString fault = TRegularFile::Read(fileName, MaxFileSize, TRegularFile::TLinks::Follow, bytes);
        !fault.isEmpty())
        throw EFileError(QStringLiteral("A BNO-lista nem olvasható (%1): %2").arg(fileName, fault));
    return ParseText(bytes);
}

QList<TDataAccess::TBNORow> TBNOImportService::ParseText(const QByteArray& bytes) {
    // A NUL byte is no text: the store would cut the name there.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        throw EFileError(LineError(static_cast<int>(bytes.left(nul).count('\n')) + 1, QStringLiteral("NUL bájt áll")));
    const QString text = Decode(bytes);
    const QList<TRecord> records = SplitRecords(text, Separator(text));
    // An empty file has no header, so all three columns are reported missing.
    const QStringList header = records.isEmpty() ? QStringList() : records.first().Fields;
    int code = -1, name = -1, validTo = -1;
    for (int i = 0; i < header.size(); ++i) {
        // Header names are matched after trimming, ignoring case. Other columns are ignored, and a
        // name repeated in the header takes its last position.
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
        const QStringList& record = records[r].Fields;
        const int line = records[r].Line;
        // Rows whose cells are all blank, such as ";;" or a line of spaces, are skipped.
        bool blank = true;
        for (const QString& field : record)
            blank = blank && field.trimmed().isEmpty();
        if (blank)
            continue;
        // A row cut short would leave its missing cells empty.
        if (record.size() < header.size())
            throw EFileError(LineError(
                line,
                QStringLiteral("kevesebb mező áll (%1), mint a fejlécben (%2)").arg(record.size()).arg(header.size())));
        auto cell = [&record](int index) { return record[index].trimmed(); };
        const TDataAccess::TBNORow row{cell(code), cell(name), ValidTo(cell(validTo), line)};
        if (row.Code10.isEmpty())
            throw EFileError(QStringLiteral("A(z) %1. sorban nincs BNO-kód (KOD10)!").arg(line));
        // Lengths are counted in UTF-16 units of the trimmed text.
        if (row.Code10.size() > MaxCodeLength)
            throw EFileError(
                LineError(line, QStringLiteral("a BNO-kód (KOD10) hosszabb %1 karakternél").arg(MaxCodeLength)));
        if (row.Name.size() > MaxNameLength)
            throw EFileError(LineError(line, QStringLiteral("a név (NEV) hosszabb %1 karakternél").arg(MaxNameLength)));
        if (HasControlCharacter(row.Code10) || HasControlCharacter(row.Name))
            throw EFileError(LineError(line, QStringLiteral("a kód vagy a név vezérlőkaraktert (például sortörést) "
                                                            "tartalmaz")));
        // A repeated code replaces the earlier row in its first position, so the last row wins but
        // keeps the order in which the code first appeared.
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
        // This is called even when both lists are empty; the counts are filled inside the
        // transaction.
        dataAccess.StoreBNORows(inserts, updates);
        counts.Inserted = static_cast<int>(inserts.size());
        counts.Updated = static_cast<int>(updates.size());
    });
    return counts;
}
