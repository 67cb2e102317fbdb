/*
 * Exercises the settings service on a fresh test database per test. The first GetSettings on an
 * empty store hands out one cached default record. SaveSettings inserts it, or later updates only
 * the fields that may change, and then drops the cache so the next read reloads the stored row.
 * The Scalar helper reads single values straight from the KalvoSetting table to check what really
 * reached storage, apart from what the service reports.
 */
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"

#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace {
// Runs the statement and returns the first column of the first row, or an invalid QVariant when
// there is no row; a count(*) always yields a row, so only a plain select on an empty table gives
// the invalid value.
QVariant Scalar(TDataAccess& dataAccess, const QString& sql) {
    QSqlQuery query = dataAccess.Prepare(sql);
    TDataAccess::Execute(query);
    return query.next() ? query.value(0) : QVariant();
}

// Sets only the five plain fields; identity, indication and stock date keep whatever the service
// put in the record, so tests can check those on their own.
void Fill(TKalvoSettings& s) {
    s.CountryCode = QStringLiteral("13");
    s.PartnerCode = QStringLiteral("0042");
    s.PartnerName = QStringLiteral("Szent Anna Orvan");
    s.DealerCode = QStringLiteral("4123");
    s.DealerAddress = QStringLiteral("Győr, Fő tér 2.");
}
} // namespace

class tst_kalvosettingsservice : public QObject {
    Q_OBJECT

private slots:
    void GetSettings_emptyDatabase_cachedDefault();
    void SaveSettings_first_insertsEverything();
    void SaveSettings_later_changesOnlyWhatMayChange();
    void SaveSettings_nothingCached_doesNothing();
    void SaveSettings_insideCallersTransaction_data();
    void SaveSettings_insideCallersTransaction();
    void GetSettings_malformedStoredIdentity_raises();
    void AppContext_serviceFollowsDataAccess();
    void GetCountryCodeList_storeOrder();
};

void tst_kalvosettingsservice::GetSettings_emptyDatabase_cachedDefault() {
    TTestDatabase db;
    TKalvoSettingsService service(db.DataAccess());

    QVERIFY(!service.IsSettingsExists());
    TKalvoSettings& first = service.GetSettings();
    QVERIFY(first.IsEmpty());
    // The default record comes with the indication C19, which the first-save test sees again after
    // the row is reloaded.
    QCOMPARE(first.Indication, QStringLiteral("C19"));
    const QUuid identity = first.WorkStationID;
    // Cancelling the dialog stores nothing; the same record (same identity) comes back until the run ends.
    QCOMPARE(&service.GetSettings(), &first);
    QCOMPARE(service.GetSettings().WorkStationID, identity);
    QVERIFY(!service.IsSettingsExists());
    // Reading never writes: the default lives only in the service's cache, so the table stays
    // empty.
    QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("select count(*) from KalvoSetting")).toInt(), 0);
    // GetKalvoSetting reads the table itself, so a null here shows the cached record never reached
    // storage.
    QVERIFY(db.DataAccess().GetKalvoSetting() == nullptr);
}

