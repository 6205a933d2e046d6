#include "toolkit/synth/SharedTableLocks.h"

#include "toolkit/vector/PlatformLock.h"

namespace toolkit_detail
{
    namespace
    {
        // Constructed in array order at load, destroyed in reverse at unload.
        PlatformLock tableLocks[5];
    }

    SharedTableLock::SharedTableLock (int table) noexcept : held (table) { tableLocks[held].enter(); }

    SharedTableLock::~SharedTableLock() noexcept { tableLocks[held].leave(); }
}
