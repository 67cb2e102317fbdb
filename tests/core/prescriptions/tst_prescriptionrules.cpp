/*
 * Table-driven QtTest cases that fix the static checks of TPrescriptionRules and the per-kind
 * behaviour of TPrescriptionMode. Each _data slot builds named rows, and its partner slot fetches
 * them and compares one or more calls against the expected columns, so a new case needs only a new
 * row. The identifier rows check the detected form and the validity both with and without the
 * development flag. The mode rows read a whole behaviour profile for one kind, and the last pair
 * maps operation types from TOperationTypes onto mode kinds.
 */
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/prescriptions/TPrescriptionRules.h"
#include "core/stock/TOperationTypes.h"

#include <QtTest>

// The identifier, journal number and seal rules of the redemption dialog, and its mode table.
class tst_PrescriptionRules : public QObject {
    Q_OBJECT

private slots:
    void prescriptionId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("valid");
        // In every row this column is true, so development mode accepts even empty or malformed
        // text; only the valid column separates good identifiers from bad ones.
        QTest::addColumn<bool>("validInDevelopment");

        // The form enumerators are stored as int so they fit an int column; prescriptionId casts
        // the returned form to int before comparing.
        const int none = TPrescriptionRules::pfNone;
        const int outpatient = TPrescriptionRules::pfOutpatient;
        const int special = TPrescriptionRules::pfSpecial;
        const int shortForm = TPrescriptionRules::pfShort;

