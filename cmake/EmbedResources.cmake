# Embeds the files listed in theme/resources/ResourceTable.cmake into a target.
#
#   include (cmake/EmbedResources.cmake)
#   tarvex_embed_resources (<target>)
#
# Configure time: writes <build>/generated/theme/EmbeddedResources.h ("theme/EmbeddedResources.h"), which declares, per set
# (a namespace), each entry's pointer and its size as a compile-time constant. Build time: turns
# each file into one source file (EmbedResourceFile.cmake) that defines the entry's 16-byte aligned
# array (the file's bytes plus one uncounted zero byte) and its pointer. Changing a resource file
# re-runs the configure step, so the sizes in the header always follow the files.

set (TARVEX_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedResourceFile.cmake")
set (TARVEX_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../theme/resources")
get_filename_component (TARVEX_RESOURCE_DIR "${TARVEX_RESOURCE_DIR}" ABSOLUTE)

function (tarvex_embed_resources target)
    include ("${TARVEX_RESOURCE_DIR}/ResourceTable.cmake")

    set (genDir "${CMAKE_BINARY_DIR}/generated/theme")
    set (genRoot "${CMAKE_BINARY_DIR}/generated")
    set (header "${genDir}/EmbeddedResources.h")
    file (MAKE_DIRECTORY "${genDir}")

    set (text "// Generated at configure time from theme/resources/ResourceTable.cmake: do not edit.\n")
    string (APPEND text "#pragma once\n\n")
    string (APPEND text "// The library's embedded files. Each entry is a pointer to the first byte of an exact copy of\n")
    string (APPEND text "// the file, 16-byte aligned and followed by one zero byte that its size does not count, and\n")
    string (APPEND text "// its size in bytes. The data lives in the library image and is never freed or written.\n")

    set (sources)
    set (currentSet "")
    list (LENGTH TARVEX_EMBEDDED_RESOURCES count)
    math (EXPR last "${count} - 1")

    foreach (i RANGE 0 ${last} 3)
        math (EXPR iName "${i} + 1")
        math (EXPR iFile "${i} + 2")
        list (GET TARVEX_EMBEDDED_RESOURCES ${i} setName)
        list (GET TARVEX_EMBEDDED_RESOURCES ${iName} entry)
        list (GET TARVEX_EMBEDDED_RESOURCES ${iFile} relPath)
        set (file "${TARVEX_RESOURCE_DIR}/${relPath}")

        if (NOT EXISTS "${file}")
            message (FATAL_ERROR "Embedded resource ${setName}::${entry}: ${file} is missing")
        endif()

        if (NOT setName STREQUAL currentSet)
            if (NOT currentSet STREQUAL "")
                string (APPEND text "}\n")
            endif()
            string (APPEND text "\nnamespace ${setName}\n{\n")
            set (currentSet "${setName}")
        endif()

        file (SIZE "${file}" numBytes)
        string (APPEND text "    extern const char* const ${entry};    // ${relPath}\n")
        string (APPEND text "    constexpr int ${entry}Size = ${numBytes};\n")

        set (source "${genDir}/${setName}_${entry}.cpp")
        add_custom_command (OUTPUT "${source}"
                            COMMAND "${CMAKE_COMMAND}" "-DINPUT=${file}" "-DOUTPUT=${source}"
                                    "-DNAMESPACE=${setName}" "-DNAME=${entry}" "-DHEADER=${header}"
                                    -P "${TARVEX_EMBED_SCRIPT}"
                            DEPENDS "${file}" "${TARVEX_EMBED_SCRIPT}"
                            COMMENT "Embedding ${relPath} as ${setName}::${entry}"
                            VERBATIM)
        list (APPEND sources "${source}")
        set_property (DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endforeach()

    string (APPEND text "}\n")

    # Rewrite the header only when its text changes, so a re-configure recompiles nothing.
    file (WRITE "${header}.tmp" "${text}")
    configure_file ("${header}.tmp" "${header}" COPYONLY)
    set_property (DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                  "${TARVEX_RESOURCE_DIR}/ResourceTable.cmake")

    target_sources (${target} PRIVATE ${sources})
    # Included as "theme/EmbeddedResources.h".
    target_include_directories (${target} PUBLIC "${genRoot}")
endfunction()
