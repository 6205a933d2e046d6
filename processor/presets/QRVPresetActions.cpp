/*
 * Turns a state tree, or a preset file parsed into one, into the live nodes, parameters, global
 * properties and connections. A preset file ends up in loadPresetFromValueTree, the same path a
 * host restore takes, and fromHost tells the two apart, for instance when locked node values are
 * kept. Nested guards set the timing: the output stays suspended until the load returns, rebuilds
 * are held only while the sections go in, and each node only while its own section is applied.
 * File problems return before any of this and reach the user through a notice queued for the
 * message thread.
 */
#include "processor/presets/QRVPresetActions.h"

#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVScopedOutputSuspension.h"
#include "foundation/interfaces/QRVScopedRebuildSuspension.h"
#include "processor/presets/QRVPresetManager.h"
#include "foundation/logging/QRVLogLevel.h"
#include "processor/presets/QRVPresetMessageIds.h"
#include "foundation/state/QRVSafeXml.h"
#include "foundation/state/QRVStateKeys.h"
#include "graph/GraphNodeKindNames.h"
#include "constants/GraphStateSectionNames.h"
#include "constants/ProgramKeys.h"
#include "notices/QRVIssueIcon.h"
#include "notices/QRVIssueNotification.h"
#include "notices/QRVIssueUnknownContent.h"
#include "notices/QRVIssueYesNo.h"
#include "notices/QRVVersionBookkeeping.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/services/QRVDesktopShell.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "graph/QRVProcessorNodeBase.h"
#include "graph/QRVScopedNodeSuspension.h"

namespace
{
    // Used when a state does not carry the value.
    constexpr int defaultOversamplingFactor = 0;
    constexpr int defaultInternalBlockSize = 5;
}

QRVPresetActions::QRVPresetActions (QRVProcessorInterface* processorInterface) : QRVProcessorAccess (processorInterface)
{
}

QRVPresetActions::~QRVPresetActions() = default;

//==============================================================================
juce::String QRVPresetActions::getStateVersion (const juce::ValueTree& state)
{
    // A missing child comes back as an invalid tree, whose getProperty returns the fallback, so no
    // separate validity test is needed here.
    return state.getChildWithName (QRVStateKeys::meta).getProperty (QRVStateKeys::version, "0.0.0").toString();
}

bool QRVPresetActions::isRefusedVersion (const juce::String& stateVersion)
{
    return isVersionOlder (JucePlugin_VersionString, stateVersion, true);
}

//==============================================================================
bool QRVPresetActions::loadPresetFromValueTree (juce::ValueTree& state,
                                                bool fromHost,
                                                juce::File presetFile,
                                                juce::String name,
                                                juce::String uid,
                                                juce::String pack)
{
    const auto version = getStateVersion (state);

    // This test comes before the first message, the suspension and the record, so a refused state
    // leaves the current preset and its record untouched.
    if (isRefusedVersion (version))
    {
        _log (QRVLogLevel::warn,
              "Refused to load \"" + name + "\": it was written by version " + version + ", newer than "
                  + JucePlugin_VersionString);

        // The notice names only the major number: a state written by 3.1.0 asks for "v3 or later".
        processor->getActionableIssueManager()->addIssue (
            std::make_shared<QRVIssues::Notification> (processor,
                                                       QRVIssues::BellIcon,
                                                       "Update Required",
                                                       juce::String ("This preset requires ") + JucePlugin_Name + " v"
                                                           + version.upToFirstOccurrenceOf (".", false, false)
                                                           + " or later to load.",
                                                       "Please update and try again."),
            true,
            true);
        return false;
    }

    auto* messages = processor->getMessageManager();
    auto* graph = processor->getAudioGraphManager();

    messages->postMessage (QRVPresetMessageIds::presetLoadStarted);
    // Held until this function returns: the fade-in follows PRESET_LOAD_FINISHED.
    const QRVScopedOutputSuspension suspension { *processor };

    {
        // The graph rebuilds once, after every section is in, and also when a section throws.
        const QRVScopedRebuildSuspension rebuilds { *graph };

        _removeContentNotices();

        // The version recorded is the one found in the state, so a state without one is recorded
        // as "0.0.0", not as the "1.0.0" of a reset record.
        auto& record = *processor->getPresetManager()->getLoadedPresetInfo();
        record.presetFile = presetFile;
        record.name = name;
        record.uid = uid;
        record.pack = pack;
        record.version = version;

        // When this child is missing, the section lookups below give invalid trees too. The
        // handlers still run and each applies its own fallback.
        const auto appState = state.getChildWithName (QRVStateKeys::appState);

        if (! appState.isValid())
            _log (QRVLogLevel::warn,
                  "The state of \"" + name + "\" has no " + QRVStateKeys::appState
                      + ": every node takes its default state, the parameters keep their values");

        for (int i = 0; i < GraphStateSectionNames.size(); ++i)
        {
            const auto section = appState.getChildWithName (GraphStateSectionNames[i]);

            // The case numbers are positions in GraphStateSectionNames, so reordering that list
            // would hand sections to the wrong handler. The loop also fixes the order of
            // application, whatever order the sections have in the state.
            switch (i)
            {
                case 0: _applyNodeProperties (section, fromHost); break;
                case 3: processor->getParameterManager()->restoreState (section, fromHost); break;
                case 4: _applyGlobalProperties (section); break;
                case 5: _applyConnections (section, appState.isValid()); break;
                default: break; // the product's graph has no processor groups or group banks
            }
        }
    }

    // The rebuild guard went out of scope with the block above, so the reset comes after the held
    // rebuild, while the output is still suspended.
    graph->resetGraph();

    messages->postMessage (QRVPresetMessageIds::presetLoadPreFinishHook);
    messages->postMessage (QRVPresetMessageIds::presetLoadFinished, fromHost);
    return true;
}

