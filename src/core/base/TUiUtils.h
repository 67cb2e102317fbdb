#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <exception>

// Small text, number and date helpers shared by the dialogs (those that need no widget).

// Description of the exception being handled (or of the given one):
// "Exception <class> in module <program>.\n<message>[.]\n", at most 1023 characters.
QString GetExceptionText();
QString GetExceptionText(const std::exception_ptr& exception);
// The message an exception carries: the Hungarian text of the program's own exceptions, what() of
// the standard ones, the general exception description of anything else.
QString ExceptionMessage(const std::exception_ptr& exception);

// The text read as a floating number with the user's decimal separator; the default when it is not one.
double StrToFloatDefault(const QString& text, double defaultValue);
bool IsFloatText(const QString& text);
// True when every character is an ASCII digit or letter; true for an empty text.
bool IsAlphaNumericText(const QString& text);
// True when the text is not empty and every character is an ASCII digit 0-9 (no sign, separator or exponent,
// no digits of other scripts).
bool IsDigitText(const QString& text);
// "yyyy-mm-ddThh:mm:ss".
QString DateTimeToIsoText(TDateTime value);
// "yyyy.mm.dd", or the default text for the zero date.
QString DateToTextOrDefault(const QString& defaultText, TDateTime value);
// The character repeated up to the width in front of (PadLeft) or after (PadRight) the text; never cuts.
QString PadLeft(const QString& text, QChar c, int width);
QString PadRight(const QString& text, QChar c, int width);
QString TextOrDefault(const QString& text, const QString& defaultText);