void tst_kalvosettingsservice::SaveSettings_first_insertsEverything() {
    TTestDatabase db;
    TKalvoSettingsService service(db.DataAccess());
    TKalvoSettings& settings = service.GetSettings();
    Fill(settings);
    // This date is set before the first save on purpose; the null StockOpenDate check below shows
    // the insert leaves it out.
    settings.StockOpenDate = TDateTime::FromYmd(2026, 1, 5);
    const QString identity = settings.WorkStationIDText();

    service.SaveSettings();

    // SaveSettings releases the cache, so the next GetSettings reloads the row instead of
    // returning the edited object.
    QVERIFY(!service.IsCached());
    QVERIFY(service.IsSettingsExists());
    QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("select count(*) from KalvoSetting")).toInt(), 1);
    // The identity generated with the default record is the one stored, in its text form.
    QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("select WorkStationID from KalvoSetting")).toString(), identity);
    QVERIFY(!Scalar(db.DataAccess(), QStringLiteral("select Created from KalvoSetting")).toString().isEmpty());
    // The first save does not write the opening stock date.
    QVERIFY(Scalar(db.DataAccess(), QStringLiteral("select StockOpenDate from KalvoSetting")).isNull());

    // A reload from the table, since the save released the cache.
    const TKalvoSettings& stored = service.GetSettings();
    QCOMPARE(stored.CountryCode, QStringLiteral("13"));
    QCOMPARE(stored.PartnerCode, QStringLiteral("0042"));
    QCOMPARE(stored.PartnerName, QStringLiteral("Szent Anna Orvan"));
    QCOMPARE(stored.DealerCode, QStringLiteral("4123"));
    QCOMPARE(stored.DealerAddress, QStringLiteral("Győr, Fő tér 2."));
    QCOMPARE(stored.Indication, QStringLiteral("C19"));
    QCOMPARE(stored.WorkStationIDText(), identity);
    // A null StockOpenDate column comes back as a zero date.
    QVERIFY(stored.StockOpenDate.IsZero());
}

void tst_kalvosettingsservice::SaveSettings_later_changesOnlyWhatMayChange() {
    TTestDatabase db;
    TKalvoSettingsService service(db.DataAccess());
    Fill(service.GetSettings());
    service.SaveSettings();
    // This GetSettings reloads the row written by the first save, so the identity is the stored
    // one.
    const QString identity = service.GetSettings().WorkStationIDText();

    // Every field is changed, both those an update may touch and those it must keep.
    TKalvoSettings& changed = service.GetSettings();
    changed.CountryCode = QStringLiteral("01");
    changed.PartnerCode = QStringLiteral("9999");
    changed.WorkStationID = QUuid::createUuid();
    changed.PartnerName = QStringLiteral("Új név");
    changed.DealerCode = QStringLiteral("4999");
    changed.DealerAddress = QStringLiteral("Pécs");
    changed.Indication = QStringLiteral("ABC#1");
    changed.StockOpenDate = TDateTime::FromYmd(2026, 2, 1);
    // The second save updates the existing row: the row count stays 1.
    service.SaveSettings();

    QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("select count(*) from KalvoSetting")).toInt(), 1);
    const TKalvoSettings& stored = service.GetSettings();
    // Country code, partner code and workstation identity keep their first stored values, while
    // the name, dealer fields, indication and stock date take the new ones.
    QCOMPARE(stored.CountryCode, QStringLiteral("13"));
    QCOMPARE(stored.PartnerCode, QStringLiteral("0042"));
    QCOMPARE(stored.WorkStationIDText(), identity);
    QCOMPARE(stored.PartnerName, QStringLiteral("Új név"));
    QCOMPARE(stored.DealerCode, QStringLiteral("4999"));
    QCOMPARE(stored.DealerAddress, QStringLiteral("Pécs"));
    QCOMPARE(stored.Indication, QStringLiteral("ABC#1"));
    QCOMPARE(stored.StockOpenDate, TDateTime::FromYmd(2026, 2, 1));
}

void tst_kalvosettingsservice::SaveSettings_nothingCached_doesNothing() {
    TTestDatabase db;
    TKalvoSettingsService service(db.DataAccess());
    // With nothing cached, SaveSettings writes nothing; it does not create and store a default on
    // its own.
    service.SaveSettings();
    QVERIFY(!service.IsSettingsExists());

    service.GetSettings();
    // ReleaseSettings discards the unsaved default, returning to the state with nothing cached.
    service.ReleaseSettings();
    QVERIFY(!service.IsCached());
    service.SaveSettings();
    QVERIFY(!service.IsSettingsExists());
}

void tst_kalvosettingsservice::SaveSettings_insideCallersTransaction_data() {
    // One run per outcome of the caller's transaction: committed, or rolled back by a thrown
    // error.
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("rolled back") << false;
}

