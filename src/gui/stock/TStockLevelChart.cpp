/*
 * Paints a stepped stock-level line over time, with dashed vertical marks on expiry days coloured
 * by their state and a dotted line for today. SetData only stores the title, points, marks and
 * date and schedules a repaint; paintEvent works everything out afresh each time. It fits the day
 * span and the level range and rounds the range to a NiceStep grid. It then sizes the plot from
 * the axis labels and maps days and levels into it through the x and y lambdas. The first and last
 * points set the time span, so the levels are read as being in day order.
 */
#include "gui/stock/TStockLevelChart.h"

#include "core/stock/TStockPickRules.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
const QColor ExpiredColor(255, 0, 0);
const QColor ExpiringColor(255, 126, 0);
const QColor LineColor(0, 90, 170);

QColor MarkColor(TStockListRules::TExpiryState state, const QPalette& palette) {
    switch (state) {
    case TStockListRules::esExpired:
        return ExpiredColor;
    case TStockListRules::esExpiring:
        return ExpiringColor;
    default:
        return palette.color(QPalette::Mid);
    }
}

QString DayText(double day) {
    return TDateTime(day).ToDate().toString(QStringLiteral("yyyy.MM.dd"));
}

// A round step (1, 2 or 5 times a power of ten) giving about the wanted number of grid lines.
double NiceStep(double range, int lines) {
    // The caller keeps the range above zero, so log10 is defined. For example, a range of 37 over
    // 4 lines gives raw 9.25 and power 1; 9.25 exceeds 5, so the step is 10.
    const double raw = range / std::max(lines, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power)
            return factor * power;
    return 10.0 * power;
}
} // namespace

TStockLevelChart::TStockLevelChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chStockLevel"));
    // The Base role fills the widget before each paint, so the empty-state text appears on a
    // cleared background.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TStockLevelChart::SetData(const QString& title, const QList<TStockLevelPoint>& levels,
                               const QList<TExpiryMark>& expiries, TDateTime today) {
    m_title = title;
    m_levels = levels;
    m_expiries = expiries;
    m_today = today;
    update();
}

void TStockLevelChart::Clear() {
    // With no title and a default date, the next paint shows only the prompt text.
    SetData(QString(), {}, {}, TDateTime());
}

void TStockLevelChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();

    // A title with neither points nor marks shows the no-movement text instead of axes.
    if (m_title.isEmpty() || (m_levels.isEmpty() && m_expiries.isEmpty())) {
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter,
                         m_title.isEmpty() ? QStringLiteral("A készletváltozás grafikonjához válasszon egy tételt.")
                                           : QStringLiteral("%1: nincs készletmozgás.").arg(m_title));
        return;
    }

    // Time runs from the first movement to the last of today and the expiry days.
    double firstDay = m_levels.isEmpty() ? m_today.Days() : m_levels.first().Day.Days();
    // lastDay starts from 0.0 when there are no levels, so today or a later expiry day decides it.
    double lastDay = std::max(m_today.Days(), m_levels.isEmpty() ? 0.0 : m_levels.last().Day.Days());
    double top = 0.0;
    // Both top and bottom start at 0, so the level axis always includes zero and drops below it
    // only for a negative level.
    double bottom = 0.0;
    for (const TStockLevelPoint& point : m_levels) {
        top = std::max(top, point.Level);
        bottom = std::min(bottom, point.Level);
    }
    for (const TExpiryMark& mark : m_expiries) {
        firstDay = std::min(firstDay, mark.Day.Days());
        lastDay = std::max(lastDay, mark.Day.Days());
    }
    // A span under one day is widened to one day, and a flat level range to 1, so neither x nor y
    // divides by zero.
    if (lastDay - firstDay < 1.0)
        lastDay = firstDay + 1.0;
    if (top - bottom <= 0.0)
        top = bottom + 1.0;
    const double step = NiceStep(top - bottom, 4);
    // The range is rounded outward to whole steps: levels 0 to 37 with a step of 10 become 0 to
    // 40, with grid lines at 0, 10, 20, 30 and 40.
    top = std::ceil(top / step) * step;
    bottom = std::floor(bottom / step) * step;

    const QString topText = TStockPickRules::QuantityText(top);
    // Only the top and bottom labels are measured for the left margin, plus 10 pixels.
    const int left =
        std::max(metrics.horizontalAdvance(topText), metrics.horizontalAdvance(TStockPickRules::QuantityText(bottom))) +
        10;
    // Space is kept above the plot for the title line and below it for the date labels.
    const QRect plot(left, textHeight + 8, width() - left - 12, height() - 2 * textHeight - 16);
    // When the plot would be under 20 pixels either way, nothing more is drawn, not even the
    // title.
    if (plot.width() < 20 || plot.height() < 20)
        return;
    const auto x = [&](double day) { return plot.left() + (day - firstDay) / (lastDay - firstDay) * plot.width(); };
    const auto y = [&](double level) { return plot.bottom() - (level - bottom) / (top - bottom) * plot.height(); };

    // Title and legend.
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(QRect(4, 2, width() - 8, textHeight + 4), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Készletszint: %1").arg(m_title));
    painter.setFont(font());
    int legendRight = width() - 6;
    // Entries are laid out right to left from legendRight: the text, then a 14-pixel dashed sample
    // 6 pixels to its left, then a gap before the next entry, so the first call ends up rightmost.
    const auto legend = [&](const QColor& color, const QString& text) {
        const int textWidth = metrics.horizontalAdvance(text);
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRect(legendRight - textWidth, 2, textWidth, textHeight + 4), Qt::AlignVCenter, text);
        legendRight -= textWidth + 6;
        painter.setPen(QPen(color, 2, Qt::DashLine));
        painter.drawLine(legendRight - 14, 2 + (textHeight + 4) / 2, legendRight, 2 + (textHeight + 4) / 2);
        legendRight -= 22;
    };
    // The sample colours match those MarkColor gives each expiry state.
    legend(pal.color(QPalette::Mid), QStringLiteral("lejárat"));
    legend(ExpiringColor, QStringLiteral("hamarosan lejár"));
    legend(ExpiredColor, QStringLiteral("lejárt"));

    // Grid and axes.
    painter.setPen(QPen(pal.color(QPalette::Midlight), 1));
    // The half-step slack keeps the top grid line even when the repeated addition drifts slightly
    // past top.
    for (double level = bottom; level <= top + step / 2; level += step) {
        painter.drawLine(QPointF(plot.left(), y(level)), QPointF(plot.right(), y(level)));
        painter.save();
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRectF(0, y(level) - textHeight / 2.0, left - 6, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, TStockPickRules::QuantityText(level));
        painter.restore();
    }
    painter.setPen(QPen(pal.color(QPalette::Dark), 1));
    painter.drawRect(plot);
    painter.setPen(pal.color(QPalette::Text));
    // Only the first and last days are labelled on the time axis.
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), textHeight), Qt::AlignLeft, DayText(firstDay));
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), textHeight), Qt::AlignRight, DayText(lastDay));

    // Today.
    if (!m_today.IsZero()) {
        const double todayX = x(m_today.Days());
        painter.setPen(QPen(pal.color(QPalette::Dark), 1, Qt::DotLine));
        painter.drawLine(QPointF(todayX, plot.top()), QPointF(todayX, plot.bottom()));
        painter.setPen(pal.color(QPalette::Text));
        // Inside the plot at its foot, clear of the dates below it; left of the line near the right edge.
        const QString text = QStringLiteral("ma");
        const double textWidth = metrics.horizontalAdvance(text) + 2;
        // Near the right edge the label moves to the left of the line, so it stays inside the
        // plot.
        const double textX = todayX + 3 + textWidth > plot.right() ? todayX - 3 - textWidth : todayX + 3;
        painter.drawText(QRectF(textX, plot.bottom() - textHeight - 2, textWidth, textHeight), Qt::AlignLeft, text);
    }

    // Expiry days, with the quantity that expires there.
    for (int i = 0; i < m_expiries.size(); ++i) {
        const TExpiryMark& mark = m_expiries.at(i);
        const QColor color = MarkColor(mark.State, pal);
        const double markX = x(mark.Day.Days());
        painter.setPen(QPen(color, 2, Qt::DashLine));
        painter.drawLine(QPointF(markX, plot.top()), QPointF(markX, plot.bottom()));
        painter.setPen(color);
        const QString text = TStockPickRules::QuantityText(mark.Quantity);
        const double textWidth = metrics.horizontalAdvance(text) + 2;
        // Labels cycle through three rows, so up to three neighbouring marks do not overwrite one
        // another.
        const double textY = plot.top() + 2 + (i % 3) * textHeight;
        // Beside the line, on its left near the right edge.
        const double textX = markX + 3 + textWidth > plot.right() ? markX - 3 - textWidth : markX + 3;
        painter.drawText(QRectF(textX, textY, textWidth, textHeight), Qt::AlignLeft, text);
    }

    // The level holds from one movement day to the next, and up to today after the last.
    if (!m_levels.isEmpty()) {
        QPainterPath path;
        // The path starts at level zero on the first day, so the first movement shows as a rise
        // from zero.
        path.moveTo(x(m_levels.first().Day.Days()), y(0.0));
        for (int i = 0; i < m_levels.size(); ++i) {
            const double dayX = x(m_levels.at(i).Day.Days());
            // Each movement day gets a vertical step from the previous level to the new one, so
            // the line is a staircase rather than a slope.
            path.lineTo(dayX, i == 0 ? y(0.0) : y(m_levels.at(i - 1).Level));
            path.lineTo(dayX, y(m_levels.at(i).Level));
        }
        // The last level is carried on to today, or it stops at the last movement day when that
        // day is later.
        path.lineTo(x(std::max(m_today.Days(), m_levels.last().Day.Days())), y(m_levels.last().Level));
        painter.setPen(QPen(LineColor, 2));
        painter.drawPath(path);
    }
}
