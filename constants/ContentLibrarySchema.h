/*
 * Describes the tables of a content library as data: a record struct per row shape, and for each
 * table a name with a list of columns. A column ties its name to a pointer to a record member, so
 * the member's type decides the column's kind at compile time. The helpers in Columns assemble the
 * lists, the build functions move them into a ContentTableSchema, and the constants at the end
 * hold the results. Column order comes from those lists and not from the order of members in the
 * records, which differs in places.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

//==============================================================================
/** Row records of the maker's content library, one per shape of table. Their fields
    are what the columns of the table descriptors below map.
*/
struct ContentFavoriteRecord
{
    std::string taggable_uuid, taggable_type;
    // Starts as true, the same value that the "needs_sync" column has as its default.
    bool needs_sync = true;
};

struct ContentTaggingRecord
{
    // The three texts map to the three columns of the "tagging" table, none of which is marked as
    // a primary key.
    std::string tag_uuid, taggable_uuid, taggable_type;
};

struct ContentPresetContentRecord
{
    std::string preset_uuid, preset_type, content_uuid, content_type;
};

struct ContentTagRecord
{
    std::string uuid, name, type;
};

struct ContentPackAuthorRecord
{
    // Shared by the preset, sample and wavetable author tables, which differ only in their table
    // name.
    std::string uuid, taggable_type, name;
};

struct ContentPackRecord
{
    std::string uuid, author_id, taggable_type, name, tagline, description;
    bool factory = false, default_content = false;
    std::string primary_image_etag;
    bool recently_published = false, recently_updated = false, credited = false;
    // Starts at -1, which is also the column default, so a record without a count differs from one
    // whose count is 0.
    std::int32_t content_count = -1;
    std::string cval_hsh;
};

struct ContentItemRecord
{
    // Row shape of both the preset and the sample table.
    std::string uuid, pack_id, taggable_type, name, display_name;
    std::int32_t key_root = 0, key_mode = 0;
    double bpm = 0.0;
    std::vector<float> thumbnail_levels;
    bool factory = false, downloaded = false;
    std::string path, primary_asset_etag, preview_asset_etag;
    bool recently_published = false, credited = false;
    std::string cval_hsh;
};

struct ContentWavetableRecord
{
    // Member names must stay the same as in ContentItemRecord, because Columns::itemColumns() is
    // one template that names them for both records. key_root, key_mode and bpm are absent here,
    // and the template leaves them out for this type.
    std::string uuid, pack_id, taggable_type, name, display_name;
    bool factory = false, downloaded = false;
    std::string path;
    std::vector<float> thumbnail_levels;
    std::string primary_asset_etag, preview_asset_etag;
    bool recently_published = false, credited = false;
    std::string cval_hsh;
};

//==============================================================================
/** The kinds of field a content column can map, in the order of ContentColumnSchema::field's alternatives. */
enum class ContentFieldKind
{
    text,
    boolean,
    integer,
    number,
    list
};

/** A column's constraint: none, primary key, or a default value. */
struct ContentColumnConstraint
{
    enum class Type
    {
        none,
        primaryKey,
        defaultValue
    };

    // Leaves defaultValue at std::monostate, so only constraints of type defaultValue carry a
    // value.
    static ContentColumnConstraint primaryKey() { return { Type::primaryKey, {} }; }
    static ContentColumnConstraint defaultTo (bool value) { return { Type::defaultValue, value }; }
    static ContentColumnConstraint defaultTo (std::int32_t value) { return { Type::defaultValue, value }; }
    static ContentColumnConstraint defaultTo (std::string value) { return { Type::defaultValue, std::move (value) }; }
    // Needed for string literals: without this overload a const char* would convert to bool in
    // preference to std::string, and defaultTo ("") would store true.
    static ContentColumnConstraint defaultTo (const char* value) { return defaultTo (std::string (value)); }

    // A default-constructed constraint is therefore "none" with no value, which is what column()
    // uses when it gets no constraint.
    Type type = Type::none;
    std::variant<std::monostate, bool, std::int32_t, std::string> defaultValue;
};

/** One column of a content table: its name, the member of the row record it maps and its constraint. */
template <typename Row>
struct ContentColumnSchema
{
    using Field =
        std::variant<std::string Row::*, bool Row::*, std::int32_t Row::*, double Row::*, std::vector<float> Row::*>;

    // Relies on the enumerators and the variant's alternatives having the same order, so a new
    // kind must go into the same place in both. For &ContentItemRecord::bpm the variant holds its
    // fourth alternative, index 3, which is number.
    ContentFieldKind getKind() const noexcept { return static_cast<ContentFieldKind> (field.index()); }

    std::string name;
    // Points to a member of the record type and not to a value: it needs a Row object to read or
    // write anything.
    Field field;
    ContentColumnConstraint constraint;
};

/** The descriptor of one content table: its name and its columns in declared order. */
template <typename Row>
struct ContentTableSchema
{
    using Record = Row;

    std::string tableName;
    // The vector's order is the declared column order.
    std::vector<ContentColumnSchema<Row>> columns;
};

