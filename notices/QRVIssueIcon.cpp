/*
 * Pairs embedded SVG data with its byte count for each shared icon; only the pointer is stored, so
 * copying an IssueIcon never copies the picture.
 */
#include "notices/QRVIssueIcon.h"
#include "theme/EmbeddedResources.h"

namespace QRVIssues
{
    const IssueIcon WarningIcon { EditorResources::E3, (size_t) EditorResources::E3Size };
    const IssueIcon BellIcon { IconResources::I20, (size_t) IconResources::I20Size };
    const IssueIcon SmallWarningIcon { IconResources::I21, (size_t) IconResources::I21Size };
    const IssueIcon SmallBellIcon { IconResources::I22, (size_t) IconResources::I22Size };
    const IssueIcon PaperPlaneIcon { IconResources::I23, (size_t) IconResources::I23Size };
}
