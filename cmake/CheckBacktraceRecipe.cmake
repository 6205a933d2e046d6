cmake_minimum_required(VERSION 3.22)

# Runs the README's recipe for a backtrace line of the log, "Tarvex.so(+0x...)", on a built
# deliverable: the tool gets a copy of the stripped deliverable in a folder of its own, as a host
# loads it from ~/.vst3/ or ~/.vst/, and the Symbols folder, and must name the function and its
# source file and line. The offset is that of a function we know, read from the deliverable's
# symbol file; for a library loaded whole, an offset in the log is an address in the file.
#   cmake -DTOOL=<eu-addr2line|gdb> -DPROGRAM=<its path> -DNM=<nm> -DMODULE=<stripped deliverable>
#         -DSYMBOL_FILE=<its symbol file> -DSYMBOLS_DIR=<the Symbols folder> -DWORK_DIR=<scratch folder>
#         -P CheckBacktraceRecipe.cmake

set(function_pattern "QRVProcessorBase::processBlock\\(")
set(source_pattern "QRVProcessorBase\\.cpp")

if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "no ${TOOL} found (eu-addr2line comes with elfutils, which tools/setup-debian.sh installs)")
endif()
if(NOT EXISTS "${MODULE}" OR NOT EXISTS "${SYMBOL_FILE}")
    message(FATAL_ERROR "no deliverable at ${MODULE} or no symbol file at ${SYMBOL_FILE}")
endif()

# Without the symbol folder nothing may name the function: the deliverable must be stripped.
execute_process(COMMAND ${NM} -C "${MODULE}" OUTPUT_VARIABLE own_symbols ERROR_QUIET)
if(own_symbols MATCHES "${function_pattern}")
    message(FATAL_ERROR "${MODULE} is not stripped: it names ${function_pattern} itself")
endif()

execute_process(COMMAND ${NM} -C --defined-only "${SYMBOL_FILE}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
string(REGEX MATCH "(^|\n)0*([0-9a-fA-F]+) [Tt] ${function_pattern}" found "${symbols}")
if(NOT result EQUAL 0 OR NOT found)
    message(FATAL_ERROR "${SYMBOL_FILE} has no symbol matching ${function_pattern}")
endif()
set(offset "0x${CMAKE_MATCH_2}")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${MODULE}" DESTINATION "${WORK_DIR}")
get_filename_component(module_name "${MODULE}" NAME)
set(installed "${WORK_DIR}/${module_name}")

# Nothing is asked of a debug info server: the Symbols folder alone must do.
set(ENV{DEBUGINFOD_URLS} "")

if(TOOL STREQUAL "eu-addr2line")
    set(recipe ${PROGRAM} -f -C "--debuginfo-path=${SYMBOLS_DIR}" -e "${installed}" ${offset})
    set(expected "${function_pattern}.*\n.*${source_pattern}:[0-9]+")
elseif(TOOL STREQUAL "gdb")
    set(recipe ${PROGRAM} -batch -iex "set debug-file-directory ${SYMBOLS_DIR}" -ex "list *${offset}" "${installed}")
    set(expected "${offset} is in ${function_pattern}.*${source_pattern}:[0-9]+\\)")
else()
    message(FATAL_ERROR "unknown TOOL ${TOOL}")
endif()

execute_process(COMMAND ${recipe} WORKING_DIRECTORY "${WORK_DIR}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
string(REPLACE ";" " " command "${recipe}")
if(NOT result EQUAL 0 OR NOT output MATCHES "${expected}")
    message(FATAL_ERROR "${command}\ngave (exit ${result}):\n${output}${errors}\nnot the function and a line of ${source_pattern}")
endif()
message("${command}\n${output}")
