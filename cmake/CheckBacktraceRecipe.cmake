cmake_minimum_required(VERSION 3.22)

# Runs the recipe for the backtrace lines of the log (docs/debugging.md) on backtraces that a built deliverable
# wrote itself, and checks the file and line it gives for each frame against the calls the sources
# make there.
#
# The deliverable is copied into a home of its own, as a user installs it (a bundle into ~/.vst3, a
# VST2 library into ~/.vst), and the test host loads it from there with CRASH_LOG on and the web
# service at a closed port on this machine: every request fails at once and is logged with a
# backtrace, and once the log holds such a record the host calls std::terminate() with the instance
# open, so the crash hook writes its record too. The note's fenced block that runs addr2line is
# then run as it stands, with only its symbols=, library= and offsets= lines set to this
# deliverable's, once for each record's frames in the copy.
#
# Every frame the log gives is a return address, the first one too (glibc's backtrace() leaves
# itself out; the first frame is the return into JUCE's getStackBacktrace after its call of
# backtrace), and a link-time-optimised deliverable inlines heavily. So the recipe must give, in the
# order of the frames and with each frame's inlined calls innermost first:
#   - first, JUCE's getStackBacktrace at its call of backtrace;
#   - next, the line of our source that calls getStackBacktrace for that record;
#   - later on, the line that calls the function writing the record: a call of _logRequestFailure in
#     network/QRVRequestBase.cpp, or the crash hook's call of its write() in
#     foundation/platform/QRVPlatformCrashHook.cpp;
#   - for every frame a function and a file and line, never "??", and as its outermost function the
#     one whose code holds the address in the symbol file's own table (nm), not one inlined into it.
# A recipe that takes the return addresses as they are gives other lines for the first two calls of
# a record; one that shows only the innermost inlined call gives an inlined function as the
# outermost one of std::thread's frame in the request failure.
#
#   cmake -DHOST=<plugin-host> -DDELIVERABLE=<VST3 bundle, VST2 library or AAX stand-in>
#         -DLIBRARY=<the library in it: Contents/x86_64-linux/Tarvex.so in a bundle, else empty>
#         -DSYMBOLS_DIR=<the Symbols folder> -DSYMBOL_FILE=<the library's symbol file in it>
#         -DSOURCE_DIR=<the repository's top, with docs/debugging.md> -DNM=<nm> -DWORK_DIR=<scratch folder>
#         -P CheckBacktraceRecipe.cmake

# Nothing is asked of a debug info server: the Symbols folder alone must do.
set(ENV{DEBUGINFOD_URLS} "")

foreach(input IN ITEMS HOST DELIVERABLE SYMBOLS_DIR SYMBOL_FILE SOURCE_DIR)
    if(NOT EXISTS "${${input}}")
        message(FATAL_ERROR "CheckBacktraceRecipe: no ${input} at '${${input}}'")
    endif()
endforeach()

# --- the recipe: the fenced block of docs/debugging.md that runs addr2line ------------------------
# (The note's shell blocks hold no backquote, so a block is what lies between its fences.)
file(READ "${SOURCE_DIR}/docs/debugging.md" note)
string(REGEX MATCH "\n```sh\n([^`]*addr2line[^`]*)```" recipe "${note}")
set(recipe "${CMAKE_MATCH_1}")
foreach(assignment IN ITEMS symbols library offsets)
    if(NOT recipe MATCHES "(^|\n)${assignment}=")
        message(FATAL_ERROR "CheckBacktraceRecipe: the addr2line block of docs/debugging.md (${recipe}) sets no ${assignment}=")
    endif()
endforeach()

# --- the deliverable, installed into a home of its own ----------------------------------------------
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/home")
get_filename_component(deliverable_name "${DELIVERABLE}" NAME)
if(deliverable_name MATCHES "\\.vst3$")
    set(plugins "${home}/.vst3")
elseif(deliverable_name MATCHES "\\.so$")
    set(plugins "${home}/.vst")
else()
    set(plugins "${home}/plugins")
endif()
if(LIBRARY)
    set(library "${plugins}/${deliverable_name}/${LIBRARY}")
else()
    set(library "${plugins}/${deliverable_name}")
endif()
file(MAKE_DIRECTORY "${plugins}")
file(COPY "${DELIVERABLE}" DESTINATION "${plugins}")

# Without the Symbols folder nothing may name a function of ours: the deliverable must be stripped.
execute_process(COMMAND ${NM} -C "${library}" OUTPUT_VARIABLE own_symbols ERROR_QUIET)
if(own_symbols MATCHES "QRVRequestBase::")
    message(FATAL_ERROR "CheckBacktraceRecipe: ${library} is not stripped: it names QRVRequestBase's functions itself")
endif()

set(product_folder "${home}/.config/Corvane/Tarvex")
set(log "${product_folder}/Logs/Tarvex.log")
file(WRITE "${product_folder}/global.settings" "<GLOBAL_INFO CRASH_LOG=\"1\"/>\n")

