# System libraries that Debian's JUCE expects the project to link itself: Debian strips JUCE's
# bundled codecs, so FLAC, Ogg Vorbis, zlib, PNG and JPEG come from the distribution.
find_package(PkgConfig REQUIRED)

add_library(tarvex_system_libraries INTERFACE)

if(WIN32)
    # The Windows cross build has only what the cross-build script prepared: zlib from the mingw
    # root, PNG and JPEG as static libraries below TARVEX_WINDOWS_DEPS (tools/windows/build-windows.sh).
    set(TARVEX_WINDOWS_DEPS "" CACHE PATH "Prefix holding the cross-built static libpng and libjpeg")
    set(tarvex_zlib "${CMAKE_FIND_ROOT_PATH}/lib/libz.a")
    foreach(required IN ITEMS
            "${TARVEX_WINDOWS_DEPS}/lib/libpng16.a" "${TARVEX_WINDOWS_DEPS}/lib/libjpeg.a"
            "${TARVEX_WINDOWS_DEPS}/include/png.h" "${TARVEX_WINDOWS_DEPS}/include/jpeglib.h"
            "${TARVEX_WINDOWS_DEPS}/include/jpegint.h" "${tarvex_zlib}")
        if(NOT EXISTS "${required}")
            message(FATAL_ERROR "Windows build: ${required} is missing; build with tools/windows/build-windows.sh")
        endif()
    endforeach()

    # JUCE has no DirectWrite under mingw (text goes through GDI); saying so spares its #warning.
    target_compile_definitions(tarvex_system_libraries INTERFACE
        JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_DIRECTWRITE=0)
    target_include_directories(tarvex_system_libraries SYSTEM INTERFACE "${TARVEX_WINDOWS_DEPS}/include")
    # PNG needs zlib, so zlib comes last. The system libraries are those the platform files call
    # directly (shell folders, version information, WinINet, stack traces) beyond JUCE's own list.
    target_link_libraries(tarvex_system_libraries INTERFACE
        "${TARVEX_WINDOWS_DEPS}/lib/libpng16.a"
        "${TARVEX_WINDOWS_DEPS}/lib/libjpeg.a"
        "${tarvex_zlib}"
        shell32 ole32 version wininet dbghelp)
else()
    pkg_check_modules(TARVEX_SYS REQUIRED IMPORTED_TARGET
        zlib flac vorbis vorbisenc vorbisfile ogg libpng libjpeg)
    target_link_libraries(tarvex_system_libraries INTERFACE PkgConfig::TARVEX_SYS)
endif()

# The update check's JSON reader, nlohmann/json (header only, Debian's nlohmann-json3-dev). The
# Windows cross build must not see /usr/include as a whole (its headers would shadow mingw's), so
# it gets a folder of its own below the build tree that holds only a link to the nlohmann headers.
add_library(tarvex_json INTERFACE)

if(WIN32)
    find_path(TARVEX_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp
        PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT TARVEX_NLOHMANN_JSON_INCLUDE_DIR)
        message(FATAL_ERROR "Windows build: nlohmann/json.hpp not found (tools/setup-debian.sh installs nlohmann-json3-dev)")
    endif()

    set(tarvex_json_include "${CMAKE_BINARY_DIR}/nlohmann-json-include")
    file(MAKE_DIRECTORY "${tarvex_json_include}")
    file(CREATE_LINK "${TARVEX_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann" "${tarvex_json_include}/nlohmann" SYMBOLIC)
    target_include_directories(tarvex_json SYSTEM INTERFACE "${tarvex_json_include}")
else()
    find_package(nlohmann_json 3 CONFIG REQUIRED)
    target_link_libraries(tarvex_json INTERFACE nlohmann_json::nlohmann_json)
endif()
