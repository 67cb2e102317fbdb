// kalvoctl stock: the current stock per medicine and expiry day, as the stock window's last page shows it.
#include "TCtlCommand.h"
#include "TCtlContext.h"
#include "TCtlStockOptions.h"

#include "core/base/EKalvoError.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TExpirationFilter.h"
#include "core/stock/TStockItemList.h"

#include <QCommandLineParser>

namespace {
// A name with a tab or a line break in it must not break the table.
QString CellText(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Written digit by digit: a QDate format is read anew on every call, and with two days a row that took a quarter of
// the whole command on a large stock.
QString DayText(TDateTime value) {
    if (value.IsZero())
        return QString();
    const QDate day = value.ToDate();
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    const auto digit = [](int number) { return QLatin1Char(static_cast<char>('0' + number % 10)); };
    const int year = day.year();
    const QChar text[] = {digit(year / 1000),    digit(year / 100),       digit(year / 10),   digit(year),
                          QLatin1Char('-'),      digit(day.month() / 10), digit(day.month()), QLatin1Char('-'),
                          digit(day.day() / 10), digit(day.day())};
    return QString(text, std::size(text));
}

int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Az aktuális készlet gyógyszerenként és lejárati naponként (a mozgások mennyiségének és irányának "
        "összege). Tabulátorral tagolt sorok, az első a fejléc: TTTRef, TTTName, ExpirationDate, Quantity, "
        "StockDate (az utolsó készletmozgás napja). A sorok lejárat szerint növekvő sorrendben állnak, az azonos "
        "lejáratúak a gyógyszer azonosítója (TTTRef) szerint. Az Eszközkezelés jog szükséges hozzá."));
    const TCtlStockOptions stockOptions(parser);
    const QCommandLineOption expiry(QStringLiteral("expiry-filter"),
                                    QStringLiteral("0: minden tétel (alapértelmezés), 1: nem lejárt tételek, 2: lejáró "
                                                   "és lejárt tételek, 3: lejárt tételek"),
                                    QStringLiteral("0-3"), QStringLiteral("0"));
    const QCommandLineOption positive(QStringLiteral("positive"), QStringLiteral("csak a pozitív készletű sorok"));
    parser.addOptions({expiry, positive});
    if (const int exitCode = context.Parse(parser, QStringLiteral("stock"), arguments); exitCode >= 0)
        return exitCode;

    const TDateTime stockDate = stockOptions.StockDate(parser);
    const int32_t tttRef = stockOptions.MedicineId(parser);
    bool ok = false;
    const int32_t expirationFilter = parser.value(expiry).toInt(&ok);
    if (!ok || expirationFilter < TExpirationFilter::All || expirationFilter > TExpirationFilter::Expired)
        throw EKalvoError(
            QStringLiteral("Érvénytelen lejárati szűrő: „%1”. Értéke 0, 1, 2 vagy 3 lehet.").arg(parser.value(expiry)));

    context.Login(QStringLiteral("stock"));
    const std::unique_ptr<TStockItemList> list =
        context.DataAccess().GetActualStockListForView(tttRef, parser.isSet(positive), stockDate, expirationFilter);
    // The list comes in expiry order, then by medicine, one row per medicine and expiry day: a fully defined
    // order. A re-sort by expiry alone would put the rows of one expiry day in the order of their newest lines.

    QTextStream& out = context.Out();
    out << "TTTRef\tTTTName\tExpirationDate\tQuantity\tStockDate\n";
    for (int i = 0; i < list->Count(); ++i) {
        const TStockItem& item = *list->GetItem(i);
        out << item.TTTRef << '\t' << CellText(item.TTTName) << '\t' << DayText(item.ExpirationDate) << '\t'
            << QString::number(item.Quantity, 'f', QLocale::FloatingPointShortest) << '\t' << DayText(item.StockDate)
            << '\n';
    }
    return 0;
}

const TCtlRegistration
    registration({"stock", "stock [--date ÉÉÉÉ-HH-NN] [--medicine ID] [--expiry-filter 0-3] [--positive]",
                  "az aktuális készlet gyógyszerenként és lejárati naponként, tabulátorral tagolva", &Run});
} // namespace
