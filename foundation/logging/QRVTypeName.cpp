/*
 * Makes compiler-given type names readable, through the C++ ABI's demangler where there is one.
 */
#include "foundation/logging/QRVTypeName.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#endif

juce::String readableTypeName (const std::type_info& type) { return demangleTypeName (type.name()); }

juce::String demangleTypeName (const char* compilerName)
{
    if (compilerName == nullptr)
        return {};

#if defined(__GNUG__)
    int status = 0;
    // The demangler returns a buffer from malloc, hence std::free as the deleter; it runs after
    // the text has been copied into the returned string.
    const std::unique_ptr<char, decltype (&std::free)> demangled (
        abi::__cxa_demangle (compilerName, nullptr, nullptr, &status),
        &std::free);

    if (status == 0 && demangled != nullptr)
        return juce::String::fromUTF8 (demangled.get());
#endif

    return juce::String::fromUTF8 (compilerName);
}
