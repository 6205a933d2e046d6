#include "graph/QRVAudioGraphManager.h"
#include "graph/CorvaneAudioGraphNode.h"
#include "graph/GraphNodeKindNames.h"
#include "graph/QRVProcessorGroup.h"
#include "graph/QRVProcessorGroupBank.h"
#include "graph/QRVProcessorNodeBase.h"
#include "constants/GraphChannelNameMaps.h"
#include "constants/GraphNodeIndexMap.h"
#include "constants/NodePropertyIds.h"
#include "constants/ProgramKeys.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVScopedRebuildSuspension.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <unordered_set>

using CorvaneAudio::GraphConnection;

namespace
{
    /** The node whose channels the saved section names rather than numbers. */
    constexpr juce::uint32 namedChannelNodeID = 3;

    /** The graph's audio input and output nodes, between which the named node must sit. */
    constexpr juce::uint32 audioInputNodeID = 1, audioOutputNodeID = 4;

    struct ConnectionHash
    {
        size_t operator() (const GraphConnection& c) const noexcept
        {
            const auto ends = ((juce::uint64) c.sourceNodeID << 32) | (juce::uint32) c.sourceChannel;
            const auto otherEnds = ((juce::uint64) c.destinationNodeID << 32) | (juce::uint32) c.destinationChannel;
            return std::hash<juce::uint64>() (ends) ^ (std::hash<juce::uint64>() (otherEnds) * 31u);
        }
    };

    juce::String channelText (juce::uint32 nodeID, juce::int32 channel, bool outputSide)
    {
        if (nodeID == namedChannelNodeID)
        {
            const auto& names =
                outputSide ? GraphChannelNameMaps::outputNumberToName : GraphChannelNameMaps::inputNumberToName;
            const auto found = names.find (channel);
            return found != names.end() ? found->second : juce::String ("ERROR");
        }

        if (nodeID >= 1 && nodeID <= 5)
            return juce::String (channel);

        return "ERROR";
    }

    /** C-library decimal reading: leading blanks and one sign accepted, stops at the first other
        character, no digits give 0, out-of-range values give the nearest 32-bit limit. */
    juce::int32 readDecimalChannel (const juce::String& text)
    {
        const auto value = std::strtoll (text.toRawUTF8(), nullptr, 10);
        return (juce::int32) juce::jlimit ((long long) std::numeric_limits<juce::int32>::min(),
                                           (long long) std::numeric_limits<juce::int32>::max(),
                                           value);
    }
}

//==============================================================================
QRVAudioGraphManager::QRVAudioGraphManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

QRVAudioGraphManager::~QRVAudioGraphManager()
{
    processorGroupBanks.clear();
    processorGroups.clear();
}

//==============================================================================
QRVProcessorNodeBase* QRVAudioGraphManager::getProcessorNode (juce::uint32 nodeID)
{
    if (auto* node = findNode (nodeID))
        return dynamic_cast<QRVProcessorNodeBase*> (node->getProcessor());

    return nullptr;
}

juce::Array<QRVProcessorNodeBase*> QRVAudioGraphManager::getProcessorNodes()
{
    juce::Array<QRVProcessorNodeBase*> result;

    for (int i = 0; i < getNumNodes(); ++i)
        if (auto* node = dynamic_cast<QRVProcessorNodeBase*> (getNode (i)->getProcessor()))
            result.add (node);

    return result;
}

void QRVAudioGraphManager::addConnection (juce::uint32 sourceNode,
                                          juce::int32 sourceChannel,
                                          juce::uint32 destinationNode,
                                          juce::int32 destinationChannel,
                                          bool andNextChannel)
{
    addConnectionRecord ({ sourceNode, sourceChannel, destinationNode, destinationChannel });

    if (andNextChannel)
        addConnection (sourceNode, sourceChannel + 1, destinationNode, destinationChannel + 1, false);
}

void QRVAudioGraphManager::removeConnection (juce::uint32 sourceNode,
                                             juce::int32 sourceChannel,
                                             juce::uint32 destinationNode,
                                             juce::int32 destinationChannel,
                                             bool andNextChannel)
{
    {
        const juce::ScopedLock tl (getTopologyLock());
        const GraphConnection wanted { sourceNode, sourceChannel, destinationNode, destinationChannel };

        // Only a connection the graph holds is removed: the channel records keep peers that only
        // they hold.
        if (connections.contains (wanted))
            removeConnectionRecord (wanted);
    }

    if (andNextChannel)
        removeConnection (sourceNode, sourceChannel + 1, destinationNode, destinationChannel + 1, false);
}

