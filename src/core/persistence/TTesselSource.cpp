/*
 * Reads the product and frame tables of an Access database file through libmdb and pairs each
 * product with each of its frames. These pairs become the rows of the import, and each row that
 * cannot be used is listed with a reason. TMdbTableReader opens one table, binds columns by name
 * after checking the column's type, and reads the current row's values. Texts come from buffers
 * bound in libmdb, while numbers and dates are taken from the raw row bytes. Read fills the
 * products, then the frames, and marks faulty rows with a Fault text instead of dropping them.
 * Join then matches frames to products by identifier and emits a joined row or a skipped entry for
 * each pair, and Row flattens one joined pair.
 */
#include "core/persistence/TTesselSource.h"

#include "core/base/EKalvoError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

namespace {
// How a column is read: Bind rejects a column whose libmdb type does not fit the kind, and only
// Text gets a bound buffer.
enum class TValueKind { Text, Number, Date };

// Absolute path, used only in error messages.
QString Native(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

// One table of an open database, with the columns the import reads bound by name. Texts are bound as
// UTF-8 buffers; numbers and dates are read from the row's raw bytes, so the process locale (a decimal
// comma under hu_HU) and libmdb's date format never come between.
class TMdbTableReader {
public:
    // The table definition is freed here before each throw after a successful read, since the
    // destructor does not run when the constructor throws.
    TMdbTableReader(MdbHandle* mdb, const QString& fileName, const char* tableName)
        : m_mdb(mdb), m_fileName(fileName), m_tableName(tableName) {
        QByteArray name(tableName);
        m_table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
        if (m_table == nullptr)
            throw EFileError(QStringLiteral("A(z) %1 adatbázisban nincs %2 tábla!").arg(Native(fileName), m_tableName));
        if (mdb_read_columns(m_table) == nullptr || mdb_rewind_table(m_table) != 0) {
            mdb_free_tabledef(m_table);
            throw EFileError(
                QStringLiteral("A(z) %1 adatbázis %2 táblája nem olvasható!").arg(Native(fileName), m_tableName));
        }
    }
    ~TMdbTableReader() { mdb_free_tabledef(m_table); }
    TMdbTableReader(const TMdbTableReader&) = delete;
    TMdbTableReader& operator=(const TMdbTableReader&) = delete;

    // Index of a bound column, for the value readers below.
    int Bind(const char* columnName, TValueKind kind) {
        // FindColumn is zero-based, while libmdb numbers bound columns from 1, hence position + 1
        // below.
        const int position = FindColumn(columnName);
        if (position < 0)
            throw EFileError(QStringLiteral("A(z) %1 adatbázis %2 táblájában nincs %3 oszlop!")
                                 .arg(Native(m_fileName), m_tableName, QLatin1String(columnName)));
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, static_cast<guint>(position)));
        if (!IsKindOf(column->col_type, kind))
            throw EFileError(QStringLiteral("A(z) %1 adatbázis %2 táblájának %3 oszlopa nem %4!")
                                 .arg(Native(m_fileName), m_tableName, QLatin1String(columnName), KindText(kind)));
        // The returned index points into m_bound, not at the column position. Numbers and dates
        // stay unbound and are read from cur_value_start after each fetch.
        TBound bound{column, kind, {}, 0};
        if (kind == TValueKind::Text)
            bound.Buffer = std::make_unique<char[]>(m_mdb->bind_size + 1);
        m_bound.push_back(std::move(bound));
        TBound& stored = m_bound.back();
        if (kind == TValueKind::Text)
            mdb_bind_column(m_table, position + 1, stored.Buffer.get(), &stored.Length);
        return static_cast<int>(m_bound.size()) - 1;
    }

    // Counts fetched rows so that CheckComplete can compare them with the table's row count.
    bool Next() {
        if (mdb_fetch_row(m_table) == 0)
            return false;
        ++m_rowsRead;
        return true;
    }
    // libmdb ends a table early, without telling, when a page of it is missing: a cut file would otherwise
    // import fewer rows as if nothing had happened.
    void CheckComplete() const {
        if (m_rowsRead != m_table->num_rows)
            throw EFileError(QStringLiteral("A(z) %1 adatbázis %2 táblája nem olvasható végig (%3 sorból %4)!")
                                 .arg(Native(m_fileName), m_tableName)
                                 .arg(m_table->num_rows)
                                 .arg(m_rowsRead));
    }

