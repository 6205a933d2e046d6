#include "gui/editor/QRVGlobalSettingsPopupMenu.h"

#include "constants/ProgramKeys.h"
#include "gui/controls/QRVPopupMenuRunner.h"
#include "foundation/services/QRVDesktopShell.h"
#include "gui/editor/QRVEditorScale.h"
#include "gui/editor/QRVEditorSettingKeys.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "notices/QRVIssueIcon.h"
#include "notices/QRVIssueNotification.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVScopedOutputSuspension.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "processor/presets/QRVLoadedPresetInfo.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "processor/presets/QRVPresetActions.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/platform/QRVProductFolders.h"

namespace
{
    using QRVEditorSettingKeys::openGLKey;
    using QRVEditorSettingKeys::scaleFactorKey;

    constexpr int maximumOversamplingIndex = 2;

    /** A window-size item is ticked when the stored factor lies this close to its step. */
    constexpr double windowSizeTolerance = 0.01;

    const char* const oversamplingCaptions[] = { "Off", "2x", "4x" };
    const char* const frameRateCaptions[] = { "Low", "Medium", "High" };
}

QRVGlobalSettingsPopupMenu::QRVGlobalSettingsPopupMenu (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

QRVGlobalSettingsPopupMenu::~QRVGlobalSettingsPopupMenu() { masterReference.clear(); }

//==============================================================================
void QRVGlobalSettingsPopupMenu::_addItem (int id,
                                           juce::String text,
                                           std::function<void()> action,
                                           std::function<bool()> ticked)
{
    menu.addItem (_createItem (id, std::move (text), std::move (action), std::move (ticked)));
}

juce::PopupMenu::Item QRVGlobalSettingsPopupMenu::_createItem (int id,
                                                               juce::String text,
                                                               std::function<void()> action,
                                                               std::function<bool()> ticked)
{
    juce::PopupMenu::Item item (std::move (text));
    item.itemID = id;
    item.isEnabled = true;
    item.isTicked = false;

    // The modal pop-up delivers the action from the message loop after it has closed, when the
    // editor, and this menu with it, may already be gone.
    item.action = [self = juce::WeakReference<QRVGlobalSettingsPopupMenu> (this), action = std::move (action)] {
        if (self != nullptr && action != nullptr)
            action();
    };

    tickRecords.push_back ({ id, std::move (ticked) });
    return item;
}

juce::PopupMenu::Item QRVGlobalSettingsPopupMenu::_createOversamplingItem (int index)
{
    return _createItem (
        nextItemId(),
        oversamplingCaptions[index],
        [this, index] { setOversampling (index); },
        [this, index] {
            return processor->getGlobalProperties()->getOversamplingFactor() == index;
        });
}

juce::PopupMenu::Item QRVGlobalSettingsPopupMenu::_createResizeUiItem (int index)
{
    const auto factor = QRVEditorScale::steps[(size_t) index];

    return _createItem (
        nextItemId(),
        juce::String (juce::roundToInt (factor * 100.0)) + "%",
        [this, factor] { setWindowSize (factor); },
        [this, factor] {
            const auto stored = (double) processor->getGlobalInfo()->getProperty (scaleFactorKey, 0.0);
            return std::abs (stored - factor) <= windowSizeTolerance;
        });
}

juce::PopupMenu::Item QRVGlobalSettingsPopupMenu::_createFrameRateItem (int index)
{
    return _createItem (
        nextItemId(),
        frameRateCaptions[index],
        [this, index] { setFrameRate (index); },
        [this, index] {
            return (int) processor->getGlobalInfo()->getProperty (ProgramKeys::FrameRateIndex, 0) == index;
        });
}

//==============================================================================
void QRVGlobalSettingsPopupMenu::addInitializePresetItem (const juce::String& presetFileName)
{
    _addItem (nextItemId(), "Initialize Preset", [this, presetFileName] { initializePreset (presetFileName); }, {});
}

void QRVGlobalSettingsPopupMenu::addOversamplingSubMenu()
{
    juce::PopupMenu subMenu;

    for (int i = 0; i <= maximumOversamplingIndex; ++i)
        subMenu.addItem (_createOversamplingItem (i));

    menu.addSubMenu ("Oversampling", subMenu, true);
}

void QRVGlobalSettingsPopupMenu::addResizeUiSubMenu()
{
    juce::PopupMenu subMenu;

    for (int i = 0; i < (int) QRVEditorScale::steps.size(); ++i)
        subMenu.addItem (_createResizeUiItem (i));

    menu.addSubMenu ("Window Size", subMenu, true);
}

void QRVGlobalSettingsPopupMenu::addFrameRateSubMenu()
{
    juce::PopupMenu subMenu;

    for (int i = 0; i < (int) std::size (frameRateCaptions); ++i)
        subMenu.addItem (_createFrameRateItem (i));

    menu.addSubMenu ("Frame Rate", subMenu, true);
}

void QRVGlobalSettingsPopupMenu::addEnableOpenGLItem()
{
    _addItem (
        nextItemId(),
        "Enable OpenGL",
        [this] { toggleOpenGL(); },
        [this] { return (bool) processor->getGlobalInfo()->getProperty (openGLKey, false); });
}

void QRVGlobalSettingsPopupMenu::addContactSupportItem()
{
    _addItem (nextItemId(), "Support", [] { QRVDesktopShell::openUrl (juce::URL (getSupportPageUrl())); }, {});
}

void QRVGlobalSettingsPopupMenu::addViewLogsItem()
{
    _addItem (nextItemId(), "View Logs", [] { QRVDesktopShell::revealFile (getLogFile()); }, {});
}

void QRVGlobalSettingsPopupMenu::addSeparator() { menu.addSeparator(); }

//==============================================================================
void QRVGlobalSettingsPopupMenu::refreshTicks()
{
    juce::Array<int> ticked;

    for (const auto& record : tickRecords)
        if (record.isTicked != nullptr && record.isTicked())
            ticked.add (record.itemId);

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();

        if (item.itemID != 0)
            item.isTicked = ticked.contains (item.itemID);
    }
}

