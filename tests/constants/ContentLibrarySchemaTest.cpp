/*
 * Checks the content library's tables column by column against expected names, kinds, constraints
 * and defaults, then the fixed texts of the default wavetable and the pack files. Small helpers
 * and shared lists describe the expected columns, and expectColumns compares them with a schema in
 * order. Two text columns could have their record members swapped without any of that changing, so
 * textFieldWrittenBy also writes through a column's member pointer and reads the result back by
 * member name.
 */
#include <gtest/gtest.h>

#include "constants/ContentKindNames.h"
#include "constants/ContentLibrarySchema.h"
#include "constants/DefaultWavetable.h"
#include "constants/PackFileNames.h"

namespace
{
    using Constraint = ContentColumnConstraint;
    using Kind = ContentFieldKind;

    /** A column as the schema should describe it, independent of the row type. */
    struct ExpectedColumn
    {
        std::string name;
        Kind kind;
        Constraint::Type constraint = Constraint::Type::none;
        // Variants are equal only when they hold the same alternative, so monostate, meaning no
        // default, differs from a default of false and from a default of empty text.
        std::variant<std::monostate, bool, std::int32_t, std::string> defaultValue = {};
    };

    // Must stay above the column lists, which copy it: objects at namespace scope in one source
    // file are initialised from top to bottom.
    const ExpectedColumn uuidKey { "uuid", Kind::text, Constraint::Type::primaryKey };

    // Leaves the constraint and default at their initialisers, so the column is expected to have
    // neither.
    ExpectedColumn text (const char* name) { return { name, Kind::text }; }
    ExpectedColumn flag (const char* name) { return { name, Kind::boolean }; }
    ExpectedColumn flagDefaultFalse (const char* name)
    {
        return { name, Kind::boolean, Constraint::Type::defaultValue, false };
    }
    ExpectedColumn textDefaultEmpty (const char* name)
    {
        // Spelled as a std::string because a bare "" is a pointer, which older C++17 libraries
        // would convert to the bool alternative.
        return { name, Kind::text, Constraint::Type::defaultValue, std::string() };
    }

    // A template because a schema's columns point into the members of its own row type. Position
    // counts: column i of the schema is compared with entry i of the list, so a moved column fails
    // even if nothing else changed.
    template <typename Row>
    void expectColumns (const ContentTableSchema<Row>& schema,
                        const std::string& tableName,
                        const std::vector<ExpectedColumn>& expected)
    {
        SCOPED_TRACE (tableName);
        EXPECT_EQ (schema.tableName, tableName);
        // Both vectors are indexed by i below, so their sizes must agree first. A mismatch ends
        // this call, and the test continues with its next table.
        ASSERT_EQ (schema.columns.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& column = schema.columns[i];
            // Together with the table name traced above, this puts the column into a failure
            // message, which would otherwise show just the differing values.
            SCOPED_TRACE (expected[i].name);

            EXPECT_EQ (column.name, expected[i].name);
            EXPECT_EQ (column.getKind(), expected[i].kind);
            EXPECT_EQ (column.constraint.type, expected[i].constraint);
            EXPECT_EQ (column.constraint.defaultValue, expected[i].defaultValue);
        }
    }

    /** Writes a marker through the column's field pointer and reads it back by member
        name, which shows which member of the row record a column maps.
    */
    template <typename Row>
    std::string textFieldWrittenBy (const ContentTableSchema<Row>& schema,
                                    const std::string& columnName,
                                    std::string Row::*member)
    {
        for (const auto& column : schema.columns)
        {
            if (column.name == columnName)
            {
                Row row {};
                // std::get throws if the column maps a field that is not text, so this helper can
                // be asked about text columns alone.
                row.*std::get<std::string Row::*> (column.field) = "marker";
                return row.*member;
            }
        }

        // Differs from "marker", so a misspelt or removed column fails the caller's comparison
        // with a readable reason.
        return "no such column";
    }

    // Shared by the three pack tables. A column added to one of them alone would need a list of
    // its own.
    const std::vector<ExpectedColumn> packColumns {
        uuidKey,
        text ("author_id"),
        text ("name"),
        text ("tagline"),
        text ("description"),
        text ("taggable_type"),
        flag ("factory"),
        flagDefaultFalse ("default_content"),
        textDefaultEmpty ("primary_image_etag"),
        flagDefaultFalse ("recently_published"),
        flagDefaultFalse ("recently_updated"),
        flagDefaultFalse ("credited"),
        { "content_count", Kind::integer, Constraint::Type::defaultValue, std::int32_t (-1) },
        textDefaultEmpty ("cval_hsh"),
    };

    // Shared by the preset and sample tables, whose rows carry key and tempo columns.
    const std::vector<ExpectedColumn> itemColumns {
        uuidKey,
        text ("taggable_type"),
        text ("pack_id"),
        text ("name"),
        text ("display_name"),
        { "key_root", Kind::integer },
        { "key_mode", Kind::integer },
        { "bpm", Kind::number },
        { "thumbnail_levels", Kind::list },
        flag ("factory"),
        flag ("downloaded"),
        text ("path"),
        textDefaultEmpty ("primary_asset_etag"),
        textDefaultEmpty ("preview_asset_etag"),
        flagDefaultFalse ("recently_published"),
        flagDefaultFalse ("credited"),
        textDefaultEmpty ("cval_hsh"),
    };

