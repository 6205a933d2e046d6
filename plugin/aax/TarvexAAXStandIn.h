/*
    TarvexAAXStandIn.h - the C interface of Tarvex.aaxplugin, our stand-in for an AAX build.

    A real AAX plug-in is built with Avid's AAX SDK and JUCE's AAX wrapper, neither of which is
    available to this build (Debian's JUCE switches the AAX wrapper off). This stand-in keeps the
    shape of that deliverable: a shared library named Tarvex.aaxplugin exporting the seven ACF
    entry points that an AAX host calls, which describes the effect and creates the processor
    through createPluginFilter() with the processor's wrapper type set to AAX. The entry points
    use the small C interface below instead of the AAX SDK's COM-style interfaces, so that our
    test host can load the library, create instances, process audio and move state.

    Calling rules: ACFStartup must succeed before any other call and is balanced by ACFShutdown;
    every call, except TarvexAAXClassFactory::process, is made on the host's main thread, which
    becomes the plug-in's message thread. process is made on one audio thread at a time and never
    overlaps prepare, setState or destroyInstance of the same instance. The last ACFShutdown
    fails (TarvexAAX_Error) while instances are alive: destroy them first.
*/

#ifndef TARVEX_AAX_STANDIN_H
#define TARVEX_AAX_STANDIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(_WIN32)
#define TARVEX_AAX_EXPORT __declspec(dllexport)
#else
#define TARVEX_AAX_EXPORT __attribute__ ((visibility ("default")))
#endif

/** Version of this C interface, answered by ACFGetSDKVersion. */
#define TARVEX_AAX_STANDIN_VERSION 2u

    /** Results of the entry points and of the factory operations. */
    enum
    {
        TarvexAAX_OK = 0,
        TarvexAAX_False = 1, /**< a yes/no question answered "no" (ACFCanUnloadNow) */
        TarvexAAX_Error = -1,
        TarvexAAX_BadArgument = -2,
        TarvexAAX_NotStarted = -3,    /**< ACFStartup has not been called */
        TarvexAAX_BufferTooSmall = -4 /**< the needed size has been written; call again */
    };