int QRVGlobalSettingsPopupMenu::show (juce::Component& target)
{
    // The host may close the editor, and this menu with it, while the menu runs its modal loop.
    const juce::WeakReference<QRVGlobalSettingsPopupMenu> self (this);
    const auto chosen = QRVPopupMenuRunner::run (menu, target);

    // The modal pop-up calls the chosen item's action itself once it has closed; a replacement
    // runner only names the item, so its action runs here, after the "menu" has closed too.
    if (self != nullptr && QRVPopupMenuRunner::isReplaced())
        perform (chosen);

    return chosen;
}

bool QRVGlobalSettingsPopupMenu::perform (int itemId)
{
    if (itemId == 0)
        return false;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID == itemId && item.subMenu == nullptr)
        {
            if (item.action != nullptr)
                item.action();

            return true;
        }
    }

    return false;
}

int QRVGlobalSettingsPopupMenu::findItemId (const juce::String& text) const
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;

    return 0;
}

juce::String QRVGlobalSettingsPopupMenu::getSupportPageUrl()
{
    return juce::String (QRVServiceEndpoints::makerWebSiteUrl) + "/support";
}

//==============================================================================
void QRVGlobalSettingsPopupMenu::initializePreset (juce::String presetFileName)
{
    const auto folder = createFolderIfMissing (getPresetsFolder().getChildFile ("User"), true);

    if (! presetFileName.containsIgnoreCase (".xml"))
        presetFileName += ".xml";

    const auto file = folder.getChildFile (presetFileName);
    auto* presets = processor->getPresetManager();

    if (file.existsAsFile())
    {
        // The loaded state is presented as the default preset, but only once it is in force: a
        // refused or unreadable file has raised the loader's own notice and leaves the record of
        // the preset that is still loaded as it was.
        if (presets->getPresetActions()->loadDiskBasedPresetFile (file, {}))
            presets->getLoadedPresetInfo()->resetLoadedPresetInfo();
        else
            log (QRVLogLevel::warn,
                 "Initialize Preset: \"" + file.getFullPathName()
                     + "\" was not loaded; the loaded preset stays as it was");
        return;
    }

    const auto baseName = presetFileName.upToFirstOccurrenceOf (".xml", false, true);
    log (QRVLogLevel::warn, "Initialize Preset: there is no \"" + file.getFullPathName() + "\"");

    processor->getActionableIssueManager()->addIssue (
        std::make_shared<QRVIssues::Notification> (processor,
                                                   QRVIssues::WarningIcon,
                                                   "Default Preset Not Found",
                                                   "Missing \"" + baseName + "\" preset in the User folder.",
                                                   "Please save a \"" + baseName + "\" preset and try again."),
        true,
        true);
}

void QRVGlobalSettingsPopupMenu::setOversampling (int index)
{
    // The global properties store the new factor before they raise the changed flag (release,
    // read with acquire on the audio thread), so the audio thread never re-prepares with the old
    // factor and loses the new one. Choosing the factor in force changes nothing.
    auto* properties = processor->getGlobalProperties();
    const auto factor = juce::jlimit (0, maximumOversamplingIndex, index);

    if (factor == properties->getOversamplingFactor())
        return;

    // The new factor starts the filters and the graph afresh, which would click: as a preset load
    // does, the output fades out first and fades back in from the block that prepares again.
    const QRVScopedOutputSuspension suspension { *processor };
    properties->setOversamplingFactor (factor);
}

void QRVGlobalSettingsPopupMenu::setWindowSize (double factor)
{
    processor->getGlobalInfo()->setProperty (scaleFactorKey, factor);
    processor->getMessageManager()->postMessage ("EDITOR_SCALE_FACTOR_CHANGED", {}, {}, {}, {});
}

void QRVGlobalSettingsPopupMenu::setFrameRate (int index)
{
    processor->getGlobalInfo()->setProperty (ProgramKeys::FrameRateIndex, index);
}

void QRVGlobalSettingsPopupMenu::toggleOpenGL()
{
    auto* settings = processor->getGlobalInfo();
    const auto enabled = (bool) settings->getProperty (openGLKey, false);
    settings->setProperty (openGLKey, ! enabled);
    processor->getMessageManager()->postMessage ("ENABLE_OPEN_GL_CHANGED", {}, {}, {}, {});
}

void QRVGlobalSettingsPopupMenu::log (int level, const juce::String& text)
{
    processor->getLogStream().setLevel (level).append (text);
}
