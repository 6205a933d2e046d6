#include "PluginCheck.h"

#include "ProductViewProbes.h"
#include "RealTimeAudio.h"
#include "ScreenCapture.h"
#include "ScreenInput.h"
#include "TestSignal.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
    constexpr float parameterTolerance = 1.0e-5f;
    constexpr float sampleTolerance = 1.0e-6f;

    void print (const juce::String& line) { std::cout << line << std::endl; }

    juce::String wrapperTypeName (int type)
    {
        const char* names[] = { "Undefined", "VST",        "VST3",  "AudioUnit", "AudioUnitv3",
                                "AAX",       "Standalone", "Unity", "LV2" };
        return juce::isPositiveAndBelow (type, (int) std::size (names)) ? names[type] : "unknown";
    }

    /** Runs the host's (and the stand-in's) message loops for the time given. */
    void letRun (PluginLoader& loader, int milliseconds) { loader.idle (milliseconds); }

    /** Runs the message loops until the window shows more than one colour, that is until the
        editor has painted in it, or until the limit; false when the limit came first. A slow build
        (the sanitizers') can take seconds to paint a new editor, and input sent before then is lost. */
    bool letRunUntilPainted (PluginLoader& loader,
                             juce::Component& window,
                             int width,
                             int height,
                             int limitMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;

        for (;;)
        {
            const auto picture = ScreenCapture::capture (window, width, height);

            if (picture.isValid())
            {
                const auto first = picture.getPixelAt (0, 0);

                for (int y = 0; y < picture.getHeight(); y += 4)
                    for (int x = 0; x < picture.getWidth(); x += 4)
                        if (picture.getPixelAt (x, y) != first)
                            return true;
            }

            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            letRun (loader, 100);
        }
    }

    /** Plays the user's input on a thread of its own while the message loops keep running here: a
        menu that the plug-in runs modally holds this thread inside one pass until it closes. The
        input's failure, or empty. */
    juce::String playUserInput (PluginLoader& loader, std::function<juce::String()> input)
    {
        std::atomic<bool> done { false };
        juce::String failure;
        std::thread user ([&] {
            failure = input();
            done = true;
        });

        while (! done)
            loader.idle();

        user.join();
        letRun (loader, 300);
        return failure;
    }

    void pause (int milliseconds) { std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds)); }

    // The faults --fault asks for, named so that their frames are found in the backtraces.
    [[gnu::noinline]] void crashAsTheTestAsks()
    {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }

    [[gnu::noinline]] void hangAsTheTestAsks()
    {
        for (;;)
            pause (1000);
    }

    /** A click of the left button at a point of the screen. */
    void clickAt (juce::Point<int> point)
    {
        ScreenInput::moveTo (point);
        pause (100);
        ScreenInput::setButtonDown (true);
        pause (60);
        ScreenInput::setButtonDown (false);
    }

    /** The product's editor on the screen: its window's origin and the factor it is drawn at. */
    struct EditorOnScreen
    {
        juce::Point<int> origin;
        double scale = 1.0;
        void* hostWindow = nullptr; // the host's window that holds the editor

        /** The screen point of a point of the product view (400 x 432 logical units). */
        juce::Point<int> at (int x, int y) const
        {
            return origin + juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
        }

        juce::Point<int> settingsButton() const { return at (279, 16); }
        /** A plain part of the header, where a click only closes an open menu. */
        juce::Point<int> plainHeader() const { return at (20, 16); }

        bool showsAMenu() const { return ScreenInput::countOpenMenus (hostWindow) > 0; }
    };

    /** How long a wait took, and how many pointer moves it made meanwhile. */
    struct Waited
    {
        juce::uint32 milliseconds = 0;
        int pointerMoves = 0;

        juce::String describe() const
        {
            return juce::String (milliseconds) + " ms (" + juce::String (pointerMoves) + " pointer moves)";
        }
    };

    /** Waits, within the limit, until the condition holds, moving the pointer to and fro by one
        pixel at the point given meanwhile; how long it took, or nothing when the limit came first.
        The moves are what a user's hand gives a toolkit all the time, and a plug-in's JUCE needs
        one now and then to read its input at all: it reads the display's events when the display
        connection's socket has data, and events that a call waiting for a reply (the menu asking
        where the pointer is) read along with that reply wait in its queue until the next event
        arrives. The host's input comes in short bursts with nothing after them, so its last key or
        click can wait there for good; a move gets it read. The point must lie where a move changes
        nothing (the button the pointer is on, a plain part of the editor). */
    std::optional<Waited> waitMovingThePointer (juce::Point<int> point,
                                                const std::function<bool()>& condition,
                                                juce::uint32 limitMilliseconds)
    {
        const auto start = juce::Time::getMillisecondCounter();
        auto lastMove = start;

        for (int moves = 0;; pause (20))
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (condition())
                return Waited { now - start, moves };

            if (now - start >= limitMilliseconds)
                return {};

            if (now - lastMove >= 250) // paces the moves; nothing is judged by it
            {
                ScreenInput::moveTo (point + juce::Point<int> (++moves % 2, 0));
                lastMove = now;
            }
        }
    }

    /** Closes whatever menu is open: Escape closes a menu that has the keyboard, a click on the
        editor's plain header one that lost it. A menu left open would hold the host's message
        thread in its modal loop for ever. Whether none is open now. */
    bool closeOpenMenus (const EditorOnScreen& editor)
    {
        for (int attempt = 0; attempt < 3 && editor.showsAMenu(); ++attempt)
        {
            ScreenInput::tap (ScreenInput::Key::escape);

            if (waitMovingThePointer (
                    editor.plainHeader(),
                    [&] { return ! editor.showsAMenu(); },
                    3000))
                break;

            clickAt (editor.plainHeader());
            waitMovingThePointer (
                editor.plainHeader(),
                [&] { return ! editor.showsAMenu(); },
                3000);
        }

        return ! editor.showsAMenu();
    }

    /** Taps a key for the open menu; false, with the key not sent, when the display shows no menu
        any more (it closed without the keys that were to choose in it). */
    bool tapInMenu (const EditorOnScreen& editor, ScreenInput::Key key)
    {
        if (! editor.showsAMenu())
            return false;

        ScreenInput::tap (key);
        return true;
    }

    /** Opens the settings menu at its button, walks down to the n-th entry (separators are
        skipped) and plays the keys that choose in it (false when the menu closed before they were
        all sent). Each step waits for what the step before did, as the display shows it: the menu's
        window after the click, the keyboard going to the menu's program before the first key, the
        menu gone after the keys. A click or keys can still go astray on a busy display, and a menu
        that took long to open closes again at the click's own release: whatever is open then is
        closed, said so, and the whole choice is tried again. The failure, or empty; either way no
        menu the input opened is left open where this can see it. Empty means the display showed
        the menu open, the keyboard going to its program, each key sent while it was open and the
        menu gone after the last: it took the keys. */
    juce::String chooseFromSettingsMenu (const EditorOnScreen& editor,
                                         int entry,
                                         const std::function<bool()>& keysInMenu)
    {
        // Only bounds against input that is gone for good; a busy machine stays well inside them.
        constexpr juce::uint32 limitMilliseconds = 20000;
        const auto limitText = juce::String (limitMilliseconds / 1000) + " s";
        const auto openMenu = [&] { return editor.showsAMenu(); };
        const auto noMenu = [&] { return ! editor.showsAMenu(); };

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            if (! closeOpenMenus (editor))
                return "a menu stays open after Escape and a click beside it";

            clickAt (editor.settingsButton());
            const auto shown = waitMovingThePointer (editor.settingsButton(), openMenu, limitMilliseconds);

            if (! shown)
            {
                print ("editor: the settings menu did not show within " + limitText
                       + " of a click on its button; again");
                continue;
            }

            // A menu that closes meanwhile ends the wait too; its first key then finds it gone.
            const auto keyboard = waitMovingThePointer (
                editor.settingsButton(),
                [&] { return ScreenInput::keysGoToOpenMenu (editor.hostWindow) || ! editor.showsAMenu(); },
                limitMilliseconds);

            if (! keyboard)
            {
                print ("editor: the keyboard did not go to the settings menu's program within " + limitText
                       + " of the menu showing; closed, and again");
                continue;
            }

            bool allSent = true;

            for (int i = 0; i <= entry && allSent; ++i, pause (150))
                allSent = tapInMenu (editor, ScreenInput::Key::down);

            if (! (allSent && keysInMenu()))
            {
                print ("editor: the settings menu closed before its keys were all sent, not by them; again");
                continue;
            }

            // The menu goes once the plug-in has read the keys and its message thread has run the
            // choice, which may take seconds on a busy machine (turning the OpenGL context off in
            // the software rasteriser): a menu taken for stuck while it closes would be chosen
            // from twice. Only keys lost leave it open this long.
            if (const auto closed = waitMovingThePointer (editor.settingsButton(), noMenu, limitMilliseconds))
            {
                print ("editor: the settings menu showed " + shown->describe()
                       + " after the click, its program had the keyboard " + keyboard->describe()
                       + " later, and it closed " + closed->describe() + " after its keys"
                       + (attempt > 1 ? " (attempt " + juce::String (attempt) + ")" : juce::String()));
                return {};
            }

            print ("editor: the settings menu stayed open " + limitText + " after its keys; closed, and again");
        }

        if (! closeOpenMenus (editor))
            return "a menu stays open after Escape and a click beside it";

        return "the settings menu did not take the choice in 3 attempts";
    }

    /** Chooses the n-th entry of the settings menu; the failure, or empty. */
    juce::String chooseSettingsMenuEntry (const EditorOnScreen& editor, int entry)
    {
        return chooseFromSettingsMenu (editor, entry, [&] { return tapInMenu (editor, ScreenInput::Key::enter); });
    }

    /** Opens the sub-menu of the n-th entry of the settings menu and chooses its m-th item; the
        failure, or empty. The sub-menu's keys wait for its window: sent before it shows, they
        would walk the menu above it. */
    juce::String chooseInSettingsMenu (const EditorOnScreen& editor, int entry, int subMenuItem)
    {
        return chooseFromSettingsMenu (editor, entry, [&editor, subMenuItem] {
            if (! tapInMenu (editor, ScreenInput::Key::right)
                || ! waitMovingThePointer (
                    editor.settingsButton(),
                    [&] { return ScreenInput::countOpenMenus (editor.hostWindow) != 1; },
                    20000)
                || ScreenInput::countOpenMenus (editor.hostWindow) != 2)
                return false;

            for (int i = 0; i < subMenuItem; ++i, pause (150))
                if (! tapInMenu (editor, ScreenInput::Key::down))
                    return false;

            return tapInMenu (editor, ScreenInput::Key::enter);
        });
    }

    /** Plays a choice in the settings menu (on a thread of its own, see playUserInput), then
        waits on this thread, within the limit and with the message loops running, until the
        choice shows its effect: the menu runs the chosen item's action only after it has closed
        (JUCE posts it), and the plug-in applies some choices later still. The menu's steps are
        tried again only where the display shows that the menu did not open or did not take its
        keys (chooseFromSettingsMenu); a menu that opened, took the keys and closed was given the
        choice, so a choice without its effect is the editor's fault, and fails at once. The
        failure, or empty. */
    juce::String chooseAndAwaitItsEffect (PluginLoader& loader,
                                          const juce::String& what,
                                          const std::function<juce::String()>& choose,
                                          const std::function<bool()>& hasTakenEffect)
    {
        constexpr juce::uint32 limitMilliseconds = 20000;

        if (auto failure = playUserInput (loader, choose); failure.isNotEmpty())
            return failure;

        for (const auto closed = juce::Time::getMillisecondCounter();; letRun (loader, 100))
        {
            const auto elapsed = juce::Time::getMillisecondCounter() - closed;

            if (hasTakenEffect())
            {
                print ("editor: " + what + " took effect " + juce::String (elapsed) + " ms after the menu closed");
                return {};
            }

            if (elapsed >= limitMilliseconds)
                return "the settings menu opened, took the keys and closed, but the choice had no effect within "
                       + juce::String (limitMilliseconds / 1000) + " s";
        }
    }

    /** The first sample (from firstSample on) where two stereo signals differ by more than the
        tolerance, as text. */
    juce::String findDifference (const juce::AudioBuffer<float>& a,
                                 const juce::AudioBuffer<float>& b,
                                 int offsetInB,
                                 float tolerance,
                                 int firstSample = 0)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = firstSample; i < a.getNumSamples(); ++i)
            {
                const auto j = i - offsetInB;
                const auto expected = juce::isPositiveAndBelow (j, b.getNumSamples()) ? b.getSample (ch, j) : 0.0f;

                if (std::abs (a.getSample (ch, i) - expected) > tolerance)
                    return "channel " + juce::String (ch) + ", sample " + juce::String (i) + ": "
                           + juce::String (a.getSample (ch, i), 8) + " instead of " + juce::String (expected, 8);
            }

        return {};
    }
}

