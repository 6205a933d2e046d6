// A library that ends the process as it is loaded: its constructor calls exit() while the thread
// that loads it holds the dynamic loader's lock, as a host's library constructor, or a destructor
// that an unload runs, may do. Loaded only by the tests of the process's end.

#include <cstdlib>

namespace
{
    __attribute__ ((constructor)) void endTheProcessAsItLoads() { std::exit (0); }
}
