#pragma once

#include "core/business/TSortProperty.h"

#include <QByteArray>

// Column-click sorting of list windows, and the text comparison every list sort uses.
class TSortHelper {
public:
    TSortHelper() = delete;

    static TSortProperty MakeSortProperty(const QString& propertyName, bool descending);
    static void SetSortProperty(TSortProperty& sortProperty, const QString& propertyName, bool descending);
    static void SetSortProperty(TSortProperty& sortProperty, const QString& propertyName);
    static void ToggleDirection(TSortProperty& sortProperty);
    // Another column (compared with case) restarts ascending; the same column toggles the direction.
    static void ChangeSortProperty(TSortProperty& sortProperty, const QString& propertyName);

    // Ordinal comparison ignoring the case of A-Z only; every other character, accented Hungarian
    // letters included, compares by its Windows-1250 code (so "Á" sorts after "Z"). Returns <0, 0, >0.
    static int CompareText(const QString& a, const QString& b);
    // What CompareText compares, made once per text for sorting long lists: two keys compare as byte strings
    // (unsigned, a prefix first) exactly as their texts compare with CompareText.
    static QByteArray SortKey(const QString& text);
    // CompareText, with the arguments swapped when descending.
    static int CompareText(const QString& a, const QString& b, bool descending);
    // Medicine names in natural order: as CompareText, but a run of digits counts by its value, so that
    // "Alfa 5 mg" comes before "Alfa 10 mg" (leading zeros do not count).
    static int CompareName(const QString& a, const QString& b);
    // What CompareName compares, made once per name for sorting long lists (as SortKey).
    static QByteArray NameSortKey(const QString& name);
    // Three-way comparison of two numbers, swapped when descending.
    template <class T> static int CompareValues(const T& a, const T& b, bool descending) {
        const int result = a < b ? -1 : (b < a ? 1 : 0);
        return descending ? -result : result;
    }
};
