#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "foundation/platform/QRVPlatformDisplayLibraries.h"

#if JUCE_LINUX
#include <dlfcn.h>
#endif

// The window libraries held for the module's life: JUCE's own opening and closing of them, as its
// message thread does with every first instance, must leave them loaded while they are held.

#if JUCE_LINUX
namespace
{
    bool isLoaded (const juce::String& name)
    {
        auto* handle = ::dlopen (name.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

        if (handle == nullptr)
            return false;

        ::dlclose (handle);
        return true;
    }
}

TEST (QRVPlatformDisplayLibraries, HoldsEveryWindowLibraryThroughJucesOwnOpenAndClose)
{
    const QRVPlatformDisplayLibraries held;
    const auto names = QRVPlatformDisplayLibraries::getLibraryNames();

    ASSERT_EQ (names.size(), 6);
    EXPECT_EQ (held.getNumHeld(), names.size()) << "the X11 libraries are part of the build machine's set-up";

    for (const auto& name : names)
    {
        {
            juce::DynamicLibrary juceOpened;
            ASSERT_TRUE (juceOpened.open (name)) << name;
        }

        EXPECT_TRUE (isLoaded (name)) << name << " was unloaded when JUCE closed its handle";
    }
}
#else
TEST (QRVPlatformDisplayLibraries, HoldsNothingWhereThereIsNoX11)
{
    const QRVPlatformDisplayLibraries held;
    EXPECT_EQ (held.getNumHeld(), 0);
    EXPECT_TRUE (QRVPlatformDisplayLibraries::getLibraryNames().isEmpty());
}
#endif
