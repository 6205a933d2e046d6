#pragma once

#include "gui/controls/QRVComponent.h"

class QRVTarvexCompressorView;

/**
    The editor's full-size content, laid out in logical units (400 x 432) and scaled as a whole
    by the editor. It holds the product view, which fills it (so it is opaque when that view is);
    building it switches the theme to dark.

    Threading: message thread only.
*/
class QRVMainView : public QRVComponent
{
public:
    explicit QRVMainView (QRVProcessorInterface* processorInterface);
    ~QRVMainView() override;

    /** The product view (filling this view). */
    QRVTarvexCompressorView& getProductView() noexcept { return *productView; }

    void resized() override;

private:
    std::unique_ptr<QRVTarvexCompressorView> productView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVMainView)
};
