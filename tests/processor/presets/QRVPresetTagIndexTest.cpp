/*
 * Checks how preset files on disk become an index of tags, and how the semicolon-separated
 * favourites list is read. The fixture builds a small folder tree, and its tests each construct a
 * manager and compare the index it hands out with what was written. The favourites file is shared
 * between the fixture's tests and the standalone one at the end, so it is written before the
 * object under test is constructed and deleted before the next test begins.
 */
#include <gtest/gtest.h>

#include "processor/presets/QRVPresetFavourites.h"
#include "processor/presets/QRVPresetManager.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/FakeProcessorInterface.h"

namespace
{
    // Takes whole attributes, quotes included, and puts them unescaped after VERSION in the Meta
    // element. Passing only a UUID therefore gives a Meta with no TAGS attribute, which is a
    // different case from an empty one.
    juce::String preset (const juce::String& metaAttributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarvex><Meta VERSION=\"1.0.0\" " + metaAttributes
               + "/><App_State/></Tarvex>";
    }

    /**
        A "Presets" folder with two packs, a nested folder, a file that is no XML, files without
        TAGS and without "Meta", a file lying directly in "Presets", a file of another type, and a
        symbolic link that loops back into its pack. Removed again afterwards.
    */
    class PresetTagIndex : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            presets.deleteRecursively();
            presets.createDirectory();

            write ("Loose.xml", preset ("TAGS=\"Loose\""));
            write ("Bass Pack/Warm.xml", preset ("TAGS=\"Bass;Favorites;Warm\""));
            write ("Bass Pack/Cold.xml", preset ("TAGS=\"Bass;favorites\""));
            write ("Bass Pack/Nested/Deeper/Pad.xml", preset ("TAGS=\"Pad\""));
            write ("Bass Pack/Broken.xml", "<Tarvex><Meta TAGS=\"X\"");
            write ("Keys/NoTags.xml", preset ("UUID=\"1\""));
            write ("Keys/EmptyTags.xml", preset ("TAGS=\"\""));
            write ("Keys/NoMeta.xml", "<Tarvex><App_State/></Tarvex>");
            write ("Keys/Notes.txt", preset ("TAGS=\"Text\""));

            // The link is Nested/Loop and its target is Bass Pack. It comes after the writes
            // because Pad.xml creates the Nested folder. Without the link the cycle test would
            // pass without testing anything, hence the assertion.
            ASSERT_TRUE (presets.getChildFile ("Bass Pack")
                             .createSymbolicLink (presets.getChildFile ("Bass Pack/Nested/Loop"), true));
        }

        void TearDown() override
        {
            presets.deleteRecursively();
            QRVPresetFavourites::getFavouritesFile().deleteFile();
        }

        void write (const juce::String& path, const juce::String& text)
        {
            auto file = presets.getChildFile (path);
            // Writing a file does not create missing folders, so nested paths need this first.
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }

        /** The index as "pack-relative path: tags" lines, in path order. */
        juce::StringArray describe (const QRVPresetTagIndex& index)
        {
            juce::StringArray lines;

            for (const auto& [file, tags] : index.getIndex())
                lines.add (file.getRelativePathFrom (presets) + ": " + tags.joinIntoString (","));

            // Sorted so that the comparison does not depend on the order of the index. The tags
            // within a line keep theirs, so their order is tested.
            lines.sort (true);
            return lines;
        }

        juce::File presets = getPresetsFolder();
        FakeProcessorInterface services;
    };
}

TEST_F (PresetTagIndex, IndexesEveryPackFileWithItsTags)
{
    QRVPresetManager manager (&services);

    // A Meta without TAGS is listed as ERROR, while empty TAGS, a missing Meta and unreadable XML
    // give an empty list. Favorites written in a file is dropped in either case:
    // "Bass;Favorites;Warm" becomes "Bass,Warm".
    EXPECT_EQ (describe (*manager.getPresetTagIndex()).joinIntoString ("\n"),
               juce::StringArray ({ "Bass Pack/Broken.xml: ",
                                    "Bass Pack/Cold.xml: Bass",
                                    "Bass Pack/Nested/Deeper/Pad.xml: Pad",
                                    "Bass Pack/Warm.xml: Bass,Warm",
                                    "Keys/EmptyTags.xml: ",
                                    "Keys/NoMeta.xml: ",
                                    "Keys/NoTags.xml: ERROR" })
                   .joinIntoString ("\n"));
}

