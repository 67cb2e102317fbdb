#include "gui/common/TWidgetUtils.h"

#include "core/business/TBNO.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/business/TNameValueItem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <functional>

namespace {
// Where an entry keeps its item.
constexpr int ItemRole = Qt::UserRole;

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

void DrawAlternateRowColor(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::AlternateBase, palette.color(group, QPalette::ToolTipBase));
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
}

void AddComboItem(QComboBox* combo, const QString& text, const TBaseBusinessItem* item) {
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, QVariant::fromValue(item), ItemRole);
}

const TBaseBusinessItem* ComboItem(const QComboBox* combo, int index) {
    if (index < 0 || index >= combo->count())
        return nullptr;
    return combo->itemData(index, ItemRole).value<const TBaseBusinessItem*>();
}

const TBaseBusinessItem* ComboSelectedItem(const QComboBox* combo) {
    return ComboItem(combo, combo->currentIndex());
}

void SelectComboItemById(QComboBox* combo, int32_t id) {
    SelectFirstMatch(combo, [id](const TBaseBusinessItem* item) {
        const auto* identified = dynamic_cast<const TBaseIdentifiedBusinessItem*>(item);
        return identified != nullptr && identified->Id == id;
    });
}

void SelectComboItemByCode(QComboBox* combo, const QString& code) {
    SelectFirstMatch(combo, [&code](const TBaseBusinessItem* item) {
        if (const auto* nameValue = dynamic_cast<const TNameValueItem*>(item))
            return nameValue->Id == code;
        if (const auto* bno = dynamic_cast<const TBNO*>(item))
            return bno->Code10 == code;
        return false;
    });
}
