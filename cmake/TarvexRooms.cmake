# The framework's rooms, one static library each, linked in room order. Each room is a folder at
# the top of the repository with a CMakeLists.txt of its own that names the rooms it stands on:
#
#   tarvex_toolkit     toolkit/     stands on nothing of ours
#   tarvex_constants   constants/   stands on JUCE alone
#   tarvex_theme       theme/       stands on constants
#   tarvex_dsp         dsp/         stands on JUCE alone
#   tarvex_foundation  foundation/  stands on constants
#                                   folders interfaces, platform, state, logging, settings, services, session, formats
#   tarvex_parameters  parameters/  stands on foundation, dsp, constants
#   tarvex_notices     notices/     stands on foundation, theme, constants
#   tarvex_graph       graph/       stands on parameters, foundation, dsp, constants
#   tarvex_network     network/     stands on notices, foundation, constants
#   tarvex_processor   processor/   stands on graph, network, notices, parameters, foundation, theme, dsp, constants, toolkit
#                                   folders processing, presets, modulation
#   tarvex_gui         gui/         stands on processor
#                                   folders drawing, controls, styles, editor
#   tarvex_product     product/     stands on gui, processor
#   Tarvex             plugin/      stands on every room
#
# Every room includes from the repository's top ("foundation/settings/QRVGlobalInfo.h"), so one
# include root serves them all; the order is enforced by tools/rooms/check-include-rooms.py, which
# runs before any room compiles (tarvex_room_check) and fails on an include of a room above or on
# an include circle. The rooms.* tests show it catches each forbidden include.
#
# The rooms of the core reach each other's services through the interfaces in foundation/interfaces
# (foundation), which the processor room implements and builds.
#
# JUCE is compiled once, into a library of its own (tarvex_juce) that every room but the toolkit
# links; nothing links back up, so the targets form no cycle and each library is named once on a
# link line.

