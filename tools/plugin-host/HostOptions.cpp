/*
 * Turns the command line into a HostOptions or a single error text. One pass from left to right
 * takes each option together with its values and stops at the first that is malformed. Ranges and
 * combinations are checked only after that pass, so the order of the options does not matter. The
 * watchdog's time stays unset unless it was given, and getWatchdogSeconds() works out the default
 * when asked.
 */
#include "HostOptions.h"

#include "TestHostOpenGLProbe.h"

// The limits and defaults quoted in this text are written out by hand. A change to the checks in
// parse() or to the default in getWatchdogSeconds() has to be repeated here.
juce::String HostOptions::usage()
{
    return "usage: plugin-host <plug-in path> [--rate HZ] [--block N] [--seconds S] [--wav IN.wav] [--out OUT.wav]\n"
           "                   [--set INDEX=VALUE ...] [--expect-name NAME] [--expect-codes MANU PLUG]\n"
           "                   [--expect-passthrough] [--editor-snapshot OUT.png [--scale S] [--check-view]\n"
           "                   [--toggle-opengl] [--run-audio S]] [--drive-editor] [--opengl-probe ANSWER]\n"
           "                   [--terminate-when-logged LOG TEXT] [--watchdog S] [--fault crash|hang]\n"
           "Loads a VST3 bundle, a VST2 library (.so/.dll) or the AAX stand-in (.aaxplugin), prints what it\n"
           "reports, renders IN.wav (or a generated sine and noise burst) through it in blocks of N samples,\n"
           "moves its state into a fresh instance and checks that state and output match.\n"
           "Parameter values are normalised (0..1). Exits non-zero on any failure.\n"
           "--editor-snapshot opens the plug-in's editor in a window instead (it needs a display), resizes it\n"
           "to S times the size it opened at (0.25..4, default 1), lets it paint and writes the window as a PNG.\n"
           "--drive-editor opens the product's editor and uses it with the pointer and keyboard: drags the\n"
           "pad and checks Tone, Depth and the output, chooses 4x oversampling in the settings menu and\n"
           "checks the latency and the saved state, chooses the 150% window size and checks the size.\n"
           "--check-view requires the snapshot to show the product view (pixel probes of the pad's ball, the\n"
           "TONE read-out's title and the dry/wet bar). --toggle-opengl then switches \"Enable OpenGL\" off and\n"
           "on again through the settings menu and checks the view after each. --run-audio keeps the editor\n"
           "open for S seconds while audio is rendered in real time and prints the process's CPU use.\n"
           "--opengl-probe hardware|software|unavailable: what the plug-in is told OpenGL can do here\n"
           "(instead of probing the display itself).\n"
           "--terminate-when-logged keeps the rendering instance open until the file LOG holds TEXT (at most\n"
           "60 s), then calls std::terminate() with it still open, as a host whose exception nothing catches\n"
           "does: the process ends with the abort that follows, after what the plug-in's crash hook writes.\n"
           "--watchdog S ends a run that has not finished after S seconds (default 200, plus --run-audio's)\n"
           "with every thread's backtrace and status 3; a crash prints them too (gdb must be installed).\n"
           "--fault crash|hang makes the run crash or hang once it has rendered with the instance open, for\n"
           "the tests of those backtraces.";
}

