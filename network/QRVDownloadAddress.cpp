/*
 * Decides which addresses a download may use and works out where a redirect leads. Both permission
 * checks rest on split, which either yields a complete set of parts or marks them invalid.
 * resolveRedirect merely builds an address and does not judge it, so its result has to go through
 * isPermittedRedirect before it is fetched.
 */
#include "network/QRVDownloadAddress.h"
#include "foundation/settings/QRVServiceEndpoints.h"

namespace
{
    struct Parts
    {
        // Read these when valid is true: an early return from split can leave them partly filled.
        juce::String scheme, host, rest; // rest: everything from the path on, "" when none
        bool valid = false;
    };

    bool hasSchemeForm (const juce::String& text)
    {
        return text.isNotEmpty() && text.toLowerCase().containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789+-.");
    }

    /** Splits scheme://host[:port]rest, refusing what a strict reader would not accept. */
    Parts split (const juce::String& address)
    {
        Parts parts;

        // Blanks, control characters and backslashes are refused up front, as some URL readers
        // drop them or take a backslash for a slash.
        for (auto c : address)
            if (c <= 0x20 || c == 0x7f || c == '\\')
                return parts;

        const auto schemeEnd = address.indexOf ("://");

        // Covers both a missing "://" (-1) and an empty scheme (0).
        if (schemeEnd <= 0)
            return parts;

        parts.scheme = address.substring (0, schemeEnd).toLowerCase();

        if (! hasSchemeForm (parts.scheme))
            return parts;

        const auto afterScheme = address.substring (schemeEnd + 3);
        // The authority ends at the first of these, so a query directly after the host is not read
        // as part of it.
        auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");

        if (authorityEnd < 0)
            authorityEnd = afterScheme.length();

        const auto authority = afterScheme.substring (0, authorityEnd);
        parts.rest = afterScheme.substring (authorityEnd);

        if (authority.isEmpty() || authority.containsChar ('@'))
            return parts;

        juce::String port;

        // A bracketed IPv6 host contains colons itself, so the port is looked for after the
        // closing bracket: "[::1]:80" gives host "[::1]" and port ":80".
        if (authority.startsWithChar ('['))
        {
            const auto close = authority.indexOfChar (']');

            if (close < 0)
                return parts;

            parts.host = authority.substring (0, close + 1);
            port = authority.substring (close + 1);
        }
        else
        {
            parts.host = authority.upToFirstOccurrenceOf (":", false, false);
            port = authority.substring (parts.host.length());
        }

        // The port still carries its colon here. Text straight after a bracket, as in "[::1]x",
        // fails on the missing colon.
        if (port.isNotEmpty() && (! port.startsWithChar (':') || ! port.substring (1).containsOnly ("0123456789")))
            return parts;

        parts.host = parts.host.toLowerCase();
        parts.valid = parts.host.isNotEmpty();
        return parts;
    }

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
}

namespace QRVDownloadAddress
{
    bool isPermitted (const juce::String& address)
    {
        const auto parts = split (address);

        if (! parts.valid)
            return false;

        if (parts.scheme == "https")
            return true;

        return parts.scheme == "http" && isLoopbackHost (parts.host)
               && QRVServiceEndpoints::getBaseUrlOverride().isNotEmpty();
    }

    bool isPermittedRedirect (const juce::String& from, const juce::String& to)
    {
        const auto source = split (from);
        const auto target = split (to);

        // Comparing schemes refuses a step from https down to http, even to a loopback host that
        // isPermitted would accept.
        return source.valid && target.valid && source.scheme == target.scheme && isPermitted (to);
    }

    juce::String resolveRedirect (const juce::String& from, const juce::String& location)
    {
        const auto trimmed = location.trim();

        const auto schemeEnd = trimmed.indexOf ("://");

        if (schemeEnd > 0 && hasSchemeForm (trimmed.substring (0, schemeEnd)))
            return trimmed;

        const auto parts = split (from);

        // The empty result is not a valid address, so the permission checks refuse it.
        if (! parts.valid)
            return {};

        if (trimmed.startsWith ("//"))
            return parts.scheme + ":" + trimmed;

        // rest is the unchanged tail of from, so cutting its length leaves scheme, host and port.
        const auto origin = from.substring (0, from.length() - parts.rest.length());

        if (trimmed.startsWithChar ('/'))
            return origin + trimmed;

        // The query and fragment go first, since a slash inside them would be taken for a folder.
        // A rest of "/a/b?x=/y" with location "c" gives the origin plus "/a/c"; an empty rest
        // gives the origin plus "/c".
        const auto path =
            parts.rest.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
        return origin + path.upToLastOccurrenceOf ("/", true, false) + (path.containsChar ('/') ? "" : "/") + trimmed;
    }
}
