#pragma once

/** Marks a function that runs in every audio block. Such functions are placed next to each other,
    so the code one block runs spreads evenly over the instruction cache's sets: a small block pays
    once per block for every line the cache could not keep from the block before.

    GCC's hot attribute puts a function in .text.hot, which GNU ld gathers from every object file on
    ELF targets. The PE linker script gathers sections from all objects only when they are named
    .text$<suffix> (it sorts them by suffix), so there the functions go to .text$hot by name. */
#if defined(__MINGW32__)
#define QRV_HOT_PATH __attribute__ ((hot, section (".text$hot")))
#else
#define QRV_HOT_PATH [[gnu::hot]]
#endif
