/*
 * Installs itself as the stock dialogs for the lifetime of one object and puts back whatever was
 * installed before when destroyed. Every IStockDialogs override goes through Record, which appends
 * a call text, runs Work when set and returns Result. A test sets Result and Work before it
 * triggers the code under test, then compares Calls with the calls it expects.
 */
#pragma once

#include "core/stock/TStockItem.h"
#include "gui/stock/IStockDialogs.h"

#include <QString>
#include <QStringList>
#include <functional>

// Stands in for the stock dialogs while it lives: records each call as "Entry(argument)" and answers with the
// preset result, after running the preset work (what the dialog would have saved).
class TRecordingStockDialogs : public IStockDialogs {
public:
    // SetStockDialogs hands back the dialogs it replaces; keeping them lets recorders nest,
    // provided they are destroyed in reverse order of creation.
    TRecordingStockDialogs() : m_previous(SetStockDialogs(this)) {}
    ~TRecordingStockDialogs() override { SetStockDialogs(m_previous); }
    // Copies are refused: each copy would put back the same previous dialogs a second time when
    // destroyed.
    TRecordingStockDialogs(const TRecordingStockDialogs&) = delete;
    TRecordingStockDialogs& operator=(const TRecordingStockDialogs&) = delete;

    // In call order; the parent widget is not recorded, only the row's Id or the integer argument,
    // so CorrectStockItem for a row with Id 7 gives "CorrectStockItem(7)".
    QStringList Calls;
    // False by default, so every dialog counts as cancelled unless the test sets it.
    bool Result = false;
    // Runs once per call, before the answer is returned, so code that reloads on true already sees
    // what Work wrote.
    std::function<void()> Work;

    bool AddStockItem(QWidget*) override { return Record(QStringLiteral("AddStockItem()")); }
    bool CorrectStockItem(QWidget*, const TStockItem& row) override {
        return Record(QStringLiteral("CorrectStockItem(%1)").arg(row.Id));
    }
    bool ViewStockItem(QWidget*, const TStockItem& row) override {
        return Record(QStringLiteral("ViewStockItem(%1)").arg(row.Id));
    }
    bool AddDeliveryNote(QWidget*, int32_t operation) override {
        return Record(QStringLiteral("AddDeliveryNote(%1)").arg(operation));
    }
    bool CorrectDeliveryNote(QWidget*, int32_t id) override {
        return Record(QStringLiteral("CorrectDeliveryNote(%1)").arg(id));
    }
    bool ViewDeliveryNote(QWidget*, int32_t id) override {
        return Record(QStringLiteral("ViewDeliveryNote(%1)").arg(id));
    }
    bool StockWithdraw(QWidget*) override { return Record(QStringLiteral("StockWithdraw()")); }
    bool ResumeDeliveryNote(QWidget*, int32_t id) override {
        return Record(QStringLiteral("ResumeDeliveryNote(%1)").arg(id));
    }
    bool ViewResumedDeliveryNote(QWidget*, int32_t id) override {
        return Record(QStringLiteral("ViewResumedDeliveryNote(%1)").arg(id));
    }
    bool AddPrescription(QWidget*, int32_t operation) override {
        return Record(QStringLiteral("AddPrescription(%1)").arg(operation));
    }
    bool AddPrescriptionForOtherInstitute(QWidget*, int32_t id) override {
        return Record(QStringLiteral("AddPrescriptionForOtherInstitute(%1)").arg(id));
    }
    bool CorrectPrescription(QWidget*, int32_t id) override {
        return Record(QStringLiteral("CorrectPrescription(%1)").arg(id));
    }
    bool CancelPrescription(QWidget*, int32_t id) override {
        return Record(QStringLiteral("CancelPrescription(%1)").arg(id));
    }
    bool ViewPrescription(QWidget*, int32_t id) override {
        return Record(QStringLiteral("ViewPrescription(%1)").arg(id));
    }

private:
    bool Record(const QString& call) {
        Calls << call;
        if (Work)
            Work();
        return Result;
    }

    IStockDialogs* m_previous;
};
