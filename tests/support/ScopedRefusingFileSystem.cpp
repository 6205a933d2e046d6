/*
 * Covers a folder, for the calling thread alone, with a 64 KiB tmpfs that then refuses writes,
 * being either read-only or full. The order is fixed: files are read and the writable sub-folders
 * made before the mount hides them, the copies and binds follow, and the refusal comes last
 * because they need a file system that still takes writes. The first failure fills reason, which
 * stops the later steps and makes the constructor drop the namespace.
 */
#include "tests/support/ScopedRefusingFileSystem.h"

#include <map>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

ScopedRefusingFileSystem::ScopedRefusingFileSystem (const juce::File& f,
                                                    Refusal refusal,
                                                    const juce::StringArray& keptWritable)
    : folder (f)
{
    setUp (refusal, keptWritable);

    if (reason.isNotEmpty())
        mountNamespace.reset();
}

// Destroying mountNamespace takes the thread back, and the folder's own files reappear as they
// were. What was written to the tmpfs is lost; what went into the kept sub-folders stays.
ScopedRefusingFileSystem::~ScopedRefusingFileSystem() = default;

void ScopedRefusingFileSystem::setUp (Refusal refusal, const juce::StringArray& keptWritable)
{
    // What the tmpfs will hide: the folder's plain files are copied onto it.
    std::map<juce::String, juce::MemoryBlock> files;

    // Sub-folders and hidden files are not copied, so they are out of sight while the tmpfs is
    // mounted.
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        entry.getFile().loadFileAsData (files[entry.getFile().getFileName()]);

    for (const auto& name : keptWritable)
        folder.getChildFile (name).createDirectory();

    mountNamespace = std::make_unique<ScopedMountNamespace>();

    if (! mountNamespace->isActive())
    {
        reason = mountNamespace->whyNot();
        return;
    }

#if defined(__linux__)
    const auto path = folder.getFullPathName().toStdString();

    // The sub-folders that stay writable are held open, so that they can be bound back once the
    // tmpfs hides their names; opened inside the new namespace, as a bind takes its source only
    // from there.
    std::vector<std::pair<juce::String, int>> kept;

    for (const auto& name : keptWritable)
        kept.emplace_back (
            name,
            ::open (folder.getChildFile (name).getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC));

    if (::mount ("tarvex-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0)
        reason = ScopedMountNamespace::systemError ("mounting a 64 KiB tmpfs");

    for (const auto& [name, bytes] : files)
        if (reason.isEmpty() && ! folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
            reason = "copying " + name + " onto the tmpfs";

    for (const auto& [name, fd] : kept)
    {
        const auto target = folder.getChildFile (name);
        // The name now leads to the tmpfs, but the descriptor still refers to the original
        // directory, and its /proc entry gives mount a path to it.
        const auto source = "/proc/self/fd/" + juce::String (fd);

        if (reason.isNotEmpty())
            break;

        // A failed open is noticed only here, since the descriptors were collected without a
        // check.
        if (fd < 0)
            reason = "opening " + target.getFullPathName();
        else if (! target.createDirectory().wasOk())
            reason = "making " + target.getFullPathName() + " on the tmpfs";
        else if (::mount (source.toRawUTF8(), target.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
            reason = ScopedMountNamespace::systemError ("binding a writable folder back");
    }

    // Runs after a failure too, so no descriptor leaks. A finished bind no longer needs its
    // descriptor.
    for (auto& k : kept)
        if (k.second >= 0)
            ::close (k.second);

    if (reason.isNotEmpty())
        return;

    if (refusal == Refusal::readOnly)
    {
        // The flags are repeated because a remount drops those it is not given. The sub-folders
        // bound back are mounts of their own and stay writable.
        if (::mount (nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") != 0)
            reason = ScopedMountNamespace::systemError ("remounting the tmpfs read-only");
    }
    else
    {
        fill();
    }
#else
    juce::ignoreUnused (refusal);
#endif
}

void ScopedRefusingFileSystem::fill()
{
#if defined(__linux__)
    const int fd = ::open (folder.getChildFile (fillerName).getFullPathName().toRawUTF8(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                           0644);

    if (fd < 0)
    {
        reason = ScopedMountNamespace::systemError ("making the filler");
        return;
    }

    // Pages first, then single bytes, until the file system takes nothing more.
    char block[4096] = {};

    // A page write can fail while a smaller one would still fit, so single bytes use up any rest
    // and even a one-byte write to the file is refused afterwards.
    for (size_t size : { sizeof (block), (size_t) 1 })
        while (::write (fd, block, size) > 0) {}

    // errno still belongs to the write that ended the loop, so no other call may come in between.
    // Anything but a full file system means the filling was cut short.
    if (errno != ENOSPC)
        reason = ScopedMountNamespace::systemError ("filling the tmpfs");

    ::close (fd);
#endif
}
