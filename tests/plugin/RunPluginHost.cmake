# Runs plugin-host once and checks its verdict: ctest alone would either look at the exit status or
# at the output, and a host that prints the right line but then crashes must still fail.
#   cmake -DHOST=<plugin-host> -DEXPECT_EXIT=0|nonzero -DEXPECT_OUTPUT=<regex@@regex...>
#         -DARGS=<argument@@argument...> [-DFRESH_HOME=<folder>]
#         [-DEXPECT_LOG=<regex@@regex...>] [-DREJECT_LOG=<regex@@regex...>] -P RunPluginHost.cmake
# ("@@" separates list items, so that they pass through add_test unsplit.)
# FRESH_HOME is emptied first, so that a run never sees the settings an earlier run stored there.
# EXPECT_LOG and REJECT_LOG: the plug-in's log files below FRESH_HOME must, and must not, hold a
# line matching each.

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

if(EXPECT_LOG OR REJECT_LOG)
    file(GLOB_RECURSE logs "${FRESH_HOME}/*.log")
    set(log "")
    foreach(file IN LISTS logs)
        file(READ "${file}" text)
        string(APPEND log "${text}")
    endforeach()

    string(REPLACE "@@" ";" EXPECT_LOG "${EXPECT_LOG}")
    string(REPLACE "@@" ";" REJECT_LOG "${REJECT_LOG}")

    foreach(pattern IN LISTS EXPECT_LOG)
        if(NOT log MATCHES "${pattern}")
            message(FATAL_ERROR "the plug-in's log (${logs}) lacks: ${pattern}")
        endif()
    endforeach()
    foreach(pattern IN LISTS REJECT_LOG)
        if(log MATCHES "${pattern}")
            message(FATAL_ERROR "the plug-in's log (${logs}) holds: ${pattern}")
        endif()
    endforeach()
endif()