PluginCheck::PluginCheck (HostOptions o) : options (std::move (o)) {}

juce::String PluginCheck::run()
{
    print ("plugin-host: loading " + options.plugin.getFullPathName());

    // The host's own display connection comes before the plug-in's first and outlasts its last:
    // the plug-in's JUCE closes its connection whenever its last instance goes, and a display left
    // without a client then resets under the host's next connection.
    if (options.driveEditor || options.toggleOpenGL)
        ScreenInput::connect();

    juce::String error;
    auto loader = PluginLoader::open (options.plugin, error);

    if (loader == nullptr)
        return error;

    if (auto failure = describe (*loader); failure.isNotEmpty())
        return failure;

    if (options.driveEditor)
    {
        if (auto failure = driveEditor (*loader); failure.isNotEmpty())
            return failure;

        loader->idle();
        return loader->unload();
    }

    if (options.editorSnapshot != juce::File())
    {
        if (auto failure = snapshotEditor (*loader); failure.isNotEmpty())
            return failure;

        loader->idle();
        return loader->unload();
    }

    if (options.inputWav != juce::File())
    {
        double fileRate = 0.0;
        auto audio = TestSignal::read (options.inputWav, fileRate, error);

        if (! audio.has_value())
            return error;

        if (options.sampleRate.has_value() && *options.sampleRate != fileRate)
            return "--rate " + juce::String (*options.sampleRate) + " differs from the file's rate "
                   + juce::String (fileRate);

        input = std::move (*audio);
        sampleRate = fileRate;
        print ("input: " + options.inputWav.getFullPathName());
    }
    else
    {
        sampleRate = options.sampleRate.value_or (48000.0);
        input = TestSignal::generate (sampleRate, juce::roundToInt (options.seconds * sampleRate));
        print ("input: generated sine pair with a noise burst");
    }

    print ("render: " + juce::String (sampleRate) + " Hz, " + juce::String (input.getNumSamples())
           + " samples in blocks of " + juce::String (options.blockSize));

    {
        std::unique_ptr<HostedPlugin> instance;

        if (auto failure = createInstance (*loader, instance); failure.isNotEmpty())
            return failure;

        if (auto failure = applyParameterValues (*instance, false); failure.isNotEmpty())
            return failure;

        printParameters (*instance);
        const auto latency = instance->getLatencySamples();
        print ("latency: " + juce::String (latency) + " samples");

        juce::AudioBuffer<float> output;

        if (auto failure = render (*instance, output); failure.isNotEmpty())
            return failure;

        if (options.expectPassthrough)
        {
            if (auto failure = checkPassthrough (output, latency); failure.isNotEmpty())
                return failure;

            print ("passthrough: output equals input");
        }

        if (options.outputWav != juce::File())
        {
            if (! TestSignal::write (options.outputWav, output, sampleRate, error))
                return error;

            print ("output: " + options.outputWav.getFullPathName());
        }

        if (options.terminateLog != juce::File())
            return terminateWhenLogged (*loader);

        if (options.fault == "crash")
            crashAsTheTestAsks();
        else if (options.fault == "hang")
            hangAsTheTestAsks();
    }

    if (auto failure = checkStateRoundTrip (*loader); failure.isNotEmpty())
        return failure;

    loader->idle();
    return loader->unload();
}