    // The item columns without key_root, key_mode and bpm: 17 less 3 leaves 14. A change to a
    // column common to both lists has to be made in each.
    const std::vector<ExpectedColumn> wavetableColumns {
        uuidKey,
        text ("taggable_type"),
        text ("pack_id"),
        text ("name"),
        text ("display_name"),
        { "thumbnail_levels", Kind::list },
        flag ("factory"),
        flag ("downloaded"),
        text ("path"),
        textDefaultEmpty ("primary_asset_etag"),
        textDefaultEmpty ("preview_asset_etag"),
        flagDefaultFalse ("recently_published"),
        flagDefaultFalse ("credited"),
        textDefaultEmpty ("cval_hsh"),
    };
}

TEST (ContentLibrarySchema, LinkTablesHaveNoPrimaryKey)
{
    using namespace ContentLibrarySchema;

    // needs_sync is the one flag here expected to default to true, so it cannot use
    // flagDefaultFalse.
    expectColumns (favorite,
                   "favorite",
                   { text ("taggable_uuid"),
                     text ("taggable_type"),
                     { "needs_sync", Kind::boolean, Constraint::Type::defaultValue, true } });
    expectColumns (tagging, "tagging", { text ("tag_uuid"), text ("taggable_uuid"), text ("taggable_type") });
    expectColumns (preset_content,
                   "preset_content",
                   { text ("preset_uuid"), text ("preset_type"), text ("content_uuid"), text ("content_type") });
}

TEST (ContentLibrarySchema, TagAndAuthorTablesKeyOnUuid)
{
    using namespace ContentLibrarySchema;

    expectColumns (tag, "tag", { uuidKey, text ("name"), text ("type") });

    // One pointer type fits all three tables because they share ContentPackAuthorRecord, and
    // pointers avoid copying the schemas.
    const std::pair<const ContentTableSchema<ContentPackAuthorRecord>*, const char*> authors[] = {
        { &preset_pack_author, "preset_pack_author" },
        { &sample_pack_author, "sample_pack_author" },
        { &wavetable_pack_author, "wavetable_pack_author" },
    };

    for (const auto& [author, name] : authors)
    {
        expectColumns (*author, name, { uuidKey, text ("name"), text ("taggable_type") });
        EXPECT_EQ (textFieldWrittenBy (*author, "name", &ContentPackAuthorRecord::name), "marker");
        EXPECT_EQ (textFieldWrittenBy (*author, "taggable_type", &ContentPackAuthorRecord::taggable_type), "marker");
    }

    // A swap of name and type in the tag record would pass expectColumns, as both are plain text
    // columns; this write catches it.
    EXPECT_EQ (textFieldWrittenBy (tag, "type", &ContentTagRecord::type), "marker");
}

TEST (ContentLibrarySchema, PackAndItemTablesDifferOnlyInName)
{
    using namespace ContentLibrarySchema;

    expectColumns (preset_pack, "preset_pack", packColumns);
    expectColumns (sample_pack, "sample_pack", packColumns);
    expectColumns (wavetable_pack, "wavetable_pack", packColumns);
    expectColumns (preset, "preset", itemColumns);
    expectColumns (sample, "sample", itemColumns);
    expectColumns (wavetable, "wavetable", wavetableColumns);

    // Probes one text column for each of the three record types. The expected lists above cannot
    // tell which member a column maps.
    EXPECT_EQ (textFieldWrittenBy (preset_pack, "taggable_type", &ContentPackRecord::taggable_type), "marker");
    EXPECT_EQ (textFieldWrittenBy (sample, "pack_id", &ContentItemRecord::pack_id), "marker");
    EXPECT_EQ (textFieldWrittenBy (wavetable, "path", &ContentWavetableRecord::path), "marker");
}

TEST (ContentKeys, DefaultWavetableKindsAndPackFiles)
{
    // The first member is a reference, so the entries must be String objects that outlive the
    // table; a temporary would leave it dangling.
    const std::pair<const juce::String&, const char*> texts[] = {
        { DefaultWavetable::displayName, "Saw Square Sine" },
        { DefaultWavetable::uuid, "31731208-35fa-fce8-9d01-5be16dbc5df7" },
        { DefaultWavetable::alternateUuid, "bad2dc1a-9e00-0000-0000-000000000000" },
        { DefaultWavetable::key, "default_wavetable_saw_square_sine" },
        { PackFileNames::packDescription, "pack.json" },
        { PackFileNames::primaryImage, "primary_image.png" },
        { PackFileNames::preview, "preview.cv_mp3" },
    };

    for (const auto& [member, text] : texts)
        EXPECT_EQ (member, juce::String (text));

    EXPECT_EQ (ContentKindNames, juce::StringArray ({ "Samples", "Wavetables", "Presets" }));
    // Index 3 is one past the last entry. StringArray answers an index out of range with an empty
    // string instead of failing.
    EXPECT_EQ (ContentKindNames[3], juce::String());
}
