/*
 * Loads the settings from one XML file into a ValueTree, answers reads from memory and writes the
 * whole tree back when a setter changes a value. The constructor loads first and then fills in
 * missing defaults, so stored values win. Setters meet in saveUnlessHeld, which saves at once or
 * notes the change until the last hold is released. The object listens to its own tree to keep the
 * cached frame rate and interval in step with the stored index.
 */
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVFolderAccess.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/platform/QRVPlatformFileRead.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/state/QRVCheckedSave.h"
#include "foundation/state/QRVSafeXml.h"
#include "foundation/state/QRVTreeXml.h"
#include "constants/ProgramKeys.h"

#include <utility>

QRVGlobalInfo::QRVGlobalInfo (QRVProcessorInterface* processorInterface, Writes writes)
    : QRVProcessorAccess (processorInterface)
{
    // This hold is not released here: around the defaults below the count goes from 1 to 2 and
    // back to 1, so they reach the file only after the owner calls releaseWrites. Without it the
    // count returns to 0 and added defaults are saved at once.
    if (writes == Writes::heldByOwner)
        holdWrites();

    tree.addListener (this);
    load();

    // Each write stores the whole file, which may be large: the defaults go in with one.
    holdWrites();
    setPropertyIfMissing (ProgramKeys::FrameRateIndex, 2);
    setPropertyIfMissing ("CRASH_LOG", false);
    setPropertyIfMissing ("ENABLE_OPEN_GL", true);
    releaseWrites();
}

QRVGlobalInfo::~QRVGlobalInfo() { tree.removeListener (this); }

void QRVGlobalInfo::load()
{
    const auto file = getSettingsFile();

    // A missing file is no error: nothing is logged and the constructor's defaults fill the tree.
    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        if (! file.existsAsFile())
        {
            log ("SETTINGS FILE IS NOT A FILE: " + file.getFullPathName() + "; SETTINGS ARE KEPT IN MEMORY ONLY",
                 QRVLogLevel::error);
        }
        else
        {
            // Only a regular file of sensible size is read: a link to a device or a pipe put in its
            // place would otherwise be read for ever or wait for a writer. A damaged file can hold
            // what JUCE's parser never returns from, so the text is checked first.
            juce::MemoryBlock bytes;
            const auto outcome = QRVPlatformFileRead::readRegularFile (file, QRVSafeXml::maximumFileBytes, bytes);
            std::unique_ptr<juce::XmlElement> xml;

            if (outcome == QRVPlatformFileRead::Outcome::read)
                xml =
                    QRVSafeXml::parseText (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()))
                        .element;

            auto loaded = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();

            if (loaded.isValid())
            {
                tree = loaded;

                // Assigning a ValueTree moves its listeners to the new content but reports no
                // property change, so the loaded index has to be applied here.
                if (tree.hasProperty (ProgramKeys::FrameRateIndex))
                    applyFrameRateIndex (getProperty (ProgramKeys::FrameRateIndex, juce::String()));
            }
            else
            {
                // Must happen before the constructor stores the defaults, since that save would
                // replace the file and lose what it held.
                setAsideUnreadableFile (
                    file,
                    outcome == QRVPlatformFileRead::Outcome::read
                        ? juce::String ("DOES NOT PARSE")
                        : QRVPlatformFileRead::describe (outcome, QRVSafeXml::maximumFileBytes).toUpperCase());
            }
        }
    }

    // The mode follows the property only here; setting the property later has no effect until the
    // next load.
    devFeaturesMode =
        tree.hasProperty (ProgramKeys::DevFeaturesMode) && (bool) tree.getProperty (ProgramKeys::DevFeaturesMode);

    if (devFeaturesMode && ! tree.getChildWithName (ProgramKeys::DevFeaturesValueTree).isValid())
        tree.appendChild (juce::ValueTree (ProgramKeys::DevFeaturesValueTree), nullptr);
}

void QRVGlobalInfo::setAsideUnreadableFile (const juce::File& file, const juce::String& reason)
{
    auto keptAside = file.getSiblingFile (file.getFileName() + ".bad");

    if (keptAside.exists())
        keptAside = keptAside.getNonexistentSibling();

    if (file.moveFileTo (keptAside))
        log ("SETTINGS FILE " + reason + ", KEPT AS " + keptAside.getFullPathName() + "; STARTING FROM EMPTY SETTINGS",
             QRVLogLevel::error);
    else
        log ("SETTINGS FILE " + reason + " AND COULD NOT BE KEPT ASIDE: " + file.getFullPathName(), QRVLogLevel::error);
}

juce::var QRVGlobalInfo::getProperty (const juce::Identifier& key, const juce::var& defaultValue)
{
    if (tree.isValid() && tree.hasProperty (key))
        return tree.getProperty (key);

    return defaultValue;
}

