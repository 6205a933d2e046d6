#pragma once

#include <juce_core/juce_core.h>

/**
    Which addresses a download may fetch from. An installer is fetched over HTTPS only; plain HTTP
    is allowed solely to a loopback host while the service-address override is set (the tests'
    local server). An address with user information, blanks or control characters is refused
    outright, since hosts and libraries disagree on how to read it.

    A download follows redirects itself: each new address must keep the scheme of the one before
    and pass the same rule. No state; callable from any thread.
*/
namespace QRVDownloadAddress
{
    /** Whether a download may fetch from this absolute URL. */
    bool isPermitted (const juce::String& address);

    /** Whether a redirect from one address to another may be followed: the same scheme (ignoring
        case) and a permitted target. */
    bool isPermittedRedirect (const juce::String& from, const juce::String& to);

    /** The absolute address a Location header value names, read relative to the address that
        answered with it: absolute, scheme-relative ("//host/path"), host-relative ("/path") or
        relative to the answering address's folder. */
    juce::String resolveRedirect (const juce::String& from, const juce::String& location);
}
