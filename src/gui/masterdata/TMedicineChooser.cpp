/*
 * Fills a combo box from the medicine service's chooser items and reads the chosen medicine back.
 * Each entry's data is the medicine pointer stored as an integer, so SelectedMedicine only works
 * on combos filled here, and only while the pointed-to medicines exist.
 */
#include "gui/masterdata/TMedicineChooser.h"

#include "core/masterdata/TMedicine.h"
#include "core/services/TAppContext.h"
#include "core/services/TMedicineService.h"

#include <QComboBox>
#include <QSignalBlocker>

void TMedicineChooser::FillMedicineItems(QComboBox* chooser, bool withAll) {
    QList<TMedicineChooserItem> items;
    if (withAll)
        TMedicineService::FillMedicineItemsWithAll(TAppContext::DataAccess(), items);
    else
        TMedicineService::FillMedicineItems(TAppContext::DataAccess(), items);
    // The blocker stops index-change signals while entries are added, and turning updates off
    // avoids a repaint per entry; the blocker lifts when the function returns.
    const QSignalBlocker blocker(chooser);
    chooser->setUpdatesEnabled(false);
    for (const TMedicineChooserItem& item : std::as_const(items))
        chooser->addItem(item.Text, QVariant::fromValue(reinterpret_cast<quintptr>(item.Medicine)));
    chooser->setUpdatesEnabled(true);
}

const TMedicine* TMedicineChooser::SelectedMedicine(const QComboBox* chooser) {
    const QVariant data = chooser->currentData();
    // An empty combo or an entry without data gives null, and a stored null pointer also comes
    // back as null.
    return data.isValid() ? reinterpret_cast<const TMedicine*>(data.value<quintptr>()) : nullptr;
}