bool QRVGlobalInfo::isPointToStaging()
{
    static const juce::Identifier pointToStaging ("POINT_TO_STAGING");
    // Values loaded from XML are text, which var converts: "1", "true" and "yes" read as true.
    return (bool) getProperty (pointToStaging, false);
}

// Returns false only when a save was tried and failed. True also covers an unchanged value and a
// write held back, whose failure is reported by releaseWrites.
bool QRVGlobalInfo::setProperty (const juce::Identifier& key, const juce::var& value)
{
    const auto previous = tree.getProperty (key);
    tree.setProperty (key, value, nullptr);

    // var compares loaded text by content: a stored "2" equals the number 2, so setting 2 again
    // writes nothing.
    if (previous.isVoid() || previous != value)
        return saveUnlessHeld();

    return true;
}

void QRVGlobalInfo::setPropertyIfMissing (const juce::Identifier& key, const juce::var& value)
{
    if (! tree.hasProperty (key))
        setProperty (key, value);
}

juce::ValueTree& QRVGlobalInfo::getTree() { return tree; }
double QRVGlobalInfo::getFrameIntervalMs() { return frameInterval; }
double QRVGlobalInfo::getFrameRate() { return frameRate; }
bool QRVGlobalInfo::isDevFeaturesMode() { return devFeaturesMode; }

bool QRVGlobalInfo::hasDevFeature (const juce::Identifier& key)
{
    // With the mode off, stored features stay in the tree but read as absent.
    return devFeaturesMode && tree.getChildWithName (ProgramKeys::DevFeaturesValueTree).hasProperty (key);
}

bool QRVGlobalInfo::isDevFeatureEnabled (const juce::Identifier& key)
{
    return devFeaturesMode && (bool) tree.getChildWithName (ProgramKeys::DevFeaturesValueTree).getProperty (key, false);
}

void QRVGlobalInfo::setDevFeatureEnabled (const juce::Identifier& key, bool enabled)
{
    if (! devFeaturesMode)
        return;

    auto devTree = tree.getChildWithName (ProgramKeys::DevFeaturesValueTree);

    if (! devTree.isValid())
        return;

    const auto previous = devTree.getProperty (key);
    devTree.setProperty (key, enabled, nullptr);

    // A missing property converts to false, so without the isVoid test a first switch to false
    // would not be stored.
    if (previous.isVoid() || (bool) previous != enabled)
        saveUnlessHeld();
}

juce::File QRVGlobalInfo::getSettingsFile()
{
    return getMakerFolder().getChildFile (JucePlugin_Name).getChildFile ("global.settings");
}

void QRVGlobalInfo::holdWrites() { ++writeHolds; }

bool QRVGlobalInfo::releaseWrites()
{
    jassert (writeHolds > 0);

    // Only the outermost release saves, and only after a change: with two holds and three changes
    // the count goes 2, 1, 0 and the file is written once. The exchange clears the flag, so a
    // later hold without changes writes nothing.
    if (--writeHolds == 0 && std::exchange (writeHeldBack, false))
        return save();

    return true;
}

bool QRVGlobalInfo::saveUnlessHeld()
{
    if (writeHolds > 0)
    {
        writeHeldBack = true;
        return true;
    }

    return save();
}

bool QRVGlobalInfo::save()
{
    const auto file = getSettingsFile();

    // A folder in the file's place is left alone; load has logged it already.
    if (file.isDirectory())
        return false;

    checkFolderAccess (file);

    // A full disk or a refused write keeps the old file whole; the value stays in effect in memory.
    return QRVCheckedSave::replaceWithText (file, QRVTreeXml::toString (tree));
}

void QRVGlobalInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // Listeners also hear changes in child trees; a property of the same name there must not alter
    // the rate.
    if (changedTree == tree && property == ProgramKeys::FrameRateIndex)
        applyFrameRateIndex (changedTree.getProperty (property));
}

void QRVGlobalInfo::applyFrameRateIndex (const juce::var& indexValue)
{
    const int index = (int) indexValue;

    if (! juce::isPositiveAndBelow (index, (int) std::size (frameRates)))
    {
        // The rejected index stays in the tree; only the cached rate and interval keep their last
        // values.
        log ("FRAME_RATE_INDEX " + indexValue.toString() + " IS OUT OF RANGE; KEEPING " + juce::String (frameRate)
                 + " FRAMES PER SECOND",
             QRVLogLevel::warn);
        return;
    }

    frameRate = frameRates[index];
    frameInterval = 1000.0 / frameRate;
}

// Without a processor or a logger the line goes straight to the log file, so errors found while
// loading are still recorded.
void QRVGlobalInfo::log (const juce::String& text, int level)
{
    if (processor != nullptr)
    {
        if (auto* logger = processor->getLogger())
        {
            logger->writeLine (text, level);
            return;
        }
    }

    appendLogLine (formatLogLine (text, level, std::nullopt, std::nullopt));
}