# --- the records: a request failure, then the crash --------------------------------------------------
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config"
                        TARVEX_SERVICE_BASE_URL=http://127.0.0.1:9 no_proxy=* NO_PROXY=*
                        "${HOST}" "${plugins}/${deliverable_name}" --seconds 0.1
                        --terminate-when-logged "${log}" "END ERROR LOG"
                WORKING_DIRECTORY "${WORK_DIR}"   # where a core file of the abort would go
                OUTPUT_VARIABLE host_output ERROR_VARIABLE host_errors RESULT_VARIABLE host_result)
if(host_result EQUAL 0 OR NOT host_output MATCHES "terminate: ")
    message(FATAL_ERROR "CheckBacktraceRecipe: the host did not end through std::terminate() once the log held "
                        "a request failure (exit ${host_result}):\n${host_output}${host_errors}")
endif()
file(READ "${log}" log_text)

# lines_of_text(<text> <out>): its lines, empty ones too, as a list. A list splits at no semicolon
# between square brackets, so semicolons and brackets become other characters.
function(lines_of_text text out)
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "<" text "${text}")
    string(REPLACE "]" ">" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# frames_of(<record text> <out>): the offsets of the frames in the installed library, in order.
function(frames_of text out)
    lines_of_text("${text}" lines)
    set(offsets "")
    foreach(line IN LISTS lines)
        string(FIND "${line}" "${library}(+0x" at)
        if(at GREATER_EQUAL 0 AND line MATCHES "\\(\\+(0x[0-9a-fA-F]+)\\) <0x[0-9a-fA-F]+>$")
            list(APPEND offsets "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} "${offsets}" PARENT_SCOPE)
endfunction()

string(REGEX MATCH "BACKTRACE[^\n]*\n(.*)" request_record "${log_text}")
string(FIND "${request_record}" "END ERROR LOG" request_end)
string(SUBSTRING "${request_record}" 0 ${request_end} request_record)
frames_of("${request_record}" request_offsets)

string(FIND "${log_text}" "] Crash: " crash_start)
if(crash_start LESS 0)
    message(FATAL_ERROR "CheckBacktraceRecipe: ${log} holds no crash record:\n${log_text}")
endif()
string(SUBSTRING "${log_text}" ${crash_start} -1 crash_record)
frames_of("${crash_record}" crash_offsets)

# --- what the sources call at those frames -------------------------------------------------------------
# lines_of(<file under SOURCE_DIR> <regex> <out>): the numbers of the file's lines that match.
function(lines_of path regex out)
    file(READ "${SOURCE_DIR}/${path}" text)
    lines_of_text("${text}" lines)
    set(number 0)
    set(found "")
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "${regex}")
            list(APPEND found ${number})
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "CheckBacktraceRecipe: no line of ${path} matches ${regex}")
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# check_record(<what> <offsets> <file of the getStackBacktrace call> <its line>
#              <file of the writer's call> <its lines>)
function(check_record what offsets backtrace_file backtrace_line writer_file writer_lines)
    list(LENGTH offsets count)
    if(count LESS 3)
        message(FATAL_ERROR "CheckBacktraceRecipe: the ${what} record names ${count} frames in ${library}; "
                            "at least 3 were expected:\n${log_text}")
    endif()

    string(REPLACE ";" " " offset_words "${offsets}")
    set(script "${recipe}")
    string(REGEX REPLACE "(^|\n)symbols=[^\n]*" "\\1symbols='${SYMBOLS_DIR}'" script "${script}")
    string(REGEX REPLACE "(^|\n)library=[^\n]*" "\\1library='${library}'" script "${script}")
    string(REGEX REPLACE "(^|\n)offsets=[^\n]*" "\\1offsets='${offset_words}'" script "${script}")
    execute_process(COMMAND bash -euo pipefail -c "${script}" WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    set(report "the recipe of docs/debugging.md for the ${what} record's frames (${offset_words}):\n${script}gave (exit ${result}):\n${output}${errors}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "CheckBacktraceRecipe: ${report}")
    endif()

    # Each call in the order of the frames, inlined ones innermost first: "<file>:<line>"; and each
    # frame's outermost function, the one that holds its code, without a clone's suffix.
    lines_of_text("${output}" output_lines)
    set(calls "")
    set(outermost "")
    foreach(line IN LISTS output_lines)
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^(0x[0-9a-f]+: | \\(inlined by\\) )(.+) at ([^ ]+):([0-9]+)( \\(discriminator [0-9]+\\))?$")
            message(FATAL_ERROR "CheckBacktraceRecipe: a frame without its function, file and line: '${line}' in ${report}")
        endif()
        list(APPEND calls "${CMAKE_MATCH_3}:${CMAKE_MATCH_4}")
        set(prefix "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "( <clone [^>]*>)+$" "" function "${CMAKE_MATCH_2}")
        if(NOT prefix MATCHES "^0x")
            list(POP_BACK outermost)
        endif()
        list(APPEND outermost "${function}")
    endforeach()
    list(LENGTH outermost frames)
    if(NOT frames EQUAL count)
        message(FATAL_ERROR "CheckBacktraceRecipe: ${count} frames asked for, ${frames} given, in ${report}")
    endif()

    # The function that holds each frame's code is the symbol whose range holds the address, in the
    # symbol file's own table (nm); the recipe must give it as the frame's outermost function, not
    # an inlined one.
    execute_process(COMMAND bash -euo pipefail -c [=[
        nm=$1 file=$2; shift 2
        addresses=(); for offset in "$@"; do addresses+=($((offset - 1))); done
        found=()
        while read -r start size type name; do
            [[ "$type" == [tTwWi] ]] || continue
            first=$((16#$start)) end=$((16#$start + 16#$size))
            for i in "${!addresses[@]}"; do
                if (( addresses[i] >= first && addresses[i] < end )); then found[i]+="$name	"; fi
            done
        done < <("$nm" -C -S --defined-only "$file")
        for i in "${!addresses[@]}"; do echo "${found[i]:-??}"; done]=] lookup "${NM}" "${SYMBOL_FILE}" ${offsets}
                    OUTPUT_VARIABLE symbol_output RESULT_VARIABLE result)
    lines_of_text("${symbol_output}" symbol_lines)
    foreach(frame RANGE 1 ${count})
        math(EXPR index "${frame} - 1")
        list(GET symbol_lines ${index} names)
        list(GET outermost ${index} function)
        string(REGEX REPLACE "( <clone [^>]*>)+\t" "\t" names "${names}")
        string(FIND "${names}" "${function}\t" at)
        if(NOT result EQUAL 0 OR at LESS 0)
            string(REPLACE "\t" " or " names "${names}")
            message(FATAL_ERROR "CheckBacktraceRecipe: frame ${frame} is code of ${names}; the recipe gives ${function} "
                                "as its outermost function, in ${report}")
        endif()
    endforeach()

    list(GET calls 0 first)
    if(NOT first MATCHES "^(.*/juce_SystemStats\\.cpp):([0-9]+)$")
        message(FATAL_ERROR "CheckBacktraceRecipe: the first frame is not in JUCE's getStackBacktrace but at ${first}, in ${report}")
    endif()
    set(juce_source "${CMAKE_MATCH_1}")
    math(EXPR index "${CMAKE_MATCH_2} - 1")
    if(NOT EXISTS "${juce_source}")
        message(FATAL_ERROR "CheckBacktraceRecipe: no file ${juce_source}, where the first frame is said to be, in ${report}")
    endif()
    file(READ "${juce_source}" juce_text)
    lines_of_text("${juce_text}" juce_lines)
    list(GET juce_lines ${index} juce_line)
    if(NOT juce_line MATCHES "backtrace ?\\(")
        message(FATAL_ERROR "CheckBacktraceRecipe: the first frame gives the line '${juce_line}', not the call of backtrace, in ${report}")
    endif()

    list(GET calls 1 second)
    if(NOT second MATCHES "(^|/)${backtrace_file}:${backtrace_line}$")
        message(FATAL_ERROR "CheckBacktraceRecipe: the call of getStackBacktrace is ${backtrace_file}:${backtrace_line}; "
                            "the recipe gives ${second} in ${report}")
    endif()

    list(SUBLIST calls 2 -1 later)
    set(writer_found FALSE)
    foreach(call IN LISTS later)
        foreach(writer_line IN LISTS writer_lines)
            if(call MATCHES "(^|/)${writer_file}:${writer_line}$")
                set(writer_found TRUE)
            endif()
        endforeach()
    endforeach()
    if(NOT writer_found)
        string(REPLACE ";" " or " writer_lines "${writer_lines}")
        message(FATAL_ERROR "CheckBacktraceRecipe: no later frame gives the call at ${writer_file}:${writer_lines} in ${report}")
    endif()
    message("CheckBacktraceRecipe: ${report}")
endfunction()

lines_of(network/QRVRequestBase.cpp "SystemStats::getStackBacktrace ?\\(" request_backtrace_line)
lines_of(network/QRVRequestBase.cpp "^ +_logRequestFailure ?\\(" request_writer_lines)
check_record("request failure" "${request_offsets}" network/QRVRequestBase.cpp ${request_backtrace_line}
             network/QRVRequestBase.cpp "${request_writer_lines}")

lines_of(foundation/logging/QRVLogFile.cpp "SystemStats::getStackBacktrace ?\\(" crash_backtrace_line)
lines_of(foundation/platform/QRVPlatformCrashHook.cpp "^ *write ?\\(\\)" crash_writer_lines)
check_record("crash" "${crash_offsets}" foundation/logging/QRVLogFile.cpp ${crash_backtrace_line}
             foundation/platform/QRVPlatformCrashHook.cpp "${crash_writer_lines}")
