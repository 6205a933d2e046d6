/*
 * Rethrows the exception being handled to sort it by type; with none, throw calls std::terminate.
 */
#include "foundation/logging/QRVExceptionText.h"

#include <exception>

juce::String describeCurrentException()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        return juce::String::fromUTF8 (e.what());
    }
    catch (...)
    {
        return "an exception that is no std::exception";
    }
}
