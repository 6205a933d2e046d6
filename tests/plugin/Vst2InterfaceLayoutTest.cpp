// Our VST 2.4 interface declaration must lay its structures out byte for byte as the binary
// interface that hosts use (64-bit Linux and Windows). Included inside a namespace, as JUCE does.

#include <gtest/gtest.h>

#include <cstddef>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

namespace
{
    // One row of the table below, filled by position, so the measured value has to come before the
    // required one.
    struct LayoutCase
    {
        // Names the measurement in the failure message, since the loop's assertion alone would not
        // tell which row failed.
        const char* what;
        // Both are in bytes: a whole size, or a member's distance from the start of its structure.
        std::size_t actual, expected;
    };

    // Sizes and offsets complement each other: two swapped members of equal size leave the total
    // unchanged and show up only in an offset, while a change after the last listed member shows
    // up only in the size.
    TEST (Vst2InterfaceLayout, StructuresMatchThe64BitBinaryInterface)
    {
        // With 4-byte pointers the members after a pointer would move, so such a build stops here
        // instead of failing row by row.
        static_assert (sizeof (void*) == 8, "the expected values below are those of 64-bit targets");

        // The last row's size is written as a sum: the speakers start at byte 8 and eight entries
        // of 112 bytes follow, 904 in all.
        const LayoutCase cases[] = {
            { "sizeof AEffect", sizeof (Vst2::AEffect), 192 },
            { "AEffect::dispatcher", offsetof (Vst2::AEffect, dispatcher), 8 },
            { "AEffect::numPrograms", offsetof (Vst2::AEffect, numPrograms), 40 },
            { "AEffect::flags", offsetof (Vst2::AEffect, flags), 56 },
            { "AEffect::resvd1", offsetof (Vst2::AEffect, resvd1), 64 },
            { "AEffect::initialDelay", offsetof (Vst2::AEffect, initialDelay), 80 },
            { "AEffect::object", offsetof (Vst2::AEffect, object), 96 },
            { "AEffect::uniqueID", offsetof (Vst2::AEffect, uniqueID), 112 },
            { "AEffect::processReplacing", offsetof (Vst2::AEffect, processReplacing), 120 },
            { "AEffect::processDoubleReplacing", offsetof (Vst2::AEffect, processDoubleReplacing), 128 },
            { "sizeof ERect", sizeof (Vst2::ERect), 8 },
            { "sizeof VstTimeInfo", sizeof (Vst2::VstTimeInfo), 88 },
            { "VstTimeInfo::timeSigNumerator", offsetof (Vst2::VstTimeInfo, timeSigNumerator), 64 },
            { "VstTimeInfo::flags", offsetof (Vst2::VstTimeInfo, flags), 84 },
            { "sizeof VstEvent", sizeof (Vst2::VstEvent), 32 },
            { "VstEvents::events", offsetof (Vst2::VstEvents, events), 16 },
            { "sizeof VstMidiEvent", sizeof (Vst2::VstMidiEvent), 32 },
            { "VstMidiEvent::midiData", offsetof (Vst2::VstMidiEvent, midiData), 24 },
            { "sizeof VstMidiSysexEvent", sizeof (Vst2::VstMidiSysexEvent), 48 },
            { "VstMidiSysexEvent::sysexDump", offsetof (Vst2::VstMidiSysexEvent, sysexDump), 32 },
            { "sizeof VstPinProperties", sizeof (Vst2::VstPinProperties), 128 },
            { "VstPinProperties::shortLabel", offsetof (Vst2::VstPinProperties, shortLabel), 72 },
            { "sizeof VstSpeakerProperties", sizeof (Vst2::VstSpeakerProperties), 112 },
            { "VstSpeakerProperties::type", offsetof (Vst2::VstSpeakerProperties, type), 80 },
            { "VstSpeakerArrangement::speakers", offsetof (Vst2::VstSpeakerArrangement, speakers), 8 },
            { "sizeof VstSpeakerArrangement", sizeof (Vst2::VstSpeakerArrangement), 8 + 8 * 112 },
        };

        // EXPECT_EQ carries on after a mismatch, so one run reports every differing row.
        for (const auto& c : cases)
            EXPECT_EQ (c.actual, c.expected) << c.what;
    }
}