juce::String PluginCheck::terminateWhenLogged (PluginLoader& loader)
{
    // The plug-in writes its log from its own threads; the host's message loops keep running
    // meanwhile, as a host's do. The limit only ends a run whose text never comes.
    constexpr juce::uint32 limitMilliseconds = 60000;
    const auto start = juce::Time::getMillisecondCounter();

    while (! options.terminateLog.loadFileAsString().contains (options.terminateOn))
    {
        if (juce::Time::getMillisecondCounter() - start > limitMilliseconds)
            return options.terminateLog.getFullPathName() + " did not come to hold \"" + options.terminateOn
                   + "\" within 60 s";

        letRun (loader, 50);
    }

    print ("terminate: " + options.terminateLog.getFileName() + " holds \"" + options.terminateOn
           + "\"; calling std::terminate() with the instance open");
    std::cout << std::flush;
    std::terminate();
}

juce::String PluginCheck::describe (PluginLoader& loader)
{
    const auto identity = loader.getIdentity();
    print ("format: " + identity.format);
    print ("name: " + identity.name);
    print ("manufacturer: " + identity.manufacturer);

    if (identity.identifier.isNotEmpty())
        print ("identifier: " + identity.identifier);

    print ("codes: " + (identity.manufacturerCode.isNotEmpty() ? identity.manufacturerCode : juce::String ("-")) + " "
           + identity.pluginCode
           + (identity.manufacturerCode.isEmpty() ? " (this format carries no manufacturer code)" : ""));

    if (identity.version.isNotEmpty())
        print ("version: " + identity.version);

#if JUCE_WINDOWS
    print ("file version: " + (identity.fileVersion.isNotEmpty() ? identity.fileVersion : juce::String ("-")));
#endif

    if (options.expectedName.isNotEmpty() && identity.name != options.expectedName)
        return "the plug-in is called \"" + identity.name + "\", expected \"" + options.expectedName + "\"";

    if (options.expectedPluginCode.isNotEmpty())
    {
        if (identity.pluginCode != options.expectedPluginCode)
            return "plug-in code " + identity.pluginCode + ", expected " + options.expectedPluginCode;

        if (identity.manufacturerCode.isNotEmpty() && identity.manufacturerCode != options.expectedManufacturerCode)
            return "manufacturer code " + identity.manufacturerCode + ", expected " + options.expectedManufacturerCode;
    }

    return {};
}

