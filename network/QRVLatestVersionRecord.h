#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/**
    The latest-version record the service answers to the update request: a JSON object of which
    the update road reads four string members. The reader never throws; whatever the text holds,
    the result is either a record whose members were each checked for their type or a reason why
    there is none.

    A plain value type; callable from any thread.
*/
struct QRVLatestVersionRecord
{
    /** "version": always three plain decimal numbers (isPlainVersion) in a record read. */
    juce::String version;

    /** "last_forced_update_version" when it is a string holding a plain version; empty when the
        member is missing, not a string or not a plain version. */
    juce::String lastForcedVersion;

    /** "changelog" when it is a string; empty otherwise (hasChangelog tells which). */
    juce::String changelog;
    bool hasChangelog = false;

    /** "download_url_win" when it is a string; empty otherwise. */
    juce::String downloadUrl;

    /** The largest change log accepted, in UTF-8 bytes. */
    static constexpr size_t maxChangelogBytes = (size_t) 1 << 20;

    /** Reads the response text (UTF-8). Answers no record, with a one-line reason in `problem`,
        when the text is not a JSON object, "version" is missing, not a string or not a plain
        version, or "changelog" is longer than maxChangelogBytes. */
    static std::optional<QRVLatestVersionRecord> read (const juce::String& responseText, juce::String& problem);
};
