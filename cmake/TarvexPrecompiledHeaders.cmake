# Precompiled headers for the targets whose sources spend most of their compile time reading the
# JUCE module headers (and GoogleTest's): the core and gui layers, the framework tests and the
# benchmarks. Each such source otherwise parses the same few hundred thousand lines again; with
# the headers precompiled once per target it compiles in about a quarter of the time.
#
# Only JUCE's and GoogleTest's headers are precompiled, never ours: a source still sees nothing
# of ours it does not include, so the layer order (cmake/TarvexLayers.cmake, tests/layers/) holds
# as before. CMake's own switch turns them off: -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON (handy to
# check that a source includes every JUCE module it uses).
#
# ccache caches sources built on a precompiled header only with the sloppiness the top-level
# CMakeLists.txt gives it.

# The JUCE modules the framework's sources use, leaves first. juce_audio_processors brings
# juce_gui_basics, juce_graphics, juce_data_structures, juce_events and juce_core with it.
set(TARVEX_PRECOMPILED_JUCE_HEADERS
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_dsp/juce_dsp.h>)

# tarvex_precompile_headers(<target> [WITH_GTEST])
# Gives <target> the JUCE module headers (and with WITH_GTEST GoogleTest's and GoogleMock's) as a
# precompiled header of its own.
function(tarvex_precompile_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WITH_GTEST" "" "")
    set(headers ${TARVEX_PRECOMPILED_JUCE_HEADERS})
    if(arg_WITH_GTEST)
        list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
