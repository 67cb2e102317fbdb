#pragma once

class QComboBox;
class TMedicine;

// Fills the medicine choosers of the dialogs from the cached list of the medicines valid today. The entries
// point into the cache: a dialog fills its chooser when it opens, after any import that released the cache.
class TMedicineChooser {
public:
    TMedicineChooser() = delete;

    // Appends "Name - TK" per medicine (after the all-products entry when withAll), without clearing first and
    // without a signal per entry.
    static void FillMedicineItems(QComboBox* chooser, bool withAll = false);
    // The medicine of the current entry; null when there is none. The all-products entry has Id 0.
    static const TMedicine* SelectedMedicine(const QComboBox* chooser);
};
