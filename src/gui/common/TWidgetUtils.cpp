/*
 * Helpers for item views, combo boxes and file dialogs. A combo entry carries a pointer to a
 * business item under Qt::UserRole: AddComboItem stores it, ComboItem reads it back, and the
 * selection helpers walk the entries in order through ComboItem. An entry added any other way
 * therefore reads as null and never matches. The filter helper rewrites pipe-separated name and
 * pattern pairs into the toolkit's ";;" form.
 */
#include "gui/common/TWidgetUtils.h"

#include "core/business/TBNO.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/business/TNameValueItem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <functional>

namespace {
// Where an entry keeps its item.
constexpr int ItemRole = Qt::UserRole;

// A linear scan from index 0: the first match wins, so later duplicates are never selected, and no
// match leaves the current index unchanged.
void SelectFirstMatch(QComboBox* combo, const std::function<bool(const TBaseBusinessItem*)>& matches) {
    for (int i = 0; i < combo->count(); ++i) {
        const TBaseBusinessItem* item = ComboItem(combo, i);
        if (item != nullptr && matches(item)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
} // namespace

// The stripe colour is set in all three colour groups so the rows keep the same tone when the
// window loses focus or the view is disabled.
void DrawAlternateRowColor(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::AlternateBase, palette.color(group, QPalette::ToolTipBase));
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
}

void AddComboItem(QComboBox* combo, const QString& text, const TBaseBusinessItem* item) {
    combo->addItem(text);
    // addItem appends, so the new entry is always the last row.
    const int row = combo->count() - 1;
    combo->setItemData(row, QVariant::fromValue(item), ItemRole);
    // A disabled code can still be shown as the stored value of a record, but it cannot be chosen: it is left
    // out of the drop-down list and the keys skip it.
    const auto* code = dynamic_cast<const TNameValueItem*>(item);
    if (code != nullptr && !code->IsActive) {
        // Both casts are checked: with a custom model or view that step is skipped, and the entry
        // then stays enabled or visible. setCurrentIndex can still select a disabled entry from
        // code, which is how a stored disabled code gets shown.
        if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
            model->item(row)->setEnabled(false);
        if (auto* view = qobject_cast<QListView*>(combo->view()))
            view->setRowHidden(row, true);
    }
}

const TBaseBusinessItem* ComboItem(const QComboBox* combo, int index) {
    // Any index out of range gives null, including -1 for an empty combo or no current entry.
    if (index < 0 || index >= combo->count())
        return nullptr;
    return combo->itemData(index, ItemRole).value<const TBaseBusinessItem*>();
}

const TBaseBusinessItem* ComboSelectedItem(const QComboBox* combo) {
    return ComboItem(combo, combo->currentIndex());
}

void SelectComboItemById(QComboBox* combo, int32_t id) {
    SelectFirstMatch(combo, [id](const TBaseBusinessItem* item) {
        // Items that are not identified items fail the dynamic_cast, so their entries never match
        // any id.
        const auto* identified = dynamic_cast<const TBaseIdentifiedBusinessItem*>(item);
        return identified != nullptr && identified->Id == id;
    });
}

void SelectComboItemByCode(QComboBox* combo, const QString& code) {
    SelectFirstMatch(combo, [&code](const TBaseBusinessItem* item) {
        // Code-table items are tried before disease codes; an item of neither class never matches.
        if (const auto* nameValue = dynamic_cast<const TNameValueItem*>(item))
            return nameValue->Id == code;
        if (const auto* bno = dynamic_cast<const TBNO*>(item))
            return bno->Code10 == code;
        return false;
    });
}

// Example: "Text (*.txt)|*.txt|Other|*.y;*.z" splits into four parts. The first name already
// contains "(*.txt)" and is kept; "Other" becomes "Other (*.y *.z)". The result is "Text
// (*.txt);;Other (*.y *.z)".
QString FileDialogFilter(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        // A trailing name without a pattern half, or one with an empty pattern, is kept as it
        // stands; an empty input yields an empty result.
        if (patterns.isEmpty()) {
            filters << name;
            continue;
        }
        const QString spaced = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
        // The toolkit takes the patterns from the parentheses of the name; a name that shows them already
        // keeps its text.
        filters << (name.contains(QStringLiteral("(%1)").arg(spaced)) ||
                            name.contains(QStringLiteral("(%1)").arg(patterns))
                        ? name
                        : QStringLiteral("%1 (%2)").arg(name, spaced));
    }
    return filters.join(QStringLiteral(";;"));
}