    QString Text(int index) const {
        const TBound& bound = m_bound[static_cast<size_t>(index)];
        // Uses the bound length, so the text does not depend on a terminator in the buffer.
        return QString::fromUtf8(bound.Buffer.get(), bound.Length);
    }
    // libmdb ends a text at a NUL character without telling: the stored value is looked at. Jet keeps a text
    // with one either uncompressed (UCS-2) or not at all, as a 0 byte switches the compression.
    bool TextHasNul(int index) const {
        const MdbColumn* column = m_bound[static_cast<size_t>(index)].Column;
        // A memo column is not examined, and a value under 2 bytes cannot hold a two-byte NUL.
        if (column->col_type != MDB_TEXT || column->cur_value_len < 2)
            return false;
        const unsigned char* value = m_mdb->pg_buf + column->cur_value_start;
        // The 0xFF 0xFE prefix marks compressed text, which by the rule above cannot hold a NUL.
        if (value[0] == 0xFF && value[1] == 0xFE)
            return false;
        // Scans two-byte code units, so for example the bytes 41 00 00 00 hold a zero unit at
        // offset 2 and give true.
        for (int i = 0; i + 1 < column->cur_value_len; i += 2)
            if (value[i] == 0 && value[i + 1] == 0)
                return true;
        return false;
    }
    double Number(int index) const {
        const MdbColumn* column = m_bound[static_cast<size_t>(index)].Column;
        // A NULL value (length 0) reads as 0.
        if (column->cur_value_len == 0)
            return 0.0;
        unsigned char* row = m_mdb->pg_buf;
        const int start = column->cur_value_start;
        switch (column->col_type) {
        case MDB_BYTE:
            return mdb_get_byte(row, start);
        case MDB_INT:
            return mdb_get_int16(row, start);
        case MDB_LONGINT:
            // The cast to int32_t keeps the sign of a negative long before widening to double.
            return static_cast<double>(static_cast<int32_t>(mdb_get_int32(row, start)));
        case MDB_FLOAT:
            return mdb_get_single(row, start);
        case MDB_MONEY: {
            // Currency: a 64-bit integer of ten-thousandths.
            int64_t value = 0;
            // The eight bytes are little-endian, assembled from the last one down; for example a
            // stored 25000 becomes 2.5.
            for (int i = 7; i >= 0; --i)
                value = (value << 8) | row[start + i];
            return static_cast<double>(value) / 10000.0;
        }
        // Bind allows only MDB_DOUBLE to reach here among number columns.
        default:
            return mdb_get_double(row, start);
        }
    }
    // False when the value is no whole number of 32 bits (a floating-point column may hold anything).
    bool Integer(int index, int32_t& value) const {
        // For example, 3.0 gives 3 and true, while 2.5, NaN or 3e9 give 0 and false.
        const double number = Number(index);
        if (!std::isfinite(number) || number != std::trunc(number) ||
            number < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
            number > static_cast<double>(std::numeric_limits<int32_t>::max())) {
            value = 0;
            return false;
        }
        value = static_cast<int32_t>(number);
        return true;
    }
    // Days since 1899-12-30, as Jet stores them; NULL is day 0. False for a value outside the days the format
    // knows (1 January 100 to 31 December 9999).
    bool Date(int index, TDateTime& value) const {
        const MdbColumn* column = m_bound[static_cast<size_t>(index)].Column;
        // The value is reset first, so a NULL gives true with an empty date, and a failure leaves
        // the value empty.
        value = TDateTime();
        if (column->cur_value_len == 0)
            return true;
        const double days = mdb_get_double(m_mdb->pg_buf, column->cur_value_start);
        if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)
            return false;
        value = TDateTime(days);
        return true;
    }