// An empty result comes with error set; on success error is left as it was. When an option is
// repeated the last value counts, except that --set collects its assignments and a second plug-in
// path is refused.
std::optional<HostOptions> HostOptions::parse (const juce::StringArray& args, juce::String& error)
{
    HostOptions options;
    // Relative paths are resolved against this directory; getChildFile() leaves an absolute path
    // as it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Here i is still the option's own position. With four arguments and the option at 2, one
        // value passes (3 < 4) and two fail (4 < 4). What the values look like is not examined, so
        // one that starts with a dash is taken as a value too.
        const auto needs = [&] (int count) -> bool {
            if (i + count < args.size())
                return true;

            error = arg + " needs " + juce::String (count) + (count == 1 ? " value" : " values");
            return false;
        };
        // Looks only at the characters, which keeps out words such as "nan" and "inf". Whether the
        // number makes sense is left to the range checks after the loop, for the options that have
        // a range.
        const auto isNumber = [] (const juce::String& s) {
            return s.isNotEmpty() && s.containsOnly ("0123456789.-+eE");
        };

        if (arg == "--rate" || arg == "--block" || arg == "--seconds" || arg == "--scale" || arg == "--run-audio"
            || arg == "--watchdog")
        {
            if (! needs (1))
                return {};

            // Stepping i here keeps the loop from reading the value as the next argument. arg
            // refers to the array's element, so it still names the option in the messages below.
            const auto value = args[++i];

            if (! isNumber (value))
            {
                error = arg + " needs a number, not \"" + value + "\"";
                return {};
            }

            // The last branch stands for --seconds. An option added to the condition above needs a
            // branch of its own here, or its value would end up there.
            if (arg == "--rate")
                options.sampleRate = value.getDoubleValue();
            else if (arg == "--block")
                options.blockSize = value.getIntValue();
            else if (arg == "--scale")
                options.editorScale = value.getDoubleValue();
            else if (arg == "--run-audio")
                options.audioSeconds = value.getDoubleValue();
            else if (arg == "--watchdog")
                options.watchdogSeconds = value.getDoubleValue();
            else
                options.seconds = value.getDoubleValue();
        }
        else if (arg == "--wav" || arg == "--out" || arg == "--editor-snapshot")
        {
            if (! needs (1))
                return {};

            // The three options differ only in the file they set, so a reference picks the field
            // and one statement fills it.
            auto& file =
                arg == "--wav" ? options.inputWav : (arg == "--out" ? options.outputWav : options.editorSnapshot);
            file = cwd.getChildFile (args[++i]);
        }
        else if (arg == "--set")
        {
            if (! needs (1))
                return {};

            const auto assignment = args[++i];
            // The split is at the first equals sign: "3=0.5" gives "3" and "0.5", while "3=0.5=1"
            // leaves "0.5=1", which is refused as a number.
            const auto index = assignment.upToFirstOccurrenceOf ("=", false, false);
            const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);

            // The empty test is needed because containsOnly() accepts an empty string. A sign is
            // not among the digits, so a negative index cannot pass; an index that is too high
            // can, since the plug-in's parameter count is not known here.
            if (! assignment.contains ("=") || ! index.containsOnly ("0123456789") || index.isEmpty()
                || ! isNumber (value))
            {
                error = "--set needs INDEX=VALUE, not \"" + assignment + "\"";
                return {};
            }

            // Assignments are kept in the order given, including several for the same index.
            options.parameterValues.emplace_back (index.getIntValue(), value.getFloatValue());
        }
        else if (arg == "--expect-name")
        {
            if (! needs (1))
                return {};

            options.expectedName = args[++i];
        }
        else if (arg == "--expect-codes")
        {
            if (! needs (2))
                return {};

            // Two statements fix the order, manufacturer first. needs (2) has already made sure
            // that both values exist.
            options.expectedManufacturerCode = args[++i];
            options.expectedPluginCode = args[++i];
        }
        else if (arg == "--expect-passthrough")
        {
            options.expectPassthrough = true;
        }
        else if (arg == "--drive-editor")
        {
            options.driveEditor = true;
        }
        else if (arg == "--check-view")
        {
            options.checkView = true;
        }
        else if (arg == "--toggle-opengl")
        {
            options.toggleOpenGL = true;
        }
        else if (arg == "--opengl-probe")
        {
            if (! needs (1))
                return {};

            options.openGLProbe = args[++i];

            // The accepted words are decided by TestHostOpenGLProbe; a new one also has to be
            // added to the message below and to usage().
            if (! TestHostOpenGLProbe::isAnswer (options.openGLProbe))
            {
                error = "--opengl-probe needs hardware, software or unavailable, not \"" + options.openGLProbe + "\"";
                return {};
            }
        }
        else if (arg == "--fault")
        {
            if (! needs (1))
                return {};

            options.fault = args[++i];

            if (options.fault != "crash" && options.fault != "hang")
            {
                error = "--fault needs crash or hang, not \"" + options.fault + "\"";
                return {};
            }
        }
        else if (arg == "--terminate-when-logged")
        {
            if (! needs (2))
                return {};

            // The first value is a path and is resolved like the others; the second is text to
            // look for and is kept exactly as given.
            options.terminateLog = cwd.getChildFile (args[++i]);
            options.terminateOn = args[++i];
        }
        else if (arg.startsWith ("-"))
        {
            // This branch has to follow all the known options, since it catches whatever else
            // starts with a dash. A plug-in path that begins with one must be written with a
            // directory in front, such as "./-name".
            error = "unknown option " + arg;
            return {};
        }
        else if (options.plugin == juce::File())
        {
            // A default File means "not given", here and in the checks below, so a second bare
            // argument falls through to the error.
            options.plugin = cwd.getChildFile (arg);
        }
        else
        {
            error = "more than one plug-in path given";
            return {};
        }
    }

    // The first check that fails supplies the message. The floating-point ranges are written as
    // "not inside" because a NaN fails every comparison and is refused that way. The optional
    // values are tested for presence before they are read, so leaving them out is accepted.
    if (options.plugin == juce::File())
        error = "no plug-in path given";
    else if (options.sampleRate.has_value() && ! (*options.sampleRate >= 8000.0 && *options.sampleRate <= 768000.0))
        error = "--rate must lie between 8000 and 768000";
    else if (options.blockSize < 1 || options.blockSize > 65536)
        error = "--block must lie between 1 and 65536";
    else if (! (options.seconds > 0.0 && options.seconds <= 600.0))
        error = "--seconds must lie between 0 and 600";
    else if (! (options.editorScale >= 0.25 && options.editorScale <= 4.0))
        error = "--scale must lie between 0.25 and 4";
    else if (! (options.audioSeconds >= 0.0 && options.audioSeconds <= 600.0))
        error = "--run-audio must lie between 0 and 600";
    else if ((options.checkView || options.toggleOpenGL || options.audioSeconds > 0.0)
             && options.editorSnapshot == juce::File())
        error = "--check-view, --toggle-opengl and --run-audio go with --editor-snapshot";
    else if (options.watchdogSeconds.has_value() && ! (*options.watchdogSeconds > 0.0))
        error = "--watchdog must be more than 0";
    else if (options.fault.isNotEmpty() && (options.editorSnapshot != juce::File() || options.driveEditor))
        error = "--fault goes with a render, not with --editor-snapshot or --drive-editor";
    else if (options.terminateLog != juce::File() && (options.editorSnapshot != juce::File() || options.driveEditor))
        error = "--terminate-when-logged goes with a render, not with --editor-snapshot or --drive-editor";
    else
        return options;

    // Reached only when one of the checks above has set error.
    return {};
}

double HostOptions::getWatchdogSeconds() const
{
    // Every test that runs the host gives the whole of it (an X server starting, CMake's script,
    // the host) 300 s. The editor tests, the longest runs, took 5 to 15 s on a quiet machine and
    // 45 s at most beside stress-ng --cpu 8 with the machine's load at 50 to 65 (measured): only a
    // hang outlasts 200 s, four times that. The 60 s that gdb gets at most to print the backtraces
    // (30 s at that load) still end before the test's 300.
    constexpr double defaultWatchdogSeconds = 200.0;
    // The audio's time extends only the default: --run-audio 30 alone gives 230 s, while
    // --watchdog 50 beside it gives 50 s.
    return watchdogSeconds.value_or (defaultWatchdogSeconds + audioSeconds);
}
