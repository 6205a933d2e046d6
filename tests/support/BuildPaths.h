#pragma once

// Paths of files that the build made, or keeps beside the sources, for the tests and benchmarks
// that open them. Each program defines those it uses in a source that CMake writes into its build
// folder (tarvex_build_paths, cmake/TarvexBuildPaths.cmake), not in a define on the compiler's
// command line, where a path of one clone would keep ccache from using any object of another
// clone's build for that command.
namespace BuildPaths
{
    // Folders: the build folder's top, tests/ of the sources, the fuzzers' seed corpus.
    const char* buildDir();
    const char* testsDir();
    const char* fuzzCorpusDir();

    // The deliverables as built: the VST3 bundle and the library inside it, the VST2 library (or
    // the instrumented one of the sanitized tests), the AAX stand-in.
    const char* builtVst3();
    const char* builtVst3Module();
    const char* builtVst2();
    const char* builtAax();

    // The libraries of the tests of an unload and of the process's end.
    const char* exitHandlersProbeLibrary();
    const char* loadWhileTheEndWaitsLibrary();
    const char* exitInConstructorLibrary();

    // The benchmarks' probe programs.
    const char* loadProbe();
    const char* teardownProbe();
}
