# The GUI's folders in their order, lowest first: a file may include from its own folder and the
# folders before it, so the drawing helpers see no control, the controls see no look, and a
# control gets its look from whoever creates it. Every include against the order is listed and
# fails the run.
#
#   cmake -DSOURCE_DIR=<repository root> -P GuiFolderOrder.cmake

set(order drawing controls styles editor)
set(faults "")

foreach(folder IN LISTS order)
    list(FIND order ${folder} rank)
    file(GLOB_RECURSE files ${SOURCE_DIR}/gui/${folder}/*.h ${SOURCE_DIR}/gui/${folder}/*.cpp)

    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"gui/")

        foreach(include IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"gui/([^/\"]*).*$" "\\1" included "${include}")
            list(FIND order "${included}" includedRank)

            if(includedRank EQUAL -1 OR includedRank GREATER rank)
                file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
                string(APPEND faults "\n  ${relative}: ${include}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the GUI's folder order (${order}):${faults}")
endif()
