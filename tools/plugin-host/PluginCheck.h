#pragma once

#include "HostOptions.h"
#include "PluginLoader.h"

/** The test host's run over one deliverable:
    1. load it and print what it reports (format, name, manufacturer, codes, parameters, latency),
       checking the --expect-name and --expect-codes values;
    2. render the input through an instance with the --set values, checking --expect-passthrough
       and writing --out;
    3. move every parameter not given by --set (bypass aside) to the end of its range farthest
       from its default,
       save the state, restore it into a fresh instance, and require equal parameters, an equal
       state saved again, equal latency and equal output from both.
    With --editor-snapshot, steps 2 and 3 make way for the editor: opened in a window, resized,
    painted, written as a PNG and closed again; with --check-view its picture must show the product
    view, also after each --toggle-opengl, and the instance must still render once it has closed;
    with --run-audio it stays open that long with audio running in real time. With --drive-editor
    they make way for a user's session with the product's editor (see driveEditor). With
    --terminate-when-logged the run ends in step 2: once the log holds the text, std::terminate() is
    called with the instance open.
*/
class PluginCheck
{
public:
    explicit PluginCheck (HostOptions);

    /** Runs every step, printing progress to stdout; the first failure, or empty on success. */
    juce::String run();

private:
    juce::String describe (PluginLoader&);
    juce::String createInstance (PluginLoader&, std::unique_ptr<HostedPlugin>&);
    juce::String applyParameterValues (HostedPlugin&, bool moveOthersFromDefaults);
    juce::String render (HostedPlugin&, juce::AudioBuffer<float>& output);
    juce::String checkPassthrough (const juce::AudioBuffer<float>& output, int latency) const;
    juce::String checkStateRoundTrip (PluginLoader&);
    /** Waits for the --terminate-when-logged text, then ends the process; returns only a failure. */
    juce::String terminateWhenLogged (PluginLoader&);
    juce::String snapshotEditor (PluginLoader&);
    juce::String writeEditorPicture (PluginLoader&,
                                     juce::Component& window,
                                     juce::Rectangle<int> shown,
                                     const juce::File&);
    juce::String driveEditor (PluginLoader&);
    juce::String openEditorWindow (PluginLoader&, HostedPlugin&, juce::Component& window);

    static void printParameters (HostedPlugin&);

    HostOptions options;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> input;

    JUCE_DECLARE_NON_COPYABLE (PluginCheck)
};
