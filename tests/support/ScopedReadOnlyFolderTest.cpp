#include <gtest/gtest.h>

#include "tests/support/ScopedReadOnlyFolder.h"
#include "tests/support/TestEnvironment.h"

// While it lives the folder takes no new file and gives up none, root's writes included (the
// test runs as root in CI); afterwards it is an ordinary folder again.
TEST (ScopedReadOnlyFolder, RefusesWritesWhileItLivesAndOnlyThen)
{
    const auto folder = TestEnvironment::makeTempFolder ("read-only-folder");
    const auto kept = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (kept.replaceWithText ("x"));

    {
        ScopedReadOnlyFolder readOnly (folder);

        if (! readOnly.refusesWrites())
            GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly.whyNot();

        EXPECT_TRUE (readOnly.whyNot().isEmpty());
        EXPECT_FALSE (folder.getChildFile ("new.txt").create().wasOk());
        EXPECT_FALSE (kept.deleteFile());
        EXPECT_EQ (kept.loadFileAsString(), "x");
    }

    EXPECT_TRUE (folder.getChildFile ("new.txt").create().wasOk());
    EXPECT_TRUE (kept.deleteFile());
    EXPECT_TRUE (folder.deleteRecursively());
}
