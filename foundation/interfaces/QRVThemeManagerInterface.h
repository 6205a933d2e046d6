#pragma once

#include "foundation/interfaces/QRVColourPair.h"

/**
    An instance's theme: its mode (0 light, 1 dark; other values are stored as given) and the
    colour pairs that controls draw modulation states with. Message thread, except that the
    manager is built on the thread that builds the processor. The returned references stay valid
    for the manager's life. The order of the operations is the order of their virtual slots.
*/
class QRVThemeManagerInterface
{
public:
    virtual ~QRVThemeManagerInterface() = default;

    /** The active colours of the mode when the modulator is the active one, else the inactive
        colours. */
    virtual const QRVColourPair& getColours (int modulatorIndex) = 0;

    /** The modulated colours when the parameter is modulated by the modulator, else
        getColours (modulatorIndex). */
    virtual const QRVColourPair& getColoursFor (int parameterIndex, int modulatorIndex) = 0;

    /** The modulated colours when the parameter is modulated by the modulator, else
        getColours (fallbackModulatorIndex). */
    virtual const QRVColourPair& getColoursFor (int parameterIndex, int modulatorIndex, int fallbackModulatorIndex) = 0;

    /** Records the mode in the global settings (DARK_MODE_ACTIVE) and, when it differs from the
        present mode, stores it and posts THEME_CHANGED_NOTIFY, then THEME_CHANGED. */
    virtual void setThemeMode (int mode) = 0;

    /** The stored mode; 0 until a mode is set. */
    virtual int getThemeMode() = 0;
};
