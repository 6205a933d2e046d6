#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The editor's settings menu: initialise the preset, choose the oversampling, the window size and
    the frame rate, switch OpenGL rendering, open the support page and show the log file.

    The owner builds it once with the add functions and separators, in the order it wants the items
    shown; every item gets the next id (1, 2, 3, ... in creation order, sub-menu items included)
    and a tick record, so the owner can refresh every tick from the settings in force right before
    the menu is shown. An item's action runs after the menu has closed and reads and writes the
    settings at that moment.

    The menu is shown through QRVPopupMenuRunner and opens web pages and files through
    QRVDesktopShell, so tests pick items and see the desktop calls without real pop-ups or windows.

    Threads: message thread only. Actions that the modal pop-up delivers after it has closed do
    nothing once the menu is gone.
*/
class QRVGlobalSettingsPopupMenu : public QRVProcessorAccess
{
public:
    /** One item's id and the test of whether it is ticked (empty: never ticked). */
    struct TickRecord
    {
        int itemId = 0;
        std::function<bool()> isTicked;
    };

    /** An empty menu for the processor whose settings it changes. */
    explicit QRVGlobalSettingsPopupMenu (QRVProcessorInterface* processorInterface);
    ~QRVGlobalSettingsPopupMenu();

    /** "Initialize Preset": loads the named preset (".xml" added when the name lacks it) from the
        "User" preset folder as if chosen in the editor and presents it as the default preset. */
    void addInitializePresetItem (const juce::String& presetFileName);

    /** The sub-menu "Oversampling": "Off", "2x", "4x". */
    void addOversamplingSubMenu();

    /** The sub-menu "Window Size": one item per window-size step, "50%" to "200%". */
    void addResizeUiSubMenu();

    /** The sub-menu "Frame Rate": "Low", "Medium", "High" (15, 30, 60 frames per second). */
    void addFrameRateSubMenu();

    /** "Enable OpenGL": switches the OpenGL renderer on or off. */
    void addEnableOpenGLItem();

    /** "Support": opens the maker's support page in the default browser. */
    void addContactSupportItem();

    /** "View Logs": shows the log file in the system's file browser. */
    void addViewLogsItem();

    /** Adds a separator below the last item; never at the top and never twice in a row. */
    void addSeparator();

    /** The items built so far. */
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    /** One record per item created, in creation order. */
    const std::vector<TickRecord>& getTickRecords() const noexcept { return tickRecords; }

    /** Ticks exactly the items, sub-menus included, whose record's test exists and answers true. */
    void refreshTicks();

    /** Shows the menu modally at the target and returns the chosen id (0: dismissed); the chosen
        item's action runs once the menu has closed. */
    int show (juce::Component& target);

    /** Runs the action of the item with that id as if it had been chosen; false when there is none. */
    bool perform (int itemId);

    /** The id of the first item, sub-menus included, with exactly that text; 0 when there is none. */
    int findItemId (const juce::String& text) const;

    /** The address that "Support" opens. */
    static juce::String getSupportPageUrl();

private:
    int nextItemId() const noexcept { return (int) tickRecords.size() + 1; }

    void _addItem (int id, juce::String text, std::function<void()> action, std::function<bool()> ticked);
    juce::PopupMenu::Item _createItem (int id,
                                       juce::String text,
                                       std::function<void()> action,
                                       std::function<bool()> ticked);
    juce::PopupMenu::Item _createOversamplingItem (int index);
    juce::PopupMenu::Item _createResizeUiItem (int index);
    juce::PopupMenu::Item _createFrameRateItem (int index);

    void initializePreset (juce::String presetFileName);
    /** Stores a new oversampling factor with the output faded out around the change; the factor
        in force changes nothing. */
    void setOversampling (int index);
    void setWindowSize (double factor);
    void setFrameRate (int index);
    void toggleOpenGL();
    void log (int level, const juce::String& text);

    juce::PopupMenu menu;
    std::vector<TickRecord> tickRecords;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QRVGlobalSettingsPopupMenu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVGlobalSettingsPopupMenu)
};