void QRVPresetActions::_applyNodeProperties (const juce::ValueTree& section, bool fromHost)
{
    // The loop walks the graph's nodes, not the section's children: a node the state does not
    // mention goes back to its defaults, and a child that matches no node is ignored.
    for (auto* node : processor->getAudioGraphManager()->getProcessorNodes())
    {
        // A ValueTree is a handle to shared data, so properties set on nodeSection below also
        // change the caller's state.
        auto nodeSection = section.getChildWithName (getGraphNodeKindName ((juce::uint32) node->nodeId));

        // Silences the node's next blocks without waiting for one under way, however starved
        // the audio thread is; the node's hooks hand their changes to it through atomics and
        // flags (see QRVProcessorNodeBase). Released however this iteration is left.
        const QRVScopedNodeSuspension held { *node };
        // Called once the node is held and before its tree changes; stateLoadFinished closes the
        // pair after either branch, with the guard still in place.
        node->stateLoadStarted();

        if (nodeSection.isValid())
        {
            if (! fromHost)
            {
                // Locked properties keep the node's present value: write it into the incoming
                // section, so the copy below leaves them as they are.
                const auto locks = processor->getSessionInfo()->getNodeLocks (node->nodeId);

                for (int i = 0; i < locks.getNumProperties(); ++i)
                {
                    const auto property = locks.getPropertyName (i);

                    // With a locked property at 5 in the node and 8 in the section, the section is
                    // rewritten to 5 and the copy then leaves 5. A property the node does not have
                    // yet has no value to keep, so the section's own content stands.
                    if ((bool) locks[property] && node->stateTree.hasProperty (property))
                        nodeSection.setProperty (property, node->stateTree[property], nullptr);
                }
            }

            // copyPropertiesFrom also removes properties that the source lacks, so a locked
            // property absent from the section survives only because the loop above added it.
            // Child trees are not copied, and no undo step is recorded.
            node->stateTree.copyPropertiesFrom (nodeSection, nullptr);
        }
        else
        {
            node->loadDefaultState();
        }

        node->stateLoadFinished (fromHost);
    }
}

// A missing section or property sets the default, 0 or 5, instead of keeping the present setting,
// so the result does not depend on what was loaded before.
void QRVPresetActions::_applyGlobalProperties (const juce::ValueTree& section)
{
    auto* properties = processor->getGlobalProperties();
    properties->setOversamplingFactor (
        (int) section.getProperty (ProgramKeys::OversamplingFactor, defaultOversamplingFactor));
    properties->setInternalBlockSize (
        (int) section.getProperty (ProgramKeys::InternalBlockSize, defaultInternalBlockSize));
}

