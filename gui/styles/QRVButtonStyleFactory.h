#pragma once

#include "gui/controls/QRVButtonStyleFactoryInterface.h"

/**
    The framework's button styles, as the views hand them to their buttons: each number's style
    comes from createButtonStyle. The factory holds no state, so one serves every button.

    Threads: message thread only.
*/
class QRVButtonStyleFactory final : public QRVButtonStyleFactoryInterface
{
public:
    /** The factory every view hands its buttons; it lives as long as the program. */
    static const QRVButtonStyleFactory& getInstance();

    std::unique_ptr<QRVButtonStyleBase> createButtonStyle (int number, QRVButton& owner) const override;
};