        // "21", fifth digit 0, 17th 1 to 5, the 18th weighed 3-1-3-1 over the first 17.
        QTest::newRow("outpatient") << "211201234567890137" << outpatient << true << true;
        // Weighing 2,1,9,9,0,5,5,5,5,5,0,0,0,0,0,0,5 by 3,1,3,1… gives 103, and its last digit 3
        // is the 18th character; the first row sums the same way to 107 and ends in 7.
        QTest::newRow("outpatient, 17th 5") << "219905555500000053" << outpatient << true << true;
        QTest::newRow("outpatient, 17th 4") << "211207777700000441" << outpatient << true << true;
        // Leading and trailing blanks are dropped before any check, whereas the "blank inside" row
        // shows that an inner blank is refused.
        QTest::newRow("outpatient, blanks around") << "  211201234567890137 " << outpatient << true << true;
        // Only the check digit differs from the first row, and the form is still outpatient, so
        // form detection ignores the check digit and only validity fails.
        QTest::newRow("outpatient, wrong check digit") << "211201234567890138" << outpatient << false << true;
        // A 17th digit outside 1 to 5 gives no form at all, not an invalid outpatient form; 0 is
        // refused the same way.
        QTest::newRow("outpatient, 17th 6") << "211201234567890167" << none << false << true;
        QTest::newRow("outpatient, 17th 0") << "211201234567890107" << none << false << true;
        // A fifth digit other than 0 also drops the outpatient form.
        QTest::newRow("outpatient, fifth 1") << "211211234567890137" << none << false << true;
        // First 9, third 0, 17th 9, the same weighing.
        QTest::newRow("special") << "900123456789012399" << special << true << true;
        QTest::newRow("special, wrong check digit") << "900123456789012390" << special << false << true;
        // A third digit other than 0, or a 17th other than 9, gives no form.
        QTest::newRow("special, third 1") << "901123456789012399" << none << false << true;
        QTest::newRow("special, 17th 8") << "900123456789012389" << none << false << true;
        // First 2, "00000" at the end, the 13th weighed 1-3-1-3 over the first 12.
        QTest::newRow("short") << "211111111111500000" << shortForm << true << true;
        QTest::newRow("short, other") << "200000000000800000" << shortForm << true << true;
        QTest::newRow("short, wrong check digit") << "211111111111400000" << shortForm << false << true;
        // These 12 digits sum to 100, remainder 0; ten minus the remainder would be 10, and the
        // row expects 1 instead.
        QTest::newRow("short, remainder 0 takes 1") << "212345678901100000" << shortForm << true << true;
        // With the same remainder of 0, a 13th digit of 0 is refused.
        QTest::newRow("short, remainder 0 refuses 0") << "212345678901000000" << shortForm << false << true;
        // 2×1 + 3×3 = 11, remainder 1, so 10 − 1 = 9 is expected.
        QTest::newRow("short, remainder 1 takes 9") << "230000000000900000" << shortForm << true << true;
        // A tail other than five zeros removes the short form entirely instead of only failing
        // validity.
        QTest::newRow("short, not ending in zeros") << "211111111111500001" << none << false << true;
        // Lengths, letters and separators.
        QTest::newRow("17 digits") << "21120123456789013" << none << false << true;
        QTest::newRow("19 digits") << "2112012345678901370" << none << false << true;
        QTest::newRow("letter") << "21120123456789A137" << none << false << true;
        QTest::newRow("blank inside") << "2112012345 7890137" << none << false << true;
        QTest::newRow("hyphen") << "2112-0123456789013" << none << false << true;
        // The first character is a fullwidth digit, which Unicode counts as a digit but which is
        // not an ASCII 0–9, and the row expects it refused.
        QTest::newRow("other digits") << QString::fromUtf8("２11201234567890137") << none << false << true;
        // A leading 3 matches none of the three forms, which start with 2 or 9.
        QTest::newRow("starts with 3") << "311201234567890137" << none << false << true;
        QTest::newRow("empty") << "" << none << false << true;
    }

    void prescriptionId() {
        QFETCH(QString, id);
        QFETCH(int, form);
        QFETCH(bool, valid);
        QFETCH(bool, validInDevelopment);
        // The form is cast to int to compare with the int column filled from the enumerators.
        QCOMPARE(int(TPrescriptionRules::PrescriptionIdForm(id)), form);
        QCOMPARE(TPrescriptionRules::IsValidPrescriptionId(id, false), valid);
        // The development flag is the second argument; the same identifier is checked both ways.
        QCOMPARE(TPrescriptionRules::IsValidPrescriptionId(id, true), validInDevelopment);
    }

    // The rows accept exactly ten characters where the first two may be letters and the third a
    // sign, and refuse any other non-digit and any length other than ten.
    void jurnalNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ten digits") << "0012345678" << true;
        QTest::newRow("letters before the number") << "AB12345678" << true;
        QTest::newRow("sign in third place") << "AB-1234567" << true;
        QTest::newRow("nine characters") << "012345678" << false;
        QTest::newRow("eleven characters") << "00123456789" << false;
        QTest::newRow("letter in the number") << "001234567X" << false;
        QTest::newRow("blank in the number") << "0012 45678" << false;
        QTest::newRow("decimal point") << "00123456.8" << false;
        // Three characters fail the length rule before the sign matters.
        QTest::newRow("only a sign") << "AB+" << false;
        QTest::newRow("empty") << "" << false;
    }

    void jurnalNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(TPrescriptionRules::IsValidJurnalNumber(text), valid);
    }

    // Typed journal numbers are trimmed and eight or nine characters are left-padded with zeros to
    // ten; other lengths are returned unchanged after trimming.
    void normalizedJurnalNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("8 digits") << "12345678"
                                  << "0012345678";
        QTest::newRow("9 digits") << "123456789"
                                  << "0123456789";
        QTest::newRow("8 with blanks") << " 12345678 "
                                       << "0012345678";
        // Seven digits are not padded, so padding covers only the eight- and nine-character cases.
        QTest::newRow("7 digits stay") << "1234567"
                                       << "1234567";
        QTest::newRow("10 stay") << "AB12345678"
                                 << "AB12345678";
        // Blanks alone trim to an empty string, which is not padded.
        QTest::newRow("blanks only") << "   "
                                     << "";
    }

    void normalizedJurnalNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(TPrescriptionRules::NormalizedJurnalNumber(typed), shown);
    }

    // Eighteen-character identifiers give characters 6 to 10 as the seal; identifiers of 17
    // characters or fewer give characters 2 to 6.
    void sealNumberFromIdentifier_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("seal");
        // Characters 1 to 5 are 2,1,1,2,0 and characters 6 to 10 are 1,2,3,4,5, which gives
        // "12345"; a 17th digit of 3 means the seal is read, not typed.
        QTest::newRow("17th 3: read from 6 to 10") << "211201234567890137" << false << "12345";
        // A 17th digit of 4 or 5 still yields characters 6 to 10, but the seal counts as typed by
        // hand.
        QTest::newRow("17th 4: typed") << "211207777700000441" << true << "77777";
        QTest::newRow("17th 5: typed") << "219905555500000053" << true << "55555";
        QTest::newRow("special: read") << "900123456789012399" << false << "34567";
        // Shorter than 17 characters counts as typed, and "2112345" gives characters 2 to 6,
        // "11234".
        QTest::newRow("short of 17: typed, 2 to 6") << "2112345" << true << "11234";
        // Exactly 17 characters is not typed, yet is read from positions 2 to 6 as "11201", not 6
        // to 10.
        QTest::newRow("17 characters") << "21120123456789013" << false << "11201";
    }

    void sealNumberFromIdentifier() {
        QFETCH(QString, id);
        QFETCH(bool, typed);
        QFETCH(QString, seal);
        QCOMPARE(TPrescriptionRules::IsSealNumberTyped(id), typed);
        QCOMPARE(TPrescriptionRules::SealNumberFromPrescriptionId(id), seal);
    }

    // One row per mode kind gives the full profile a mode presents to the dialog, including which
    // transaction type codes it offers and the operation it relabels to.
    void modeTable_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("idEnabled");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("typeEnabled");
        QTest::addColumn<bool>("otherPicker");
        QTest::addColumn<bool>("oldLines");
        QTest::addColumn<bool>("otherImage");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("ownQuantity");
        // An operation number, or 0 when the mode relabels nothing.
        QTest::addColumn<int>("relabel");

        const QStringList onlyT0{"T0"};
        const QStringList others{"T1", "T9"};
        const int stock = TPrescriptionMode::asStock;
        const int other = TPrescriptionMode::asOtherInstitute;
        const int none = TPrescriptionMode::asNone;
        // kind, id, offered, type enabled, other picker, old lines, other image, source, own quantity, relabel
        QTest::newRow("15 redemption") << 15 << true << onlyT0 << true << false << false << false << stock << false
                                       << 0;
        // The modification kinds lock the identifier and type, count their own quantity and need
        // no preselection.
        QTest::newRow("16 modification") << 16 << false << onlyT0 << false << false << true << false << stock << true
                                         << 0;
        // The corrections relabel to 19 and 23 and offer T1 and T9 instead of T0.
        QTest::newRow("17 correction") << 17 << false << others << true << false << true << false << stock << true
                                       << 19;
        QTest::newRow("19 other institute")
            << 19 << true << onlyT0 << true << true << false << true << other << false << 0;
        QTest::newRow("20 other modification")
            << 20 << false << onlyT0 << false << true << false << true << other << true << 0;
        QTest::newRow("21 other correction")
            << 21 << false << others << true << true << false << true << other << true << 23;
        // Kinds 18 and 24 enable nothing, offer T1 and T9, and have no quantity source.
        QTest::newRow("18 storno") << 18 << false << others << false << false << false << false << none << false << 0;
        QTest::newRow("24 old correction")
            << 24 << false << others << false << false << false << false << none << false << 0;
    }

    void modeTable() {
        QFETCH(int, kind);
        QFETCH(bool, idEnabled);
        QFETCH(QStringList, offered);
        QFETCH(bool, typeEnabled);
        QFETCH(bool, otherPicker);
        QFETCH(bool, oldLines);
        QFETCH(bool, otherImage);
        QFETCH(int, source);
        QFETCH(bool, ownQuantity);
        QFETCH(int, relabel);
        // The mode is built straight from the kind number, with no operation involved.
        const TPrescriptionMode mode(kind);
        QCOMPARE(mode.IsPrescriptionIdEnabled(), idEnabled);
        // In every row, preselecting the type goes together with the enabled identifier, so the
        // idEnabled column is reused.
        QCOMPARE(mode.PreselectsTransactionType(), idEnabled);
        QStringList offeredCodes;
        // Only these four codes are probed, and T5 is offered in no row.
        for (const char* code : {"T0", "T1", "T5", "T9"})
            if (mode.OffersTransactionType(QLatin1String(code)))
                offeredCodes << QLatin1String(code);
        QCOMPARE(offeredCodes, offered);
        QCOMPARE(mode.IsTransactionTypeEnabled(), typeEnabled);
        QCOMPARE(mode.UsesOtherInstitutePicker(), otherPicker);
        QCOMPARE(mode.PassesOldLinesToPicker(), oldLines);
        QCOMPARE(mode.ShowsOtherInstituteImage(), otherImage);
        QCOMPARE(int(mode.AvailableSource()), source);
        QCOMPARE(mode.CountsOwnQuantity(), ownQuantity);
        QCOMPARE(mode.RelabelOperation(), relabel);
        // Only kind 21 clears the relabelled batch, so the expectation is derived from the kind
        // instead of a column.
        QCOMPARE(mode.ClearsRelabelledBatch(), kind == 21);
    }

    // Each prescription operation works in the mode of its kind, except the correction of a reported
    // prescription for another institution, which shares kind 19 with the redemption but is a correction.
    void modeOfEachOperation_data() {
        // Each row maps an operation number to the kind one below it.
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("kind");
        QTest::newRow("16 redemption") << 16 << 15;
        QTest::newRow("17 modification") << 17 << 16;
        QTest::newRow("18 correction") << 18 << 17;
        // Operation 20 is the only one shown here whose kind 19 the comment above says is shared
        // with a correction.
        QTest::newRow("20 for another institution") << 20 << 19;
        QTest::newRow("21 its modification") << 21 << 20;
        QTest::newRow("22 its correction") << 22 << 21;
        QTest::newRow("25 old correction") << 25 << 24;
    }

    void modeOfEachOperation() {
        QFETCH(int, operation);
        QFETCH(int, kind);
        // The operation number is turned into an operation type first, then into a mode, and only
        // its kind is compared.
        QCOMPARE(TPrescriptionMode::ForOperation(TOperationTypes::GetOperationType(operation)).Kind(), kind);
    }
};

// Runs the cases without a GUI application, since none of these calls need widgets.
QTEST_GUILESS_MAIN(tst_PrescriptionRules)
#include "tst_prescriptionrules.moc"
