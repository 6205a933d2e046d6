/*
 * Fills the editor with the product view, takes over its opacity and sets the theme mode when a
 * theme manager is at hand.
 */
#include "product/editor/QRVMainView.h"

#include "product/editor/QRVTarvexCompressorView.h"

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"

QRVMainView::QRVMainView (QRVProcessorInterface* processorInterface)
    : QRVComponent (processorInterface), productView (std::make_unique<QRVTarvexCompressorView> (processorInterface))
{
    addAndMakeVisible (*productView);
    setOpaque (productView->isOpaque());

    if (processorInterface != nullptr)
        if (auto* theme = processorInterface->getThemeManager())
            theme->setThemeMode (1);
}

// Defined here because the header only forward-declares the view, and deleting it needs the full
// type.
QRVMainView::~QRVMainView() { productView.reset(); }

void QRVMainView::resized() { productView->setBounds (getLocalBounds()); }
