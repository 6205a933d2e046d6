# Files a symbol file under its build ID as well, where debuggers and symbolizers look for it:
# <tree>/<first two hex digits>/<the other digits>.debug, the layout that gdb (debug-file-directory)
# and elfutils (--debuginfo-path) read. The entry is a relative link to the symbol file,
# so the symbols are stored once and the Symbols folder can be moved or copied as a whole.
#   cmake -DREADELF=<readelf> -DSYMBOLS=<symbol file> -DTREE=<Symbols folder>/.build-id
#         -P LinkSymbolFileByBuildId.cmake
#
# Every link of a deliverable overwrites its symbol file, so the entry of the build before names
# symbols of another build ID: it is removed, and a debugger never pairs a deliverable with the
# symbols of another build. Entries that lead to other symbol files are left alone: the symbol files
# of all formats share one tree, and their deliverables may be linked at the same time.

get_filename_component(SYMBOLS "${SYMBOLS}" ABSOLUTE)
get_filename_component(TREE "${TREE}" ABSOLUTE)
get_filename_component(symbols_real "${SYMBOLS}" REALPATH)

execute_process(COMMAND ${READELF} --notes "${SYMBOLS}"
                OUTPUT_VARIABLE notes ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${SYMBOLS}: ${errors}")
endif()

string(REGEX MATCH "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)" found "${notes}")
if(NOT found)
    message(FATAL_ERROR "${SYMBOLS} has no build ID: its deliverable was linked without --build-id")
endif()
set(entry_dir "${TREE}/${CMAKE_MATCH_1}")
set(entry "${entry_dir}/${CMAKE_MATCH_2}.debug")

file(GLOB_RECURSE entries LIST_DIRECTORIES false "${TREE}/*.debug")
# Resolved rather than read: another format's link may remove one of its own entries meanwhile, and
# an entry that is gone resolves to itself.
foreach(earlier IN LISTS entries)
    get_filename_component(target "${earlier}" REALPATH)
    if(target STREQUAL symbols_real AND NOT earlier STREQUAL entry)
        file(REMOVE "${earlier}")
    endif()
endforeach()

file(MAKE_DIRECTORY "${entry_dir}")
file(RELATIVE_PATH target "${entry_dir}" "${SYMBOLS}")
file(CREATE_LINK "${target}" "${entry}" SYMBOLIC)
