# Warnings as errors for the project's own sources (TARVEX_WARNINGS_AS_ERRORS; test.sh and the
# Windows check turn it on, a user's build leaves it off so that a newer compiler's new warning
# never stops it).
#
# Included at the end of the top CMakeLists.txt, once every target exists. Which targets are ours
# is decided by where their sources lie, not by their names: every target that compiles a source
# from the project's own folders gets -Werror (and with it what our own build steps generate for
# it, such as the embedded resources), and every source from elsewhere that such a target may also
# compile (JUCE's module sources and the patched copy of its wrapper, which reach our targets
# through JUCE's module libraries) gets -Wno-error after it, so that JUCE's own warnings stay
# warnings.

option(TARVEX_WARNINGS_AS_ERRORS "Fail the build on any compiler warning in the project's own sources" OFF)

# tarvex_warnings_collect_targets(<var> <directory>): the targets defined in the directory and below it.
function(tarvex_warnings_collect_targets var directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        tarvex_warnings_collect_targets(below ${subdirectory})
        list(APPEND targets ${below})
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
