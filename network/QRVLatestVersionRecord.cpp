/*
 * Turns the service's JSON answer into a checked record or a reason for having none. An answer
 * that is no JSON object, a bad version or an oversized change log rejects the whole; a missing or
 * mistyped optional member only leaves its field empty.
 */
#include "network/QRVLatestVersionRecord.h"
#include "notices/QRVVersionBookkeeping.h"

#include <nlohmann/json.hpp>

namespace
{
    /** The member as UTF-8 text when the object has it and it is a string. */
    std::optional<std::string> stringMember (const nlohmann::json& object, const char* key)
    {
        const auto found = object.find (key);

        if (found == object.end() || ! found->is_string())
            return std::nullopt;

        // Copied out of the JSON value, so the result does not depend on its lifetime.
        return found->get_ref<const std::string&>();
    }

    juce::String fromUtf8 (const std::string& text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }
}

std::optional<QRVLatestVersionRecord> QRVLatestVersionRecord::read (const juce::String& responseText,
                                                                    juce::String& problem)
{
    // Without exceptions: a text that is not JSON gives a "discarded" value.
    const auto json = nlohmann::json::parse (responseText.toStdString(), nullptr, false);

    if (json.is_discarded())
    {
        problem = "the answer is not JSON";
        return std::nullopt;
    }

    if (! json.is_object())
    {
        problem = "the answer is not a JSON object";
        return std::nullopt;
    }

    const auto versionMember = stringMember (json, "version");

    if (! versionMember.has_value())
    {
        problem = "\"version\" is missing or not a string";
        return std::nullopt;
    }

    QRVLatestVersionRecord record;
    record.version = fromUtf8 (*versionMember);

    if (! isPlainVersion (record.version))
    {
        problem = "\"version\" is not three decimal numbers";
        return std::nullopt;
    }

    // A malformed value is dropped without setting problem: "2.x" leaves lastForcedVersion empty
    // and the record still stands.
    if (const auto forcedMember = stringMember (json, "last_forced_update_version"))
        if (isPlainVersion (fromUtf8 (*forcedMember)))
            record.lastForcedVersion = fromUtf8 (*forcedMember);

    if (const auto changelogMember = stringMember (json, "changelog"))
    {
        // Counted in UTF-8 bytes before conversion. The limit is 1048576, and a change log of
        // exactly that size passes.
        if (changelogMember->size() > maxChangelogBytes)
        {
            problem = "\"changelog\" is larger than " + juce::String ((juce::int64) maxChangelogBytes) + " bytes";
            return std::nullopt;
        }

        record.changelog = fromUtf8 (*changelogMember);
        record.hasChangelog = true;
    }

    // Only the type is checked, so a caller cannot take the text for a usable address.
    if (const auto urlMember = stringMember (json, "download_url_win"))
        record.downloadUrl = fromUtf8 (*urlMember);

    return record;
}
