/*
 * Checks which addresses a download may start from and which redirects it may follow, as tables of
 * addresses with the answer expected for each. The verdict depends on the address text and on the
 * service override, which a scoped object sets for part of a test. A redirect is judged in two
 * steps: it is first resolved against the address that answered, then permitted or refused in its
 * resolved form.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/network/ScopedServiceBaseUrl.h"
#include "network/QRVDownloadAddress.h"

TEST (DownloadAddress, OnlyHttpsOrLoopbackHttpUnderTheTestOverrideIsPermitted)
{
    struct Row
    {
        const char* address;
        bool withoutOverride;
        bool withOverride;
    };
    const Row rows[] = {
        { "https://cdn.tarvex.example/Tarvex%20v1.2.0.exe?sig=a%2Fb", true, true },
        { "HTTPS://cdn.tarvex.example:8443/x.exe", true, true },
        { "http://cdn.tarvex.example/x.exe", false, false },
        { "http://127.0.0.1:8080/x.exe", false, true },
        { "http://localhost/x.exe", false, true },
        { "http://127.0.0.1:80@evil.example/x.exe", false, false },
        { "https://user@cdn.tarvex.example/x.exe", false, false },
        { "http://127.0.0.1.evil.example/x.exe", false, false },
        { "https://cdn.tarvex.example:80x/x.exe", false, false },
        { "https://cdn.tarvex.example/a b.exe", false, false },
        { "https://cdn.tarvex.example\\@evil.example/", false, false },
        { "ftp://cdn.tarvex.example/x.exe", false, false },
        { "file:///etc/passwd", false, false },
        { "//cdn.tarvex.example/x.exe", false, false },
        { "https://", false, false },
        { "", false, false },
    };

    for (bool overridden : { false, true })
    {
        ScopedServiceBaseUrl base (overridden ? "http://127.0.0.1:9" : "");

        for (const auto& row : rows)
            EXPECT_EQ (QRVDownloadAddress::isPermitted (row.address),
                       overridden ? row.withOverride : row.withoutOverride)
                << row.address << (overridden ? " with" : " without") << " the override";
    }
}

TEST (DownloadAddress, RedirectsKeepTheirSchemeAndResolveAgainstTheAnsweringAddress)
{
    ScopedServiceBaseUrl noOverride ({});
    const juce::String from = "https://cdn.tarvex.example/builds/v1/setup.exe?sig=1";

    struct Row
    {
        const char* location;
        const char* resolved;
        bool followed;
    };
    // A bare name replaces the last path segment and the old query goes with it, so setup2.exe
    // becomes /builds/v1/setup2.exe. A location starting with // takes only the scheme of the
    // answering address. In the last row the second address sits inside a query and does not make
    // the location absolute.
    const Row rows[] = {
        { "https://mirror.tarvex.example/setup.exe", "https://mirror.tarvex.example/setup.exe", true },
        { "http://mirror.tarvex.example/setup.exe", "http://mirror.tarvex.example/setup.exe", false },
        { "ftp://mirror.tarvex.example/setup.exe", "ftp://mirror.tarvex.example/setup.exe", false },
        { "file:///etc/passwd", "file:///etc/passwd", false },
        { "//mirror.tarvex.example/x.exe", "https://mirror.tarvex.example/x.exe", true },
        { "/other/setup.exe", "https://cdn.tarvex.example/other/setup.exe", true },
        { "setup2.exe", "https://cdn.tarvex.example/builds/v1/setup2.exe", true },
        { "/x?next=http://evil.example/", "https://cdn.tarvex.example/x?next=http://evil.example/", true },
    };

    for (const auto& row : rows)
    {
        const auto resolved = QRVDownloadAddress::resolveRedirect (from, row.location);
        EXPECT_EQ (resolved, row.resolved) << row.location;
        EXPECT_EQ (QRVDownloadAddress::isPermittedRedirect (from, resolved), row.followed) << row.location;
    }

    // Under the test override loopback HTTP may redirect within HTTP, never to HTTPS or elsewhere.
    ScopedServiceBaseUrl overridden ("http://127.0.0.1:9");
    EXPECT_TRUE (QRVDownloadAddress::isPermittedRedirect ("http://127.0.0.1:9/a", "http://127.0.0.1:9/b"));
    EXPECT_FALSE (QRVDownloadAddress::isPermittedRedirect ("http://127.0.0.1:9/a", "https://127.0.0.1:9/b"));
    EXPECT_FALSE (QRVDownloadAddress::isPermittedRedirect ("http://127.0.0.1:9/a", "http://cdn.tarvex.example/b"));
}