bool QRVAudioGraphManager::isConnected (juce::uint32 sourceNode,
                                        juce::int32 sourceChannel,
                                        juce::uint32 destinationNode,
                                        juce::int32 destinationChannel)
{
    const juce::ScopedLock tl (getTopologyLock());
    return connections.contains ({ sourceNode, sourceChannel, destinationNode, destinationChannel });
}

bool QRVAudioGraphManager::hasConnectionBetween (juce::uint32 sourceNode, juce::uint32 destinationNode)
{
    const juce::ScopedLock tl (getTopologyLock());

    auto* source = findNode (sourceNode);
    auto* destination = findNode (destinationNode);

    if (source == nullptr || destination == nullptr)
        return false;

    for (const auto& link : source->outputs)
        if (link.peer == destination)
            return true;

    return false;
}

bool QRVAudioGraphManager::isInputFlagSet (juce::uint32 nodeID, juce::int32 channel)
{
    const juce::ScopedLock tl (getTopologyLock());

    auto* node = getProcessorNode (nodeID);

    if (node == nullptr || ! node->hasChannelRecord (false, channel))
        return false;

    return node->inputChannelRecords[(size_t) channel].hasConnections;
}

void QRVAudioGraphManager::removeConnectionsTo (juce::uint32 destinationNode, juce::int32 destinationChannel)
{
    const juce::ScopedLock tl (getTopologyLock());

    for (const auto& c : getSortedConnections())
        if (c.destinationNodeID == destinationNode && c.destinationChannel == destinationChannel)
            removeConnectionRecord (c);
}

juce::uint32 QRVAudioGraphManager::getSourceNodeOf (juce::uint32 destinationNode, juce::int32 destinationChannel)
{
    for (const auto& c : getSortedConnections())
        if (c.destinationNodeID == destinationNode && c.destinationChannel == destinationChannel)
            return c.sourceNodeID;

    return CorvaneAudio::noNodeID;
}

void QRVAudioGraphManager::updateNodeChannelRecords (const GraphConnection& c, bool removed)
{
    if (auto* source = getProcessorNode (c.sourceNodeID))
    {
        if (source->hasChannelRecord (true, c.sourceChannel))
            source->updateChannelConnectionRecord (true,
                                                   removed,
                                                   c.sourceChannel,
                                                   { (juce::int32) c.destinationNodeID, c.destinationChannel });
        else
            logLine ("no output channel " + juce::String (c.sourceChannel) + " on node " + juce::String (c.sourceNodeID)
                     + " to record a connection on");
    }

    if (auto* destination = getProcessorNode (c.destinationNodeID))
    {
        if (destination->hasChannelRecord (false, c.destinationChannel))
            destination->updateChannelConnectionRecord (false,
                                                        removed,
                                                        c.destinationChannel,
                                                        { (juce::int32) c.sourceNodeID, c.sourceChannel });
        else
            logLine ("no input channel " + juce::String (c.destinationChannel) + " on node "
                     + juce::String (c.destinationNodeID) + " to record a connection on");
    }
}

//==============================================================================
void QRVAudioGraphManager::setNodeBypassed (juce::uint32 nodeID, bool bypassed)
{
    const juce::ScopedLock tl (getTopologyLock());

    auto* graphNode = findNode (nodeID);

    if (graphNode == nullptr)
        return;

    auto* node = getProcessorNode (nodeID);

    if (node != nullptr)
        node->stateTree.setProperty (NodePropertyIds[0], bypassed, nullptr);

    // The render passes a bypassed node's input on without its processor, so the node is
    // prepared while it is still bypassed and released once it is: neither happens under a lock
    // the audio thread takes, and a block sees the old state or the new one, ready either way.
    // The graph prepares it only while it has the host's settings. A node that already processes
    // may still be unprepared (switched back by its bypass parameter, whose release came first):
    // it is prepared here too.
    if (! bypassed)
        prepareNodeForRendering (*graphNode);

    if (graphNode->isBypassedForRendering() == bypassed)
        return;

    if (auto* bypassParameter = graphNode->getProcessor()->getBypassParameter())
        bypassParameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    if (node != nullptr)
    {
        node->isBypassed = bypassed;
        node->unbypassed = ! bypassed;
    }

    graphNode->bypassed = bypassed;

    if (bypassed)
        matchNodesToBypass();
}