juce::String PluginCheck::createInstance (PluginLoader& loader, std::unique_ptr<HostedPlugin>& instance)
{
    juce::String error;
    instance = loader.createInstance (error);

    if (instance == nullptr)
        return error;

    loader.idle();

    if (options.expectedName.isNotEmpty() && instance->getName() != options.expectedName)
        return "the instance is called \"" + instance->getName() + "\", expected \"" + options.expectedName + "\"";

    if (instance->getNumInputChannels() != 2 || instance->getNumOutputChannels() != 2)
        return "expected a stereo effect, the instance has " + juce::String (instance->getNumInputChannels())
               + " inputs and " + juce::String (instance->getNumOutputChannels()) + " outputs";

    return {};
}

juce::String PluginCheck::applyParameterValues (HostedPlugin& instance, bool moveOthersFromDefaults)
{
    const auto numParameters = instance.getNumParameters();
    std::vector<bool> given ((size_t) numParameters, false);

    for (const auto& [index, value] : options.parameterValues)
    {
        if (! juce::isPositiveAndBelow (index, numParameters) || ! instance.setParameterValue (index, value))
            return "--set " + juce::String (index) + ": the plug-in has " + juce::String (numParameters)
                   + " parameters";

        given[(size_t) index] = true;
    }

    if (moveOthersFromDefaults)
        for (int i = 0; i < numParameters; ++i)
            if (! given[(size_t) i] && ! instance.getParameter (i).isBypass)
                instance.setParameterValue (i, instance.getParameter (i).value < 0.5f ? 1.0f : 0.0f);

    return {};
}

