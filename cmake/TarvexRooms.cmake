# The framework's layers, one static library each, linked in layer order:
#
#   tarvex_constants   constants/                 sees nothing of ours
#   tarvex_theme       theme/                     sees constants
#   tarvex_dsp         graph/dsp/                 sees nothing of ours (DSP blocks on JUCE alone)
#   tarvex_foundation  processor/ interfaces, platform, state, logging, settings, services,
#                      session, formats           sees constants
#   tarvex_parameters  processor/parameters/      sees foundation, DSP blocks, constants
#   tarvex_notices     notices/                   sees foundation, theme, constants
#   tarvex_graph       graph/                     sees parameters and everything below them
#   tarvex_network     network/                   sees notices, foundation, constants
#   tarvex_processor   processor/ processing, presets, modulation
#                                                 sees graph, network and everything below them
#   tarvex_gui         gui/                       sees the processor and everything below it
#   tarvex_product     product/                   sees gui and everything below it
#   Tarvex             plugin/ (the shared code)  sees everything
#
# The order is enforced by what each target can find: a layer compiles against an include root of
# its own (a folder of links under the build tree) that holds only its own folders, and it reaches
# lower layers through their roots, which it gets by linking them. Including a higher layer, or a
# folder a layer does not list, fails with "No such file or directory".
#
# The rooms of the core reach each other's services through the interfaces in processor/interfaces
# (foundation), which the processor room implements and builds.
#
# JUCE is compiled once, into a library of its own (tarvex_juce) that every layer links; nothing
# links back up, so the targets form no cycle and each library is named once on a link line.

