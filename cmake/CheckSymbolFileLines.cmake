# Checks that a deliverable's symbol file turns a crash address into a file and line: it takes the
# address of one of our functions from the symbol file's symbol table and asks addr2line for it.
#   cmake -DNM=<nm> -DADDR2LINE=<addr2line> -DSYMBOLS=<symbol file> -P CheckSymbolFileLines.cmake
# (the binutils of the deliverable's platform: x86_64-w64-mingw32-nm and -addr2line for Windows)

set(function "QRVProcessorBase::processBlock(")
set(function_pattern "QRVProcessorBase::processBlock\\(")
set(source "QRVProcessorBase.cpp")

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
    message(FATAL_ERROR "${SYMBOLS} has no symbol for ${function}...)")
endif()
set(address "0x${CMAKE_MATCH_2}")

execute_process(COMMAND ${ADDR2LINE} -e "${SYMBOLS}" ${address}
                OUTPUT_VARIABLE line OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT line MATCHES "${source}:[0-9]+")
    message(FATAL_ERROR "${SYMBOLS}: ${function}...) at ${address} resolves to '${line}', not to a line of ${source}")
endif()

message("${SYMBOLS}: ${function}...) at ${address} is ${line}")
