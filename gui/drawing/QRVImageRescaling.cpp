#include "gui/drawing/QRVImageRescaling.h"

namespace QRVImageRescaling
{
    juce::Image rescaledOpaque (const juce::Image& picture, int width, int height)
    {
        if (! picture.isValid() || width < 1 || height < 1)
            return {};

        // JUCE's software renderer covers the last column of its target only in part, however far
        // the transformed picture reaches beyond it: drawn one column wider, the column that is
        // kept is covered in full, and the spare one is cut off.
        juce::Image wider (picture.getFormat(), width + 1, height, true);

        {
            juce::Graphics g (wider);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (picture,
                                    juce::AffineTransform::scale ((float) width / (float) picture.getWidth(),
                                                                  (float) height / (float) picture.getHeight()),
                                    false);
        }

        return wider.getClippedImage ({ width, height }).createCopy();
    }
}
