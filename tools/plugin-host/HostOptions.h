#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The command line of plugin-host. */
struct HostOptions
{
    juce::File plugin;                                         // absolute
    std::optional<double> sampleRate;                          // --rate; else the WAV file's rate, else 48000
    int blockSize = 512;                                       // --block
    double seconds = 1.0;                                      // --seconds, length of the generated signal
    juce::File inputWav, outputWav;                            // --wav, --out
    std::vector<std::pair<int, float>> parameterValues;        // --set index=value (normalised)
    juce::String expectedName;                                 // --expect-name
    juce::String expectedManufacturerCode, expectedPluginCode; // --expect-codes
    bool expectPassthrough = false;                            // --expect-passthrough
    juce::File editorSnapshot; // --editor-snapshot: PNG of the editor instead of rendering
    double editorScale = 1.0;  // --scale, times the size the editor opens at
    bool driveEditor = false;  // --drive-editor: use the product's editor as a user would
    bool checkView = false;    // --check-view: the snapshot must show the product view
    bool toggleOpenGL = false; // --toggle-opengl: switch "Enable OpenGL" off and on again in the editor
    double audioSeconds = 0.0; // --run-audio: seconds the editor stays open with audio running
    juce::String openGLProbe;  // --opengl-probe: the OpenGL answer the plug-in gets from the host
    juce::File terminateLog;   // --terminate-when-logged: the log file watched, absolute
    juce::String terminateOn;  // --terminate-when-logged: the text it must come to hold
    std::optional<double> watchdogSeconds; // --watchdog: the run's bound, else defaultWatchdogSeconds
    juce::String fault; // --fault crash|hang: the run crashes or hangs with its instance open

    /** The bound of a run within which only a hang does not finish (see Main.cpp), plus the time
        --run-audio asks for in real time. */
    double getWatchdogSeconds() const;

    /** Parses the arguments after the program name; relative paths are taken from the
        current directory. On failure returns nothing and sets the error text. */
    static std::optional<HostOptions> parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
