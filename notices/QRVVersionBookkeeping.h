#pragma once

#include <juce_core/juce_core.h>

class QRVProcessorInterface;

/*
    Dotted-version comparison, the version settings of the update road and the installer's file
    name. No state of their own; the settings functions use the processor's global settings store
    and so belong to the threads that may use it.
*/

/** This build's version, the one the update road compares the service's versions with. */
inline constexpr const char* thisBuildVersion = JucePlugin_VersionString;

/** True when both texts are made of digits and dots only, split at dots into exactly three parts
    (an empty part reads as 0), and at the first part where they differ (only the first part when
    majorOnly is set) a's number is smaller. False otherwise, also for parts beyond 32 bits. */
bool isVersionOlder (const juce::String& a, const juce::String& b, bool majorOnly);

/** True when the text is exactly three non-empty runs of decimal digits joined by dots, each
    within 32 bits: the only form of version the update road accepts from the service. */
bool isPlainVersion (const juce::String& version);

/** Stores the value as a text setting under the key (the store writes its file on a change). */
void setGlobalProperty (QRVProcessorInterface* processor, const char* key, const juce::String& value);

/** LAST_KNOWN_VERSION, "0.0.0" when never written. */
juce::String getLastKnownVersion (QRVProcessorInterface* processor);

/** LAST_FORCED_VERSION, "0.0.0" when never written. */
juce::String getLastForcedVersion (QRVProcessorInterface* processor);

/** LAST_IGNORED_VERSION, "0.0.0" when never written. */
juce::String getLastIgnoredVersion (QRVProcessorInterface* processor);

void setLastForcedVersion (QRVProcessorInterface* processor, const juce::String& version);

void setLastKnownVersion (QRVProcessorInterface* processor, const juce::String& version);

/** LAST_IGNORED_VERSION = "0.0.0". */
void clearLastIgnoredVersion (QRVProcessorInterface* processor);

/** LAST_IGNORED_VERSION = the current LAST_KNOWN_VERSION. */
void ignoreLastKnownVersion (QRVProcessorInterface* processor);

/** "Tarvex v" + version + ".exe" in the folder named after the version inside the Updates folder
    (created on demand). */
juce::File getInstallerFile (const juce::String& version);
