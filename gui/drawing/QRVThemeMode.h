#pragma once

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"

/** The theme mode every look reads at paint time: 0 light, any other value dark. Without a
    processor or a theme manager (a control built on its own, an editor being torn down) it is
    the light mode. Message thread. */
inline int getThemeMode (QRVProcessorInterface* processor)
{
    if (processor != nullptr)
        if (auto* theme = processor->getThemeManager())
            return theme->getThemeMode();

    return 0;
}

/** True when the looks should draw their dark variant. */
inline bool isDarkTheme (QRVProcessorInterface* processor) { return getThemeMode (processor) != 0; }
