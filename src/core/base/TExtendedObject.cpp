/*
 * Gives business objects their run-time class name from RTTI, demangled through the C++ ABI
 * routine.
 */
#include "core/base/TExtendedObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString TExtendedObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, which std::free releases. A non-zero status leaves
    // the mangled name in use.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // The class name alone, as the trace lines show it, without any namespace.
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    // Template names are kept whole, since a "::" inside the arguments, as in "ns::T<a::b>", would
    // cut them wrongly.
    if (separator >= 0 && !name.contains(QLatin1Char('<')))
        name = name.mid(separator + 2);
    return name;
}
