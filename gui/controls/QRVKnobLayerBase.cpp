/*
 * Makes the layer transparent to the mouse and, when cached, keeps its painting in an image.
 */
#include "gui/controls/QRVKnobLayerBase.h"

QRVKnobLayerBase::QRVKnobLayerBase (QRVProcessorInterface* processorInterface, QRVParameterKnob* owner, bool cached)
    : QRVComponent (processorInterface), ownerKnob (owner)
{
    setInterceptsMouseClicks (false, false);

    if (cached)
        setBufferedToImage (true);
}
