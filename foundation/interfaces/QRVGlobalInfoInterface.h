#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The machine-wide settings of the product ("GLOBAL_INFO", saved as "global.settings" in the
    product folder). Not thread-safe: used on the thread that builds the processor and on the
    message thread. The order of the operations is the order of their virtual slots.
*/
class QRVGlobalInfoInterface
{
public:
    /** Does not write the settings file. */
    virtual ~QRVGlobalInfoInterface() = default;

    /** Reads the settings file into the tree. */
    virtual void load() = 0;

    /** The stored value for the key, or defaultValue when there is none. */
    virtual juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) = 0;

    /** POINT_TO_STAGING as a bool, false when missing. */
    virtual bool isPointToStaging() = 0;

    /** Stores the value; writes the file when the key was missing or its value differed. Returns
        false when that write failed: the value is in effect all the same, in memory only. */
    virtual bool setProperty (const juce::Identifier& key, const juce::var& value) = 0;

    /** setProperty, but only when the key is missing. */
    virtual void setPropertyIfMissing (const juce::Identifier& key, const juce::var& value) = 0;

    /** The live settings tree. */
    virtual juce::ValueTree& getTree() = 0;

    /** Milliseconds between editor frames: 1000 / getFrameRate(). */
    virtual double getFrameIntervalMs() = 0;

    /** Editor frames per second from FRAME_RATE_INDEX: 15, 30 or 60. */
    virtual double getFrameRate() = 0;

    /** The developer-features switch as the last load found it. */
    virtual bool isDevFeaturesMode() = 0;

    /** In developer-features mode, whether the developer tree has the key; otherwise false. */
    virtual bool hasDevFeature (const juce::Identifier& key) = 0;

    /** In developer-features mode, the developer tree's value for the key as a bool; otherwise false. */
    virtual bool isDevFeatureEnabled (const juce::Identifier& key) = 0;

    /** In developer-features mode, stores the switch in the developer tree and writes the file on a
        change; otherwise does nothing. */
    virtual void setDevFeatureEnabled (const juce::Identifier& key, bool enabled) = 0;

    /** "global.settings" in the product folder; creates neither the product folder nor the file. */
    virtual juce::File getSettingsFile() = 0;
};
