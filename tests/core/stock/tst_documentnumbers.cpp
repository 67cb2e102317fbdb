#include "TStockFixture.h"
#include "TTestDatabase.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TSequenceService.h"
#include "core/stock/TOperationTypes.h"

#include <QtTest>

using namespace StockFixture;

// The counters of table Sequence: batch numbers and the yearly document numbers chosen by operation.
class tst_DocumentNumbers : public QObject {
    Q_OBJECT

    static QString Rows(TDataAccess& da) {
        return Scalar(da,
                      QStringLiteral("select group_concat(SequenceKey || '/' || SubKey || '=' || CurrentValue, ' ') "
                                     "from (select * from Sequence order by SequenceKey, SubKey) as Counter"))
            .toString();
    }

private slots:
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(Now())); }
    void cleanup() { TAppContext::Reset(); }

    void batchCounter() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        std::unique_ptr<TKalvoSequence> first = da.GetSequence(QStringLiteral("BATCH_ID"));
        QCOMPARE(first->SequenceKey, QStringLiteral("BATCH_ID"));
        QCOMPARE(first->SubKey, QString());
        QCOMPARE(first->CurrentValue, 1);
        // Taken but not committed: handed out again.
        QCOMPARE(da.GetSequence(QStringLiteral("BATCH_ID"))->CurrentValue, 1);
        da.CommitSequence(*first);
        QCOMPARE(Rows(da), QStringLiteral("BATCH_ID/=1"));
        std::unique_ptr<TKalvoSequence> second = da.GetSequence(QStringLiteral("BATCH_ID"));
        QCOMPARE(second->CurrentValue, 2);
        da.CommitSequence(*second);
        // A counter that has a row is updated, nothing inserted.
        QCOMPARE(Rows(da), QStringLiteral("BATCH_ID/=2"));
    }

    // Each key and year counts on its own; the texts are bound, so a quote is just a character of the key.
    void keysAndYears() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.CommitSequence(TKalvoSequence(QStringLiteral("I"), 7, QStringLiteral("2023")));
        da.CommitSequence(TKalvoSequence(QStringLiteral("I"), 3, QStringLiteral("2024")));
        QCOMPARE(da.GetSequence(QStringLiteral("I"), QStringLiteral("2024"))->CurrentValue, 4);
        QCOMPARE(da.GetSequence(QStringLiteral("I"), QStringLiteral("2023"))->CurrentValue, 8);
        QCOMPARE(da.GetSequence(QStringLiteral("O"), QStringLiteral("2024"))->CurrentValue, 1);
        const TKalvoSequence quoted(QStringLiteral("X' or '1'='1"), 5, QStringLiteral("2024"));
        da.CommitSequence(quoted);
        QCOMPARE(da.GetSequence(quoted.SequenceKey, quoted.SubKey)->CurrentValue, 6);
        QCOMPARE(Rows(da), QStringLiteral("I/2023=7 I/2024=3 X' or '1'='1/2024=5"));
    }

    // The counter of a note's number follows the kind of its operation, in today's year.
    void serviceChoosesCounter_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("key");
        QTest::newRow("hand-over to another Orvan") << TOperationTypes::IssueToOtherOrvan << "O";
        QTest::newRow("hand-over to another institution") << TOperationTypes::IssueToOtherInstitute << "I";
        QTest::newRow("withdrawal") << TOperationTypes::Withdrawal << "S";
        QTest::newRow("receipt") << TOperationTypes::DeliveryNoteReceipt << "";
        QTest::newRow("taking back") << TOperationTypes::ResumeFromOtherInstitute << "";
        QTest::newRow("prescription for another institution") << TOperationTypes::OtherInstitutePrescription << "";
    }
    void serviceChoosesCounter() {
        QFETCH(int, operation);
        QFETCH(QString, key);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.CommitSequence(TKalvoSequence(QStringLiteral("I"), 11, QStringLiteral("2023")));
        const std::unique_ptr<TKalvoSequence> sequence =
            TSequenceService::GetSequence(da, TOperationTypes::GetOperationType(operation));
        QCOMPARE(sequence->SequenceKey, key);
        if (key.isEmpty()) {
            QCOMPARE(sequence->SubKey, QString());
            QCOMPARE(sequence->CurrentValue, 0);
        } else {
            QCOMPARE(sequence->SubKey, QStringLiteral("2024"));
            QCOMPARE(sequence->CurrentValue, 1);
        }
        TSequenceService::CommitSequence(da, sequence.get());
        TSequenceService::CommitSequence(da, nullptr);
        // An empty sequence is no counter and is never stored.
        QCOMPARE(Rows(da),
                 key.isEmpty() ? QStringLiteral("I/2023=11") : QStringLiteral("I/2023=11 %1/2024=1").arg(key));
    }

    // The first withdrawal of the year, as the delivery note dialog numbers it; a note opened on 31 December
    // and saved on 1 January keeps the old year.
    void numberOfAWithdrawal() {
        const auto clock =
            std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2008, 12, 31), QTime(23, 59))));
        TAppContext::SetClock(clock);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        TKalvoSettings settings;
        settings.CountryCode = QStringLiteral("01");
        settings.PartnerCode = QStringLiteral("123");
        settings.DealerCode = QStringLiteral("5678");
        const std::unique_ptr<TKalvoSequence> sequence =
            TSequenceService::GetSequence(da, TOperationTypes::GetOperationType(TOperationTypes::Withdrawal));
        QCOMPARE(sequence->GetNumberText(settings), QStringLiteral("S-0001/08/01 1235678"));
        clock->SetNow(TDateTime::FromYmd(2009, 1, 1));
        TSequenceService::CommitSequence(da, sequence.get());
        QCOMPARE(Rows(da), QStringLiteral("S/2008=1"));
        QCOMPARE(
            TSequenceService::GetSequence(da, TOperationTypes::GetOperationType(TOperationTypes::Withdrawal))->SubKey,
            QStringLiteral("2009"));
    }
};

QTEST_GUILESS_MAIN(tst_DocumentNumbers)
#include "tst_documentnumbers.moc"
