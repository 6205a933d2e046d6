# Renders the host's test signal through a deliverable twice, with one parameter at 0 and then at 1,
# and checks that the two outputs differ: the parameter changes the sound. Each render also checks
# the state round trip with that value.
#   cmake -DHOST=<plugin-host> -DPLUGIN=<deliverable> -DPARAMETER=<index> -DOUT=<file prefix>
#         -P RendersDiffer.cmake

foreach(value IN ITEMS 0 1)
    execute_process(COMMAND ${HOST} ${PLUGIN} --seconds 0.25 --set ${PARAMETER}=${value} --out ${OUT}-${value}.wav
                    RESULT_VARIABLE exit_status
                    OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    message("${out}${err}")

    if(NOT exit_status STREQUAL "0")
        message(FATAL_ERROR "plugin-host exited with '${exit_status}' for parameter ${PARAMETER} = ${value}")
    endif()
endforeach()

file(SHA256 ${OUT}-0.wav low)
file(SHA256 ${OUT}-1.wav high)

if(low STREQUAL high)
    message(FATAL_ERROR "parameter ${PARAMETER} at 0 and at 1 render the same output")
endif()
