# Link-time optimisation of the deliverables (TARVEX_LTO), bounded as the build is.
#
# A build run with make -jN starts at most N jobs, but a link-time optimised link is one job that
# runs compilers of its own: GCC's lto1, once for the whole-program analysis and then once per
# partition, as many at once as -flto=<n> allows (with -flto=auto, one per core). GNU make would
# share its job slots with them only through its jobserver, which it hands to a recipe that it
# knows to run make ("+"), and the Makefile generator of this CMake (3.25) runs every link through
# a link script that make cannot mark so. Three deliverables linking at once beside N - 1 compiles
# would start N - 1 + 3 * <n> compilers.
#
# So the links take turns with the compilers instead: every compile of the build folder holds a
# shared lock on one file (its compiler launcher is flock --shared), and a link-time optimised link
# holds that lock alone (flock --exclusive) with -flto=TARVEX_LTO_JOBS, the number of jobs that
# ./build.sh hands on from --jobs. While such a link runs, no compile does and no other such link;
# while compiles run, at most N of them, no such link does. The bound of the whole build is then N,
# links included, so long as TARVEX_LTO_JOBS is make's N: a build folder configured by hand links
# with as many as the machine has cores, whatever -j its build is given, unless
# -DTARVEX_LTO_JOBS=<n> says otherwise.
if(NOT TARVEX_LTO)
    return()
endif()

cmake_host_system_information(RESULT tarvex_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(TARVEX_LTO_JOBS ${tarvex_cores} CACHE STRING
    "How many compilers a link-time optimised link runs at once (./build.sh gives it its --jobs)")
if(NOT TARVEX_LTO_JOBS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "TARVEX_LTO_JOBS must be a whole number of 1 or more, not '${TARVEX_LTO_JOBS}'")
endif()

# flock is util-linux's, which every Debian system has (it is essential). It closes the lock's file
# descriptor before it starts the command (--close): make hands its jobserver's descriptors to no
# link, but names them in MAKEFLAGS all the same, and GCC's lto-wrapper takes whatever is open under
# those numbers for the jobserver, ignoring -flto=<n>; the lock's descriptor was such a one.
find_program(TARVEX_FLOCK flock REQUIRED)
set(TARVEX_LTO_LOCK ${CMAKE_BINARY_DIR}/CMakeFiles/tarvex-lto-turns.lock)
list(PREPEND tarvex_compiler_launcher ${TARVEX_FLOCK} --close --shared ${TARVEX_LTO_LOCK})

# tarvex_lto_link(<target>): the target's sources are compiled for link-time optimisation, and its
# link, alone, runs TARVEX_LTO_JOBS compilers at once. The sources say only -flto, with no number:
# GCC 12 prefers an object's -flto=auto to the number the link gives. With one job the whole
# program is one partition, as GCC would otherwise warn that it compiles its partitions one after
# another.
function(tarvex_lto_link target)
    target_compile_options(${target} PRIVATE -flto)
    if(TARVEX_LTO_JOBS EQUAL 1)
        target_link_options(${target} PRIVATE -flto=1 -flto-partition=one)
    else()
        target_link_options(${target} PRIVATE -flto=${TARVEX_LTO_JOBS})
    endif()
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK "\"${TARVEX_FLOCK}\" --close --exclusive \"${TARVEX_LTO_LOCK}\"")
endfunction()
