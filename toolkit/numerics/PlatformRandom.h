#pragma once

/**
    The platform's pseudo-random integer source, narrowed to the values 0..32767 on every
    platform: Windows' rand() already yields exactly that range; the C libraries whose rand() goes
    up to 2^31 − 1 give their top fifteen bits.

    Shares the C library's single sequence, so calls from several threads are as safe as rand()
    itself on that platform; the sequence is not meant to be repeatable.
*/
int platformRandom15Bit();
