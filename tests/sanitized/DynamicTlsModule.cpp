// A module with a thread-local block of 16 bytes and nothing else, for DynamicTlsAtExit.cpp: loaded
// with dlopen, its block is made for each thread on that thread's first touch, with malloc.

/** Marks the calling thread's block and answers how often this thread has marked it. */
extern "C" __attribute__ ((visibility ("default"))) int touchThreadMark();

namespace
{
    thread_local char threadMark[16];
}

extern "C" int touchThreadMark() { return ++threadMark[0]; }
