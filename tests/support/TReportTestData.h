#pragma once

#include "core/base/TDateTime.h"

#include <QList>
#include <QString>
#include <cstdint>

class TDataAccess;
class TKalvoSettings;

// One stock line of a test prescription: the operation, the quantity, and whether it draws on the delivery note
// (true) or the opening stock (false).
struct TReportTestLine {
    int32_t Operation = 16;
    double Quantity = 1.0;
    bool FromDeliveryNote = false;
};

// A small stock journal for the monthly report tests, written through the data access as the windows write it:
// the institution settings, two medicines, two patients, two doctor seals, opening stock of the first medicine,
// a delivery note bringing in the second, and prescriptions drawing on them.
class TReportTestData {
public:
    // County 13, partner 0123, dealer 45, indication C19, this workstation's identity.
    static TKalvoSettings Settings();
    static constexpr const char* WorkStationID = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    // The export file name of March 2009 of another workstation of the same network.
    static QString
    OtherExportFileName(const QString& workstation = QStringLiteral("11111111-2222-3333-4444-555555555555"));

    explicit TReportTestData(TDataAccess& dataAccess);

    using TLine = TReportTestLine;

    // A prescription of the first patient, seal "12345", drawing on the opening stock; returns its Id.
    int32_t AddPrescription(const QString& prescriptionId, TDateTime attendanceDate,
                            const QString& transactionType = QStringLiteral("T0"),
                            const QList<TLine>& lines = {TLine()});
    // The two prescriptions of the expected records body1.rec (March) and body2.rec (a late one of February).
    int32_t AddTypicalPrescription();
    int32_t AddLatePrescription();

    // The stored values of a prescription.
    QString TransactionType(int32_t prescriptionId) const;
    bool IsReported(int32_t prescriptionId) const;
    // Rows of PrescriptionReport.
    int ReportRowCount() const;

    int32_t OpeningStockLine() const { return m_openingLine; }
    int32_t DeliveryNoteLine() const { return m_deliveryLine; }

private:
    int32_t Put(const QString& prescriptionId, const QString& patient, const QString& seal, TDateTime prescribed,
                TDateTime redeemed, TDateTime attended, const QString& jurnal, const QString& registry,
                const QString& bno, const QString& transactionType, const QList<TLine>& lines);

    TDataAccess& m_dataAccess;
    int32_t m_medicine1 = 0;
    int32_t m_medicine2 = 0;
    int32_t m_openingLine = 0;
    int32_t m_deliveryLine = 0;
};
