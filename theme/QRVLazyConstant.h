#pragma once

#include <type_traits>
#include <utility>

namespace QRVLazyConstantDetail
{
    template <typename T, typename = void>
    struct HasArrow : std::false_type
    {
    };

    template <typename T>
    struct HasArrow<T, std::void_t<decltype (std::declval<const T&>().operator->())>> : std::true_type
    {
    };
}

/**
    A library-wide constant that is built the first time it is read and then lives until the
    library unloads.

    Constants such as the theme's typefaces and fonts cannot be built while the library's static
    objects are being constructed: making a typeface goes through JUCE's own static objects (the
    font list, its XML parser's strings), and C++ does not order static construction across source
    files, so those may not exist yet. A QRVLazyConstant itself needs no construction at run time
    (it is constant-initialised), so it can be read from anywhere at any time; its value is built
    once, thread-safely, by the builder function's own function-local static.

    Read it as the value: it converts to `const T&` wherever one is expected, `->` reaches the
    value's members (for a smart pointer, the members of the object it points to), and get()
    names the value explicitly.
*/
template <typename ValueType>
class QRVLazyConstant
{
public:
    /** Returns the value, building it on the first call; must always return the same object. */
    using Builder = const ValueType& (*) ();

    constexpr explicit QRVLazyConstant (Builder builderToUse) noexcept : builder (builderToUse) {}

    /** The value; built on first use. Safe to call from any thread. */
    const ValueType& get() const { return builder(); }

    /** The value; built on first use. */
    operator const ValueType&() const { return get(); }

    /** The value's members, or for a smart pointer the members of the object it points to. */
    auto operator->() const
    {
        if constexpr (QRVLazyConstantDetail::HasArrow<ValueType>::value)
            return get().operator->();
        else
            return &get();
    }

private:
    Builder builder;
};
