/*
    A deliberately faulty deliverable for the end-to-end tests: it speaks the AAX stand-in's C
    interface, but never restores its state, and its one parameter ("Gain", 0.5 = unity) scales
    the audio. The test host must fail on it: at the state round trip always, and at the
    pass-through check when the gain is moved.
*/

#include "TarvexAAXStandIn.h"

#include <cstring>
#include <string>

// Made by createInstance and freed by destroyInstance. The gain is all that tells two instances
// apart, so it is also the whole state that getState writes.
struct TarvexAAXInstance
{
    // process multiplies by twice this value, so 0.25 halves the audio, 0.5 leaves it as it is and
    // 1.0 doubles it.
    float gain = 0.5f;
};

namespace
{
    int started = 0;
    // Raised by createInstance and lowered by destroyInstance; ACFCanUnloadNow agrees to an unload
    // only when it is back at zero.
    int liveInstances = 0;

    // Copies as much of the text as fits, always with a terminating zero, and gives the full
    // length whether or not it fitted. With "Gain" and a size of 4 the buffer gets "Gai" and the
    // result is 4, so a result not below the size tells the caller that the text was cut. A null
    // buffer or a size of zero or less writes nothing and only asks for the length.
    int32_t copyText (const char* text, char* buffer, int32_t size)
    {
        const auto length = (int32_t) std::strlen (text);

        if (buffer != nullptr && size > 0)
        {
            // One byte is kept back for the zero: a length equal to the size already counts as too
            // long.
            const auto n = length < size ? length : size - 1;
            std::memcpy (buffer, text, (size_t) n);
            buffer[n] = 0;
        }

        return length;
    }

    // The parameter functions call this before they touch the instance, so a null instance or an
    // index other than 0 never reaches a dereference.
    bool isParameter (TarvexAAXInstance* i, int32_t index) { return i != nullptr && index == 0; }

    TarvexAAXInstance* createInstance()
    {
        ++liveInstances;
        return new TarvexAAXInstance();
    }
    void destroyInstance (TarvexAAXInstance* i)
    {
        // A null instance is ignored and not counted, otherwise the live count would fall below
        // the instances that exist.
        if (i != nullptr)
        {
            delete i;
            --liveInstances;
        }
    }
    int32_t getWrapperType (TarvexAAXInstance*) { return TARVEX_AAX_WRAPPER_TYPE; }
    int32_t getName (TarvexAAXInstance*, char* b, int32_t s) { return copyText ("BrokenStateDouble", b, s); }
    int32_t getNumParameters (TarvexAAXInstance*) { return 1; }

    int32_t getParameterID (TarvexAAXInstance* i, int32_t index, char* b, int32_t s)
    {
        return isParameter (i, index) ? copyText ("niaG", b, s) : TarvexAAX_BadArgument;
    }

    int32_t getParameterName (TarvexAAXInstance* i, int32_t index, char* b, int32_t s)
    {
        return isParameter (i, index) ? copyText ("Gain", b, s) : TarvexAAX_BadArgument;
    }

    int32_t getParameterText (TarvexAAXInstance* i, int32_t index, char* b, int32_t s)
    {
        // Shows the factor that process applies, not the stored value: 0.5 reads "1.000000". The
        // temporary string lives until the whole expression ends, so copyText has finished with
        // its characters by then.
        return isParameter (i, index) ? copyText (std::to_string (i->gain * 2.0f).c_str(), b, s)
                                      : TarvexAAX_BadArgument;
    }

    float getParameterValue (TarvexAAXInstance* i, int32_t index) { return isParameter (i, index) ? i->gain : 0.0f; }

    int32_t setParameterValue (TarvexAAXInstance* i, int32_t index, float value)
    {
        if (! isParameter (i, index))
            return TarvexAAX_BadArgument;

        // Stored as given, without a clamp to 0..1; a value of 2.0 would make process multiply by
        // 4.
        i->gain = value;
        return TarvexAAX_OK;
    }

    int32_t getLatencySamples (TarvexAAXInstance*) { return 0; }
    int32_t prepare (TarvexAAXInstance*, double, int32_t) { return TarvexAAX_OK; }