bool QRVAudioGraphManager::isNodeBypassed (juce::uint32 nodeID)
{
    if (auto* node = getProcessorNode (nodeID))
        return (bool) node->stateTree.getProperty (NodePropertyIds[0], false);

    return false;
}

QRVProcessorGroup* QRVAudioGraphManager::getProcessorGroup (juce::int32 index)
{
    return (juce::uint32) index < (juce::uint32) processorGroups.size() ? processorGroups.getUnchecked (index)
                                                                        : nullptr;
}

QRVProcessorGroupBank* QRVAudioGraphManager::getProcessorGroupBank (juce::int32 index)
{
    return (juce::uint32) index < (juce::uint32) processorGroupBanks.size() ? processorGroupBanks.getUnchecked (index)
                                                                            : nullptr;
}

//==============================================================================
juce::ValueTree QRVAudioGraphManager::getConnectionsState (juce::String type)
{
    juce::ValueTree root { juce::Identifier (type) };

    for (const auto& c : getSortedConnections())
    {
        juce::ValueTree child { GraphConnectionIds::Connection };
        child.setProperty (GraphConnectionIds::SourceNode, getGraphNodeKindName (c.sourceNodeID), nullptr);
        child.setProperty (GraphConnectionIds::SourceChannel,
                           channelText (c.sourceNodeID, c.sourceChannel, true),
                           nullptr);
        child.setProperty (GraphConnectionIds::DestinationNode, getGraphNodeKindName (c.destinationNodeID), nullptr);
        child.setProperty (GraphConnectionIds::DestinationChannel,
                           channelText (c.destinationNodeID, c.destinationChannel, false),
                           nullptr);
        root.appendChild (child, nullptr);
    }

    return root;
}

bool QRVAudioGraphManager::readSavedConnection (const juce::ValueTree& child, GraphConnection& result)
{
    if (child.getType() != GraphConnectionIds::Connection)
    {
        logLine ("skipped a saved connection of type \"" + child.getType().toString() + "\"");
        return false;
    }

    const auto sourceName = child.getProperty (GraphConnectionIds::SourceNode).toString();
    const auto sourceText = child.getProperty (GraphConnectionIds::SourceChannel).toString();
    const auto destinationName = child.getProperty (GraphConnectionIds::DestinationNode).toString();
    const auto destinationText = child.getProperty (GraphConnectionIds::DestinationChannel).toString();

    if (GraphNodeIndexMap.count (sourceName) == 0 || GraphNodeIndexMap.count (destinationName) == 0)
    {
        logLine ("skipped a saved connection with an unknown node: \"" + sourceName + "\" -> \"" + destinationName
                 + "\"");
        return false;
    }

    const auto readChannel = [] (juce::uint32 nodeID, const juce::String& text, bool outputSide, juce::int32& channel) {
        if (nodeID != namedChannelNodeID)
        {
            channel = readDecimalChannel (text);
            return true;
        }

        const auto& names =
            outputSide ? GraphChannelNameMaps::outputNameToNumber : GraphChannelNameMaps::inputNameToNumber;
        const auto found = names.find (text);

        if (found == names.end())
            return false;

        channel = found->second;
        return true;
    };

    result.sourceNodeID = (juce::uint32) lookupNodeKind (sourceName);
    result.destinationNodeID = (juce::uint32) lookupNodeKind (destinationName);

    if (! readChannel (result.sourceNodeID, sourceText, true, result.sourceChannel)
        || ! readChannel (result.destinationNodeID, destinationText, false, result.destinationChannel))
    {
        logLine ("skipped a saved connection with an unknown channel: \"" + sourceName + "\" \"" + sourceText
                 + "\" -> \"" + destinationName + "\" \"" + destinationText + "\"");
        return false;
    }

    return true;
}

