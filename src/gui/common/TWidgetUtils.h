#pragma once

#include <QString>
#include <cstdint>

class QAbstractItemView;
class QComboBox;
class TBaseBusinessItem;

// Rows with an odd index (the second, fourth, ...) in the information-background colour of the system,
// the others in the normal base colour. Every list of the program uses it.
void DrawAlternateRowColor(QAbstractItemView* view);

// Adds an entry showing the text with the item attached to it. The caller's list keeps owning the item and
// must outlive the entry. A disabled code-table item is added hidden and not selectable by the user, so that a
// record storing it still shows it.
void AddComboItem(QComboBox* combo, const QString& text, const TBaseBusinessItem* item);
// The item attached to the entry at the index, or null.
const TBaseBusinessItem* ComboItem(const QComboBox* combo, int index);
// The item attached to the selected entry, or null when nothing is selected.
const TBaseBusinessItem* ComboSelectedItem(const QComboBox* combo);
// Selects the first entry whose item is an identified item with the Id; no match keeps the selection.
void SelectComboItemById(QComboBox* combo, int32_t id);
// Selects the first entry whose item is a code-table item with the Id, or a disease code with the Code10,
// equal to the code exactly; no match keeps the selection.
void SelectComboItemByCode(QComboBox* combo, const QString& code);

// A file dialog filter of the form "Name (*.x)|*.x|Other|*.y;*.z" (name and pattern pairs separated by "|", as
// the translation table holds them) in the toolkit's form "Name (*.x);;Other (*.y *.z)".
QString FileDialogFilter(const QString& pairs);
