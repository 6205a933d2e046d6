#pragma once

/**
    What a knob's owner tells the knob's style about modulation: the modulator slot whose
    connection the style's modulation overlay shows. A knob container implements it with the slot
    its modulation slider points at; a knob whose owner does not implement it shows no overlay.

    Threads: message thread only.
*/
class QRVModulationSlotSource
{
public:
    virtual ~QRVModulationSlotSource() = default;

    /** The slot the overlay shows, or -1 for none. */
    virtual int getModulationOverlaySlot() const = 0;
};
