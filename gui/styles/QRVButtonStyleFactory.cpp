/*
 * One shared factory passes button style requests on to a free function.
 */
#include "gui/styles/QRVButtonStyleFactory.h"

#include "gui/styles/QRVButtonStyles.h"

const QRVButtonStyleFactory& QRVButtonStyleFactory::getInstance()
{
    static const QRVButtonStyleFactory factory;
    return factory;
}

std::unique_ptr<QRVButtonStyleBase> QRVButtonStyleFactory::createButtonStyle (int number, QRVButton& owner) const
{
    // Without the leading :: this member would call itself endlessly.
    return ::createButtonStyle (number, owner);
}
