# Turns one resource file into a C++ source file that defines its byte array and its pointer.
#
#   cmake -DINPUT=<file> -DOUTPUT=<.cpp> -DNAMESPACE=<set> -DNAME=<entry> -DHEADER=<header>
#         -P EmbedResourceFile.cmake
#
# The array holds the file's exact bytes followed by one zero byte that the entry's size does not
# count (the string literal's own terminator), and it starts on a 16-byte boundary. HEADER is the
# generated header that declares the entry and its size; the source checks the size against it.

foreach (var INPUT OUTPUT NAMESPACE NAME HEADER)
    if (NOT DEFINED ${var})
        message (FATAL_ERROR "EmbedResourceFile: ${var} is not set")
    endif()
endforeach()

file (SIZE "${INPUT}" numBytes)
file (READ "${INPUT}" hex HEX)

# 32 bytes (64 hex digits) per line, then every byte as a \xNN escape. A hex escape ends at the
# next backslash, so no escape can swallow the character after it.
string (REPEAT "[0-9a-f]" 64 oneLine)
string (REGEX REPLACE "(${oneLine})" "\\1\n" hex "${hex}")
string (REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
string (REGEX REPLACE "([^\n]+)" "    \"\\1\"" hex "${hex}")

if (numBytes EQUAL 0)
    set (hex "    \"\"")
endif()

get_filename_component (fileName "${INPUT}" NAME)
get_filename_component (headerName "${HEADER}" NAME)

file (WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${fileName}: edit the resource file, not this one.

#include \"${headerName}\"

#if defined (__GNUC__)
 #pragma GCC diagnostic ignored \"-Woverlength-strings\"
#endif

namespace ${NAMESPACE}
{
    alignas (16) static const char ${NAME}Data[${numBytes} + 1] =
${hex};

    static_assert (sizeof (${NAME}Data) == ${NAME}Size + 1, \"the generated header is out of date\");

    const char* const ${NAME} = ${NAME}Data;
}
")

file (RENAME "${OUTPUT}.tmp" "${OUTPUT}")
