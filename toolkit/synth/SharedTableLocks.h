#pragma once

/*  The five locks of the synthesis units' shared tables, one per table. They are created when the
    library loads, before any entry point runs, in the order of SharedTable, and deleted when it
    unloads.

    Linux and the other POSIX builds use std::mutex; the Windows build keeps a critical section.
*/
namespace toolkit_detail
{
    /** Enters the lock of one shared table (0 .. 4, see SharedTable) for the object's lifetime.
        Any thread. */
    class SharedTableLock
    {
    public:
        explicit SharedTableLock (int table) noexcept;
        ~SharedTableLock() noexcept;

        SharedTableLock (const SharedTableLock&) = delete;
        SharedTableLock& operator= (const SharedTableLock&) = delete;

    private:
        int held;
    };
}