/** Wrapper type the processor reports under this stand-in (juce::AudioProcessor::wrapperType_AAX). */
#define TARVEX_AAX_WRAPPER_TYPE 5

    typedef struct TarvexAAXInstance TarvexAAXInstance; /**< one processor, opaque to the host */

    /** The plug-in as a whole (ACFRegisterPlugin). Strings are static and zero-terminated. */
    typedef struct TarvexAAXPluginDescription
    {
        uint32_t structSize;
        const char* identifier;       /**< "com.Corvane.tarvex" */
        const char* name;             /**< "Tarvex" */
        const char* manufacturerName; /**< "Corvane" */
        uint32_t manufacturerCode;    /**< 'Crvn' as a big-endian four-character code */
        uint32_t versionCode;         /**< 0x10000 for 1.0.0 */
        uint32_t numComponents;       /**< effects in this library: 1 */
    } TarvexAAXPluginDescription;

    /** One effect of the plug-in (ACFRegisterComponent). */
    typedef struct TarvexAAXComponentDescription
    {
        uint32_t structSize;
        const char* componentID; /**< key for ACFGetClassFactory: the plug-in identifier */
        const char* name;
        uint32_t manufacturerCode; /**< 'Crvn' */
        uint32_t productCode;      /**< 'TRVX' */
        int32_t numInputChannels;  /**< of the main input bus, read from a processor */
        int32_t numOutputChannels; /**< of the main output bus, read from a processor */
    } TarvexAAXComponentDescription;

    /** Operations on instances of one effect (ACFGetClassFactory). Strings are copied into the
    caller's buffer, zero-terminated and cut to fit; they answer the full length in bytes. */
    typedef struct TarvexAAXClassFactory
    {
        uint32_t structSize;

        /** A new processor created by createPluginFilter() with the AAX wrapper type; null on failure. */
        TarvexAAXInstance* (*createInstance) (void);
        void (*destroyInstance) (TarvexAAXInstance*);

        int32_t (*getWrapperType) (TarvexAAXInstance*);
        int32_t (*getName) (TarvexAAXInstance*, char* buffer, int32_t bufferSize);
        int32_t (*getNumParameters) (TarvexAAXInstance*);
        /** The ID the processor hands to an AAX host for the parameter (its getParameterID). */
        int32_t (*getParameterID) (TarvexAAXInstance*, int32_t index, char* buffer, int32_t bufferSize);
        int32_t (*getParameterName) (TarvexAAXInstance*, int32_t index, char* buffer, int32_t bufferSize);
        int32_t (*getParameterText) (TarvexAAXInstance*, int32_t index, char* buffer, int32_t bufferSize);
        float (*getParameterValue) (TarvexAAXInstance*, int32_t index); /**< normalised 0..1 */
        int32_t (*setParameterValue) (TarvexAAXInstance*, int32_t index, float normalisedValue);
        int32_t (*getLatencySamples) (TarvexAAXInstance*);

        /** Prepares for blocks of up to maxBlockSize samples; a longer block later re-prepares. */
        int32_t (*prepare) (TarvexAAXInstance*, double sampleRate, int32_t maxBlockSize);
        /** Processes one block of non-interleaved float channels; inputs and outputs may be the same. */
        int32_t (*process) (TarvexAAXInstance*,
                            const float* const* inputs,
                            float* const* outputs,
                            int32_t numChannels,
                            int32_t numSamples);

        /** Writes the state blob when bufferSize is large enough; always sets *size to its length. */
        int32_t (*getState) (TarvexAAXInstance*, void* buffer, int32_t bufferSize, int32_t* size);
        int32_t (*setState) (TarvexAAXInstance*, const void* data, int32_t size);

        /** Lets the plug-in's message thread run its pending work; call now and then on the main thread. */
        void (*idle) (void);

        /* Version 2 (structSize tells whether they are there): the editor, which an AAX host shows in a
       view of its own. One editor per instance; destroyInstance closes an open one. */

        /** Opens the editor as a child of the host's native window (an X11 Window id on Linux, an HWND
        on Windows) and answers its size in pixels. TarvexAAX_Error when the processor has none. */
        int32_t (*openEditor) (TarvexAAXInstance*, void* nativeParent, int32_t* width, int32_t* height);
        /** Asks the open editor for the size in *width x *height and answers the size it took. */
        int32_t (*resizeEditor) (TarvexAAXInstance*, int32_t* width, int32_t* height);
        /** Closes the editor; does nothing when none is open. */
        void (*closeEditor) (TarvexAAXInstance*);

        /* Version 3: the editor can change its own size (the window sizes of its settings menu), which
       an AAX host learns from its view container; the stand-in's host asks instead. */

        /** Answers the open editor's present size in pixels; TarvexAAX_BadArgument when none is open. */
        int32_t (*getEditorSize) (TarvexAAXInstance*, int32_t* width, int32_t* height);
    } TarvexAAXClassFactory;

    /* The seven entry points. `host` is the caller's context; it is not used and may be null. */
    TARVEX_AAX_EXPORT int32_t ACFStartup (void* host);
    TARVEX_AAX_EXPORT int32_t ACFShutdown (void* host);
    TARVEX_AAX_EXPORT int32_t ACFRegisterPlugin (void* host, const TarvexAAXPluginDescription** description);
    TARVEX_AAX_EXPORT int32_t ACFRegisterComponent (void* host,
                                                    uint32_t index,
                                                    const TarvexAAXComponentDescription** description);
    TARVEX_AAX_EXPORT int32_t ACFGetClassFactory (void* host,
                                                  const char* componentID,
                                                  const TarvexAAXClassFactory** factory);
    TARVEX_AAX_EXPORT int32_t ACFCanUnloadNow (void* host);
    TARVEX_AAX_EXPORT int32_t ACFGetSDKVersion (uint64_t* version);

    /* Function pointer types for hosts that look the entry points up by name. */
    typedef int32_t (*TarvexAAXStartupProc) (void*);
    typedef int32_t (*TarvexAAXShutdownProc) (void*);
    typedef int32_t (*TarvexAAXRegisterPluginProc) (void*, const TarvexAAXPluginDescription**);
    typedef int32_t (*TarvexAAXRegisterComponentProc) (void*, uint32_t, const TarvexAAXComponentDescription**);
    typedef int32_t (*TarvexAAXGetClassFactoryProc) (void*, const char*, const TarvexAAXClassFactory**);
    typedef int32_t (*TarvexAAXCanUnloadNowProc) (void*);
    typedef int32_t (*TarvexAAXGetSDKVersionProc) (uint64_t*);

#ifdef __cplusplus
}
#endif

#endif /* TARVEX_AAX_STANDIN_H */
