#include <gtest/gtest.h>
#include "foundation/services/QRVDesktopShell.h"

#include <optional>

namespace
{
    /** For the whole run of the test program, a call that would reach the real desktop (start a
        browser or a file manager through xdg-open) fails the test that made it instead. A test
        that means to see such a call puts a RecordingDesktopShell in place for its own length. */
    class DesktopShellGuard : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            guard.emplace (QRVDesktopShell::Handlers { [] (const juce::URL& url) {
                                                          ADD_FAILURE() << "reached the real desktop shell, opening "
                                                                        << url.toString (true);
                                                      },
                                                       [] (const juce::File& file) {
                                                           ADD_FAILURE() << "reached the real desktop shell, revealing "
                                                                         << file.getFullPathName();
                                                       } });
        }

        void TearDown() override { guard.reset(); }

    private:
        std::optional<QRVDesktopShell::ScopedHandlers> guard;
    };

    [[maybe_unused]] const auto* const desktopShellGuard =
        ::testing::AddGlobalTestEnvironment (new DesktopShellGuard());
}
