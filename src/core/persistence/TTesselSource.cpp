#include "core/persistence/TTesselSource.h"

#include "core/base/EKalvoError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mdbtools.h>

#include <deque>
#include <memory>

namespace {
enum class TValueKind { Text, Number, Date };

QString Native(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

// One table of an open database, with the columns the import reads bound by name. Texts are bound as
// UTF-8 buffers; numbers and dates are read from the row's raw bytes, so the process locale (a decimal
// comma under hu_HU) and libmdb's date format never come between.
class TMdbTableReader {
public:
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
        const int position = FindColumn(columnName);
        if (position < 0)
            throw EFileError(QStringLiteral("A(z) %1 adatbázis %2 táblájában nincs %3 oszlop!")
                                 .arg(Native(m_fileName), m_tableName, QLatin1String(columnName)));
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, static_cast<guint>(position)));
        if (!IsKindOf(column->col_type, kind))
            throw EFileError(QStringLiteral("A(z) %1 adatbázis %2 táblájának %3 oszlopa nem %4!")
                                 .arg(Native(m_fileName), m_tableName, QLatin1String(columnName), KindText(kind)));
        TBound bound{column, kind, {}, 0};
        if (kind == TValueKind::Text)
            bound.Buffer = std::make_unique<char[]>(m_mdb->bind_size + 1);
        m_bound.push_back(std::move(bound));
        TBound& stored = m_bound.back();
        if (kind == TValueKind::Text)
            mdb_bind_column(m_table, position + 1, stored.Buffer.get(), &stored.Length);
        return static_cast<int>(m_bound.size()) - 1;
    }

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
        return QString::fromUtf8(bound.Buffer.get(), bound.Length);
    }
    double Number(int index) const {
        const MdbColumn* column = m_bound[static_cast<size_t>(index)].Column;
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
            return static_cast<double>(static_cast<int32_t>(mdb_get_int32(row, start)));
        case MDB_FLOAT:
            return mdb_get_single(row, start);
        case MDB_MONEY: {
            // Currency: a 64-bit integer of ten-thousandths.
            int64_t value = 0;
            for (int i = 7; i >= 0; --i)
                value = (value << 8) | row[start + i];
            return static_cast<double>(value) / 10000.0;
        }
        default:
            return mdb_get_double(row, start);
        }
    }
    int32_t Integer(int index) const { return static_cast<int32_t>(Number(index)); }
    // Days since 1899-12-30, as Jet stores them; NULL is day 0.
    TDateTime Date(int index) const {
        const MdbColumn* column = m_bound[static_cast<size_t>(index)].Column;
        if (column->cur_value_len == 0)
            return TDateTime();
        return TDateTime(mdb_get_double(m_mdb->pg_buf, column->cur_value_start));
    }

private:
    struct TBound {
        MdbColumn* Column;
        TValueKind Kind;
        std::unique_ptr<char[]> Buffer;
        int Length;
    };

    // Zero-based position among the table's columns; -1 when there is none of that name.
    int FindColumn(const char* columnName) const {
        for (guint i = 0; i < m_table->columns->len; ++i) {
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, i));
            if (QLatin1String(column->name).compare(QLatin1String(columnName), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }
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
    MdbTableDef* m_table = nullptr;
    // A deque: libmdb keeps the addresses of the buffers and lengths bound.
    std::deque<TBound> m_bound;
    unsigned int m_rowsRead = 0;
};

struct TMdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
} // namespace

TTesselSource::TTesselSource(const QString& fileName) {
    Read(fileName);
    Join();
}

TTesselSourceRow TTesselSource::Row(int index) const {
    const TJoinedRow& joined = m_rows.at(static_cast<size_t>(index));
    const TProduct& product = m_products[static_cast<size_t>(joined.Product)];
    const TFrame& frame = m_frames[static_cast<size_t>(joined.Frame)];
    return TTesselSourceRow{product.Id, product.TTT, frame.Start, frame.End,   product.Name,     product.KSZ,
                            product.TK, product.AFA, product.FAB, product.TAB, frame.Indication, frame.BNOCodes};
}

void TTesselSource::Read(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw EFileError(QStringLiteral("A(z) %1 fájl nem található!").arg(Native(fileName)));
    QFile probe(fileName);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("A(z) %1 fájl nem olvasható!").arg(Native(fileName)));
    probe.close();

    QByteArray path = QFile::encodeName(info.absoluteFilePath());
    std::unique_ptr<MdbHandle, TMdbCloser> mdb(mdb_open(path.constData(), MDB_NOFLAGS));
    // An empty or foreign file opens, but has no readable catalogue.
    if (!mdb || mdb_read_catalog(mdb.get(), MDB_ANY) == nullptr || mdb->num_catalog == 0)
        throw EFileError(QStringLiteral("A(z) %1 fájl nem Microsoft Access (.mdb) adatbázis!").arg(Native(fileName)));

    {
        TMdbTableReader table(mdb.get(), fileName, "GYOGYSZ");
        const int id = table.Bind("ID", TValueKind::Number);
        const int ttt = table.Bind("QAV_TTT", TValueKind::Text);
        const int name = table.Bind("QAV_NEV", TValueKind::Text);
        const int ksz = table.Bind("QAV_KSZ", TValueKind::Text);
        const int tk = table.Bind("QAV_TK", TValueKind::Text);
        const int afa = table.Bind("QAV_AFA", TValueKind::Text);
        const int fab = table.Bind("QAV_FAB", TValueKind::Number);
        const int tar = table.Bind("QAV_TAR", TValueKind::Number);
        while (table.Next())
            m_products.push_back(TProduct{table.Integer(id), table.Text(ttt), table.Text(name), table.Text(ksz),
                                          table.Text(tk), table.Text(afa), table.Number(fab), table.Number(tar)});
        table.CheckComplete();
    }
    {
        TMdbTableReader table(mdb.get(), fileName, "KULONKERET");
        const int productId = table.Bind("GYOGYSZ_ID", TValueKind::Number);
        const int start = table.Bind("SZERZ_KEZDET", TValueKind::Date);
        const int end = table.Bind("SZERZ_VEGE", TValueKind::Date);
        const int indication = table.Bind("KK_INDIKACIO", TValueKind::Text);
        const int bnoCodes = table.Bind("KK_BNOK", TValueKind::Text);
        while (table.Next())
            m_frames.push_back(TFrame{table.Integer(productId), table.Date(start), table.Date(end),
                                      table.Text(indication), table.Text(bnoCodes)});
        table.CheckComplete();
    }
}

void TTesselSource::Join() {
    QHash<int32_t, std::vector<int>> framesOfProduct;
    for (size_t i = 0; i < m_frames.size(); ++i)
        framesOfProduct[m_frames[i].ProductId].push_back(static_cast<int>(i));
    for (size_t p = 0; p < m_products.size(); ++p) {
        const auto found = framesOfProduct.constFind(m_products[p].Id);
        if (found == framesOfProduct.constEnd())
            continue;
        for (const int frame : *found)
            m_rows.push_back(TJoinedRow{static_cast<int>(p), frame});
    }
}
