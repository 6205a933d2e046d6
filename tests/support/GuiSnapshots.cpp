/*
 * Saves test pictures as PNG files under the build folder and reads single pixels back from images
 * in memory.
 */
#include "tests/support/GuiSnapshots.h"
#include "tests/support/BuildPaths.h"

namespace GuiSnapshots
{
    juce::File getFolder()
    {
        const auto folder = juce::File (BuildPaths::buildDir()).getChildFile ("gui-snapshots");
        folder.createDirectory();
        return folder;
    }

    bool write (const juce::Image& image, const juce::String& name)
    {
        const auto file = getFolder().getChildFile (name + ".png");
        // A juce::FileOutputStream appends to an existing file, so without this the new picture
        // would land behind the old one.
        file.deleteFile();

        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    }

    juce::PixelARGB premultipliedAt (const juce::Image& image, int x, int y)
    {
        // Maps just the one pixel, which is then at (0, 0) of the mapped area.
        const juce::Image::BitmapData data (image, x, y, 1, 1);
        return data.getPixelColour (0, 0).getPixelARGB();
    }
}
