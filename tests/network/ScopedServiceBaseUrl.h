#pragma once

#include <juce_core/juce_core.h>

/**
    Points every request made while it lives at another base URL (through the service-address
    override variable) and restores the previous value at the end. Empty: no override, the real
    addresses. Use it on the test thread while no request is being made elsewhere.
*/
class ScopedServiceBaseUrl
{
public:
    explicit ScopedServiceBaseUrl (const juce::String& baseUrl);
    ~ScopedServiceBaseUrl();

private:
    static void set (const juce::String& value);

    const juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedServiceBaseUrl)
};