private:
    // Length is written by libmdb on each fetch, and Buffer exists only for Text.
    struct TBound {
        MdbColumn* Column;
        TValueKind Kind;
        std::unique_ptr<char[]> Buffer;
        int Length;
    };

    // Zero-based position among the table's columns; -1 when there is none of that name.
    int FindColumn(const char* columnName) const {
        // Matching ignores case, and the first column of a matching name wins.
        for (guint i = 0; i < m_table->columns->len; ++i) {
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, i));
            if (QLatin1String(column->name).compare(QLatin1String(columnName), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }
    // A memo counts as text here, although TextHasNul looks only at MDB_TEXT values.
    static bool IsKindOf(int type, TValueKind kind) {
        switch (kind) {
        case TValueKind::Text:
            return type == MDB_TEXT || type == MDB_MEMO;
        case TValueKind::Number:
            return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT || type == MDB_FLOAT ||
                   type == MDB_DOUBLE || type == MDB_MONEY;
        case TValueKind::Date:
            return type == MDB_DATETIME;
        }
        return false;
    }
    // Wording for the type mismatch message in Bind.
    static QString KindText(TValueKind kind) {
        switch (kind) {
        case TValueKind::Text:
            return QStringLiteral("szöveg típusú");
        case TValueKind::Number:
            return QStringLiteral("szám típusú");
        case TValueKind::Date:
            return QStringLiteral("dátum típusú");
        }
        return QString();
    }

    MdbHandle* m_mdb;
    QString m_fileName;
    QString m_tableName;
    // Owned by the reader and freed in the destructor.
    MdbTableDef* m_table = nullptr;
    // A deque: libmdb keeps the addresses of the buffers and lengths bound.
    std::deque<TBound> m_bound;
    unsigned int m_rowsRead = 0;
};

// Deleter for the unique_ptr in Read, so the handle is closed on every path, including a throw.
struct TMdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
} // namespace

TTesselSource::TTesselSource(const QString& fileName) {
    // Join needs both lists complete, so reading must finish first.
    Read(fileName);
    Join();
}

TTesselSourceRow TTesselSource::Row(int index) const {
    // at() checks the caller's index, while the product and frame indices come from Join and are
    // valid.
    const TJoinedRow& joined = m_rows.at(static_cast<size_t>(index));
    const TProduct& product = m_products[static_cast<size_t>(joined.Product)];
    const TFrame& frame = m_frames[static_cast<size_t>(joined.Frame)];
    return TTesselSourceRow{product.Id, product.TTT, frame.Start, frame.End,   product.Name,     product.KSZ,
                            product.TK, product.AFA, product.FAB, product.TAB, frame.Indication, frame.BNOCodes};
}

