#pragma once

#include <juce_core/juce_core.h>

class QRVProcessorInterface;

/**
    Where the maker's web service lives. The service has an API host and an events host, each with
    a production and a staging address; POINT_TO_STAGING in the global settings picks staging.
    The addresses are under a reserved example domain until the service has real ones.

    One switch, the environment variable TARVEX_SERVICE_BASE_URL, sends every request of both hosts
    to another base URL instead (the tests point it at a loopback server). Read whenever a request
    is made; callable from any thread.
*/
namespace QRVServiceEndpoints
{
    constexpr const char* productionApiBaseUrl = "https://api.tarvex.example";
    constexpr const char* stagingApiBaseUrl = "https://staging-api.tarvex.example";
    constexpr const char* productionEventsBaseUrl = "https://events.tarvex.example";
    constexpr const char* stagingEventsBaseUrl = "https://staging-events.tarvex.example";

    /** The maker's web site, home of the product download page. */
    constexpr const char* makerWebSiteUrl = "https://www.corvane.example";

    /** The product as the service knows it. */
    constexpr const char* productIdentifier = "tarvex";

    /** The API host's base URL (scheme and host, no trailing slash) for that processor's
        POINT_TO_STAGING, or the override when one is set. */
    juce::String getApiBaseUrl (QRVProcessorInterface* processor);

    /** The events host's base URL, chosen as getApiBaseUrl chooses. */
    juce::String getEventsBaseUrl (QRVProcessorInterface* processor);

    /** The maker's page from which a user downloads the product's installer. */
    juce::String getProductDownloadPageUrl();

    /** The environment variable that overrides both hosts' base URLs, production and staging. */
    constexpr const char* baseUrlOverrideVariable = "TARVEX_SERVICE_BASE_URL";

    /** The override's base URL without a trailing slash, empty when the variable is not set. */
    juce::String getBaseUrlOverride();
}
