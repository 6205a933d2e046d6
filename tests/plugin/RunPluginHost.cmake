# Runs plugin-host once and checks its verdict: ctest alone would either look at the exit status or
# at the output, and a host that prints the right line but then crashes must still fail.
#   cmake -DHOST=<plugin-host> -DEXPECT_EXIT=0|nonzero -DEXPECT_OUTPUT=<regex@@regex...>
#         -DARGS=<argument@@argument...> [-DFRESH_HOME=<folder>] -P RunPluginHost.cmake
# ("@@" separates list items, so that they pass through add_test unsplit.)
# FRESH_HOME is emptied first, so that a run never sees the settings an earlier run stored there.

if(FRESH_HOME)
    file(REMOVE_RECURSE "${FRESH_HOME}")
    file(MAKE_DIRECTORY "${FRESH_HOME}/.config")
endif()

string(REPLACE "@@" ";" ARGS "${ARGS}")
string(REPLACE "@@" ";" EXPECT_OUTPUT "${EXPECT_OUTPUT}")

execute_process(COMMAND ${HOST} ${ARGS}
                RESULT_VARIABLE exit_status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)

message("${out}${err}")
string(REPLACE "\r" "" output "${out}${err}")

if(EXPECT_EXIT STREQUAL "0" AND NOT exit_status STREQUAL "0")
    message(FATAL_ERROR "plugin-host exited with ${exit_status}, expected success")
elseif(EXPECT_EXIT STREQUAL "nonzero" AND (exit_status STREQUAL "0" OR NOT exit_status MATCHES "^[0-9]+$"))
    message(FATAL_ERROR "plugin-host exited with '${exit_status}', expected a failure status")
endif()

foreach(pattern IN LISTS EXPECT_OUTPUT)
    if(NOT output MATCHES "${pattern}")
        message(FATAL_ERROR "plugin-host output lacks: ${pattern}")
    endif()
endforeach()
