cmake_minimum_required(VERSION 3.22)

# Checks what loading a deliverable loads with it: the libraries its dynamic section names as needed
# must all be in ALLOWED. OpenGL, FreeType, FLAC, Ogg Vorbis and libjpeg are opened on first use
# instead, so a call to one of their functions that has no stub brings its library back here.
#   cmake -DREADELF=<readelf> -DMODULE=<shared library> "-DALLOWED=<soname>@@<soname>..."
#         -P LoadsOnlyBaseLibraries.cmake

execute_process(COMMAND ${READELF} --dynamic ${MODULE}
                RESULT_VARIABLE exit_status
                OUTPUT_VARIABLE dynamic
                ERROR_VARIABLE err)

if(NOT exit_status STREQUAL "0")
    message(FATAL_ERROR "readelf could not read ${MODULE}: ${err}")
endif()

string(REPLACE "@@" ";" allowed "${ALLOWED}")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")

if(NOT entries)
    message(FATAL_ERROR "${MODULE} names no needed library at all: not a dynamically linked module?")
endif()

set(unexpected "")

foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" soname "${entry}")
    message("needs ${soname}")

    if(NOT soname IN_LIST allowed)
        list(APPEND unexpected ${soname})
    endif()
endforeach()

if(unexpected)
    message(FATAL_ERROR "${MODULE} loads ${unexpected} with it")
endif()
