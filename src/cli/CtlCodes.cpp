// kalvoctl codes list|add|disable|enable: the code tables (transaction types and the others), as the "Kódtáblák"
// window maintains them.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/business/TCodeTable.h"
#include "core/business/TUser.h"
#include "core/services/TCodeTableService.h"

#include <QCommandLineParser>

namespace {
// Dispatches on the first positional argument. values.value(0) yields an empty string when no
// argument is given, which matches no operation and reaches the final error.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A kódtáblák karbantartása, mint a „Kódtáblák” ablakban:\n"
        "  list                      a kódtáblák (tábla<TAB>megnevezés)\n"
        "  list TÁBLA                a tábla kódjai (kód<TAB>megnevezés<TAB>aktív|letiltva)\n"
        "  add TÁBLA KÓD MEGNEVEZÉS  új kód felvétele\n"
        "  disable TÁBLA KÓD         kód letiltása: a rögzített adatokon megmarad, újként nem választható\n"
        "  enable TÁBLA KÓD          letiltott kód újbóli engedélyezése\n"
        "A táblák: TransactionType (forgalmi kódok), IdentityType, ORSZAG, MEGYEK. A listázáshoz elég a "
        "bejelentkezés, a módosításhoz a felhasználók adminisztrálása jog szükséges."));
    parser.addPositionalArgument(QStringLiteral("list|add|disable|enable"), QStringLiteral("a művelet"));
    parser.addPositionalArgument(QStringLiteral("TÁBLA"), QStringLiteral("a kódtábla neve"));
    parser.addPositionalArgument(QStringLiteral("KÓD"), QStringLiteral("a kód"));
    parser.addPositionalArgument(QStringLiteral("MEGNEVEZÉS"), QStringLiteral("az új kód megnevezése"));
    if (const int exitCode = context.Parse(parser, QStringLiteral("codes"), arguments, 4); exitCode >= 0)
        return exitCode;

    const QStringList values = parser.positionalArguments();
    const QString operation = values.value(0);
    // Each operation checks for its exact argument count and otherwise throws its own usage line.
    // For example, "add TransactionType X" has 3 values and fails with "Használat: kalvoctl codes
    // add TÁBLA KÓD MEGNEVEZÉS".
    const auto expect = [&values](qsizetype count, const QString& usage) {
        if (values.size() != count)
            throw EKalvoError(QStringLiteral("Használat: kalvoctl codes %1").arg(usage));
    };
    QTextStream& out = context.Out();
    if (operation == QLatin1String("list")) {
        // Listing the tables reads TCodeTable::All rather than the database, but still needs a
        // login.
        if (values.size() == 1) {
            context.Login(QStringLiteral("codes list"));
            for (const TCodeTable& table : TCodeTable::All())
                out << table.TableName << '\t' << table.Caption << '\n';
            return 0;
        }
        expect(2, QStringLiteral("list [TÁBLA]"));
        // The table name is resolved before Login, so an unknown name fails without logging in.
        const TCodeTable& table = TCodeTableService::Table(values.at(1));
        context.Login(QStringLiteral("codes list"));
        const auto codes = TCodeTableService::List(context.DataAccess(), table);
        for (int i = 0; i < codes->Count(); ++i) {
            const TNameValueItem* code = codes->GetItem(i);
            out << code->Id << '\t' << code->Name << '\t'
                << (code->IsActive ? QStringLiteral("aktív") : QStringLiteral("letiltva")) << '\n';
        }
        return 0;
    }
    if (operation == QLatin1String("add")) {
        expect(4, QStringLiteral("add TÁBLA KÓD MEGNEVEZÉS"));
        const TCodeTable& table = TCodeTableService::Table(values.at(1));
        context.Login(QStringLiteral("codes add"));
        TCodeTableService::Add(context.DataAccess(), table, values.at(2), values.at(3));
        // The confirmation prints the code with its surrounding spaces removed.
        context.Err() << QStringLiteral("A(z) %1 kód felvéve.\n").arg(values.at(2).trimmed());
        return 0;
    }
    if (operation == QLatin1String("disable") || operation == QLatin1String("enable")) {
        // Disable and enable share one path; only the flag passed to SetActive and the message
        // differ.
        const bool enable = operation == QLatin1String("enable");
        // The usage line is built from the operation name, for example "disable TÁBLA KÓD".
        expect(3, operation + QStringLiteral(" TÁBLA KÓD"));
        const TCodeTable& table = TCodeTableService::Table(values.at(1));
        context.Login(QStringLiteral("codes ") + operation);
        TCodeTableService::SetActive(context.DataAccess(), table, values.at(2), enable);
        context.Err() << (enable ? QStringLiteral("A(z) %1 kód engedélyezve.\n")
                                 : QStringLiteral("A(z) %1 kód letiltva.\n"))
                             .arg(values.at(2));
        return 0;
    }
    // Reached for any operation other than the four, including none at all.
    throw EKalvoError(QStringLiteral("Adja meg a műveletet: list, add, disable vagy enable!"));
}

const TCtlRegistration registration({"codes", "codes list [TABLE] | add TABLE CODE NAME | disable|enable TABLE CODE",
                                     "a kódtáblák (forgalmi kódok stb.) listázása és karbantartása", &Run});
} // namespace