void PluginCheck::printParameters (HostedPlugin& instance)
{
    const auto numParameters = instance.getNumParameters();
    print ("parameters: " + juce::String (numParameters));

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = instance.getParameter (i);
        print ("  " + juce::String (i) + "  id=" + p.id + "  name=" + p.name + "  value=" + juce::String (p.value, 6)
               + "  text=" + p.text + (p.isBypass ? "  (bypass)" : ""));
    }

    if (const auto type = instance.getWrapperType())
        print ("wrapper type: " + juce::String (*type) + " (" + wrapperTypeName (*type) + ")");
}

juce::String PluginCheck::render (HostedPlugin& instance, juce::AudioBuffer<float>& output)
{
    if (auto error = instance.prepare (sampleRate, options.blockSize); error.isNotEmpty())
        return error;

    const auto channels = juce::jmax (instance.getNumInputChannels(), instance.getNumOutputChannels());
    const auto numSamples = input.getNumSamples();
    juce::AudioBuffer<float> work (channels, options.blockSize);
    output.setSize (2, numSamples);

    for (int start = 0; start < numSamples; start += options.blockSize)
    {
        const auto length = juce::jmin (options.blockSize, numSamples - start);

        for (int ch = 0; ch < channels; ++ch)
        {
            if (ch < input.getNumChannels())
                work.copyFrom (ch, 0, input, ch, start, length);
            else
                work.clear (ch, 0, length);
        }

        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), channels, length);
        instance.process (block);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, work, ch, 0, length);
    }

    instance.release();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (output.getSample (ch, i)))
                return "the output holds a non-finite sample at channel " + juce::String (ch) + ", sample "
                       + juce::String (i);

    return {};
}

juce::String PluginCheck::checkPassthrough (const juce::AudioBuffer<float>& output, int latency) const
{
    if (auto difference = findDifference (output, input, latency, sampleTolerance); difference.isNotEmpty())
        return "the output is not the input delayed by the reported latency (" + juce::String (latency)
               + " samples): " + difference;

    return {};
}