TEST_F (PresetTagIndex, AddsFavoritesToListedFilesComparingPathsIgnoringCase)
{
    const auto warm = presets.getChildFile ("Bass Pack/Warm.xml");
    const auto pad = presets.getChildFile ("Bass Pack/Nested/Deeper/Pad.xml");

    // Only this list grants the tag, which is appended last: Warm.xml loses its own Favorites and
    // gets it back at the end, while Cold.xml, not listed, keeps just Bass.
    QRVPresetFavourites::getFavouritesFile().replaceWithText (warm.getFullPathName().toUpperCase() + ";"
                                                              + pad.getFullPathName() + ";");
    QRVPresetManager manager (&services);

    EXPECT_EQ (manager.getPresetTagIndex()->getTags (warm).joinIntoString (","), "Bass,Warm,Favorites");
    EXPECT_EQ (manager.getPresetTagIndex()->getTags (pad).joinIntoString (","), "Pad,Favorites");
    EXPECT_EQ (manager.getPresetTagIndex()->getTags (presets.getChildFile ("Bass Pack/Cold.xml")).joinIntoString (","),
               "Bass");

    // The same file, named in another case, finds the same entry.
    EXPECT_EQ (
        manager.getPresetTagIndex()->getTags (juce::File (warm.getFullPathName().toLowerCase())).joinIntoString (","),
        "Bass,Warm,Favorites");
}

TEST_F (PresetTagIndex, NeverFollowsALinkRoundACycle)
{
    QRVPresetManager manager (&services);

    // Fails on a second pass through the link; the exact list in the first test rules out even
    // one.
    for (const auto& [file, tags] : manager.getPresetTagIndex()->getIndex())
        EXPECT_FALSE (file.getFullPathName().contains ("Loop/Nested/Loop")) << file.getFullPathName();
}

TEST (PresetFavourites, ReadsTheSemicolonListAsWritten)
{
    struct FavouritesCase
    {
        const char* name;
        const char* text;
        // Tells a missing file from one written with empty text.
        bool writeFile;
        int expectedCount;
    };

    const FavouritesCase cases[] {
        { "noFile", "", false, 0 },
        { "emptyFile", "", true, 0 },
        { "twoFiles", "/a/One.xml;/b/Two.xml", true, 2 },
        { "trailingSeparator", "/a/One.xml;", true, 2 },
        { "relativePiece", "One.xml;/b/Two.xml", true, 2 },
    };

    FakeProcessorInterface services;
    const auto file = QRVPresetFavourites::getFavouritesFile();

    for (const auto& c : cases)
    {
        // Otherwise noFile would read a list left by an earlier run.
        file.deleteFile();

        if (c.writeFile)
            file.replaceWithText (c.text);

        QRVPresetFavourites favourites (&services);
        EXPECT_EQ (favourites.getFiles().size(), c.expectedCount) << c.name;

        // Nothing that is not an absolute path in the list ever matches a file.
        for (const auto& entry : favourites.getFiles())
            EXPECT_TRUE (entry == juce::File() || entry.getFullPathName().startsWithChar ('/')) << c.name;
    }

    file.deleteFile();

    const juce::File one ("/a/One.xml");
    file.replaceWithText ("/A/one.XML");
    EXPECT_TRUE (QRVPresetFavourites (&services).contains (one));
    EXPECT_FALSE (QRVPresetFavourites (&services).contains (juce::File()));
    // No fixture cleans up here, and a leftover list could add Favorites to another test's index.
    file.deleteFile();
}
