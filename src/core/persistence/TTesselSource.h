#pragma once

#include "core/masterdata/TSkippedSourceRow.h"
#include "core/persistence/TTesselSourceRow.h"

#include <QString>
#include <vector>

// The insurer's medicine database (an Access .mdb file of the TESSEL product), read whole at construction:
// the products of GYOGYSZ joined with their frames of KULONKERET on KULONKERET.GYOGYSZ_ID = GYOGYSZ.ID.
// The rows come in a stable order: products in file order, and the frames of each product in file order.
// A product without a frame gives no row; a frame of an unknown product is left out.
// A row that cannot become a catalogue record (no product code or one longer than the code's 9 characters, an
// identifier that is not a whole 32-bit number, a day outside the calendar of the database format, a NUL
// character in a text) is left out too, and listed among the skipped rows with its reason.
class TTesselSource {
public:
    // Reads both tables. A file that is missing, unreadable, not an Access database, without one of the two
    // tables, without a needed column or with a column of the wrong type raises EFileError with a
    // Hungarian message naming the file (and the table and column).
    explicit TTesselSource(const QString& fileName);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The row at a zero-based index.
    TTesselSourceRow Row(int index) const;

    // The source rows left out, in the order found.
    const std::vector<TSkippedSourceRow>& SkippedRows() const { return m_skipped; }
    // The longest product code the catalogue takes: the width of the code in the report record.
    static constexpr int MaxCodeLength = 9;

private:
    struct TProduct {
        int32_t Id = 0;
        QString Fault;
        QString TTT;
        QString Name;
        QString KSZ;
        QString TK;
        QString AFA;
        double FAB = 0.0;
        double TAB = 0.0;
    };
    struct TFrame {
        int32_t ProductId = 0;
        QString Fault;
        TDateTime Start;
        TDateTime End;
        QString Indication;
        QString BNOCodes;
    };
    struct TJoinedRow {
        int Product;
        int Frame;
    };

    void Read(const QString& fileName);
    void Join();

    std::vector<TProduct> m_products;
    std::vector<TFrame> m_frames;
    std::vector<TJoinedRow> m_rows;
    std::vector<TSkippedSourceRow> m_skipped;
};