// Existence and readability are checked separately so each failure gets its own message; the probe
// is closed again before libmdb opens the file.
void TTesselSource::Read(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw EFileError(QStringLiteral("A(z) %1 fájl nem található!").arg(Native(fileName)));
    QFile probe(fileName);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("A(z) %1 fájl nem olvasható!").arg(Native(fileName)));
    probe.close();

    // Converted to the file system's encoding for libmdb's char path.
    QByteArray path = QFile::encodeName(info.absoluteFilePath());
    std::unique_ptr<MdbHandle, TMdbCloser> mdb(mdb_open(path.constData(), MDB_NOFLAGS));
    // An empty or foreign file opens, but has no readable catalogue.
    if (!mdb || mdb_read_catalog(mdb.get(), MDB_ANY) == nullptr || mdb->num_catalog == 0)
        throw EFileError(QStringLiteral("A(z) %1 fájl nem Microsoft Access (.mdb) adatbázis!").arg(Native(fileName)));

    {
        // Each block scopes one reader, so a table definition is freed before the next table is
        // opened.
        TMdbTableReader table(mdb.get(), fileName, "GYOGYSZ");
        const int id = table.Bind("ID", TValueKind::Number);
        const int ttt = table.Bind("QAV_TTT", TValueKind::Text);
        const int name = table.Bind("QAV_NEV", TValueKind::Text);
        const int ksz = table.Bind("QAV_KSZ", TValueKind::Text);
        const int tk = table.Bind("QAV_TK", TValueKind::Text);
        const int afa = table.Bind("QAV_AFA", TValueKind::Text);
        const int fab = table.Bind("QAV_FAB", TValueKind::Number);
        const int tar = table.Bind("QAV_TAR", TValueKind::Number);
        while (table.Next()) {
            // Id starts as 0 and Fault as empty; Integer below fills Id.
            TProduct product{0,
                             QString(),
                             table.Text(ttt),
                             table.Text(name),
                             table.Text(ksz),
                             table.Text(tk),
                             table.Text(afa),
                             table.Number(fab),
                             table.Number(tar)};
            // An identifier that is no number joins no frame: such a product is listed at once.
            if (!table.Integer(id, product.Id)) {
                m_skipped.push_back({product.TTT, QStringLiteral("az azonosító (ID) nem egész szám")});
                continue;
            }
            // Only the first fault found is kept, checked in this order: empty code, code too
            // long, NUL in a text, price not finite.
            const QString code = product.TTT.trimmed();
            if (code.isEmpty())
                product.Fault = QStringLiteral("nincs termékkód (QAV_TTT)");
            else if (code.size() > MaxCodeLength)
                product.Fault = QStringLiteral("a termékkód %1 karakternél hosszabb").arg(MaxCodeLength);
            else if (table.TextHasNul(ttt) || table.TextHasNul(name) || table.TextHasNul(ksz) || table.TextHasNul(tk) ||
                     table.TextHasNul(afa))
                product.Fault = QStringLiteral("NUL karakter a szövegben");
            else if (!std::isfinite(product.FAB) || !std::isfinite(product.TAB))
                product.Fault = QStringLiteral("az ár nem szám");
            m_products.push_back(std::move(product));
        }
        // Runs after the last row, so a table cut short throws instead of importing fewer
        // products.
        table.CheckComplete();
    }
    {
        TMdbTableReader table(mdb.get(), fileName, "KULONKERET");
        const int productId = table.Bind("GYOGYSZ_ID", TValueKind::Number);
        const int start = table.Bind("SZERZ_KEZDET", TValueKind::Date);
        const int end = table.Bind("SZERZ_VEGE", TValueKind::Date);
        const int indication = table.Bind("KK_INDIKACIO", TValueKind::Text);
        const int bnoCodes = table.Bind("KK_BNOK", TValueKind::Text);
        while (table.Next()) {
            // ProductId is filled by Integer below.
            TFrame frame{0, QString(), TDateTime(), TDateTime(), table.Text(indication), table.Text(bnoCodes)};
            if (!table.Integer(productId, frame.ProductId)) {
                m_skipped.push_back(
                    {QString(), QStringLiteral("a keret termékazonosítója (GYOGYSZ_ID) nem egész szám")});
                continue;
            }
            // NULL dates pass as empty dates, and only out-of-range values are faults.
            if (!table.Date(start, frame.Start) || !table.Date(end, frame.End))
                frame.Fault = QStringLiteral("a szerződés kezdete vagy vége nem érvényes nap");
            else if (table.TextHasNul(indication) || table.TextHasNul(bnoCodes))
                frame.Fault = QStringLiteral("NUL karakter a szövegben");
            m_frames.push_back(std::move(frame));
        }
        // The same completeness check as for the products.
        table.CheckComplete();
    }
}

void TTesselSource::Join() {
    // Frame indices per product identifier, kept in file order.
    QHash<int32_t, std::vector<int>> framesOfProduct;
    for (size_t i = 0; i < m_frames.size(); ++i)
        framesOfProduct[m_frames[i].ProductId].push_back(static_cast<int>(i));
    // Rows come out grouped by product in file order, then by frame in file order. Duplicate
    // product identifiers each join the same frames.
    for (size_t p = 0; p < m_products.size(); ++p) {
        const auto found = framesOfProduct.constFind(m_products[p].Id);
        // A product without frames becomes neither a row nor a skipped entry, even when it has a
        // Fault.
        if (found == framesOfProduct.constEnd())
            continue;
        for (const int frame : *found) {
            // A product fault takes precedence over the frame's. For example, a sound product with
            // one good frame and one faulty frame gives one row and one skipped entry.
            const QString& fault =
                m_products[p].Fault.isEmpty() ? m_frames[static_cast<size_t>(frame)].Fault : m_products[p].Fault;
            if (fault.isEmpty())
                m_rows.push_back(TJoinedRow{static_cast<int>(p), frame});
            else
                m_skipped.push_back({m_products[p].TTT, fault});
        }
    }
}
