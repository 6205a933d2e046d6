// A function whose first instruction, optimised, is code inlined from a header (the atomic
// load), as link-time optimisation makes of the deliverables' functions: addr2line without -i
// names only the header's line for its entry address.
#include <atomic>

struct InlinedEntry
{
    std::atomic<bool> offline { false };
    int process (const int* data, int n);
};

int InlinedEntry::process (const int* data, int n)
{
    if (offline.load())
        return -1;

    int sum = 0;

    for (int i = 0; i < n; ++i)
        sum += data[i];

    return sum;
}
