/*
 * Chooses the base URL for a request from three sources in order: the environment override, the
 * processor's staging setting, then production. Nothing is cached, so a changed setting applies
 * from the next call.
 */
#include "foundation/settings/QRVServiceEndpoints.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

namespace
{
    bool isPointToStaging (QRVProcessorInterface* processor)
    {
        // Without a processor or its settings the answer is production.
        if (processor != nullptr)
            if (auto* settings = processor->getGlobalInfo())
                return settings->isPointToStaging();

        return false;
    }

    juce::String choose (QRVProcessorInterface* processor, const char* production, const char* staging)
    {
        auto overridden = QRVServiceEndpoints::getBaseUrlOverride();

        if (overridden.isNotEmpty())
            return overridden;

        return isPointToStaging (processor) ? staging : production;
    }
}

namespace QRVServiceEndpoints
{
    juce::String getApiBaseUrl (QRVProcessorInterface* processor)
    {
        return choose (processor, productionApiBaseUrl, stagingApiBaseUrl);
    }

    juce::String getEventsBaseUrl (QRVProcessorInterface* processor)
    {
        return choose (processor, productionEventsBaseUrl, stagingEventsBaseUrl);
    }

    juce::String getProductDownloadPageUrl() { return juce::String (makerWebSiteUrl) + "/account/products"; }

    juce::String getBaseUrlOverride()
    {
        // Spaces go before slashes, since a trailing space would shield them: "base// " becomes
        // "base". A value of only slashes ends up empty and counts as no override.
        return juce::SystemStats::getEnvironmentVariable (baseUrlOverrideVariable, {}).trim().trimCharactersAtEnd ("/");
    }
}