// The opening stock and its date are saved together: the settings row follows the caller's transaction.
void tst_kalvosettingsservice::SaveSettings_insideCallersTransaction() {
    QFETCH(bool, commit);
    TTestDatabase db;
    TKalvoSettingsService service(db.DataAccess());
    Fill(service.GetSettings());
    // The row exists before the transaction, so the save inside it is an update of the stock date.
    service.SaveSettings();

    try {
        // An exception leaving the lambda ends the transaction without commit and reaches the
        // catch, which expects it only in the rolled-back row.
        db.DataAccess().InTransaction([&] {
            service.GetSettings().StockOpenDate = TDateTime::FromYmd(2026, 4, 1);
            service.SaveSettings();
            if (!commit)
                throw EKalvoError(QStringLiteral("a készlet mentése nem sikerült"));
        });
    } catch (const EKalvoError&) {
        QVERIFY(!commit);
    }
    // Either way no transaction is left open.
    QVERIFY(!db.DataAccess().InTransaction());
    // Committed, the new date is stored; rolled back, the row still has the default date, so the
    // settings update was undone with the caller's transaction.
    QCOMPARE(db.DataAccess().GetKalvoSetting()->StockOpenDate, commit ? TDateTime::FromYmd(2026, 4, 1) : TDateTime());
}

void tst_kalvosettingsservice::GetSettings_malformedStoredIdentity_raises() {
    TTestDatabase db;
    // The row is written directly, around the service, with an identity that is not a GUID.
    QSqlQuery insert = db.DataAccess().Prepare(
        QStringLiteral("insert into KalvoSetting (CountryCode, WorkStationID) values ('01', 'nem-guid')"));
    TDataAccess::Execute(insert);
    TKalvoSettingsService service(db.DataAccess());

    QString message;
    try {
        service.GetSettings();
    } catch (const EKalvoError& e) {
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("A(z) 'nem-guid' nem érvényes számítógép azonosító!"));
    // The failed load caches nothing, so every later GetSettings reads the bad row again and
    // raises again.
    QVERIFY(!service.IsCached());
}

void tst_kalvosettingsservice::AppContext_serviceFollowsDataAccess() {
    TTestDatabase db(true);
    // The service is taken from the application context; the save is then seen through the
    // context's own data access, so both work on the same store.
    TKalvoSettingsService& service = TAppContext::KalvoSettingsService();
    // Repeated calls give the same service object, and with it the same cached record and
    // identity.
    QCOMPARE(&TAppContext::KalvoSettingsService(), &service);
    const QUuid identity = service.GetSettings().WorkStationID;
    QCOMPARE(TAppContext::KalvoSettingsService().GetSettings().WorkStationID, identity);
    Fill(service.GetSettings());
    service.SaveSettings();
    QVERIFY(TAppContext::DataAccess().IsKalvoSettingExists());
}

void tst_kalvosettingsservice::GetCountryCodeList_storeOrder() {
    TTestDatabase db;
    const auto list = db.DataAccess().GetCountryCodeList();
    // The list is compared row by row with a select without order by, so it must keep the order in
    // which the table returns the rows.
    QSqlQuery query = db.DataAccess().Prepare(QStringLiteral("select MEGYEKOD, MEGYENEV from MEGYEK"));
    TDataAccess::Execute(query);
    int i = 0;
    while (query.next()) {
        QVERIFY(i < list->Count());
        QCOMPARE(list->GetItem(i)->Id, query.value(0).toString());
        QCOMPARE(list->GetItem(i)->Name, query.value(1).toString());
        ++i;
    }
    QCOMPARE(list->Count(), i);
    // At least 19 entries are required, so an empty table cannot pass on the equal-count check
    // alone.
    QVERIFY(i >= 19);
}

QTEST_GUILESS_MAIN(tst_kalvosettingsservice)
#include "tst_kalvosettingsservice.moc"
