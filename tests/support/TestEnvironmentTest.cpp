#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/TestEnvironment.h"

// A death test runs this program again in a process that ends inside the test, before the
// program removes its folder: that folder is made inside this run's, which this run removes.
TEST (TestEnvironment, ADeathTestsProgramWorksInsideThisRunsFolder)
{
    const auto style = GTEST_FLAG_GET (death_test_style);
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto ours = TestEnvironment::getTempRoot().getFullPathName().toStdString();

    EXPECT_EXIT (
        {
            std::fprintf (stderr, "folder %s\n", TestEnvironment::getTempRoot().getFullPathName().toRawUTF8());
            std::exit (TestEnvironment::getTempRoot().isDirectory() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0),
        ::testing::HasSubstr ("folder " + ours + "/tarvex-tests-"));

    GTEST_FLAG_SET (death_test_style, style);
}