    int32_t process (TarvexAAXInstance* i, const float* const* in, float* const* out, int32_t channels, int32_t samples)
    {
        // Each sample is read before its own output is written, so a channel may be processed in
        // place. The gain is read afresh for each sample and is not smoothed.
        for (int32_t ch = 0; ch < channels; ++ch)
            for (int32_t n = 0; n < samples; ++n)
                out[ch][n] = in[ch][n] * i->gain * 2.0f;

        return TarvexAAX_OK;
    }

    // The size needed is written before the buffer is looked at, so a caller can ask with a null
    // buffer, allocate that much and call again. The pointer for the size must not be null.
    int32_t getState (TarvexAAXInstance* i, void* buffer, int32_t size, int32_t* written)
    {
        *written = (int32_t) sizeof (float);

        if (buffer == nullptr || size < *written)
            return TarvexAAX_BufferTooSmall;

        std::memcpy (buffer, &i->gain, sizeof (float));
        return TarvexAAX_OK;
    }

    // Reports success although it ignores the data, so the return code gives nothing away: a state
    // saved at 0.8 and restored into a new instance leaves the gain at 0.5, which shows only when
    // the value is read back.
    int32_t setState (TarvexAAXInstance*, const void*, int32_t) { return TarvexAAX_OK; } // the fault
    void idle() {}

    // The entries are matched by position. Several share a signature, such as getParameterID,
    // getParameterName and getParameterText, so two of them swapped would still compile and answer
    // the wrong question.
    const TarvexAAXClassFactory factory { sizeof (TarvexAAXClassFactory),
                                          createInstance,
                                          destroyInstance,
                                          getWrapperType,
                                          getName,
                                          getNumParameters,
                                          getParameterID,
                                          getParameterName,
                                          getParameterText,
                                          getParameterValue,
                                          setParameterValue,
                                          getLatencySamples,
                                          prepare,
                                          process,
                                          getState,
                                          setState,
                                          idle };

    const TarvexAAXPluginDescription plugin { sizeof (TarvexAAXPluginDescription),
                                              "com.Corvane.brokenstatedouble",
                                              "BrokenStateDouble",
                                              "Corvane",
                                              0x4372766e,
                                              0x10000,
                                              1 };

    // Its ID string is the one that ACFGetClassFactory compares with, so a change here also
    // changes which ID gets the factory.
    const TarvexAAXComponentDescription component { sizeof (TarvexAAXComponentDescription),
                                                    "com.Corvane.brokenstatedouble",
                                                    "BrokenStateDouble",
                                                    0x4372766e,
                                                    0x54424c44,
                                                    2,
                                                    2 };
}

int32_t ACFStartup (void*)
{
    ++started;
    return TarvexAAX_OK;
}
int32_t ACFShutdown (void*)
{
    --started;
    return TarvexAAX_OK;
}
// The factory holds pointers to functions in this module, so it must stay loaded while an instance
// can still be called or destroyed.
int32_t ACFCanUnloadNow (void*) { return liveInstances == 0 ? TarvexAAX_OK : TarvexAAX_False; }

// Hands out the address of a constant in this module: the caller must not free it, and it is valid
// only while the module is loaded.
int32_t ACFRegisterPlugin (void*, const TarvexAAXPluginDescription** d)
{
    *d = &plugin;
    return TarvexAAX_OK;
}

int32_t ACFRegisterComponent (void*, uint32_t index, const TarvexAAXComponentDescription** d)
{
    // There is one component, so an enumeration that counts up from 0 ends at index 1 with this
    // error, and the out pointer is left untouched.
    if (index != 0)
        return TarvexAAX_BadArgument;

    *d = &component;
    return TarvexAAX_OK;
}

int32_t ACFGetClassFactory (void*, const char* id, const TarvexAAXClassFactory** f)
{
    // The null test comes first because strcmp must not be given a null pointer.
    if (id == nullptr || std::strcmp (id, component.componentID) != 0)
        return TarvexAAX_BadArgument;

    *f = &factory;
    return TarvexAAX_OK;
}

int32_t ACFGetSDKVersion (uint64_t* version)
{
    *version = TARVEX_AAX_STANDIN_VERSION;
    return TarvexAAX_OK;
}
