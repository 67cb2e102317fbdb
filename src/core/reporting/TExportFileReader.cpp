#include "core/reporting/TExportFileReader.h"

#include "core/base/TRegularFile.h"
#include "core/reporting/TReportRecordFormat.h"

#include <QDate>
#include <algorithm>

namespace {
constexpr char EndOfFile = 26;
const QByteArray LineBreak("\r\n");

// What a field of a body record may hold.
enum class TFieldKind {
    Date,     // a valid day, "yyyyMMdd"
    Number,   // digits with at most one "." (an amount or a quantity), a "-" before them allowed
    Text,     // characters of the code page, no control characters
    Constant, // exactly the text given
    Same,     // exactly the field given (by its number)
    County,   // the county and partner code of this network
    Period,   // the last day of the merged period
};

struct TField {
    int Number;
    int Position; // from 1
    int Width;
    TFieldKind Kind;
    const char* Constant = nullptr;
    int SameAs = 0;
};

// The body record, field by field, as the insurer's layout gives it.
constexpr TField Fields[] = {
    {1, 1, 8, TFieldKind::Date},
    {2, 9, 8, TFieldKind::Date},
    {3, 17, 8, TFieldKind::Date},
    {4, 25, 8, TFieldKind::Period},
    {5, 33, 3, TFieldKind::Constant, "000"},
    {6, 36, 3, TFieldKind::Constant, "000"},
    {7, 39, 1, TFieldKind::Constant, "0"},
    {8, 40, 6, TFieldKind::County},
    {9, 46, 4, TFieldKind::Text},
    {10, 50, 18, TFieldKind::Text},
    {11, 68, 9, TFieldKind::Text},
    {12, 77, 7, TFieldKind::Text},
    {13, 84, 10, TFieldKind::Text},
    {14, 94, 9, TFieldKind::Text},
    {15, 103, 9, TFieldKind::Same, nullptr, 14},
    {16, 112, 13, TFieldKind::Constant, "0000000000000"},
    {17, 125, 18, TFieldKind::Text},
    {18, 143, 18, TFieldKind::Constant, "000000000000000000"},
    {19, 161, 2, TFieldKind::Text},
    {20, 163, 1, TFieldKind::Constant, "7"},
    {21, 164, 3, TFieldKind::Text},
    {22, 167, 10, TFieldKind::Constant, "0000000000"},
    {23, 177, 2, TFieldKind::Constant, "00"},
    {24, 179, 2, TFieldKind::Text},
    {25, 181, 14, TFieldKind::Number},
    {26, 195, 12, TFieldKind::Number},
    {27, 207, 12, TFieldKind::Same, nullptr, 26},
    {28, 219, 12, TFieldKind::Same, nullptr, 26},
    {29, 231, 12, TFieldKind::Constant, "000000000.00"},
    {30, 243, 12, TFieldKind::Constant, "000000000.00"},
    {31, 255, 25, TFieldKind::Text},
    {32, 280, 8, TFieldKind::Date},
    {33, 288, 13, TFieldKind::Constant, "0000000000000"},
    {34, 301, 5, TFieldKind::Text},
    {35, 306, 9, TFieldKind::Text},
    {36, 315, 9, TFieldKind::Constant, "000000000"},
    {37, 324, 32, TFieldKind::Constant, "                                "},
    {38, 356, 5, TFieldKind::Constant, "00000"},
    {39, 361, 2, TFieldKind::Constant, "00"},
    {40, 363, 3, TFieldKind::Constant, "000"},
    {41, 366, 1, TFieldKind::Constant, "0"},
    {42, 367, 1, TFieldKind::Constant, "2"},
    {43, 368, 1, TFieldKind::Constant, "N"},
    {44, 369, 14, TFieldKind::Same, nullptr, 25},
};

QByteArray FieldBytes(const QByteArray& record, const TField& field) {
    return record.mid(field.Position - 1, field.Width);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDate(const QByteArray& text) {
    return std::all_of(text.cbegin(), text.cend(), IsDigit) &&
           QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd")).isValid();
}

bool IsNumber(const QByteArray& text) {
    const QByteArray digits = text.startsWith('-') ? text.mid(1) : text;
    return !digits.isEmpty() && digits.count('.') <= 1 &&
           std::all_of(digits.cbegin(), digits.cend(), [](char c) { return IsDigit(c) || c == '.'; }) && digits != ".";
}

// A byte that stands for a character of Windows-1250 and is not a control character.
bool IsCodePageText(const QByteArray& text) {
    return std::all_of(text.cbegin(), text.cend(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98;
    });
}

const TField& FieldNumber(int number) {
    return Fields[number - 1];
}
} // namespace

TExportFileReader::TExportFileReader(QByteArray countyAndPartner, QByteArray periodEnd)
    : m_countyAndPartner(std::move(countyAndPartner)), m_periodEnd(std::move(periodEnd)) {}

QByteArray TExportFileReader::PrescriptionKey(const QByteArray& record) {
    return record.mid(39, 28).trimmed();
}

QString TExportFileReader::PrescriptionId(const QByteArray& record) {
    return QString::fromLatin1(record.mid(49, 18).trimmed());
}

QString TExportFileReader::RecordFault(const QByteArray& record) const {
    for (const TField& field : Fields) {
        const QByteArray value = FieldBytes(record, field);
        bool fits = false;
        switch (field.Kind) {
        case TFieldKind::Date:
            fits = IsDate(value);
            break;
        case TFieldKind::Number:
            fits = IsNumber(value);
            break;
        case TFieldKind::Text:
            fits = IsCodePageText(value);
            break;
        case TFieldKind::Constant:
            fits = value == field.Constant;
            break;
        case TFieldKind::Same:
            fits = value == FieldBytes(record, FieldNumber(field.SameAs));
            break;
        case TFieldKind::County:
            fits = value.compare(m_countyAndPartner, Qt::CaseInsensitive) == 0;
            break;
        case TFieldKind::Period:
            fits = value == m_periodEnd;
            break;
        }
        // The identifier tells the prescriptions apart: it must not be blank.
        if (fits && field.Number == 10)
            fits = !value.trimmed().isEmpty();
        if (!fits)
            return QStringLiteral("a(z) %1. mező (%2–%3. karakter) nem felel meg a tételsor felépítésének")
                .arg(field.Number)
                .arg(field.Position)
                .arg(field.Position + field.Width - 1);
    }
    return QString();
}

QString TExportFileReader::Read(const QString& fileName, QByteArray& header, TReportRecordList& records) const {
    header.clear();
    records.clear();
    QByteArray bytes;
    // Not followed through a link: a name of the folder must not bring in whatever it points to.
    if (const QString fault = TRegularFile::Read(fileName, MaxFileSize, TRegularFile::TLinks::Refuse, bytes);
        !fault.isEmpty())
        return fault;
    // A file cut off in the middle of a line ends without its line break.
    if (bytes.isEmpty())
        return QStringLiteral("üres");
    if (!bytes.endsWith(LineBreak))
        return QStringLiteral("csonka: nem sorvéggel (CR LF) végződik");
    qsizetype start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf(LineBreak, start);
        const QByteArray line = bytes.mid(start, end - start);
        start = end + LineBreak.size();
        ++lineNumber;
        // A lone CR or LF, a NUL or an end-of-file byte inside a record: not a text file of ours.
        if (line.contains('\r') || line.contains('\n') || line.contains('\0') || line.contains(EndOfFile))
            return QStringLiteral("a(z) %1. sorban nem szöveges bájt áll").arg(lineNumber);
        if (lineNumber == 1) {
            if (line.size() != TReportRecordFormat::HeaderLength)
                return QStringLiteral("a fejrekord hossza nem %1 karakter").arg(TReportRecordFormat::HeaderLength);
            header = line;
            continue;
        }
        if (line.size() != TReportRecordFormat::BodyLength)
            return QStringLiteral("a(z) %1. sor hossza nem %2 karakter")
                .arg(lineNumber)
                .arg(TReportRecordFormat::BodyLength);
        if (const QString fault = RecordFault(line); !fault.isEmpty())
            return QStringLiteral("a(z) %1. sorban %2").arg(lineNumber).arg(fault);
        records.append({line, 0});
    }
    // The header's record count must match, so a file cut off at a line end is refused too.
    const QByteArray count = header.mid(17, 6);
    if (!std::all_of(count.cbegin(), count.cend(), IsDigit) || count.toLongLong() != records.size())
        return QStringLiteral("a fejrekord tételszáma (%1) nem egyezik a tételsorok számával (%2)")
            .arg(QString::fromLatin1(count))
            .arg(records.size());
    return QString();
}
