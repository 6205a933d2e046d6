/*
 * Pins down which colour pair the theme manager hands out and what a mode change records and
 * announces. Each test gets a fresh ModulationRig over a cleared product folder and drives its
 * theme and modulation managers directly. A pair depends on the mode, on the selected modulator
 * and on the modulated flags in the node's state, so the tables vary these together. Table rows
 * run on one rig and build on the state the rows before them left.
 */
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include "processor/processing/QRVGlobalThemeManager.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ModulationRig.h"

namespace
{
    // Both colours with alpha first, in lower case: 0xffffcc00 becomes "ffffcc00".
    juce::String argb (const QRVColourPair& pair)
    {
        return pair.first.toDisplayString (true).toLowerCase() + " " + pair.second.toDisplayString (true).toLowerCase();
    }

    const juce::String inactive = "ff8d7aff ff655cea";
    const juce::String dark = "ffffcc00 ffa78500";
    const juce::String light = "ffff4646 ff8d1f27";
    const juce::String modulated = "ffa3aec2 ff6c788c";

    class ThemeManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The folder goes first, so the rig starts without a stored dark mode from an earlier
            // test.
            LogFileLines::resetProductFolder();
            rig = std::make_unique<ModulationRig> (ModulationRig::Naming::distinct);
        }

        QRVGlobalThemeManager& theme() { return *rig->theme; }

        // A missing entry comes back as an empty var, which does not equal true.
        juce::var storedDarkMode() { return rig->settings->getProperty ("DARK_MODE_ACTIVE", {}); }

        std::unique_ptr<ModulationRig> rig;
    };
}

TEST_F (ThemeManagerTest, ANewInstanceStartsLightAndRecordsDarkModeOnlyWhereMissing)
{
    EXPECT_EQ (theme().getThemeMode(), 0);
    EXPECT_EQ (storedDarkMode(), juce::var (true));

    // A stored false is kept, and the new instance is still light.
    rig->theme.reset();
    // The old manager is gone by now, so the next one's constructor is the only thing that could
    // overwrite the false.
    rig->settings->setProperty ("DARK_MODE_ACTIVE", false);
    rig->theme = std::make_unique<QRVGlobalThemeManager> (rig.get());

    EXPECT_EQ (theme().getThemeMode(), 0);
    EXPECT_EQ (storedDarkMode(), juce::var (false));
}

TEST_F (ThemeManagerTest, ModeChangesAnnounceThemselvesInOrderOnlyWhenTheModeChanges)
{
    juce::StringArray log;
    // Both recorders write to one log, which shows the order across listeners: the first message
    // reaches a and b before the second is sent.
    NamedBusRecorder first (rig.get(), log, "a", { "THEME_CHANGED_NOTIFY", "THEME_CHANGED" });
    NamedBusRecorder second (rig.get(), log, "b", { "THEME_CHANGED_NOTIFY" });

    // Each step starts from the mode the previous one left, the first from the constructor's 0, so
    // reordering rows changes which of them announce anything.
    struct Step
    {
        int mode;
        // Of the modes tried only 1 is stored as dark; 2, 0 and -3 are all stored as false.
        bool darkModeStored;
        juce::StringArray messages;
    };

    const juce::StringArray announced { "a:THEME_CHANGED_NOTIFY", "b:THEME_CHANGED_NOTIFY", "a:THEME_CHANGED" };

    // clang-format off
    const Step steps[] {
        { 1, true, announced },
        { 1, true, {} },
        { 2, false, announced },
        { 0, false, announced },
        { 0, false, {} },
        { -3, false, announced },
        { 1, true, announced },
    };
    // clang-format on

    for (const auto& step : steps)
    {
        log.clear();
        theme().setThemeMode (step.mode);

        EXPECT_EQ (theme().getThemeMode(), step.mode);
        EXPECT_EQ (storedDarkMode(), juce::var (step.darkModeStored)) << step.mode;
        EXPECT_EQ (log, step.messages) << "mode " << step.mode << ": " << log.joinIntoString (", ");
    }
}

TEST_F (ThemeManagerTest, ColoursFollowTheModeAndTheActiveModulator)
{
    // The row without a selection has to come first: -1 skips the select call and does not undo an
    // earlier one.
    struct Case
    {
        int mode;
        int selected;
        int asked;
        // The mode's pair appears only where the modulator asked about is the selected one. Mode 2
        // has no pair of its own and gives the inactive colours even then.
        juce::String expected;
    };

    // clang-format off
    const Case cases[] {
        { 0, -1, 0, inactive }, // nothing selected
        { 1, 1, 1, dark },
        { 0, 1, 1, light },
        { 1, 1, 2, inactive },
        { 2, 1, 1, inactive },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        theme().setThemeMode (c.mode);

        if (c.selected >= 0)
            rig->modulation->selectModulator (c.selected);

        const auto described = "mode " + juce::String (c.mode) + " selected " + juce::String (c.selected) + " asked "
                               + juce::String (c.asked);
        EXPECT_EQ (argb (theme().getColours (c.asked)), c.expected) << described;
    }

    // The pairs live in the manager: every call hands out the same object.
    EXPECT_EQ (&theme().getColours (7), &theme().getColours (8));
}

TEST_F (ThemeManagerTest, ModulatedParametersShowTheModulatedColoursWhateverTheSelection)
{
    // Writes the flag straight into the node's state, under the name the modulation manager
    // builds, so the test shows that the colours follow that state. The null argument means no
    // undo manager.
    auto setModulated = [this] (int p, int m, bool on) {
        const auto name = QRVModulationManager::getPropertyName (rig->parameters[(size_t) p]->getDefinition(),
                                                                 QRVModulationManager::modulatedKind,
                                                                 m);
        rig->nodeState().setProperty (name, on, nullptr);
    };

    // Parameter 1 with modulator 3 is the one modulated combination; every other one must fall
    // through to the selection rule.
    setModulated (1, 3, true);

    struct Case
    {
        int mode;
        int selected;
        int parameter;
        int modulator;
        // -1 calls without a fallback, and the modulator itself then decides. In the last row
        // modulator 3 is selected, but fallback 2 is judged instead and is not, so the result is
        // inactive.
        int fallback;
        juce::String expected;
    };

    // clang-format off
    const Case cases[] {
        { 1, 2, 1, 3, -1, modulated },
        { 0, 3, 1, 3, -1, modulated },
        { 2, 3, 1, 3, 3, modulated },
        { 1, 3, 0, 3, -1, dark }, // another parameter: the modulator's own colours
        { 1, 3, 1, 2, -1, inactive },
        { 1, 3, 0, 2, 3, dark }, // not modulated: the fallback modulator's colours
        { 0, 3, 0, 3, 2, inactive },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        theme().setThemeMode (c.mode);
        rig->modulation->selectModulator (c.selected);

        const auto& pair = c.fallback >= 0 ? theme().getColoursFor (c.parameter, c.modulator, c.fallback)
                                           : theme().getColoursFor (c.parameter, c.modulator);

        EXPECT_EQ (argb (pair), c.expected) << "mode " << c.mode << " selected " << c.selected << " p " << c.parameter
                                            << " m " << c.modulator << " fallback " << c.fallback;
    }
}
