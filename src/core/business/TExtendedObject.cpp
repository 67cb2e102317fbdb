/*
 * Names an object's runtime class in readable C++ form.
 */
#include "TExtendedObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString TExtendedObject::ClassName() const {
    // typeid on *this yields the dynamic class, such as TBNO, not the base.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled buffer comes from malloc, so the deleter is std::free.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}
