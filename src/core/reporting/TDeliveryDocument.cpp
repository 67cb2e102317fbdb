/*
 * Picks the protocol template for a delivery note's operation, builds the document's file name
 * from the note's number, turns the note into placeholder values and clears away an earlier
 * document of the same name. TemplateName and TemplateFileName both go through
 * TemplateNameForOperation, so an empty name there means "no protocol" at every level.
 * RemoveOldDocument throws rather than returning, so a caller that goes on past it knows no old
 * file is left.
 */
#include "core/reporting/TDeliveryDocument.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/reporting/TReportFormat.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString LineEnd = QStringLiteral("\r\n");
} // namespace

QString TDeliveryDocument::TemplateNameForOperation(int32_t operationRef) {
    // Checked first so that GetOperationType is only asked about a known reference; an unknown one
    // gives the same empty result as a kind without a protocol.
    if (!TOperationTypes::IsValidOperationType(operationRef))
        return QString();
    // Several kinds share one template: kinds 8 and 13 both give "DeliveryForOtherOrvan", 12 and
    // 14 both give "DeliveryForOtherInstitute".
    switch (TOperationTypes::GetOperationType(operationRef).Kind) {
    case 8:
    case 13:
        return QStringLiteral("DeliveryForOtherOrvan");
    case 12:
    case 14:
        return QStringLiteral("DeliveryForOtherInstitute");
    case 23:
        return QStringLiteral("DeliveryWithdraw");
    default:
        return QString();
    }
}

QString TDeliveryDocument::TemplateName(TDeliveryNote& note) {
    return TemplateNameForOperation(note.RelatedOperationType());
}

QString TDeliveryDocument::TemplateFileName(TDeliveryNote& note) {
    const QString name = TemplateName(note);
    // The empty name short-circuits, so no path is ever built for a note whose operation has no
    // protocol.
    return name.isEmpty() ? QString() : TOfficeFolders::TemplateFileName(name);
}

QString TDeliveryDocument::DocumentBaseName(const QString& deliveryNoteNumber) {
    // The length never changes: each character is replaced in place, e.g. "SZ/15" with a tab after
    // it becomes "SZ_15_".
    QString name = deliveryNoteNumber;
    for (QChar& c : name) {
        // A control character (a NUL above all) would cut the name short on its way to the file system.
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

QString TDeliveryDocument::DocumentFileName(const TDeliveryNote& note) {
    // The base name is used, not the raw number, so a "/" in the number cannot reach into a
    // subfolder.
    return TOfficeFolders::DocumentsFolder() + DocumentBaseName(note.DeliveryNoteNumber) +
           QLatin1String(TOfficeFolders::DocumentSuffix);
}

QString TDeliveryDocument::MedicineListText(const TStockItemList& lines) {
    QString text;
    // Lines are taken in list order; an empty list gives an empty text, so the MedicineList
    // placeholder is filled with nothing.
    for (int i = 0; i < lines.Count(); ++i) {
        const TStockItem& line = *lines.GetItem(i);
        text += QStringLiteral("Készítmény neve: ") + line.TTTName + LineEnd;
        text += QStringLiteral("Lejárat dátuma: ") + TReportFormat::Date(line.ExpirationDate) + LineEnd;
        text += QStringLiteral("Mennyisége: ") + TReportFormat::GroupedQuantity(line.Quantity) + LineEnd;
        text += LineEnd;
    }
    return text;
}

TPlaceholders TDeliveryDocument::Placeholders(const TDeliveryNote& note) {
    return {
        {QStringLiteral("DeliveryNoteNumber"), note.DeliveryNoteNumber},
        {QStringLiteral("DeliveryDate"), TReportFormat::Date(note.DeliveryDate)},
        {QStringLiteral("TradeDate"), TReportFormat::Date(note.TradeDate)},
        {QStringLiteral("MedicineList"), MedicineListText(note.StockItems)},
        {QStringLiteral("DeliveryReason"), note.DeliveryReason},
        {QStringLiteral("SourceAddress"), note.CompanyAddress},
        {QStringLiteral("SourceFacility"), note.CompanyName},
        {QStringLiteral("DestinationFacility"), note.DeliveryName},
    };
}

QString TDeliveryDocument::CannotRemoveText(const QString& documentFileName) {
    return QStringLiteral("A már létező (%1) dokumentum-fájlt nem lehet törölni!").arg(documentFileName);
}

QString TDeliveryDocument::RecreateQuestion(const QString& documentFileName) {
    return QStringLiteral("A kapcsolódó dokumentum (%1) nem található! Kívánja újragenerálni az aktuális "
                          "jegyzőkönyv-adatok alapján?")
        .arg(documentFileName);
}

void TDeliveryDocument::RemoveOldDocument(const QString& documentFileName) {
    TTraceScope trace("TDeliveryDocument", "RemoveOldDocument", {documentFileName});
    const QFileInfo old(documentFileName);
    // A broken link counts as a file to remove too.
    if (!old.exists() && !old.isSymLink())
        return;
    // A folder of that name is never removed and counts as a failure, as does a false from
    // QFile::remove.
    if (old.isDir() || !QFile::remove(documentFileName))
        throw EKalvoError(CannotRemoveText(documentFileName));
}
