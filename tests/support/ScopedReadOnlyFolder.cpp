/*
 * Makes a folder refuse new files by the mildest means that works. The permission bits are cleared
 * first, and a trial file shows whether that is enough; if it is not, a read-only bind mount in a
 * private mount namespace follows. A failure on the way leaves its words in reason and gives the
 * namespace up.
 */
#include "tests/support/ScopedReadOnlyFolder.h"

#if defined(__linux__)
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

#include <utility>

ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f) : folder (f)
{
    permissionsCleared = folder.setReadOnly (true);

    if (! permissionsCleared)
        reason = "the folder's permissions could not be changed";
    else if (! refusesWrites())
        mountReadOnly();
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    // The namespace has to be left first: on the read-only mount the permission bits could not be
    // changed back.
    mountNamespace.reset();

    if (permissionsCleared)
        folder.setReadOnly (false);
}

bool ScopedReadOnlyFolder::refusesWrites() const
{
    // Tried, not asked: JUCE's hasWriteAccess() answers yes for root whatever the file system.
    const auto probe = folder.getNonexistentChildFile ("probe", ".tmp", false);

    // The probe's name is one not yet taken, so no existing file is overwritten or deleted by the
    // trial.
    if (probe.create().wasOk())
    {
        probe.deleteFile();
        return false;
    }

    return true;
}

void ScopedReadOnlyFolder::mountReadOnly()
{
    mountNamespace = std::make_unique<ScopedMountNamespace>();

    if (! mountNamespace->isActive())
    {
        reason = mountNamespace->whyNot();
        mountNamespace.reset();
        return;
    }

#if defined(__linux__)
    const auto path = folder.getFullPathName().toStdString();

    // The remount keeps the flags the folder's file system has (no set-user-ID programs, no
    // devices, ...): root of a user namespace may add read-only to them but clear none of them.
    struct statvfs fileSystem
    {};
    using Flags = std::pair<unsigned long, unsigned long>;
    // statvfs reports ST_ flags while mount takes MS_ flags, hence the pairs. A folder mounted
    // nosuid and nodev gives MS_NOSUID | MS_NODEV here.
    unsigned long kept = 0;

    if (::statvfs (path.c_str(), &fileSystem) == 0)
        for (const auto& [has, keep] : { Flags { ST_NOSUID, MS_NOSUID },
                                         Flags { ST_NODEV, MS_NODEV },
                                         Flags { ST_NOEXEC, MS_NOEXEC },
                                         Flags { ST_NOATIME, MS_NOATIME },
                                         Flags { ST_NODIRATIME, MS_NODIRATIME },
                                         Flags { ST_RELATIME, MS_RELATIME } })
            if ((fileSystem.f_flag & has) != 0)
                kept |= keep;

    // Two calls are needed, since the kernel ignores the read-only flag on the first bind and
    // applies it only on a remount.
    if (::mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        reason = ScopedMountNamespace::systemError ("binding the folder onto itself");
    else if (::mount (nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) != 0)
        reason = ScopedMountNamespace::systemError ("mounting the folder read-only");
    else if (! refusesWrites())
        reason = "the read-only mount still takes writes";
#endif

    if (reason.isNotEmpty())
        mountNamespace.reset();
}
