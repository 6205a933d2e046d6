#pragma once

/**
    The calling thread's own nice value (Linux keeps one per thread), or -100 when it cannot be
    read. For the tests of the HTTP library's set-up, which runs at the priority of the threads that
    ask for it.
*/
int nicenessOfThisThread();
