/*
 * Swaps one environment variable of the process for the lifetime of an object: the old value is
 * read before the new one is set, and the destructor puts it back.
 */
#include "tests/network/ScopedServiceBaseUrl.h"
#include "foundation/settings/QRVServiceEndpoints.h"

#include <cstdlib>

ScopedServiceBaseUrl::ScopedServiceBaseUrl (const juce::String& baseUrl)
    : previous (juce::SystemStats::getEnvironmentVariable (QRVServiceEndpoints::baseUrlOverrideVariable, {}))
{
    set (baseUrl);
}

ScopedServiceBaseUrl::~ScopedServiceBaseUrl() { set (previous); }

void ScopedServiceBaseUrl::set (const juce::String& value)
{
    const auto* name = QRVServiceEndpoints::baseUrlOverrideVariable;

#if JUCE_WINDOWS
    // An empty value removes the variable here, as unsetenv does below.
    _putenv_s (name, value.toRawUTF8());
#else
    if (value.isEmpty())
        ::unsetenv (name);
    else
        ::setenv (name, value.toRawUTF8(), 1);
#endif
}