# tarvex_compile_like_shared_code(<target>): position-independent, hidden symbols and the shared
# code's link-time optimisation, as the shared code that the format wrappers load as a module.
function(tarvex_compile_like_shared_code target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(TARVEX_LTO)
        target_compile_options(${target} PRIVATE -flto)
    endif()
endfunction()

# --- JUCE -----------------------------------------------------------------------------------------
# JUCE's modules, compiled once (cmake/TarvexJuceLibrary.cmake), with the plug-in's own definitions
# (JucePlugin_Name, JucePlugin_VersionString, ... as juce_add_plugin set them on the shared code) and
# the shared code's flags and include folders (the VST interfaces among them, as juce_add_plugin
# gives them), without handing on the VST2 interface, which only JUCE's VST2 wrapper includes.
get_target_property(tarvex_plugin_definitions Tarvex COMPILE_DEFINITIONS)

tarvex_add_juce_library(tarvex_juce MODULES ${TARVEX_JUCE_MODULES} juce_vst2_sdk
    DEFINITIONS ${tarvex_plugin_definitions}
    UNSHARED_INCLUDES ${PROJECT_SOURCE_DIR}/plugin/vst2)
tarvex_compile_like_shared_code(tarvex_juce)

# tarvex_batch_by_folder(<target> <sources>...): the sources compile in batches of up to eight, one
# translation unit each, and a batch holds sources of one folder only. Nearly all of a room
# source's compile time goes into reading JUCE's headers, which a batch reads once. Within a
# folder, a source that relies on a batch-mate's include instead of its own can only reach what
# its folder may include anyway, so no include between a room's ordered folders is hidden from the
# checks that read them (tools/rooms/check-include-rooms.py, tests/rooms/GuiFolderOrder.cmake).
# The sources of a batch see each other's file-local helpers, so those need names of their own.
function(tarvex_batch_by_folder target)
    foreach(source IN LISTS ARGN)
        get_filename_component(folder ${source} DIRECTORY)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        math(EXPR batch "${count_${key}} / 8")
        math(EXPR count_${key} "${count_${key}} + 1")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A class that holds a member of a file-local type is no longer in its batch's main file, which
    # GCC's warning about such members takes for a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# tarvex_add_room(<target> [BATCHED | BATCHED_BY_FOLDER] [STANDS_ON <target>...]): the room of the
# calling CMakeLists.txt (its folder, with the folders below it) as a static library of its .cpp
# files that links the rooms it stands on. BATCHED compiles its sources in batches of eight, one
# translation unit each; a batch's sources all belong to the room, so one that relies on a
# batch-mate's include reaches nothing its room may not include. BATCHED_BY_FOLDER is for a room
# whose folders are ordered among themselves (tarvex_batch_by_folder). -DTARVEX_UNITY_BUILD=OFF
# compiles one source at a time.
function(tarvex_add_room target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BATCHED;BATCHED_BY_FOLDER" "" "STANDS_ON")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(FATAL_ERROR "The room ${target} has no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()

    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC tarvex_juce ${arg_STANDS_ON})
    add_dependencies(${target} tarvex_room_check)
    tarvex_compile_like_shared_code(${target})
    if(arg_BATCHED AND TARVEX_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # A class that holds a member of a file-local type is no longer in its batch's main file,
        # which GCC's warning about such members takes for a header.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    elseif(arg_BATCHED_BY_FOLDER AND TARVEX_UNITY_BUILD)
        tarvex_batch_by_folder(${target} ${sources})
    endif()
endfunction()

# The include order, checked before any room compiles: every include of every room's sources is
# read by tools/rooms/check-include-rooms.py, which fails the build on an include of a room above or
# an include circle (see the rooms.* tests). It runs again whenever a room's source changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE tarvex_room_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/toolkit/*.h ${PROJECT_SOURCE_DIR}/toolkit/*.cpp
    ${PROJECT_SOURCE_DIR}/constants/*.h ${PROJECT_SOURCE_DIR}/constants/*.cpp
    ${PROJECT_SOURCE_DIR}/theme/*.h ${PROJECT_SOURCE_DIR}/theme/*.cpp
    ${PROJECT_SOURCE_DIR}/dsp/*.h ${PROJECT_SOURCE_DIR}/dsp/*.cpp
    ${PROJECT_SOURCE_DIR}/foundation/*.h ${PROJECT_SOURCE_DIR}/foundation/*.cpp
    ${PROJECT_SOURCE_DIR}/parameters/*.h ${PROJECT_SOURCE_DIR}/parameters/*.cpp
    ${PROJECT_SOURCE_DIR}/notices/*.h ${PROJECT_SOURCE_DIR}/notices/*.cpp
    ${PROJECT_SOURCE_DIR}/graph/*.h ${PROJECT_SOURCE_DIR}/graph/*.cpp
    ${PROJECT_SOURCE_DIR}/network/*.h ${PROJECT_SOURCE_DIR}/network/*.cpp
    ${PROJECT_SOURCE_DIR}/processor/*.h ${PROJECT_SOURCE_DIR}/processor/*.cpp
    ${PROJECT_SOURCE_DIR}/gui/*.h ${PROJECT_SOURCE_DIR}/gui/*.cpp
    ${PROJECT_SOURCE_DIR}/product/*.h ${PROJECT_SOURCE_DIR}/product/*.cpp
    ${PROJECT_SOURCE_DIR}/plugin/*.h ${PROJECT_SOURCE_DIR}/plugin/*.cpp
)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tarvex_room_check.stamp
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/rooms/check-include-rooms.py --quiet ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/tarvex_room_check.stamp
    DEPENDS ${tarvex_room_sources} ${PROJECT_SOURCE_DIR}/tools/rooms/check-include-rooms.py
            ${PROJECT_SOURCE_DIR}/toolkit/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/constants/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/theme/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/dsp/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/foundation/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/parameters/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/notices/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/graph/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/network/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/processor/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/gui/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/product/CMakeLists.txt
            ${PROJECT_SOURCE_DIR}/plugin/CMakeLists.txt
    COMMENT "Checking the includes between the rooms"
    VERBATIM)
add_custom_target(tarvex_room_check DEPENDS ${CMAKE_BINARY_DIR}/tarvex_room_check.stamp)


# --- the rooms, bottom to top (the toolkit is added by the top CMakeLists.txt, the plug-in's
# shared code by plugin/CMakeLists.txt) ---------------------------------------------------------
add_subdirectory(constants)
add_subdirectory(theme)
add_subdirectory(dsp)
add_subdirectory(foundation)
add_subdirectory(parameters)
add_subdirectory(notices)
add_subdirectory(graph)
add_subdirectory(network)
add_subdirectory(processor)
add_subdirectory(gui)
add_subdirectory(product)

# Tests, benchmarks and tools reach their own shared code as "tests/..." and "bench/...".
set(TARVEX_ROOT_tests ${PROJECT_SOURCE_DIR})
