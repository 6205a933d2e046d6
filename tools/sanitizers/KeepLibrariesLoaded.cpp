// Linked only into the AddressSanitizer build's test programs and test host (see TARVEX_ASAN in
// CMakeLists.txt). Leaks are reported when the process ends; code unloaded by then (Mesa's driver,
// closed with the X display; a plug-in library the host has let go) has no names left, so its
// reports could be neither read nor suppressed, and what it still held through its own globals
// would count as leaked. This dlclose, exported by the executable, comes before the C library's for
// every library, so each one loaded stays loaded until the process ends.
extern "C" __attribute__ ((visibility ("default"))) int dlclose (void*) { return 0; }