void QRVAudioGraphManager::restoreConnectionsState (juce::ValueTree state)
{
    const juce::ScopedLock tl (getTopologyLock());
    const QRVScopedRebuildSuspension suspension (*this);

    // Each connection is kept once, as it is read: a damaged or hostile section may repeat one any
    // number of times, and every repeat would cost a pass through the graph and a peer in the
    // channel records.
    std::vector<GraphConnection> saved;
    std::unordered_set<GraphConnection, ConnectionHash> seen;
    int numRepeats = 0;

    for (const auto& child : state)
    {
        GraphConnection c;

        if (readSavedConnection (child, c))
        {
            if (seen.insert (c).second)
                saved.push_back (c);
            else
                ++numRepeats;
        }
    }

    if (numRepeats > 0)
        logLine ("skipped " + juce::String (numRepeats) + " repeats of saved connections");

    const auto previous = connections;

    for (const auto& c : getSortedConnections())
        removeConnectionRecord (c);

    for (const auto& c : saved)
        addConnection (c.sourceNodeID, c.sourceChannel, c.destinationNodeID, c.destinationChannel, false);

    // A section that leaves the named node off the audio path would silence the plug-in (and be
    // saved so with the next state): it counts as no section, and what there was stays.
    if (connections.isEmpty() ? ! previous.isEmpty() : ! carriesAudioThroughNamedNode())
    {
        logLine (connections.isEmpty()
                     ? juce::String ("the saved connections hold no usable connection; the present connections stay")
                     : "the saved connections leave node " + juce::String (namedChannelNodeID)
                           + " unconnected from the audio input or output; the present connections stay");

        for (const auto& c : getSortedConnections())
            removeConnectionRecord (c);

        for (const auto& c : previous)
            addConnection (c.sourceNodeID, c.sourceChannel, c.destinationNodeID, c.destinationChannel, false);
    }

    for (int i = 0; i < getNumNodes(); ++i)
    {
        const auto id = getNode (i)->nodeID;

        if (getProcessorNode (id) != nullptr)
            setNodeBypassed (id, isNodeBypassed (id));
    }
}

bool QRVAudioGraphManager::carriesAudioThroughNamedNode()
{
    // A graph without these nodes (one that a test builds) has no such path to keep.
    if (findNode (namedChannelNodeID) == nullptr || findNode (audioInputNodeID) == nullptr
        || findNode (audioOutputNodeID) == nullptr)
        return true;

    return hasConnectionBetween (audioInputNodeID, namedChannelNodeID)
           && hasConnectionBetween (namedChannelNodeID, audioOutputNodeID);
}

//==============================================================================
void QRVAudioGraphManager::setRebuildEnabled (bool enabled) { changeRebuildSuspension (enabled ? 1 : -1); }

void QRVAudioGraphManager::resetGraph() { reset(); }

void QRVAudioGraphManager::prepareNode (juce::uint32 nodeID)
{
    // Asked for from any thread, a block's among them: the prepare runs on the message thread,
    // which only tries the topology lock. Waiting for that lock here could deadlock a block with
    // a host's release, which holds it and waits for the block's callback lock.
    juce::ignoreUnused (nodeID);
    requestNodeBypassMatch();
}

void QRVAudioGraphManager::releaseNode (juce::uint32 nodeID)
{
    // Asked for by a bypassed block on the audio thread: the release runs on the message thread,
    // under the topology lock a bypass switch holds too, so a switch back to processing never
    // finds the node released behind it, and the asking thread never waits.
    juce::ignoreUnused (nodeID);
    requestNodeBypassMatch();
}

bool QRVAudioGraphManager::hasBeenPrepared() { return preparedAtLeastOnce.load(); }

void QRVAudioGraphManager::triggerRebuild() { notifyTopologyChanged(); }

void QRVAudioGraphManager::requestRebuild() { rebuildRequested.exchange (true); }

bool QRVAudioGraphManager::isRebuildRequested() { return rebuildRequested.load(); }

void QRVAudioGraphManager::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    CorvaneAudio::AudioProcessorGraph::prepareToPlay (sampleRate, maximumBlockSize);
    preparedAtLeastOnce = true;
}

//==============================================================================
void QRVAudioGraphManager::logLine (const juce::String& text)
{
    if (processor != nullptr)
        processor->getLogStream().setLevel (QRVLogLevel::warn).append ("Audio graph: " + text);
}
