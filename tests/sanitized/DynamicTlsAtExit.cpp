// tarvex_dynamic_tls_at_exit <module>: a program built with AddressSanitizer whose main thread,
// still running when the leak check starts at exit, has its block of a dlopen'd module's
// thread-local storage 16 bytes into a page. GCC 12's sanitizer runtime, when it watches
// __tls_get_addr, takes such a block for one of a C library older than 2.25, with a header in front
// that holds the block's range, and reads that range from the allocator's own chunk header: the
// leak check scans it and its tracer dies ("Tracer caught signal 11"). Whether a host's block lands
// there depends on every allocation before it; this program puts it there on purpose, through a
// chunk of the block's size freed just before the first touch (its quarantine is off, so the next
// allocation of that size on this thread takes that chunk). Exit status 0 and no report from the
// leak check when it scans this thread without faulting.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

// Immediate reuse of a freed chunk, whatever else the environment asks for.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tarvex_dynamic_tls_at_exit <module>\n");
        return 2;
    }

    // Loaded first: loading allocates too, and the block itself is made on the first touch below.
    auto* module = ::dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    auto* touch = module != nullptr ? reinterpret_cast<int (*)()> (::dlsym (module, "touchThreadMark")) : nullptr;

    if (touch == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], ::dlerror());
        return 2;
    }

    // Chunks the size of the module's block, kept until one starts 16 bytes into a page; that one
    // is freed for the block to take.
    constexpr std::size_t blockSize = 16;
    std::vector<void*> kept;
    kept.reserve (100000);
    void* onTheBoundary = nullptr;

    while (onTheBoundary == nullptr && kept.size() < kept.capacity())
    {
        auto* chunk = std::malloc (blockSize);

        if (reinterpret_cast<std::uintptr_t> (chunk) % 4096 == 16)
            onTheBoundary = chunk;
        else
            kept.push_back (chunk);
    }

    if (onTheBoundary == nullptr)
    {
        std::fprintf (stderr, "no chunk started 16 bytes into a page\n");
        return 2;
    }

    std::free (onTheBoundary);
    const auto marks = touch();

    for (auto* chunk : kept)
        std::free (chunk);

    std::printf ("the thread-local block was made (mark %d) after a chunk at %p was freed\n", marks, onTheBoundary);
    return 0;
}
