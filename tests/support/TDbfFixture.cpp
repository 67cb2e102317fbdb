/*
 * Collects column definitions, rows of text and the indexes of rows to mark deleted, and touches
 * the disk only when Write builds the table through shapelib. AddRecord and DeleteRecord return
 * the fixture so that calls can be chained.
 */
#include "TDbfFixture.h"

#include <QFile>
#include <QStringEncoder>
#include <shapefil.h>

TDbfFixture TDbfFixture::ErrorList() {
    return TDbfFixture({{QStringLiteral("VENYAZ"), 'C', 18},
                        {QStringLiteral("BEKULDVE"), 'D', 8},
                        {QStringLiteral("HIBAKOD"), 'N', 4},
                        {QStringLiteral("HIBASZOVEG"), 'C', 80}});
}

TDbfFixture& TDbfFixture::AddRecord(const QStringList& values) {
    m_records.append(values);
    return *this;
}

TDbfFixture& TDbfFixture::DeleteRecord(int record) {
    m_deleted.append(record);
    return *this;
}

bool TDbfFixture::Write(const QString& fileName) const {
    // Any earlier file is removed first, even when creation then fails.
    QFile::remove(fileName);
    DBFHandle handle = DBFCreateEx(QFile::encodeName(fileName).constData(), "LDID/200");
    if (handle == nullptr)
        return false;
    bool ok = true;
    for (const TColumn& column : m_columns) {
        const QByteArray name = column.Name.toLatin1();
        // Date columns use the native 'D' type, eight wide with no decimals; 'N' becomes an
        // integer field and any other type a string field of the column's width.
        const int field = column.Type == 'D' ? DBFAddNativeFieldType(handle, name.constData(), 'D', 8, 0)
                                             : DBFAddField(handle, name.constData(),
                                                           column.Type == 'N' ? FTInteger : FTString, column.Width, 0);
        // A failed field does not stop the loop; ok just stays false, and the table is still
        // filled and closed.
        ok = ok && field >= 0;
    }
    QStringEncoder encoder("windows-1250");
    for (int record = 0; record < m_records.size(); ++record) {
        const QStringList& values = m_records[record];
        // The loop stops at the shorter of columns and values, so missing trailing values leave
        // fields unwritten and extra values are ignored.
        for (int field = 0; field < m_columns.size() && field < values.size(); ++field) {
            QByteArray bytes = encoder.encode(values[field]);
            // The date's encoded YYYYMMDD text goes into the field byte for byte.
            if (m_columns[field].Type == 'D')
                ok = ok && DBFWriteAttributeDirectly(handle, record, field, bytes.data());
            else if (m_columns[field].Type == 'N')
                ok = ok && DBFWriteIntegerAttribute(handle, record, field, values[field].toInt());
            else
                ok = ok && DBFWriteStringAttribute(handle, record, field, bytes.constData());
        }
        // A deleted index beyond the last added record is never marked.
        if (m_deleted.contains(record))
            ok = ok && DBFMarkRecordDeleted(handle, record, 1);
    }
    // The handle is closed whether or not the writes succeeded.
    DBFClose(handle);
    return ok;
}
