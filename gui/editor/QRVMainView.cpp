#include "gui/editor/QRVMainView.h"

#include "processor/processing/QRVProcessorInterface.h"
#include "processor/services/QRVThemeManagerInterface.h"

QRVMainView::QRVMainView (QRVProcessorInterface* processorInterface)
    : QRVComponent (processorInterface),
      // The product's view of the pad and read-outs takes this place; until then an empty view
      // of the full size stands in for it.
      productView (std::make_unique<juce::Component> ("productView"))
{
    addAndMakeVisible (*productView);

    if (processorInterface != nullptr)
        if (auto* theme = processorInterface->getThemeManager())
            theme->setThemeMode (1);
}

QRVMainView::~QRVMainView()
{
    productView.reset();
}

void QRVMainView::resized()
{
    productView->setBounds (getLocalBounds());
}
