#include "tests/support/TestHostOpenGLAnswer.h"

namespace
{
    const char* answer = nullptr;
}

/** Exported by the GUI test program (tests/CMakeLists.txt): the answer a test has set, or null. */
extern "C" __attribute__ ((visibility ("default"))) const char* tarvexTestHostOpenGLProbe() { return answer; }

namespace TestHostOpenGLAnswer
{
    Scoped::Scoped (const char* a) { answer = a; }
    Scoped::~Scoped() { answer = nullptr; }
}
