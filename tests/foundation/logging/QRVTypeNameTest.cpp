/*
 * Compares demangled type names with their source spelling, using real typeid names and
 * hand-written text. Text that cannot be demangled must come back unchanged, and a null pointer
 * gives an empty string.
 */
#include <gtest/gtest.h>

#include "foundation/logging/QRVTypeName.h"

namespace TypeNameProbes
{
    struct Plain
    {
        // The virtual destructor makes the type polymorphic; without it, typeid on a base
        // reference would report Plain instead of Derived.
        virtual ~Plain() = default;
    };

    struct Derived : Plain
    {};

    template <typename T, int N>
    struct Holder
    {
        struct Inner
        {};
    };
}

TEST (TypeName, CompilerNamesReadAsTheSourceSpellsThemAndOthersStayRaw)
{
    struct Row
    {
        const char* label;
        juce::String given;
        juce::String expected;
    };

    const TypeNameProbes::Derived derived;
    const TypeNameProbes::Plain& base = derived;

    // clang-format off
    const Row rows[] = {
        { "a class", typeid (TypeNameProbes::Plain).name(), "TypeNameProbes::Plain" },
        { "the dynamic type behind a base reference", typeid (base).name(), "TypeNameProbes::Derived" },
        { "a nested class of a template",
          typeid (TypeNameProbes::Holder<juce::String, 3>::Inner).name(),
          "TypeNameProbes::Holder<juce::String, 3>::Inner" },
        { "a pointer to a built-in type", typeid (const int*).name(), "int const*" },
        { "a mangled name as text", "18QRVPingTestRequest", "QRVPingTestRequest" },
        { "not a mangled name", "not a mangled name", "not a mangled name" },
        { "a cut-off mangled name", "N14TypeNameProbes", "N14TypeNameProbes" },
        { "empty", "", "" },
    };
    // clang-format on

    for (const auto& row : rows)
        EXPECT_EQ (demangleTypeName (row.given.toRawUTF8()), row.expected) << row.label;

    EXPECT_EQ (readableTypeName (typeid (base)), "TypeNameProbes::Derived");
    EXPECT_EQ (demangleTypeName (nullptr), "");
}
