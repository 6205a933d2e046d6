#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The one loader of every state that comes in: host restores (fromHost true) and preset files
    loaded from the editor (fromHost false).

    A load refuses a state whose major version is newer than the running software's with the
    "Update Required" notice and changes nothing else. Otherwise it announces the load
    (PRESET_LOAD_STARTED), fades the audio out and suspends processing, holds graph rebuilds back,
    drops queued content notices, records the preset, applies the sections of "App_State" in the
    fixed order Node_Properties, Processor_Group_States, Processor_Group_Bank_States, Parameters,
    Global_Properties, Connections, lets the graph rebuild and resets it, announces the end
    (PRESET_LOAD_PRE_FINISH_HOOK, PRESET_LOAD_FINISHED with fromHost) and fades back in.

    Editor loads keep the values of locked parameters and locked node properties; host restores
    override them. A state without "App_State", or without a "Connections" section, keeps the
    graph's present connections and says so in the log.

    Runs on the thread that calls it (the message thread for the editor, the host's state thread
    for restores) and takes no lock of its own. It never waits for the audio thread beyond the
    output fade's bounded wait (QRVScopedOutputSuspension): each node is held silent through a
    flag its blocks read (QRVScopedNodeSuspension), not through the node's callback lock, which
    the audio thread holds for a whole block. The holds on the output, the graph's rebuilds and
    each node are guards, so a load left by an exception leaves none of them taken.
*/
class QRVPresetActions : public QRVProcessorAccess
{
public:
    explicit QRVPresetActions (QRVProcessorInterface* processorInterface);
    ~QRVPresetActions();

    /** Loads a state; presetFile, name, uid and pack describe it for the loaded-preset record. May
        write locked node values into state (editor loads). Returns true when the state was applied,
        false when it was refused. */
    bool loadPresetFromValueTree (juce::ValueTree& state,
                                  bool fromHost,
                                  juce::File presetFile,
                                  juce::String name,
                                  juce::String uid,
                                  juce::String pack);

    /** Reads a preset file and loads it as an editor load. A missing file raises "Unable To Locate
        Preset File", one that cannot be read or is no (safe) XML raises "Error Loading Preset";
        both notices are raised later on the message thread, and nothing is loaded or faded.
        Returns true when the file's state was applied. */
    bool loadDiskBasedPresetFile (juce::File file, juce::String pack);

    /** The "VERSION" of the state's "Meta" child; "0.0.0" when either is missing. */
    static juce::String getStateVersion (const juce::ValueTree& state);

    /** True when a state of that version is refused: its major number is above the running
        software's (both must be three numeric parts). */
    static bool isRefusedVersion (const juce::String& stateVersion);

private:
    void _applyNodeProperties (const juce::ValueTree& section, bool fromHost);
    void _applyGlobalProperties (const juce::ValueTree& section);
    void _applyConnections (const juce::ValueTree& section, bool hasAppState);
    void _removeContentNotices();
    void _raiseLater (std::function<void (QRVProcessorInterface*)> raise);
    void _log (int level, const juce::String& text);

    /** Lives as long as this object; calls posted to the message thread hold it weakly, so one that
        runs after the processor has gone does nothing. */
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPresetActions)
};
