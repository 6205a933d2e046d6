#include "TestHostOpenGLProbe.h"

#include <string>

#if JUCE_WINDOWS
#define TARVEX_HOST_EXPORT extern "C" __declspec(dllexport)
#else
#define TARVEX_HOST_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

namespace
{
    std::string answer;
}

/** What a plug-in is told about OpenGL on this display: null for no answer (it probes itself). */
TARVEX_HOST_EXPORT const char* tarvexTestHostOpenGLProbe() { return answer.empty() ? nullptr : answer.c_str(); }

namespace TestHostOpenGLProbe
{
    void setAnswer (const juce::String& text) { answer = text.toStdString(); }

    bool isAnswer (const juce::String& text)
    {
        return text == "hardware" || text == "software" || text == "unavailable";
    }
}
