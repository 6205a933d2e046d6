#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The settings store of one processor instance. Loaded from "global.settings" when it is built,
    written back whole (as JUCE's XML document with CR LF line ends, through a temporary file)
    whenever a setting is added or really changes; never written at destruction.

    A settings file that cannot be read or parsed is kept aside with the suffix ".bad" and the store
    starts from an empty "GLOBAL_INFO" tree, so later writes persist and nothing is lost. A folder in
    the file's place is left as it is: the settings then live in memory only, and writes skip it at
    once. A FRAME_RATE_INDEX outside 0 to 2 keeps the frame rate in use.

    Writes can be held (holdWrites, releaseWrites): the processor holds them while it is being built,
    so that the defaults its managers store reach the file in one write, however large the file.
*/
class QRVGlobalInfo : public QRVGlobalInfoInterface,
                      public QRVProcessorAccess,
                      public juce::ValueTree::Listener
{
public:
    /** Whether the store writes the file on its own from construction, or holds its writes until
        its owner calls releaseWrites once. */
    enum class Writes
    {
        immediate,
        heldByOwner
    };

    /** Registers with its tree, loads the file, then stores FRAME_RATE_INDEX 2, CRASH_LOG false and
        ENABLE_OPEN_GL true where they are missing, in memory, and writes the file once when one
        was missing (with Writes::heldByOwner, at the owner's releaseWrites). */
    explicit QRVGlobalInfo (QRVProcessorInterface* processorInterface, Writes writes = Writes::immediate);
    ~QRVGlobalInfo() override;

    void load() override;
    juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) override;
    bool isPointToStaging() override;
    bool setProperty (const juce::Identifier& key, const juce::var& value) override;
    void setPropertyIfMissing (const juce::Identifier& key, const juce::var& value) override;
    juce::ValueTree& getTree() override;
    double getFrameIntervalMs() override;
    double getFrameRate() override;
    bool isDevFeaturesMode() override;
    bool hasDevFeature (const juce::Identifier& key) override;
    bool isDevFeatureEnabled (const juce::Identifier& key) override;
    void setDevFeatureEnabled (const juce::Identifier& key, bool enabled) override;
    juce::File getSettingsFile() override;

    /** Writes the whole tree to the settings file through a checked save. Returns false, with one
        log record, when the file could not be written: it then keeps its old content. A folder in
        the file's place is not written to (load has logged it). */
    bool save();

    /** From now on, the writes that setting a value would make are held back. Holds nest. */
    void holdWrites();

    /** Ends one hold; when the last ends and a write was held back, writes the file once. False
        when that write failed. */
    bool releaseWrites();

    /** Frames per second for FRAME_RATE_INDEX 0, 1 and 2. */
    static constexpr double frameRates[] = { 15.0, 30.0, 60.0 };

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

private:
    bool saveUnlessHeld();
    void applyFrameRateIndex (const juce::var& indexValue);
    void setAsideUnreadableFile (const juce::File& file, const juce::String& reason);
    void log (const juce::String& text, int level);

    juce::ValueTree tree { "GLOBAL_INFO" };
    double frameRate = 60.0;
    double frameInterval = 1000.0 / 60.0;
    bool devFeaturesMode = false;
    int writeHolds = 0;
    bool writeHeldBack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVGlobalInfo)
};