juce::String PluginCheck::checkStateRoundTrip (PluginLoader& loader)
{
    std::unique_ptr<HostedPlugin> original, restored;

    if (auto failure = createInstance (loader, original); failure.isNotEmpty())
        return failure;

    if (auto failure = applyParameterValues (*original, true); failure.isNotEmpty())
        return failure;

    const auto state = original->getState();
    print ("state: " + juce::String ((int) state.getSize())
           + " bytes saved after moving the parameters away from their defaults");

    if (auto failure = createInstance (loader, restored); failure.isNotEmpty())
        return failure;

    restored->setState (state);
    loader.idle();

    for (int i = 0; i < original->getNumParameters(); ++i)
    {
        const auto a = original->getParameter (i), b = restored->getParameter (i);

        if (std::abs (a.value - b.value) > parameterTolerance)
            return "state restore: parameter " + juce::String (i) + " (" + a.name + ") is " + juce::String (b.value, 6)
                   + " in the restored instance, " + juce::String (a.value, 6) + " in the original";
    }

    // A load may complete a state with entries that only exist once it has been loaded (a node's
    // bypass flag is written by its first load), so the state must settle after one load: the
    // restored instance's state, restored once more, saves exactly itself.
    if (const auto settled = restored->getState(); settled != state)
    {
        std::unique_ptr<HostedPlugin> again;

        if (auto failure = createInstance (loader, again); failure.isNotEmpty())
            return failure;

        again->setState (settled);
        loader.idle();

        if (again->getState() != settled)
            return "state restore: the state does not settle: each restore saves a different state";

        print ("state: completed by its first load (" + juce::String ((int) settled.getSize())
               + " bytes), stable from then on");
    }

    if (restored->getLatencySamples() != original->getLatencySamples())
        return "state restore: latency " + juce::String (restored->getLatencySamples()) + " in the restored instance, "
               + juce::String (original->getLatencySamples()) + " in the original";

    juce::AudioBuffer<float> originalOutput, restoredOutput;

    if (auto failure = render (*original, originalOutput); failure.isNotEmpty())
        return failure;

    if (auto failure = render (*restored, restoredOutput); failure.isNotEmpty())
        return failure;

    // Every state load fades the output out and back in over 40 ms; the restored instance starts
    // with that fade-in, so the two renders agree from its end on.
    const auto loadFadeEnd = (int) std::ceil (0.04 * sampleRate) + 1;

    if (auto difference = findDifference (restoredOutput, originalOutput, 0, sampleTolerance, loadFadeEnd);
        difference.isNotEmpty())
        return "state restore: the restored instance renders differently: " + difference;

    print ("state: restored into a fresh instance: parameters, state and output equal");
    return {};
}

juce::String PluginCheck::snapshotEditor (PluginLoader& loader)
{
    ScreenCapture::installQuietErrorHandler();

    std::unique_ptr<HostedPlugin> instance;

    if (auto failure = createInstance (loader, instance); failure.isNotEmpty())
        return failure;

    juce::Component window ("plugin-host editor");

    if (auto failure = openEditorWindow (loader, *instance, window); failure.isNotEmpty())
        return failure;

    const auto opened = instance->getEditorBounds();

    if (opened.isEmpty())
        return "the editor opened with no size";

    print ("editor: opened at " + juce::String (opened.getWidth()) + " x " + juce::String (opened.getHeight()));

    instance->resizeEditor (juce::roundToInt (opened.getWidth() * options.editorScale),
                            juce::roundToInt (opened.getHeight() * options.editorScale));
    letRun (loader, 300);

    const auto shown = instance->getEditorBounds();
    window.setSize (shown.getWidth(), shown.getHeight());
    window.toFront (false);
    letRun (loader, 800);

    if (auto failure = writeEditorPicture (loader, window, shown, options.editorSnapshot); failure.isNotEmpty())
        return failure;

    print ("editor: " + juce::String (shown.getWidth()) + " x " + juce::String (shown.getHeight()) + " at scale "
           + juce::String (options.editorScale) + " written to " + options.editorSnapshot.getFullPathName());

    if (options.toggleOpenGL)
    {
        if (! ScreenInput::isAvailable())
            return "there is no display to toggle OpenGL on";

        // The settings menu's entries: 0 Initialize Preset, 1 Oversampling, 2 Window Size,
        // 3 Frame Rate, 4 Enable OpenGL (separators are skipped).
        constexpr int enableOpenGLEntry = 4;
        const EditorOnScreen editor { window.getScreenPosition(),
                                      (double) shown.getWidth() / (double) opened.getWidth(),
                                      window.getWindowHandle() };

        for (const auto* step : { "off", "on" })
        {
            if (auto failure =
                    playUserInput (loader, [&] { return chooseSettingsMenuEntry (editor, enableOpenGLEntry); });
                failure.isNotEmpty())
                return "toggling \"Enable OpenGL\" " + juce::String (step) + ": " + failure;

            const auto file = options.editorSnapshot.getSiblingFile (
                options.editorSnapshot.getFileNameWithoutExtension() + "-opengl-toggled-" + step + ".png");

            if (auto failure = writeEditorPicture (loader, window, shown, file); failure.isNotEmpty())
                return "after toggling \"Enable OpenGL\" " + juce::String (step) + ": " + failure;

            print ("editor: \"Enable OpenGL\" toggled " + juce::String (step) + ", written to "
                   + file.getFullPathName());
        }
    }

    if (options.audioSeconds > 0.0)
    {
        const RealTimeAudio audio (*instance, options.sampleRate.value_or (48000.0), options.blockSize);
        const auto cpuAtStart = RealTimeAudio::getProcessCpuSeconds();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        letRun (loader, juce::roundToInt (options.audioSeconds * 1000.0));

        const auto wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const auto cpu = RealTimeAudio::getProcessCpuSeconds() - cpuAtStart;
        print ("editor: open " + juce::String (wall, 2) + " s with audio in real time ("
               + juce::String (audio.getBlocksRendered()) + " blocks): CPU " + juce::String (cpu, 3) + " s, "
               + juce::String (100.0 * cpu / wall, 1) + " % of one core");
    }

    instance->closeEditor();
    letRun (loader, 100);
    print ("editor: closed");

    if (options.checkView)
    {
        // The host lives on after the editor: the instance still renders.
        sampleRate = options.sampleRate.value_or (48000.0);
        input = TestSignal::generate (sampleRate, juce::roundToInt (0.1 * sampleRate));
        juce::AudioBuffer<float> output;

        if (auto failure = render (*instance, output); failure.isNotEmpty())
            return "after the editor closed: " + failure;

        print ("host: alive after the editor closed, the instance still renders");
    }

    return {};
}

