#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/*
    juce::ValueTree::createXml in time linear in the tree's size. JUCE's own adds each attribute
    after a search through the attributes already added, so a tree with many properties (a session
    with a hundred thousand locks, a grown settings file) took minutes to save. No state; callable
    from any thread.
*/
namespace QRVTreeXml
{
    /** The element juce::ValueTree::createXml makes of the tree: the same tags, the same
        attributes in the same order with the same values (a binary value as "base64:" plus the
        name, a name held twice once, with its last value), the same children. Null for an invalid
        tree. */
    std::unique_ptr<juce::XmlElement> createXml (const juce::ValueTree& tree);
}
