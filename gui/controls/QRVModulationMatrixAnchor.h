#pragma once

/**
    A control the modulation matrix can open at: it points the modulation manager's matrix target
    at its own parameter and bounds. The knob container is one; the modulation slider, the
    modulation drop-down and the parameter context menu ask the component that owns them, or was
    clicked, through this face, so they need not know the container's class.

    Threads: message thread only.
*/
class QRVModulationMatrixAnchor
{
public:
    virtual ~QRVModulationMatrixAnchor() = default;

    /** Points the modulation manager's matrix target at this control's parameter, anchored at the
        control's bounds in the editor. */
    virtual void anchorMatrixToParameter() = 0;
};
