#include "gui/editor/QRVEditorBase.h"

#include <cmath>

#include "gui/editor/QRVEditorScale.h"
#include "gui/editor/QRVEditorSettingKeys.h"
#include "gui/editor/QRVOpenGLSupport.h"
#include "gui/styles/QRVLookAndFeel.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/state/QRVCheckedSave.h"
#include "foundation/services/QRVDesktopShell.h"
#include "gui/drawing/QRVThemeMode.h"
#include "theme/ThemePalette.h"

namespace
{
    using QRVEditorSettingKeys::openGLKey;
    using QRVEditorSettingKeys::scaleFactorKey;

    constexpr size_t openGLImageCacheBytes = 64 * 1024 * 1024;

    // One look-and-feel for every editor of the library: made by the first, gone with the last.
    std::weak_ptr<QRVLookAndFeel> sharedLookAndFeel;
    juce::SpinLock sharedLookAndFeelLock;

    std::shared_ptr<QRVLookAndFeel> takeLookAndFeelShare()
    {
        const juce::SpinLock::ScopedLockType lock (sharedLookAndFeelLock);
        auto share = sharedLookAndFeel.lock();

        if (share == nullptr)
        {
            share = std::make_shared<QRVLookAndFeel>();
            sharedLookAndFeel = share;
        }

        return share;
    }

    QRVGlobalInfoInterface* globalInfoOf (QRVProcessorInterface* processor)
    {
        return processor != nullptr ? processor->getGlobalInfo() : nullptr;
    }

    /** The screenshot's file name: the product and the local time, e.g. "Tarvex 12 Dec 2026 2:07:49pm.png". */
    juce::String screenshotName()
    {
        auto name = "Tarvex " + juce::Time::getCurrentTime().toString (true, true, true, false);

#if JUCE_WINDOWS
        name = name.replaceCharacter (':', '.'); // Windows file names cannot hold colons
#endif

        return name + ".png";
    }
}

//==============================================================================
QRVEditorBase::QRVEditorBase (juce::AudioProcessor& processorToEdit, QRVProcessorInterface* processorInterface)
    : juce::AudioProcessorEditor (processorToEdit),
      QRVProcessorAccess (processorInterface),
      QRVMessageListener (processorInterface),
      lookAndFeel (takeLookAndFeelShare()),
      tooltipWindow (this),
      dropShadower (juce::DropShadow (juce::Colour (0x66000000), 10, { 0, 2 })),
      openGLStartWatch (openGLContext, *this, [this] { openGLDidNotStart(); })
{
    setOpaque (true);
    setResizable (true, true);

    lookAndFeel->setProcessorInterface (processorInterface);
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

    for (const auto* id : { "ENABLE_TOOL_TIP_MENU",
                            "THEME_CHANGED",
                            "PRESET_LOAD_FINISHED",
                            "EDITOR_SCALE_FACTOR_CHANGED",
                            "ENABLE_OPEN_GL_CHANGED",
                            "TAKE_UI_SCREENSHOT" })
        subscribe (id);

    dropShadower.setOwner (&tooltipWindow);
}

QRVEditorBase::~QRVEditorBase()
{
    // A yes/no notice asks the open editor a question; with the editor gone nobody could answer it.
    if (auto* services = getProcessorInterface())
        if (auto* issues = services->getActionableIssueManager())
            issues->removeYesNoIssues();

    detachOpenGL();
}

long QRVEditorBase::getLookAndFeelShareCount()
{
    const juce::SpinLock::ScopedLockType lock (sharedLookAndFeelLock);
    return sharedLookAndFeel.use_count();
}

//==============================================================================
double QRVEditorBase::getEditorScaleFactor()
{
    auto* settings = globalInfoOf (getProcessorInterface());

    if (settings == nullptr)
        return 1.0;

    const auto stored = settings->getProperty (scaleFactorKey, {});

    if (! QRVEditorScale::isUsable (stored))
    {
        settings->setProperty (scaleFactorKey, 1.0);
        return 1.0;
    }

    return (double) stored;
}

std::optional<juce::Rectangle<int>> QRVEditorBase::findUserArea() const
{
    const auto centre = getScreenBounds().getCentre();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (centre))
        return display->userArea;

    return std::nullopt;
}

double QRVEditorBase::snapScaleToDisplay (double requestedFactor)
{
    return QRVEditorScale::snapToUserArea (requestedFactor, findUserArea(), baseWidth, baseHeight);
}

void QRVEditorBase::setSizeForScale (double factor)
{
    const auto width = QRVEditorScale::scaledLength (baseWidth, factor);
    const auto height = QRVEditorScale::scaledLength (baseHeight, factor);

    // The toolkit skips resized() for an unchanged size, but the factor must still be stored and
    // the content scaled (the limits may already have given the editor this size).
    if (width == getWidth() && height == getHeight())
        resized();
    else
        setSize (width, height);
}

void QRVEditorBase::applyStoredScaleFactor() { setSizeForScale (getEditorScaleFactor()); }

