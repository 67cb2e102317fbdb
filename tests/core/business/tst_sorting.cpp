/*
 * Tests the ordering rules of TSortHelper and the list Sort methods that use them. CompareText
 * orders texts by their Windows-1250 bytes with a-z folded to upper case, and SortKey builds a
 * byte key whose plain comparison must agree with CompareText. CompareName adds natural ordering
 * of digit runs, which the medicine and stock lists use for their name properties. The
 * column-click helpers keep a property name and direction in a TSortProperty, and list Sort picks
 * a comparer by that name, matched without regard to case, leaving the order untouched for names
 * it does not know.
 */
#include "core/business/TBNOList.h"
#include "core/business/TNameValueItemList.h"
#include "core/business/TSortHelper.h"
#include "core/masterdata/TMedicineList.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"

#include <QStringEncoder>
#include <QTest>

class tst_Sorting : public QObject {
    Q_OBJECT

    static QStringList Names(const TNameValueItemList& list) {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.GetItem(i)->Name;
        return names;
    }

private slots:
    void compareText_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Folding covers only ASCII letters, so "kovács" and "KOVÁCS" differ at the accented
        // letter while "abc" and "ABC" are equal.
        QTest::newRow("ascii case ignored") << "kovács"
                                            << "KOVÁCS" << 1; // á (0xE1) > Á (0xC1)
        QTest::newRow("plain case ignored") << "abc"
                                            << "ABC" << 0;
        // Accented capitals sort after Z because their code-page byte lies above the ASCII
        // letters.
        QTest::newRow("Á after Z") << "Ábel"
                                   << "Zoltán" << 1;
        QTest::newRow("á after z") << "ábel"
                                   << "zoltán" << 1;
        // A text that is a prefix of another sorts first.
        QTest::newRow("prefix first") << "Kis"
                                      << "Kiss" << -1;
        QTest::newRow("digits before letters") << "1"
                                               << "A" << -1;
        QTest::newRow("ő by code") << "ő"
                                   << "ö" << -1; // ő is 0xF5, ö is 0xF6
    }
    void compareText() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = TSortHelper::CompareText(a, b);
        // CompareText may return any magnitude, so only the sign is compared; passing true as the
        // third argument reverses it.
        QCOMPARE((result > 0) - (result < 0), sign);
        const int reversed = TSortHelper::CompareText(a, b, true);
        QCOMPARE((reversed > 0) - (reversed < 0), -sign);
        // The keys of a long list's sort order as their texts.
        const int keys = TSortHelper::SortKey(a).compare(TSortHelper::SortKey(b));
        QCOMPARE((keys > 0) - (keys < 0), sign);
    }

    // Medicine names sort in natural order: a run of digits by its value, everything else as CompareText.
    void compareName_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Digit runs compare by value, so 5 comes before 10 although "1" is below "5".
        QTest::newRow("5 mg before 10 mg") << "Alfa 5 mg"
                                           << "Alfa 10 mg" << -1;
        QTest::newRow("100 after 20") << "Béta 100 mg"
                                      << "Béta 20 mg" << 1;
        // Leading zeros are ignored, so "05" and "5" are equal and the whole names compare as 0.
        QTest::newRow("leading zero") << "Alfa 05 mg"
                                      << "Alfa 5 mg" << 0;
        QTest::newRow("second number") << "Alfa 5 mg 9 x"
                                       << "Alfa 5 mg 30 x" << -1;
        // Both runs exceed the 64-bit integer range yet still compare by value, so the longer run
        // of significant digits is larger.
        QTest::newRow("long numbers") << "X 99999999999999999999"
                                      << "X 100000000000000000000" << -1;
        QTest::newRow("digit before letter") << "Alfa 5"
                                             << "Alfa B" << -1;
        // Both names match up to the fifth character, where the digit "5" sorts above the extra
        // blank.
        QTest::newRow("digit after blank") << "Alfa 5"
                                           << "Alfa  5" << 1;
        QTest::newRow("prefix first") << "Alfa"
                                      << "Alfa 5" << -1;
        QTest::newRow("case ignored") << "alfa 10"
                                      << "ALFA 10" << 0;
        QTest::newRow("Á after Z") << "Ábel 1"
                                   << "Zoltán 2" << 1;
    }
    void compareName() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = TSortHelper::CompareName(a, b);
        QCOMPARE((result > 0) - (result < 0), sign);
        // Swapping the arguments, rather than passing a reverse flag, checks that the comparison
        // is antisymmetric.
        const int reversed = TSortHelper::CompareName(b, a);
        QCOMPARE((reversed > 0) - (reversed < 0), -sign);
    }

    // The lists that show medicine names sort them so, by the names the tester saw in the wrong order.
    void medicineListsSortNamesNaturally() {
        // Plain text order would put "1000" before "50" and "500"; natural order gives 50, 500,
        // 1000, and "Aspirin" stays last by its letters.
        const QStringList names{QStringLiteral("Algopyrin 500 mg"), QStringLiteral("Algopyrin 1000 mg"),
                                QStringLiteral("Algopyrin 50 mg"), QStringLiteral("Aspirin 5 mg")};
        const QStringList expected{QStringLiteral("Algopyrin 50 mg"), QStringLiteral("Algopyrin 500 mg"),
                                   QStringLiteral("Algopyrin 1000 mg"), QStringLiteral("Aspirin 5 mg")};
        TMedicineList medicines;
        TStockItemList lines;
        TStockOfOtherInstituteViewItemList handedOver;
        for (int i = 0; i < names.size(); ++i) {
            // All three lists get the same names in the same shuffled order, with ids 1 to 4.
            medicines.Add(std::make_unique<TMedicine>(
                i + 1, 1, QString::number(100 + i), QStringLiteral("20200101"), QStringLiteral("29991231"), names.at(i),
                QStringLiteral("TK"), QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
            TStockItem* line = lines.AddNew();
            line->Id = i + 1;
            line->TTTName = names.at(i);
            auto item = std::make_unique<TStockOfOtherInstituteViewItem>();
            item->Id = i + 1;
            item->TTTName = names.at(i);
            handedOver.Add(std::move(item));
        }
        // Medicines sort on their Name property and both stock lists on TTTName; false means
        // ascending.
        medicines.Sort(TSortProperty{QStringLiteral("Name"), false});
        lines.Sort(TSortProperty{QStringLiteral("TTTName"), false});
        handedOver.Sort(TSortProperty{QStringLiteral("TTTName"), false});
        QStringList sortedMedicines, sortedLines, sortedHandedOver;
        for (int i = 0; i < names.size(); ++i) {
            sortedMedicines << medicines.GetItem(i)->Name;
            sortedLines << lines.GetItem(i)->TTTName;
            sortedHandedOver << handedOver.GetItem(i)->TTTName;
        }
        QCOMPARE(sortedMedicines, expected);
        QCOMPARE(sortedLines, expected);
        QCOMPARE(sortedHandedOver, expected);
        // Descending is the reverse, and the line list's own comparer agrees with its sort.
        lines.Sort(TSortProperty{QStringLiteral("TTTName"), true});
        QCOMPARE(lines.GetItem(0)->TTTName, expected.last());
        // After the descending sort, index 3 holds "Algopyrin 50 mg" and index 2 holds "Algopyrin
        // 500 mg", so the ascending comparer returned by Comparer must report the first as
        // smaller.
        const TStockItemList::TCompare compare = TStockItemList::Comparer(QStringLiteral("TTTName"));
        QVERIFY(compare(*lines.GetItem(3), *lines.GetItem(2)) < 0);
    }

    // Every character of the basic plane orders as its Windows-1250 byte (letters a-z folded to A-Z), characters
    // outside the code page as the encoder's replacement, the invisible ones the encoder leaves out not at all,
    // and texts beyond the basic plane too.
    void compareTextFollowsTheCodePage() {
        // Maps each character to its Windows-1250 form, the reference that CompareText must match.
        QStringEncoder encoder("windows-1250");
        // Upper-cases only ASCII a-z by subtracting 32; every other byte stays as it is.
        const auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : int(c); };
        int dropped = 0;
        // Covers every code point below 0x10000 except lone surrogates, which are not characters
        // by themselves.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString text(QChar(static_cast<char16_t>(c)));
            const QByteArray encoded = encoder.encode(text);
            // The code page has one byte per character, so an encoded character is at most one
            // byte.
            QVERIFY(encoded.size() <= 1);
            // The character is compared against "M", and the trailing "x" decides only on a tie:
            // "m" folds to "M", so "mx" against "Mx" gives 0.
            const int result = TSortHelper::CompareText(text + QStringLiteral("x"), QStringLiteral("Mx"));
            int expected = 0;
            // A character the encoder drops leaves "x" against "Mx", and folded X is above M, so
            // the result is positive.
            if (encoded.isEmpty()) {
                // "x" against "Mx".
                expected = fold('x') - fold('M');
                ++dropped;
                // A dropped character adds nothing, so "ab" followed by it equals "ab".
                QCOMPARE(TSortHelper::CompareText(QStringLiteral("ab") + text, QStringLiteral("ab")), 0);
            } else {
                expected = fold(static_cast<unsigned char>(encoded[0])) - fold('M');
            }
            // "MX" is the key of "Mx" after folding, so the key comparison must give the same
            // sign.
            const int keys = TSortHelper::SortKey(text + QStringLiteral("x")).compare(QByteArrayLiteral("MX"));
            if ((result > 0) - (result < 0) != (expected > 0) - (expected < 0) ||
                (keys > 0) - (keys < 0) != (expected > 0) - (expected < 0))
                QFAIL(qPrintable(QStringLiteral("U+%1 orders wrongly").arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
        // Caps the dropped characters so the check cannot pass with an encoder that drops almost
        // everything.
        QVERIFY(dropped < 200);
        // A code point beyond the basic plane takes a surrogate pair in the QString.
        const QString beyond = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(TSortHelper::CompareText(beyond, beyond), 0);
        QVERIFY(TSortHelper::CompareText(QStringLiteral("a") + beyond, QStringLiteral("b")) < 0);
        // The prefix rule still holds when the extra part lies beyond the basic plane.
        QVERIFY(TSortHelper::CompareText(QStringLiteral("Kis"), QStringLiteral("Kis") + beyond) < 0);
        QVERIFY(TSortHelper::SortKey(QStringLiteral("a") + beyond) < TSortHelper::SortKey(QStringLiteral("b")));
    }

    void columnClicks() {
        TSortProperty sort = TSortHelper::MakeSortProperty(QString(), false);
        // A click on a different column selects it ascending; a second click on the same column
        // toggles to descending.
        TSortHelper::ChangeSortProperty(sort, QStringLiteral("Name"));
        QCOMPARE(sort.PropertyName, QStringLiteral("Name"));
        QCOMPARE(sort.Descending, false);
        TSortHelper::ChangeSortProperty(sort, QStringLiteral("Name"));
        QCOMPARE(sort.Descending, true);
        TSortHelper::ChangeSortProperty(sort, QStringLiteral("Id"));
        QCOMPARE(sort.PropertyName, QStringLiteral("Id"));
        QCOMPARE(sort.Descending, false);
        TSortHelper::ChangeSortProperty(sort, QStringLiteral("Id"));
        // Column names are compared case-sensitively here, so "id" after "Id" counts as a new
        // column and starts ascending.
        TSortHelper::ChangeSortProperty(sort, QStringLiteral("id"));
        QCOMPARE(sort.PropertyName, QStringLiteral("id"));
        QCOMPARE(sort.Descending, false);
        TSortHelper::SetSortProperty(sort, QStringLiteral("Code10"), true);
        TSortHelper::ToggleDirection(sort);
        QCOMPARE(sort.Descending, false);
        // Without a direction argument SetSortProperty sets ascending.
        TSortHelper::SetSortProperty(sort, QStringLiteral("Name"));
        QCOMPARE(sort.Descending, false);
    }

    void codeTableSort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected");
        // "budapest" folds to "BUDAPEST" and sorts after "Baranya", while "Ács" comes after "Zala"
        // by its code-page byte.
        QTest::newRow("name") << "Name" << false << QStringList{"Baranya", "budapest", "Zala", "Ács"};
        QTest::newRow("lower-case name") << "name" << false << QStringList{"Baranya", "budapest", "Zala", "Ács"};
        QTest::newRow("name descending") << "Name" << true << QStringList{"Ács", "Zala", "budapest", "Baranya"};
        // Sorting on ID follows the codes "01", "02", "20", "99" given as the first constructor
        // arguments.
        QTest::newRow("id") << "ID" << false << QStringList{"budapest", "Baranya", "Zala", "Ács"};
        // An unknown property leaves the insertion order unchanged.
        QTest::newRow("unknown leaves it") << "Code10" << false << QStringList{"Zala", "budapest", "Ács", "Baranya"};
    }
    void codeTableSort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        TCountryCodeList list;
        list.Add(std::make_unique<TCountryCode>(QStringLiteral("20"), QStringLiteral("Zala")));
        list.Add(std::make_unique<TCountryCode>(QStringLiteral("01"), QStringLiteral("budapest")));
        list.Add(std::make_unique<TCountryCode>(QStringLiteral("99"), QStringLiteral("Ács")));
        list.Add(std::make_unique<TCountryCode>(QStringLiteral("02"), QStringLiteral("Baranya")));
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(Names(list), expected);
    }

    void diseaseCodeSort() {
        TBNOList list;
        list.Add(std::make_unique<TBNO>(QStringLiteral("J06"), QStringLiteral("Akut")));
        list.Add(std::make_unique<TBNO>(QStringLiteral("A00"), QStringLiteral("Kolera")));
        // The lower-case "code10" still selects the code comparer, putting "A00" first.
        list.Sort(TSortProperty{QStringLiteral("code10"), false});
        QCOMPARE(list.GetItem(0)->Code10, QStringLiteral("A00"));
        list.Sort(TSortProperty{QStringLiteral("Name"), false});
        QCOMPARE(list.GetItem(0)->Code10, QStringLiteral("J06"));
        list.Sort(TSortProperty{QStringLiteral("Id"), true});
        QCOMPARE(list.GetItem(0)->Code10, QStringLiteral("J06"));
    }
};

QTEST_GUILESS_MAIN(tst_Sorting)
#include "tst_sorting.moc"
