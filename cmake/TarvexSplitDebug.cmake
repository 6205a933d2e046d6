# Stripped deliverables with their symbols kept apart, for crash reports.
#
# With TARVEX_SPLIT_DEBUG on (build.sh turns it on; a Windows build has it on by default), every
# deliverable is stripped right after it is linked, and what was stripped (the symbol table and any
# debug sections) is kept in <file>.debug under <artefacts>/<config>/Symbols/<format>/, beside the
# format folders but outside them, so copying a format folder or a bundle ships no symbols. The
# stripped file names its symbol file in a .gnu_debuglink section (with the symbol file's CRC), so a
# symbol file put beside its deliverable pairs with it.
#
# On Linux each symbol file is also filed under its deliverable's build ID, in
# <artefacts>/<config>/Symbols/.build-id/ (cmake/LinkSymbolFileByBuildId.cmake): that is where gdb
# and elfutils look when pointed at the Symbols folder, and it tells the VST3's and the
# VST2's libraries apart, which share a file name. The Windows build keeps only the folders per
# format: the MinGW build writes no backtrace into the log that such a lookup would resolve, and a
# folder of links does not survive the copy to a Windows machine.
#
# With it on, everything is compiled with debug information (-g), so that a symbol file gives the
# file and line of a crash address on both platforms; the deliverables themselves carry none of it.
# This file is included before any target is made, so that the flag reaches them all.
#
# Off by default on Linux: test and benchmark builds keep their symbols in place for profilers and
# debuggers. The Windows cross build (tools/windows/build-windows.sh) builds only the deliverables and
# their Wine check, so it strips by default; leaving its script unchanged keeps its cache of
# cross-built libraries, which is keyed on the script's text.

if(WIN32)
    set(tarvex_split_debug_default ON)
else()
    set(tarvex_split_debug_default OFF)
endif()

option(TARVEX_SPLIT_DEBUG "Strip the deliverables and keep their symbols in a separate .debug file" ${tarvex_split_debug_default})

if(TARVEX_SPLIT_DEBUG)
    # At link time too: a link-time-optimised build writes the final code's line tables then.
    add_compile_options(-g)
    add_link_options(-g)
endif()

# Splits the symbols of target's file into Symbols/<format>/<file name>.debug after every link, and
# on Linux files them under the file's build ID in Symbols/.build-id/ too. A file whose link or
# strip was killed is linked again by the next build (RemoveUnfinishedDeliverable.cmake).
function(tarvex_split_debug_info target format)
    if(NOT TARVEX_SPLIT_DEBUG OR NOT TARGET ${target})
        return()
    endif()

    if(NOT CMAKE_OBJCOPY)
        message(FATAL_ERROR "TARVEX_SPLIT_DEBUG needs objcopy (binutils; x86_64-w64-mingw32-objcopy for Windows)")
    endif()

    if(NOT CMAKE_OBJDUMP)
        message(FATAL_ERROR "TARVEX_SPLIT_DEBUG needs objdump (binutils; x86_64-w64-mingw32-objdump for Windows)")
    endif()

    # Every build first removes the file if its last link or strip was killed before it finished,
    # which would otherwise pass for up to date: unstripped, or empty.
    set(path_file "${CMAKE_CURRENT_BINARY_DIR}/${target}-file.txt")
    file(GENERATE OUTPUT "${path_file}" CONTENT "$<TARGET_FILE:${target}>\n")
    add_custom_target(${target}_unfinished_removal
        COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DPATH_FILE=${path_file}"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RemoveUnfinishedDeliverable.cmake"
        VERBATIM)
    add_dependencies(${target} ${target}_unfinished_removal)

    # The artefacts' configuration folder, e.g. Tarvex_artefacts/Release, from the framework's own
    # output folder (the wrappers' folders lie below it).
    set(symbols_root "$<GENEX_EVAL:$<TARGET_PROPERTY:Tarvex,LIBRARY_OUTPUT_DIRECTORY>>/Symbols")
    set(symbols_dir "${symbols_root}/${format}")
    set(symbols_file "${symbols_dir}/$<TARGET_FILE_NAME:${target}>.debug")

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${symbols_dir}"
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug "$<TARGET_FILE:${target}>" "${symbols_file}"
        COMMENT "Stripping ${target}; its symbols go to Symbols/${format}"
        VERBATIM)

    if(NOT WIN32)
        if(NOT CMAKE_READELF)
            message(FATAL_ERROR "TARVEX_SPLIT_DEBUG needs readelf (binutils)")
        endif()
        # The build ID is what pairs a deliverable with its symbols; GCC on Debian asks the linker
        # for one by default, but not every compiler does. The symbol file carries the ID as well,
        # so the symbols are filed before the deliverable is stripped.
        target_link_options(${target} PRIVATE "LINKER:--build-id")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} "-DREADELF=${CMAKE_READELF}" "-DSYMBOLS=${symbols_file}" "-DTREE=${symbols_root}/.build-id"
                    -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LinkSymbolFileByBuildId.cmake"
            COMMENT "Filing the symbols of ${target} under its build ID in Symbols/.build-id"
            VERBATIM)
    endif()

    # The strip comes last: the .gnu_debuglink it adds is what marks the file as finished
    # (RemoveUnfinishedDeliverable.cmake), so a build killed before the strip ends, in the filing
    # above too, leaves a file that the next build links again. --strip-unneeded drops the debug
    # sections and the symbol table alike. The dynamic symbols and a DLL's export table stay, so
    # the file loads as before.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --strip-unneeded "--add-gnu-debuglink=${symbols_file}" "$<TARGET_FILE:${target}>"
        VERBATIM)
endfunction()
