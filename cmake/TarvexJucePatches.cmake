# Faults in JUCE 7.0.5's own VST3 and VST2 wrappers, mended in a copy: the patches in cmake/patches/
# are applied at configure time to copies of the JUCE files they name, below the build folder, and
# the wrappers are compiled from those copies. The system's JUCE is never changed.
#
# The VST3 copy holds the wrapper's source and the shared VST3 header. Every target that compiles
# the VST3 wrapper searches the copy before JUCE's own module folder, so the patched header
# replaces JUCE's for the wrapper alone (nothing else in the plug-in includes it); the headers the
# wrapper includes by a path relative to its own folder ("../utility/...") are still JUCE's own,
# found through JUCE's VST3 folder. The VST2 copy holds the wrapper and the module source that includes it; it finds JUCE's
# own files the same way, through JUCE's VST folder.
#
# Some faults lie outside the wrappers, in JUCE's events module (its timer thread, the plug-in's
# message thread's wait, the message manager's lock), which every program and plug-in here
# compiles. That module's source includes its parts by paths relative to its own folder, so the
# whole module is copied, and every target that compiles it compiles the copy.

find_program(TARVEX_PATCH patch)
if(NOT TARVEX_PATCH)
    message(FATAL_ERROR "patch not found (tools/setup-debian.sh installs it): the plug-in wrappers are built from patched copies of JUCE's")
endif()

file(GLOB tarvex_juce_patches CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/patches/*.patch)
list(SORT tarvex_juce_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarvex_juce_patches})

set(tarvex_juce_patched "${CMAKE_BINARY_DIR}/juce-patched")
set(tarvex_juce_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")
file(REMOVE_RECURSE "${tarvex_juce_staging}")

set(tarvex_juce_copied
    juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp
    juce_audio_plugin_client/VST/juce_VST_Wrapper.cpp
    juce_audio_plugin_client/utility/juce_LinuxMessageThread.h
    juce_audio_processors/format_types/juce_VST3Common.h)

file(GLOB_RECURSE tarvex_juce_events_files RELATIVE "${JUCE_MODULES_DIR}" "${JUCE_MODULES_DIR}/juce_events/*")
list(APPEND tarvex_juce_copied ${tarvex_juce_events_files})

foreach(file IN LISTS tarvex_juce_copied)
    get_filename_component(folder "${tarvex_juce_staging}/${file}" DIRECTORY)
    file(COPY "${JUCE_MODULES_DIR}/${file}" DESTINATION "${folder}")
endforeach()

foreach(patch_file IN LISTS tarvex_juce_patches)
    execute_process(COMMAND ${TARVEX_PATCH} -p1 --forward --batch --silent -d "${tarvex_juce_staging}" -i "${patch_file}"
                    RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to JUCE ${JUCE_VERSION} in ${JUCE_MODULES_DIR}:\n${patch_output}")
    endif()
endforeach()

# Only files whose text changed are replaced, so a new configure run recompiles nothing by itself.
# A file newly copied may shadow JUCE's own for sources already compiled against it, which their
# recorded dependencies do not show: when the list of copied files changes, the copy is made anew.
set(tarvex_juce_copied_list_file "${tarvex_juce_patched}/copied-files.txt")
set(tarvex_juce_copied_list "${tarvex_juce_copied}")
if(EXISTS "${tarvex_juce_copied_list_file}")
    file(READ "${tarvex_juce_copied_list_file}" tarvex_juce_copied_before)
else()
    set(tarvex_juce_copied_before "")
endif()
if(NOT tarvex_juce_copied_before STREQUAL tarvex_juce_copied_list)
    file(REMOVE_RECURSE "${tarvex_juce_patched}")
endif()
foreach(file IN LISTS tarvex_juce_copied)
    get_filename_component(folder "${tarvex_juce_patched}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${tarvex_juce_staging}/${file}" "${tarvex_juce_patched}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${tarvex_juce_staging}")
file(WRITE "${tarvex_juce_copied_list_file}" "${tarvex_juce_copied_list}")

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY
             INTERFACE_SOURCES "${tarvex_juce_patched}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")

# The patched source reaches every target that links JUCE's VST3 client: each VST3 wrapper target
# (the plug-in's, the peer benchmark's pass-through), wherever it is added. Each needs the copy
# searched before JUCE's module folder, which it already sees through its shared code, so the
# settings go on those targets themselves, once every folder has been configured; as usage
# requirements of the client they would land after that folder.
function(tarvex_compile_patched_vst3_wrapper directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(links ${target} LINK_LIBRARIES)
        if(links AND ("juce::juce_audio_plugin_client_VST3" IN_LIST links OR "juce_audio_plugin_client_VST3" IN_LIST links))
            target_include_directories(${target} BEFORE PRIVATE "${tarvex_juce_patched}")
            target_compile_options(${target} PRIVATE -iquote "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
        endif()
    endforeach()

    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        tarvex_compile_patched_vst3_wrapper("${subdirectory}")
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL tarvex_compile_patched_vst3_wrapper "${CMAKE_SOURCE_DIR}")

set_property(TARGET juce_audio_plugin_client_VST PROPERTY
             INTERFACE_SOURCES "${tarvex_juce_patched}/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp")
target_compile_options(Tarvex_VST PRIVATE -iquote "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST")

get_target_property(tarvex_juce_events_sources juce_events INTERFACE_SOURCES)
list(TRANSFORM tarvex_juce_events_sources REPLACE "^${JUCE_MODULES_DIR}/juce_events/" "${tarvex_juce_patched}/juce_events/"
     REGEX "/juce_events\\.(cpp|mm)$")
set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES "${tarvex_juce_events_sources}")
