/*
 * Settles the path and its kind once, in the constructor, so that the title, the message and the
 * button agree even if the disk changes later.
 */
#include "notices/QRVIssueDiskPermissionsFailed.h"
#include "foundation/services/QRVDesktopShell.h"

namespace QRVIssues
{
    // kindText reads the settled path, not the argument, so path has to stay declared before it.
    DiskPermissionsFailed::DiskPermissionsFailed (QRVProcessorInterface* processorInterface, juce::File given)
        : IssueBase (processorInterface),
          path (settlePath (std::move (given))),
          kindText (path.isDirectory() ? "Folder" : "File")
    {
    }

    juce::File DiskPermissionsFailed::settlePath (juce::File given)
    {
        // Goes up one level only: a missing /a/b/c becomes /a/b, and if that is missing too the
        // notice says "File". An empty File is kept as it is.
        if (given != juce::File() && ! given.exists())
            return given.getParentDirectory();

        return given;
    }

    std::vector<IssueBase::ButtonDescription> DiskPermissionsFailed::getButtonDescriptions()
    {
        return { dismissButton(), { "Open " + kindText, [this] {
                                       QRVDesktopShell::revealFile (path);
                                       return true;
                                   } } };
    }

    juce::String DiskPermissionsFailed::getTitle() { return "Incorrect " + kindText + " Permissions"; }

    juce::String DiskPermissionsFailed::getMessage()
    {
        return "Please add user write access permissions to:\n" + path.getFullPathName();
    }
}
