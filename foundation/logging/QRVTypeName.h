#pragma once

#include <juce_core/juce_core.h>
#include <typeinfo>

/** A type's name as its source spells it, for reports a person reads ("QRVPingTestRequest" where
    GCC and clang give "18QRVPingTestRequest"). MSVC's names are readable already and are kept. */
juce::String readableTypeName (const std::type_info& type);

/** The name a compiler gave a type (std::type_info::name()), demangled where the compiler's ABI
    can; a name that does not demangle, and every name on MSVC, comes back unchanged. A null
    pointer gives an empty text. */
juce::String demangleTypeName (const char* compilerName);
