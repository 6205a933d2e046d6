#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*
    A tree written as XML text in time linear in its size, exactly as JUCE writes the element that
    juce::ValueTree::createXml makes of it. JUCE's own way adds each attribute after a search
    through those already added, and its reader pools each name in one sorted array, so a tree with
    a hundred thousand properties (a session's locks, a grown settings file) took minutes to save,
    and a million took seconds even once that was linear. No state; callable from any thread.
*/
namespace QRVTreeXml
{
    /** Writes what tree.createXml()->writeTo (out, format) writes, byte for byte: a binary value as
        a "base64:" attribute, a property name held twice (possible after fromXml) once, in its
        first place with its last value. Nothing for an invalid tree. */
    void writeTo (const juce::ValueTree& tree, juce::OutputStream& out, const juce::XmlElement::TextFormat& format);

    /** writeTo into a string; empty for an invalid tree. */
    juce::String toString (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format = {});
}
