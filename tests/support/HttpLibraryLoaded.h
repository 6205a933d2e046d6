#pragma once

// Whether the HTTP library that JUCE uses is in the process (under any of the names JUCE tries),
// for the tests and probes that watch its set-up. Linux only; header only.

#include <dlfcn.h>
#include <initializer_list>

inline bool httpLibraryIsLoaded()
{
    for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
    {
        if (auto* handle = ::dlopen (name, RTLD_NOW | RTLD_NOLOAD))
        {
            ::dlclose (handle);
            return true;
        }
    }

    return false;
}