void QRVEditorBase::setBaseSize (int width, int height)
{
    // Setting the limits resizes an editor of no size to the smallest allowed one: with no base
    // size yet, that passing size is not stored as the user's factor.
    setResizeLimits (QRVEditorScale::scaledLength (width, QRVEditorScale::minimum),
                     QRVEditorScale::scaledLength (height, QRVEditorScale::minimum),
                     QRVEditorScale::scaledLength (width, QRVEditorScale::maximum),
                     QRVEditorScale::scaledLength (height, QRVEditorScale::maximum));
    getConstrainer()->setFixedAspectRatio ((double) width / (double) height);

    baseWidth = width;
    baseHeight = height;

    applyStoredScaleFactor();

    if (const auto userArea = findUserArea())
        if (getWidth() > 0.99 * userArea->getWidth() || getHeight() > 0.99 * userArea->getHeight())
            setSizeForScale (snapScaleToDisplay (getEditorScaleFactor()));
}

//==============================================================================
void QRVEditorBase::applyOpenGLSetting()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    peer->setCurrentRenderingEngine (0);

    auto* settings = globalInfoOf (getProcessorInterface());
    const auto enabled = settings != nullptr && (bool) settings->getProperty (openGLKey, false);

    if (! enabled)
    {
        detachOpenGL();
        return;
    }

    // Where OpenGL cannot draw, or only a software rasteriser would, JUCE's software renderer
    // draws instead; the setting keeps what the user chose.
    if (const auto decision = QRVOpenGLSupport::decide(); ! decision.useOpenGL)
    {
        detachOpenGL();
        logSoftwareRendering (decision.reason);
        return;
    }

    openGLContext.setImageCacheSize (openGLImageCacheBytes);

    if (openGLContext.getTargetComponent() != this)
    {
        openGLContext.attachTo (*this);
        openGLStartWatch.start();
    }
}

void QRVEditorBase::detachOpenGL()
{
    openGLStartWatch.stop();
    openGLContext.detach();
}

void QRVEditorBase::openGLDidNotStart()
{
    detachOpenGL();
    QRVOpenGLSupport::noteContextDidNotStart();
    logSoftwareRendering ("its context did not start within " + juce::String (QRVOpenGLStartWatch::limitMilliseconds)
                          + " ms of the editor showing");
    repaint();
}

void QRVEditorBase::logSoftwareRendering (const juce::String& reason)
{
    // One line per reason and editor: the setting is applied again on every change of the window.
    if (reason == loggedSoftwareRenderingReason)
        return;

    loggedSoftwareRenderingReason = reason;
    QRVLogStream::write (getProcessorInterface(),
                         QRVLogLevel::warn,
                         "OpenGL is on, but the editor draws with JUCE's software renderer: " + reason);
}

//==============================================================================
void QRVEditorBase::resized()
{
    // Before the base size is known there is no factor to store (and none to divide by).
    if (baseWidth <= 0)
        return;

    if (auto* settings = globalInfoOf (getProcessorInterface()))
        settings->setProperty (scaleFactorKey, (double) getWidth() / (double) baseWidth);
}

void QRVEditorBase::paint (juce::Graphics& g)
{
    // The toolkit leaves out of a parent's clip only what untransformed opaque children cover, and
    // the scaled content view is transformed: without this the whole repainted area was filled on
    // every frame and then painted over. What is left out is kept at least one device pixel inside
    // the child's edge, where its own edge pixels may let the fill show through.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto edge = pixelScale > 0.0f ? (float) std::ceil (1.0f / pixelScale) : 1.0f;

    for (auto* child : getChildren())
        if (child->isVisible() && child->isOpaque())
        {
            const auto area = child->getBounds().toFloat().transformedBy (child->getTransform()).reduced (edge);
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()),
                                                                           (int) std::ceil (area.getY()),
                                                                           (int) std::floor (area.getRight()),
                                                                           (int) std::floor (area.getBottom())));
        }

    g.fillAll (isDarkTheme (getProcessorInterface()) ? ThemePalette::P43 : ThemePalette::P8);
}

void QRVEditorBase::parentHierarchyChanged() { applyOpenGLSetting(); }

void QRVEditorBase::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    if (auto* services = getProcessorInterface())
        if (auto* bus = services->getMessageManager())
            bus->postMessage ("GLOBAL_DRAG_FINISHED");
}

void QRVEditorBase::handleMessage (const QRVMessage* message)
{
    if (message == nullptr)
        return;

    const auto& id = message->messageId;

    if (id == "ENABLE_TOOL_TIP_MENU")
        tooltipWindow.setTooltipsEnabled ((bool) message->value1);
    else if (id == "THEME_CHANGED")
        sendLookAndFeelChange();
    else if (id == "PRESET_LOAD_FINISHED" || id == "EDITOR_SCALE_FACTOR_CHANGED")
        applyStoredScaleFactor();
    else if (id == "ENABLE_OPEN_GL_CHANGED")
        applyOpenGLSetting();
    else if (id == "TAKE_UI_SCREENSHOT")
    {
        const auto file = writeScreenshot (juce::File::getSpecialLocation (juce::File::userDesktopDirectory));

        if (file.existsAsFile())
            QRVDesktopShell::revealFile (file);
    }
}

juce::File QRVEditorBase::writeScreenshot (const juce::File& folder)
{
    const auto image = createComponentSnapshot (getLocalBounds(), true, 2.0f);
    const auto file = folder.getChildFile (screenshotName());

    if (auto* format = juce::ImageFileFormat::findImageFormatForFileExtension (file))
    {
        juce::MemoryOutputStream encoded;

        if (format->writeImageToStream (image, encoded)
            && QRVCheckedSave::replaceWithData (file, encoded.getData(), encoded.getDataSize()))
            return file;
    }

    return {};
}
