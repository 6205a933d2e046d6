# Warnings as errors for the project's own sources (TARVEX_WARNINGS_AS_ERRORS; test.sh and the
# Windows check turn it on, a user's build leaves it off so that a newer compiler's new warning
# never stops it), and the warnings of JUCE's and the VST3 SDK's sources that we cannot mend, each
# silenced for its one source (at the end of this file).
#
# Included at the end of the top CMakeLists.txt, once every target exists. Which targets are ours
# is decided by where their sources lie, not by their names: every target that compiles a source
# from the project's own folders gets -Werror (and with it what our own build steps generate for
# it, such as the embedded resources), and every source from elsewhere that such a target may also
# compile (JUCE's module sources and the patched copy of its wrapper, which reach our targets
# through JUCE's module libraries) gets -Wno-error after it, so that JUCE's own warnings stay
# warnings.

option(TARVEX_WARNINGS_AS_ERRORS "Fail the build on any compiler warning in the project's own sources" OFF)

# tarvex_warnings_all_directories(<var> <directory>): the directory and every one below it.
function(tarvex_warnings_all_directories var directory)
    set(directories ${directory})
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        tarvex_warnings_all_directories(below ${subdirectory})
        list(APPEND directories ${below})
    endforeach()
    set(${var} ${directories} PARENT_SCOPE)
endfunction()

# tarvex_warnings_collect_targets(<var> <directory>): the targets defined in the directory and below it.
function(tarvex_warnings_collect_targets var directory)
    tarvex_warnings_all_directories(directories ${directory})
    set(targets)
    foreach(each IN LISTS directories)
        get_property(defined DIRECTORY ${each} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${defined})
    endforeach()
    set(${var} ${targets} PARENT_SCOPE)
endfunction()

# tarvex_warnings_is_own_source(<var> <target> <source>): whether the source lies in the project's folders
# (and not in a build folder, which may lie inside them).
function(tarvex_warnings_is_own_source var target source)
    if(NOT IS_ABSOLUTE "${source}")
        get_target_property(target_source_dir ${target} SOURCE_DIR)
        set(source "${target_source_dir}/${source}")
    endif()
    cmake_path(NORMAL_PATH source)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE in_project)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build)
    if(in_project AND NOT in_build)
        set(${var} TRUE PARENT_SCOPE)
    else()
        set(${var} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(tarvex_apply_warnings_as_errors)
    tarvex_warnings_collect_targets(targets ${PROJECT_SOURCE_DIR})

    set(own_targets)
    set(foreign_sources)
    set(directories)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported)
            continue()
        endif()

        # What a target hands to the targets that link it (JUCE's modules hand their sources).
        get_target_property(interface_sources ${target} INTERFACE_SOURCES)
        if(interface_sources)
            list(APPEND foreign_sources ${interface_sources})
        endif()
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()

        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        set(has_own_source FALSE)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<")
                continue()
            endif()
            tarvex_warnings_is_own_source(own ${target} "${source}")
            if(own)
                set(has_own_source TRUE)
            elseif(IS_ABSOLUTE "${source}" AND NOT source MATCHES "^${CMAKE_BINARY_DIR}/")
                list(APPEND foreign_sources "${source}")
            endif()
        endforeach()
        if(has_own_source)
            list(APPEND own_targets ${target})
            get_target_property(directory ${target} SOURCE_DIR)
            list(APPEND directories ${directory})
        endif()
    endforeach()

    # Only the C and C++ compilers: the Windows resource compiler takes no such option.
    foreach(target IN LISTS own_targets)
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
    endforeach()

    list(FILTER foreign_sources EXCLUDE REGEX "\\$<")
    list(FILTER foreign_sources INCLUDE REGEX "\\.(c|cc|cpp|cxx|m|mm)$")
    list(REMOVE_DUPLICATES foreign_sources)
    list(REMOVE_DUPLICATES directories)
    if(foreign_sources AND directories)
        set_property(SOURCE ${foreign_sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
    endif()
endfunction()

if(TARVEX_WARNINGS_AS_ERRORS)
    tarvex_apply_warnings_as_errors()
endif()

# --- Warnings in other people's code that we cannot mend ----------------------------------------
# A build of the deliverables prints no warning, so that a new one is seen. The few that JUCE's and
# the VST3 SDK's sources give on Debian 12 are silenced here, one source and one warning each, for
# every target that compiles that source; never by turning a warning off for a target or a build.
# Each entry names the warning and why it cannot be mended where it arises.

# tarvex_quiet_foreign_source(<path below JUCE's modules folder> <option>...): the options for that
# source wherever a target of the project compiles it, from JUCE's own folder or from our patched
# copy of it (cmake/TarvexJucePatches.cmake).
function(tarvex_quiet_foreign_source module_path)
    tarvex_warnings_all_directories(directories ${PROJECT_SOURCE_DIR})
    set(sources "${JUCE_MODULES_DIR}/${module_path}")
    if(EXISTS "${CMAKE_BINARY_DIR}/juce-patched/${module_path}")
        list(APPEND sources "${CMAKE_BINARY_DIR}/juce-patched/${module_path}")
    endif()
    set_property(SOURCE ${sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS ${ARGN})
endfunction()

# JUCE 7.0.5's curl code reads the download's length with CURLINFO_CONTENT_LENGTH_DOWNLOAD, which
# Debian 12's libcurl marks deprecated (since 7.55) though it still answers it. The call lies in
# juce_core's own source, which would need a patched copy of the whole module (it includes its parts
# by relative paths) for one line that works as it is.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    tarvex_quiet_foreign_source(juce_core/juce_core.cpp -Wno-deprecated-declarations)
endif()

# The VST3 SDK's fstring.cpp, which JUCE's VST3 wrapper source includes: at the link-time
# optimisation of the VST3, GCC 12 reports a -Wstringop-overflow for a memcpy in its
# multiByteToWideString, whose int32 count it cannot prove positive (a bound of 2^64 - 2 bytes); the
# count is the smaller of the caller's length and the converted string's. The SDK is JUCE's copy,
# included by a path inside JUCE; and a warning that comes at the link-time optimisation obeys only
# the link's options, never one source's. So with TARVEX_LTO the wrapper's source is compiled
# without it, where its own options hold (and where GCC reports nothing for it). The wrapper
# reaches the plug-in only through JUCE's virtual AudioProcessor calls, so its blocks lose no
# inlining of the plug-in's code that way.
tarvex_quiet_foreign_source(juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>
    $<$<BOOL:${TARVEX_LTO}>:-fno-lto>)