juce::String PluginCheck::writeEditorPicture (PluginLoader& loader,
                                              juce::Component& window,
                                              juce::Rectangle<int> shown,
                                              const juce::File& file)
{
    // With --check-view the editor gets a few seconds to show the product view: a slow machine
    // may take a while to paint, and an OpenGL context that does not start is only given up
    // after half a second of the editor showing.
    const auto scale = (double) shown.getWidth() / 400.0;
    const auto end = juce::Time::getMillisecondCounter() + (options.checkView ? 8000u : 0u);
    juce::Image picture;
    juce::String failure;

    for (;;)
    {
        picture = ScreenCapture::capture (window, shown.getWidth(), shown.getHeight());

        if (! picture.isValid())
            return "the editor window could not be read";

        failure = options.checkView ? ProductViewProbes::check (picture, scale, {}) : juce::String();

        if (failure.isEmpty() || juce::Time::getMillisecondCounter() >= end)
            break;

        letRun (loader, 200);
    }

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        return "cannot write " + file.getFullPathName();

    stream.flush();

    if (options.checkView)
    {
        // Once more with every probe printed, for the record.
        if (failure = ProductViewProbes::check (picture, scale, [] (const juce::String& line) { print ("  " + line); });
            failure.isNotEmpty())
            return "the editor does not show the product view (" + failure + "), see " + file.getFullPathName();

        print ("editor: the product view is shown");
    }

    return {};
}