//==============================================================================
template <typename Row>
using ContentColumns = std::vector<ContentColumnSchema<Row>>;

/** Moves the table name and the columns into a new descriptor and leaves the moved-from
    texts empty (a moved-from std::string is only promised to be valid, so they are cleared).
*/
template <typename Row>
ContentTableSchema<Row> makeContentTableSchema (std::string& tableName, ContentColumns<Row>& columns)
{
    // Takes over the vector's storage as a whole, so the columns are not moved one by one. The
    // references bind to the by-value parameters of the build functions, which means the clearing
    // below never reaches an object that their caller kept.
    ContentTableSchema<Row> schema { std::move (tableName), std::move (columns) };
    tableName.clear();
    columns.clear();
    return schema;
}

/** Member-wise constructors, one per shape of table. */
inline auto buildFavoriteSchema (std::string name, ContentColumns<ContentFavoriteRecord> columns)
{
    // The record type is fixed in the parameter, so a caller can pass a plain braced list of
    // columns and have the vector built from it.
    return makeContentTableSchema (name, columns);
}
template <typename Row>
auto buildNamedItemSchema (std::string name, ContentColumns<Row> columns)
{
    // Serves two record types, tags and pack authors; the callers below name the type explicitly.
    return makeContentTableSchema (name, columns);
}
inline auto buildTaggingSchema (std::string name, ContentColumns<ContentTaggingRecord> columns)
{
    return makeContentTableSchema (name, columns);
}
inline auto buildPackSchema (std::string name, ContentColumns<ContentPackRecord> columns)
{
    return makeContentTableSchema (name, columns);
}
inline auto buildContentItemSchema (std::string name, ContentColumns<ContentItemRecord> columns)
{
    // Used for both "preset" and "sample", whose descriptors therefore have the same type.
    return makeContentTableSchema (name, columns);
}
inline auto buildPresetContentSchema (std::string name, ContentColumns<ContentPresetContentRecord> columns)
{
    return makeContentTableSchema (name, columns);
}
inline auto buildWavetableSchema (std::string name, ContentColumns<ContentWavetableRecord> columns)
{
    return makeContentTableSchema (name, columns);
}

//==============================================================================
/** The schema of the maker's content library: thirteen table descriptors in their
    construction order. Nothing in this product opens a content library; the descriptors
    are only built and destroyed. Inline definitions: one object each for the library, built at
    load (their types come from the builders, so they stay in this header).
*/
namespace ContentLibrarySchema
{
    namespace Columns
    {
        // Row and Member are deduced from the member pointer, which then selects the matching
        // alternative of Field. A member of a type outside the five alternatives, such as
        // std::int64_t, does not compile. The constraint is taken by value and moved into the
        // column.
        template <typename Row, typename Member>
        ContentColumnSchema<Row> column (const char* name, Member Row::*field, ContentColumnConstraint constraint = {})
        {
            return { name, field, std::move (constraint) };
        }

        // Builds the three-column lists: "uuid" as the primary key, then two text columns in the
        // order the caller gives them. Each name is passed next to its member, and nothing checks
        // that the two agree.
        template <typename Row>
        ContentColumns<Row> namedItemColumns (const char* secondName,
                                              std::string Row::*second,
                                              const char* thirdName,
                                              std::string Row::*third)
        {
            return { column ("uuid", &Row::uuid, ContentColumnConstraint::primaryKey()),
                     column (secondName, second),
                     column (thirdName, third) };
        }

        // Returns a new list on each call, so the three pack tables share no storage.
        inline ContentColumns<ContentPackRecord> packColumns()
        {
            using R = ContentPackRecord;
            using C = ContentColumnConstraint;

            // Fourteen columns. The first seven have no default, and the seven from
            // "default_content" on have one. The defaults repeat the initial values of the record
            // members, such as -1 for content_count, so a change to one calls for the same change
            // to the other.
            return { column ("uuid", &R::uuid, C::primaryKey()),
                     column ("author_id", &R::author_id),
                     column ("name", &R::name),
                     column ("tagline", &R::tagline),
                     column ("description", &R::description),
                     column ("taggable_type", &R::taggable_type),
                     column ("factory", &R::factory),
                     column ("default_content", &R::default_content, C::defaultTo (false)),
                     column ("primary_image_etag", &R::primary_image_etag, C::defaultTo ("")),
                     column ("recently_published", &R::recently_published, C::defaultTo (false)),
                     column ("recently_updated", &R::recently_updated, C::defaultTo (false)),
                     column ("credited", &R::credited, C::defaultTo (false)),
                     column ("content_count", &R::content_count, C::defaultTo (std::int32_t (-1))),
                     column ("cval_hsh", &R::cval_hsh, C::defaultTo ("")) };
        }

