/*
 * Puts the calling thread's last system error into words, falling back to its number when the
 * system has no text for it.
 */
#include "foundation/platform/QRVPlatformErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace QRVPlatformErrorText
{
#if JUCE_WINDOWS
    juce::String lastError()
    {
        const auto code = GetLastError();
        WCHAR* text = nullptr;
        // The system allocates the buffer and stores its address in text, which is why the
        // pointer's own address is passed. On failure text stays null, which LocalFree accepts.
        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr,
                        code,
                        0,
                        reinterpret_cast<LPWSTR> (&text),
                        0,
                        nullptr);
        // Trimming drops the line break that system messages end with.
        auto result = text != nullptr ? juce::String (text).trim() : juce::String();
        LocalFree (text);
        return result.isNotEmpty() ? result : "system error " + juce::String ((juce::int64) code);
    }
#else
    juce::String lastError()
    {
        // Copied first, since later library calls may change errno.
        const auto code = errno;
        const auto* text = std::strerror (code);
        return text != nullptr && *text != 0 ? juce::String (text) : "system error " + juce::String (code);
    }
#endif
}
