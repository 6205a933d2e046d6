#pragma once

/**
    A control container that shows one modulator slot of its parameter at a time (the knob
    container, through its modulation slider). The looks of the control inside it ask it which
    slot to draw the modulation of; a control outside such a container shows no modulation.

    Threads: message thread only.
*/
class QRVModulationSlotDisplay
{
public:
    virtual ~QRVModulationSlotDisplay() = default;

    /** The modulator slot shown now; below 0 when none is. */
    virtual int getShownModulationSlot() const = 0;
};
