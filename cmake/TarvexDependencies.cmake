# System libraries that Debian's JUCE expects the project to link itself: Debian strips JUCE's
# bundled codecs, so FLAC, Ogg Vorbis, zlib, PNG and JPEG come from the distribution.
find_package(PkgConfig REQUIRED)

add_library(tarvex_system_libraries INTERFACE)

if(WIN32)
    # The Windows cross build has only what the cross-build script prepared: zlib, PNG and JPEG.
    target_compile_definitions(tarvex_system_libraries INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
else()
    pkg_check_modules(TARVEX_SYS REQUIRED IMPORTED_TARGET
        zlib flac vorbis vorbisenc vorbisfile ogg libpng libjpeg)
    target_link_libraries(tarvex_system_libraries INTERFACE PkgConfig::TARVEX_SYS)
endif()
