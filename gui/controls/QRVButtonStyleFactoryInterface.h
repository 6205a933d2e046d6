#pragma once

#include <memory>

class QRVButton;
class QRVButtonStyleBase;

/**
    Where a button gets the style of a style number from. The controls know the button styles
    only through this interface: the styles implement it (QRVButtonStyleFactory), and whoever
    creates a button hands it one, which must outlive the button.

    Threads: message thread only.
*/
class QRVButtonStyleFactoryInterface
{
public:
    virtual ~QRVButtonStyleFactoryInterface() = default;

    /** The style of the number, painting the given button; never null. */
    virtual std::unique_ptr<QRVButtonStyleBase> createButtonStyle (int number, QRVButton& owner) const = 0;
};
