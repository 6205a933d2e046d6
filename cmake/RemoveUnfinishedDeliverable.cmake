# Removes a deliverable whose link or strip did not finish, so that the build links it again.
#   cmake -DOBJDUMP=<objdump> -DPATH_FILE=<file that holds the deliverable's path>
#         -P RemoveUnfinishedDeliverable.cmake
#
# A deliverable is finished once its strip has named its symbol file in a .gnu_debuglink section.
# A link or strip that was killed (an out-of-memory kill, a closed terminal, a power cut) leaves
# the file empty, cut short or unstripped, yet newer than everything it is made of, so the build
# would take it as done and ship it. Such a file is removed before the build looks at it.
#
# The path comes in a file written when the build is generated: a target's file named on this
# command line would make this step depend on the target, which itself waits for this step.

file(STRINGS "${PATH_FILE}" deliverable LIMIT_COUNT 1)
if(NOT IS_ABSOLUTE "${deliverable}")
    message(FATAL_ERROR "${PATH_FILE} names no deliverable: '${deliverable}'")
endif()

# A strip killed as it wrote leaves its work file, st and six letters or digits, beside the
# deliverable, in the folder (or bundle) that ships; objcopy never reuses it.
get_filename_component(folder "${deliverable}" DIRECTORY)
file(GLOB leftovers LIST_DIRECTORIES false "${folder}/st??????")
foreach(leftover IN LISTS leftovers)
    get_filename_component(name "${leftover}" NAME)
    if(name MATCHES "^st[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]$")
        file(REMOVE "${leftover}")
        message(STATUS "Removed ${leftover}: a strip killed as it wrote left it there")
    endif()
endforeach()

if(NOT EXISTS "${deliverable}" OR IS_DIRECTORY "${deliverable}")
    return()
endif()

execute_process(COMMAND ${OBJDUMP} -h "${deliverable}"
                OUTPUT_VARIABLE sections ERROR_VARIABLE errors RESULT_VARIABLE result)
if(result EQUAL 0 AND sections MATCHES "[ \t]\\.gnu_debuglink[ \t]")
    return()
endif()

file(REMOVE "${deliverable}")
message(STATUS "Removed ${deliverable}: its last link or strip did not finish, so it is linked again")