        /** The columns of the preset, sample and wavetable tables: the wavetable table lacks
            the key and tempo columns that the other two have after "display_name".
        */
        template <typename R>
        ContentColumns<R> itemColumns()
        {
            using C = ContentColumnConstraint;

            // The list is built in three steps, since the optional columns sit in the middle. An
            // item record gets 5 + 3 + 9 = 17 columns and a wavetable record 5 + 9 = 14.
            ContentColumns<R> columns { column ("uuid", &R::uuid, C::primaryKey()),
                                        column ("taggable_type", &R::taggable_type),
                                        column ("pack_id", &R::pack_id),
                                        column ("name", &R::name),
                                        column ("display_name", &R::display_name) };

            // Has to be if constexpr: the branch names members that ContentWavetableRecord does
            // not have, and only a discarded branch is left uninstantiated for that type.
            if constexpr (std::is_same_v<R, ContentItemRecord>)
                columns.insert (
                    columns.end(),
                    { column ("key_root", &R::key_root), column ("key_mode", &R::key_mode), column ("bpm", &R::bpm) });

            // Appended after the optional columns, so "thumbnail_levels" follows "bpm" for items
            // and "display_name" for wavetables.
            columns.insert (columns.end(),
                            { column ("thumbnail_levels", &R::thumbnail_levels),
                              column ("factory", &R::factory),
                              column ("downloaded", &R::downloaded),
                              column ("path", &R::path),
                              column ("primary_asset_etag", &R::primary_asset_etag, C::defaultTo ("")),
                              column ("preview_asset_etag", &R::preview_asset_etag, C::defaultTo ("")),
                              column ("recently_published", &R::recently_published, C::defaultTo (false)),
                              column ("credited", &R::credited, C::defaultTo (false)),
                              column ("cval_hsh", &R::cval_hsh, C::defaultTo ("")) });
            return columns;
        }
    }

    // The braced list becomes the column vector. No column is a primary key here, unlike in the
    // tables that start with "uuid".
    inline const auto favorite =
        buildFavoriteSchema ("favorite",
                             { Columns::column ("taggable_uuid", &ContentFavoriteRecord::taggable_uuid),
                               Columns::column ("taggable_type", &ContentFavoriteRecord::taggable_type),
                               Columns::column ("needs_sync",
                                                &ContentFavoriteRecord::needs_sync,
                                                ContentColumnConstraint::defaultTo (true)) });

    // The second and third columns are "name" and "type", where the author tables have "name" and
    // "taggable_type".
    inline const auto tag = buildNamedItemSchema<ContentTagRecord> (
        "tag",
        Columns::namedItemColumns ("name", &ContentTagRecord::name, "type", &ContentTagRecord::type));

    inline const auto tagging =
        buildTaggingSchema ("tagging",
                            { Columns::column ("tag_uuid", &ContentTaggingRecord::tag_uuid),
                              Columns::column ("taggable_uuid", &ContentTaggingRecord::taggable_uuid),
                              Columns::column ("taggable_type", &ContentTaggingRecord::taggable_type) });

    // "name" comes before "taggable_type", although the record declares them the other way round;
    // the member pointers keep each name with its own field.
    inline const auto preset_pack_author = buildNamedItemSchema<ContentPackAuthorRecord> (
        "preset_pack_author",
        Columns::namedItemColumns ("name",
                                   &ContentPackAuthorRecord::name,
                                   "taggable_type",
                                   &ContentPackAuthorRecord::taggable_type));

    // The descriptor has the same columns as "sample_pack" and "wavetable_pack"; only the table
    // name tells them apart.
    inline const auto preset_pack = buildPackSchema ("preset_pack", Columns::packColumns());

    inline const auto preset = buildContentItemSchema ("preset", Columns::itemColumns<ContentItemRecord>());

    // Each row holds two pairs of uuid and type, first for the preset and then for the content.
    inline const auto preset_content =
        buildPresetContentSchema ("preset_content",
                                  { Columns::column ("preset_uuid", &ContentPresetContentRecord::preset_uuid),
                                    Columns::column ("preset_type", &ContentPresetContentRecord::preset_type),
                                    Columns::column ("content_uuid", &ContentPresetContentRecord::content_uuid),
                                    Columns::column ("content_type", &ContentPresetContentRecord::content_type) });

    inline const auto sample_pack_author = buildNamedItemSchema<ContentPackAuthorRecord> (
        "sample_pack_author",
        Columns::namedItemColumns ("name",
                                   &ContentPackAuthorRecord::name,
                                   "taggable_type",
                                   &ContentPackAuthorRecord::taggable_type));

    inline const auto sample_pack = buildPackSchema ("sample_pack", Columns::packColumns());

    // Built by the same call as "preset", so a column added to itemColumns() appears in both
    // tables.
    inline const auto sample = buildContentItemSchema ("sample", Columns::itemColumns<ContentItemRecord>());

    inline const auto wavetable_pack_author = buildNamedItemSchema<ContentPackAuthorRecord> (
        "wavetable_pack_author",
        Columns::namedItemColumns ("name",
                                   &ContentPackAuthorRecord::name,
                                   "taggable_type",
                                   &ContentPackAuthorRecord::taggable_type));

    inline const auto wavetable_pack = buildPackSchema ("wavetable_pack", Columns::packColumns());

    // Instantiates itemColumns() for the wavetable record, which leaves out the key and tempo
    // columns and gives 14 columns.
    inline const auto wavetable = buildWavetableSchema ("wavetable", Columns::itemColumns<ContentWavetableRecord>());
}