set(TARVEX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# tarvex_make_include_root(<name> <folder>...): a root holding a link to each source folder
# (a path such as graph/dsp makes graph/ a real folder holding only the dsp link).
function(tarvex_make_include_root name)
    set(root ${TARVEX_INCLUDE_ROOTS}/${name})
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    set(TARVEX_ROOT_${name} ${root} PARENT_SCOPE)
endfunction()

# tarvex_compile_like_shared_code(<target>): position-independent, hidden symbols and the shared
# code's link-time optimisation, as the shared code that the format wrappers load as a module.
function(tarvex_compile_like_shared_code target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(TARVEX_LTO)
        target_compile_options(${target} PRIVATE -flto=auto)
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

# tarvex_add_layer(<target> FOLDERS <folder>... [EXCLUDE <folder>...] [LINKS <target>...] [BATCHED]):
# a static library of the .cpp files below the folders (without those below EXCLUDE), which compiles
# against an include root of its own holding only those folders (named after the target, less
# "tarvex_"). BATCHED compiles its sources in batches of eight in a unity build.
function(tarvex_add_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BATCHED" "" "FOLDERS;EXCLUDE;LINKS")
    string(REGEX REPLACE "^tarvex_" "" name ${target})
    tarvex_make_include_root(${name} ${arg_FOLDERS})
    tarvex_layer_sources(sources ${arg_FOLDERS})
    foreach(folder IN LISTS arg_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/")
    endforeach()

    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${TARVEX_ROOT_${name}})
    target_link_libraries(${target} PUBLIC tarvex_juce ${arg_LINKS})
    tarvex_compile_like_shared_code(${target})
    if(arg_BATCHED AND TARVEX_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# tarvex_layer_sources(<var> <folder>...): the .cpp files below the folders.
function(tarvex_layer_sources var)
    set(globs)
    foreach(folder IN LISTS ARGN)
        list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
    set(${var} ${sources} PARENT_SCOPE)
endfunction()

# --- constants, theme, DSP blocks ------------------------------------------------------------------
tarvex_add_layer(tarvex_constants FOLDERS constants)

tarvex_add_layer(tarvex_theme FOLDERS theme LINKS tarvex_constants)
# The fonts, icons and images under theme/resources/, compiled into the theme.
tarvex_embed_resources(tarvex_theme)

# In batches of eight, as the core's graph/ and network/ and the GUI layer below.
tarvex_add_layer(tarvex_dsp FOLDERS graph/dsp BATCHED)
# A class of a source that holds a member of a file-local type is no longer in its batch's main
# file, which GCC's warning about such members takes for a header: it is off, as in the test
# executables.
if(TARVEX_UNITY_BUILD)
    target_compile_options(tarvex_dsp PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# --- core: the framework's rooms below the GUI ------------------------------------------------------
# Bottom to top, each a layer of its own (tools/layers/check-include-rooms.py holds the same map and
# checks that no include runs in a circle between them):
#   tarvex_foundation  processor/interfaces (the processor's and the managers' interfaces, the access
#                      mix-in and the plain types they hand out), platform, state, logging, settings,
#                      services, session, formats
#   tarvex_parameters  processor/parameters: the parameters, their definitions, mappings, value texts
#   tarvex_notices     notices/: the notices, their queue, the version bookkeeping
#   tarvex_graph       graph/ (without its DSP blocks): the engine and the nodes
#   tarvex_network     network/: the requests and the update road
#   tarvex_processor   processor/processing, presets, modulation: the processor that builds every
#                      manager, and the managers that need the graph
# The notices, graph/ and network/ compile in batches of eight (as the GUI layer below); the rooms
# that come from processor/ keep one unit per source, as they always compiled.
tarvex_add_layer(tarvex_foundation
    FOLDERS processor/interfaces processor/platform processor/state processor/logging
            processor/settings processor/services processor/session processor/formats
    LINKS tarvex_constants)

tarvex_add_layer(tarvex_parameters FOLDERS processor/parameters
    LINKS tarvex_foundation tarvex_dsp tarvex_constants)

tarvex_add_layer(tarvex_notices FOLDERS notices BATCHED
    LINKS tarvex_foundation tarvex_theme tarvex_constants)

tarvex_add_layer(tarvex_graph FOLDERS graph EXCLUDE graph/dsp BATCHED
    LINKS tarvex_parameters tarvex_foundation tarvex_dsp tarvex_constants)

tarvex_add_layer(tarvex_network FOLDERS network BATCHED
    LINKS tarvex_notices tarvex_foundation tarvex_constants)
# The update check reads its JSON with nlohmann/json (header only, the requests' own business).
target_link_libraries(tarvex_network PRIVATE tarvex_json)

tarvex_add_layer(tarvex_processor FOLDERS processor/processing processor/presets processor/modulation
    LINKS tarvex_graph tarvex_network tarvex_notices tarvex_parameters tarvex_foundation
          tarvex_theme tarvex_dsp tarvex_constants tarvex_dsp_toolkit)

# --- gui --------------------------------------------------------------------------------------------
# Its sources compile in batches of eight, as the test executables do (tests/CMakeLists.txt); file-local
# helpers therefore need names of their own within the layer.
tarvex_add_layer(tarvex_gui FOLDERS gui LINKS tarvex_processor BATCHED)
if(TARVEX_UNITY_BUILD)
    # The sanitized tests compile the control bases into their executable instrumented and take
    # the rest from this library, so these two stay objects of their own.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/gui/controls/QRVParameterControlBase.cpp
                                ${PROJECT_SOURCE_DIR}/gui/controls/QRVValueTreeControlBase.cpp
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()

# --- product: Tarvex's processor, compressor node, DSP and editor -----------------------------------
# In batches of eight, as the GUI layer.
tarvex_add_layer(tarvex_product FOLDERS product LINKS tarvex_gui tarvex_processor BATCHED)

# --- the plug-in: the shared code's own sources (the entry point) -----------------------------------
tarvex_make_include_root(plugin plugin)
target_include_directories(Tarvex PUBLIC ${TARVEX_ROOT_plugin})
target_link_libraries(Tarvex PUBLIC tarvex_product)

# Tests, benchmarks and tools reach their own shared code as "tests/..." and "bench/...".
tarvex_make_include_root(tests tests bench)
