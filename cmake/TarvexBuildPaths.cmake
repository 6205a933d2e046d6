# tarvex_build_paths(<target> <function> <path> [<function> <path>...]):
# gives the target's sources each path (a file this build makes, or one kept beside the sources,
# generator expressions allowed) as a function of tests/support/BuildPaths.h that returns it.
#
# The paths are absolute and differ from one clone to another, so they are kept off the compiler's
# command line: a define there would be part of every source's command, and ccache, which finds a
# source's object in another clone once the clone's top is its base folder, would compile all of
# them again in each clone. Instead a small source that CMake writes into the build folder defines
# the functions; only that one is compiled anew in another clone. It stays out of the target's
# batches of sources, whose objects are then those of any other clone.
function(tarvex_build_paths target)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "tarvex_build_paths(${target} ...) needs pairs of a function and a path")
    endif()
    list(GET pairs 0 first)
    set(body "")
    while(pairs)
        list(POP_FRONT pairs function path)
        string(APPEND body "    const char* ${function}() { return \"${path}\"; }\n")
    endwhile()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${first}.cpp)
    file(GENERATE OUTPUT ${source} CONTENT
"// Written by CMake (cmake/TarvexBuildPaths.cmake) for ${target}: do not edit.
#include \"tests/support/BuildPaths.h\"

namespace BuildPaths
{
${body}}
")
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