// A missing section and an empty one both count zero children. hasAppState limits the warning to
// states that have the parent, because the caller has already logged its absence.
void QRVPresetActions::_applyConnections (const juce::ValueTree& section, bool hasAppState)
{
    // The graph keeps its present connections when a section holds no usable one; it still
    // re-applies every node's stored bypass, so it is called either way.
    if (hasAppState && section.getNumChildren() == 0)
        _log (QRVLogLevel::warn, "The state has no connections: the present connections stay");

    processor->getAudioGraphManager()->restoreConnectionsState (section);
}

void QRVPresetActions::_removeContentNotices()
{
    auto* notices = processor->getActionableIssueManager();
    // This is a separate list, so removing issues from the manager does not disturb the loops that
    // walk it.
    const auto queued = notices->getIssues();

    for (const auto& issue : queued)
        if (std::dynamic_pointer_cast<QRVIssues::UnknownContent<QRVDBSample>> (issue) != nullptr)
            notices->removeIssue (issue);

    // A second pass is needed because the two UnknownContent instantiations are unrelated types,
    // and the cast to one does not match the other.
    for (const auto& issue : queued)
        if (std::dynamic_pointer_cast<QRVIssues::UnknownContent<QRVDBWavetable>> (issue) != nullptr)
            notices->removeIssue (issue);
}

//==============================================================================
bool QRVPresetActions::loadDiskBasedPresetFile (juce::File file, juce::String pack)
{
    const auto fileName = file.getFileName();

    // The empty-path test covers a default-constructed juce::File.
    if (file.getFullPathName().isEmpty() || ! file.exists())
    {
        _log (QRVLogLevel::warn, "Cannot load the preset \"" + file.getFullPathName() + "\": there is no such file");

        // The lambda runs after this function has returned, so it holds its own copy of the name
        // and takes the processor as an argument.
        _raiseLater ([fileName] (QRVProcessorInterface* p) {
            p->getActionableIssueManager()->addIssue (
                std::make_shared<QRVIssues::Notification> (p,
                                                           QRVIssues::WarningIcon,
                                                           "Unable To Locate Preset File",
                                                           "\"" + fileName + "\"",
                                                           "Please check if preset exists and try again."),
                true,
                true);
        });
        return false;
    }

    const auto parsed = QRVSafeXml::parseFile (file);

    if (parsed.element == nullptr)
    {
        _log (QRVLogLevel::warn,
              "Cannot load the preset \"" + file.getFullPathName() + "\": the file " + parsed.problem);

        // The file is copied a second time into the reveal callback, which may run long after the
        // notice was raised.
        _raiseLater ([file, fileName] (QRVProcessorInterface* p) {
            p->getActionableIssueManager()->addIssue (
                std::make_shared<QRVIssues::YesNo> (
                    p,
                    "Error Loading Preset",
                    "\"" + fileName + "\" is either corrupted or unknown file format.",
                    "Would you like to reveal the file?",
                    [file] { QRVDesktopShell::revealFile (file); },
                    nullptr,
                    "Yes",
                    "No",
                    QRVIssues::WarningIcon),
                true,
                true);
        });
        return false;
    }

    // The tree is a non-const local because the loader takes it by reference and may write locked
    // values into it. Those writes stay in memory and do not reach the preset file.
    auto state = juce::ValueTree::fromXml (*parsed.element);
    const auto* meta = parsed.element->getChildByName (QRVStateKeys::meta);
    // The UID is empty when either the child or its attribute is missing, which differs from the
    // "NA" of a reset record.
    const auto uid = meta != nullptr ? meta->getStringAttribute (QRVStateKeys::uuid) : juce::String();

    // The display name comes from the file, not from its content: "Warm Pad.xml" is recorded as
    // "Warm Pad".
    return loadPresetFromValueTree (state, false, file, file.getFileNameWithoutExtension(), uid, pack);
}

void QRVPresetActions::_raiseLater (std::function<void (QRVProcessorInterface*)> raise)
{
    // callAsync queues the call even when the caller is already on the message thread, so the
    // notice appears after the load function has returned. The processor pointer is a plain one
    // and must not be used before the token check.
    juce::MessageManager::callAsync (
        [alive = std::weak_ptr<int> (aliveToken), p = processor, raise = std::move (raise)] {
            if (alive.lock() != nullptr)
                raise (p);
        });
}

void QRVPresetActions::_log (int level, const juce::String& text)
{
    processor->getLogStream().setLevel (level).append (text);
}
