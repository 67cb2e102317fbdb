#pragma once

#include <QString>

class TMedicine;

// One entry of a medicine chooser: the text shown and the medicine it stands for (not owned).
struct TMedicineChooserItem {
    QString Text;
    const TMedicine* Medicine = nullptr;
};
