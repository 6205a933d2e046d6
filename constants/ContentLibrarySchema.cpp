/*
 * Builds table descriptors from a table name and a fixed-size array of columns, as overloads of
 * the header's builders that take vectors. Each builder receives its arguments by value and passes
 * them to moveIntoSchema(), so the moving and clearing happens to the builder's own parameters.
 * The array length in each signature fixes the column count, for example 14 for a pack.
 */
#include "ContentLibrarySchema.h"

namespace
{
    /** Moves every column into a new descriptor. The moved-from names are cleared
        explicitly: a moved-from std::string is only promised to be valid, not empty.
    */
    template <typename Row, size_t numColumns>
    ContentTableSchema<Row> moveIntoSchema (std::string& tableName, std::array<ContentColumnSchema<Row>, numColumns>& columns)
    {
        ContentTableSchema<Row> schema;
        schema.tableName = std::move (tableName);
        tableName.clear();

        // The count is known at compile time, so one allocation is enough and the loop never moves
        // columns a second time.
        schema.columns.reserve (numColumns);

        for (auto& column : columns)
        {
            // The name has to be moved before it is cleared. The member pointer in the column is
            // simply copied by the move, so only the texts need emptying.
            schema.columns.push_back (std::move (column));
            column.name.clear();
        }

        return schema;
    }
}

ContentTableSchema<ContentFavoriteRecord> buildFavoriteSchema (std::string tableName,
                                                               std::array<ContentColumnSchema<ContentFavoriteRecord>, 3> columns)
{
    return moveIntoSchema (tableName, columns);
}

template <typename Row>
ContentTableSchema<Row> buildNamedItemSchema (std::string tableName, std::array<ContentColumnSchema<Row>, 3> columns)
{
    return moveIntoSchema (tableName, columns);
}

// The template is defined in this source file, so code elsewhere can link only to the row types
// instantiated here. Another record type needs its own line.
template ContentTableSchema<ContentTagRecord> buildNamedItemSchema (std::string, std::array<ContentColumnSchema<ContentTagRecord>, 3>);
template ContentTableSchema<ContentPackAuthorRecord> buildNamedItemSchema (std::string, std::array<ContentColumnSchema<ContentPackAuthorRecord>, 3>);

ContentTableSchema<ContentTaggingRecord> buildTaggingSchema (std::string tableName,
                                                             std::array<ContentColumnSchema<ContentTaggingRecord>, 3> columns)
{
    return moveIntoSchema (tableName, columns);
}

ContentTableSchema<ContentPackRecord> buildPackSchema (std::string tableName,
                                                       std::array<ContentColumnSchema<ContentPackRecord>, 14> columns)
{
    return moveIntoSchema (tableName, columns);
}

ContentTableSchema<ContentItemRecord> buildContentItemSchema (std::string tableName,
                                                              std::array<ContentColumnSchema<ContentItemRecord>, 17> columns)
{
    return moveIntoSchema (tableName, columns);
}

ContentTableSchema<ContentPresetContentRecord> buildPresetContentSchema (std::string tableName,
                                                                         std::array<ContentColumnSchema<ContentPresetContentRecord>, 4> columns)
{
    return moveIntoSchema (tableName, columns);
}

ContentTableSchema<ContentWavetableRecord> buildWavetableSchema (std::string tableName,
                                                                 std::array<ContentColumnSchema<ContentWavetableRecord>, 14> columns)
{
    return moveIntoSchema (tableName, columns);
}
