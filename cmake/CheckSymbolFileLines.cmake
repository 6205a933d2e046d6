# Checks that a deliverable's symbol file turns a crash address into a file and line: it takes the
# address of one of our functions from the symbol file's symbol table and asks addr2line for the
# calls that stand at it, inlined ones included.
#   cmake -DNM=<nm> -DADDR2LINE=<addr2line> -DSYMBOLS=<symbol file> -P CheckSymbolFileLines.cmake
# (the binutils of the deliverable's platform: x86_64-w64-mingw32-nm and -addr2line for Windows)
# FUNCTION and SOURCE name another function and its source file (the check's own test does).
#
# With link-time optimisation the first instruction of a function is often code inlined into it
# from a header (an atomic load, say), and addr2line without -i names only that innermost frame.
# A crash report reads every frame of an address, so the check does too: the address must resolve
# to a line of the function's source among them. A symbol file without line tables gives none.

if(NOT DEFINED FUNCTION)
    set(FUNCTION "QRVProcessorBase::processBlock")
endif()
if(NOT DEFINED SOURCE)
    set(SOURCE "QRVProcessorBase.cpp")
endif()
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" function_pattern "${FUNCTION}(")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_pattern "${SOURCE}")

if(NOT EXISTS "${SYMBOLS}")
    message(FATAL_ERROR "no symbol file at ${SYMBOLS}")
endif()

execute_process(COMMAND ${NM} -C --defined-only "${SYMBOLS}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read ${SYMBOLS}")
endif()

string(REGEX MATCH "(^|\n)([0-9a-fA-F]+) [Tt] ${function_pattern}" found "${symbols}")
if(NOT found)
    message(FATAL_ERROR "${SYMBOLS} has no symbol for ${FUNCTION}(...)")
endif()
set(address "0x${CMAKE_MATCH_2}")

execute_process(COMMAND ${ADDR2LINE} -i -e "${SYMBOLS}" ${address}
                OUTPUT_VARIABLE frames OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
string(REPLACE "\n" "; " frame_list "${frames}")

# Line 0 is what a line table gives for code it cannot place: no line a report can use.
if(NOT result EQUAL 0 OR NOT frames MATCHES "(^|[/\\\\\n])${source_pattern}:([1-9][0-9]*)")
    message(FATAL_ERROR "${SYMBOLS}: ${FUNCTION}(...) at ${address} resolves to '${frame_list}', "
                        "with no line of ${SOURCE} among its frames")
endif()

message("${SYMBOLS}: ${FUNCTION}(...) at ${address} is ${SOURCE}:${CMAKE_MATCH_2} (frames: ${frame_list})")