juce::String PluginCheck::openEditorWindow (PluginLoader& loader, HostedPlugin& instance, juce::Component& window)
{
    // Both message loops (the host's and, for the stand-in, the plug-in's own) must run for the
    // windows to appear, take their sizes and paint.
    window.setOpaque (true);
    window.setBounds (0, 0, 100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    letRun (loader, 100);

    if (auto failure = instance.openEditor (window); failure.isNotEmpty())
        return failure;

    letRun (loader, 300);
    return {};
}

// The product's editor opens at 400 x 432 at the window's top left; its logical layout: the pad's
// ball at the centre of the pad (200, 231) for the default Tone and Depth, the settings button at
// (279, 16). The settings menu's entries: 0 Initialize Preset, 1 Oversampling (Off, 2x, 4x),
// 2 Window Size (50% ... 150% is the ninth item).
juce::String PluginCheck::driveEditor (PluginLoader& loader)
{
    ScreenCapture::installQuietErrorHandler();

    if (! ScreenInput::isAvailable())
        return "there is no display to drive the editor on";

    std::unique_ptr<HostedPlugin> instance;

    if (auto failure = createInstance (loader, instance); failure.isNotEmpty())
        return failure;

    sampleRate = options.sampleRate.value_or (48000.0);
    input = TestSignal::generate (sampleRate, juce::roundToInt (options.seconds * sampleRate));

    juce::AudioBuffer<float> before, after;

    if (auto failure = render (*instance, before); failure.isNotEmpty())
        return failure;

    const auto latencyBefore = instance->getLatencySamples();
    constexpr int depth = 0, tone = 1;
    const auto depthBefore = instance->getParameter (depth).value, toneBefore = instance->getParameter (tone).value;

    juce::Component window ("plugin-host editor");

    if (auto failure = openEditorWindow (loader, *instance, window); failure.isNotEmpty())
        return failure;

    const auto opened = instance->getEditorBounds();
    window.setSize (opened.getWidth(), opened.getHeight());
    letRun (loader, 300);

    if (opened.getWidth() != 400 || opened.getHeight() != 432)
        return "the editor opened at " + juce::String (opened.getWidth()) + " x " + juce::String (opened.getHeight())
               + ", not at the product's 400 x 432";

    if (! letRunUntilPainted (loader, window, opened.getWidth(), opened.getHeight(), 10000))
        return "the editor did not paint within 10 s";

    const EditorOnScreen editor { window.getScreenPosition(), 1.0, window.getWindowHandle() };

    // 1. Drag the pad's ball to the upper left, from this thread (no menu blocks it here). Each
    //    step waits, within a limit, until the editor has turned it into a change of Tone: a slow
    //    build's message thread may otherwise reach the release before the moves and see a click.
    ScreenInput::moveTo (editor.at (200, 231));
    letRun (loader, 100);
    ScreenInput::setButtonDown (true);
    letRun (loader, 100);

    for (int step = 1; step <= 10; ++step)
    {
        const auto previous = instance->getParameter (tone).value;
        ScreenInput::moveTo (editor.at (200 - 8 * step, 231 - 10 * step));

        for (const auto end = juce::Time::getMillisecondCounter() + 2000;
             instance->getParameter (tone).value == previous && juce::Time::getMillisecondCounter() < end;)
            letRun (loader, 10);
    }

    ScreenInput::setButtonDown (false);
    letRun (loader, 300);

    const auto depthAfter = instance->getParameter (depth).value, toneAfter = instance->getParameter (tone).value;
    print ("editor: pad drag: Tone " + juce::String (toneBefore, 6) + " -> " + juce::String (toneAfter, 6) + ", Depth "
           + juce::String (depthBefore, 6) + " -> " + juce::String (depthAfter, 6));

    if (! (toneAfter < toneBefore - 0.05f && depthAfter > depthBefore + 0.05f))
        return "the pad drag to the upper left did not lower Tone and raise Depth";

    if (auto failure = render (*instance, after); failure.isNotEmpty())
        return failure;

    if (findDifference (after, before, 0, sampleTolerance).isEmpty())
        return "the output did not change after the pad drag";

    print ("editor: the rendered output changed after the pad drag");

    // 2. Choose 4x oversampling; the next render picks it up.
    juce::String renderFailure;

    if (auto failure = chooseAndAwaitItsEffect (
            loader,
            "4x oversampling",
            [&] { return chooseInSettingsMenu (editor, 1, 2); },
            [&] {
                renderFailure = render (*instance, after);
                return renderFailure.isNotEmpty() || instance->getLatencySamples() > latencyBefore;
            });
        failure.isNotEmpty())
        return "choosing 4x oversampling: " + failure;

    if (renderFailure.isNotEmpty())
        return renderFailure;

    const auto latencyAfter = instance->getLatencySamples();
    print ("editor: 4x chosen: latency " + juce::String (latencyBefore) + " -> " + juce::String (latencyAfter)
           + " samples");

    if (latencyAfter <= latencyBefore)
        return "choosing 4x oversampling did not add latency";

    {
        std::unique_ptr<HostedPlugin> restored;

        if (auto failure = createInstance (loader, restored); failure.isNotEmpty())
            return failure;

        restored->setState (instance->getState());
        loader.idle();
        juce::AudioBuffer<float> restoredOutput;

        if (auto failure = render (*restored, restoredOutput); failure.isNotEmpty())
            return failure;

        if (restored->getLatencySamples() != latencyAfter)
            return "a fresh instance restored from the saved state reports "
                   + juce::String (restored->getLatencySamples()) + " samples of latency, not "
                   + juce::String (latencyAfter);

        print ("editor: the saved state carries 4x: a fresh instance restored from it reports "
               + juce::String (latencyAfter) + " samples");
    }

    // 3. Choose the 150 % window size.
    if (auto failure = chooseAndAwaitItsEffect (
            loader,
            "the 150% window size",
            [&] { return chooseInSettingsMenu (editor, 2, 8); },
            [&] { return instance->getEditorBounds() == juce::Rectangle<int> (600, 648); });
        failure.isNotEmpty())
        return "choosing the 150% window size: " + failure;

    const auto resized = instance->getEditorBounds();
    print ("editor: 150% chosen: " + juce::String (resized.getWidth()) + " x " + juce::String (resized.getHeight()));

    if (resized.getWidth() != 600 || resized.getHeight() != 648)
        return "choosing the 150% window size did not resize the editor to 600 x 648";

    instance->closeEditor();
    letRun (loader, 100);
    print ("editor: closed");
    return {};
}
