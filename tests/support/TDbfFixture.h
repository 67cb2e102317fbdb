#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Writes small dBase tables for the error list tests with shapelib: character columns hold Windows-1250 text,
// a date column its "YYYYMMDD" text (shapelib 1.5 cannot write dates through its date API).
class TDbfFixture {
public:
    struct TColumn {
        QString Name;
        // 'C' character, 'N' number, 'D' date.
        char Type = 'C';
        int Width = 20;
    };

    explicit TDbfFixture(QList<TColumn> columns) : m_columns(std::move(columns)) {}
    // The error list's three columns and, between them, a date column the reader must ignore.
    static TDbfFixture ErrorList();

    // One record, a text per column in column order.
    TDbfFixture& AddRecord(const QStringList& values);
    // Marks the record (from 0) deleted, as dBase does it.
    TDbfFixture& DeleteRecord(int record);
    // Writes the table; false when shapelib could not create it.
    bool Write(const QString& fileName) const;

private:
    QList<TColumn> m_columns;
    QList<QStringList> m_records;
    QList<int> m_deleted;
};
