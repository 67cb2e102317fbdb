#pragma once

#include "core/stock/TStockLevelPoint.h"
#include "core/stock/TStockListRules.h"

#include <QList>
#include <QString>
#include <QWidget>

// A small chart of one medicine's stock level over time: a step line through the day-end levels up to today,
// and a mark on every expiry day of the stock on hand, coloured as the current-stock list colours its rows.
class TStockLevelChart : public QWidget {
    Q_OBJECT

public:
    struct TExpiryMark {
        TDateTime Day;
        double Quantity = 0.0;
        TStockListRules::TExpiryState State = TStockListRules::esNormal;
    };

    explicit TStockLevelChart(QWidget* parent = nullptr);

    // Shows the medicine's levels and expiry days; today closes the line.
    void SetData(const QString& title, const QList<TStockLevelPoint>& levels, const QList<TExpiryMark>& expiries,
                 TDateTime today);
    // Shows the hint that no medicine is selected.
    void Clear();

    const QString& Title() const { return m_title; }
    const QList<TStockLevelPoint>& Levels() const { return m_levels; }
    const QList<TExpiryMark>& Expiries() const { return m_expiries; }

    QSize sizeHint() const override { return QSize(600, 170); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QList<TStockLevelPoint> m_levels;
    QList<TExpiryMark> m_expiries;
    TDateTime m_today;
};
