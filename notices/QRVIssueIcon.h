#pragma once

#include <cstddef>

namespace QRVIssues
{
    /**
        The picture a notice shows: an SVG document in static storage (never freed, not
        zero-terminated as far as numBytes is concerned) and its length in bytes.
    */
    struct IssueIcon
    {
        const char* svgData = nullptr;
        size_t numBytes = 0;
    };

    /** A warning triangle on a 330 x 70 canvas: the default icon of every notice. */
    extern const IssueIcon WarningIcon;

    /** A bell on a 330 x 70 canvas. */
    extern const IssueIcon BellIcon;

    /** A paper plane on a 330 x 70 canvas. */
    extern const IssueIcon PaperPlaneIcon;

    /** A warning triangle filling a 48 x 45 canvas. */
    extern const IssueIcon SmallWarningIcon;

    /** A bell filling a 38 x 45 canvas. */
    extern const IssueIcon SmallBellIcon;
}
