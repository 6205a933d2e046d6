/*
    aeffect.h - Tarvex's own declaration of the VST 2.4 plug-in binary interface (core part).

    This file declares, in our own words, the data types, constants and the AEffect structure
    through which a VST 2.4 host and a VST 2.4 plug-in talk to each other. The numeric values
    and structure layouts are those of the VST 2.4 binary interface that existing hosts use;
    they must not be changed. Only what JUCE's VST2 plug-in wrapper and JUCE's VST2 hosting
    code use is declared here.

    JUCE includes this file inside `namespace Vst2 { ... }`, so it must not #include anything
    and must not rely on anything declared outside it. Macros (kVstVersion, VSTCALLBACK) are
    visible globally, as JUCE expects.

    Layout: structures use 8-byte packing, which on x86_64 Linux and on 64-bit Windows equals
    the natural alignment of every member type used below.
*/

#ifndef TARVEX_VST2_AEFFECT_H
#define TARVEX_VST2_AEFFECT_H

/** The interface version a 2.4 plug-in reports (effGetVstVersion) and a 2.4 host answers
    (audioMasterVersion). A macro, because JUCE uses it outside the Vst2 namespace. */
#define kVstVersion 2400

#if defined (_WIN32) && ! defined (_WIN64)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

#pragma pack (push, 8)

//==============================================================================
typedef short     VstInt16;
typedef int       VstInt32;
typedef long long VstInt64;

#if defined (_WIN64) || defined (__LP64__) || defined (__x86_64__) || defined (__aarch64__)
typedef VstInt64  VstIntPtr;
#else
typedef VstInt32  VstIntPtr;
#endif

struct AEffect;

/** Host callback: the plug-in calls it with one of the audioMaster opcodes. */
typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);

/** Plug-in dispatcher: the host calls it with one of the eff opcodes. */
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);

typedef void  (VSTCALLBACK* AEffectProcessProc)       (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void  (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
typedef void  (VSTCALLBACK* AEffectSetParameterProc)  (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc)  (AEffect* effect, VstInt32 index);

/** 'VstP': the value of AEffect::magic. */
enum { kEffectMagic = (('V' << 24) | ('s' << 16) | ('t' << 8) | 'P') };

//==============================================================================
/** The plug-in's side of the interface, returned by the entry point (VSTPluginMain). */
struct AEffect
{
    VstInt32 magic;                         // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;             // accumulating process (deprecated, unused in 2.4)
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                         // VstAEffectFlags

    VstIntPtr resvd1;                       // reserved for the host
    VstIntPtr resvd2;

    VstInt32 initialDelay;                  // latency in samples
    VstInt32 realQualities;                 // deprecated
    VstInt32 offQualities;                  // deprecated
    float ioRatio;                          // deprecated

    void* object;                           // the plug-in's own object
    void* user;                             // free for the host

    VstInt32 uniqueID;
    VstInt32 version;

    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    char future[56];
};

//==============================================================================
enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,    // deprecated
    effFlagsHasVu              = 1 << 2,    // deprecated
    effFlagsCanMono            = 1 << 3,    // deprecated
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,   // deprecated
    effFlagsExtHasBuffer       = 1 << 11,   // deprecated
    effFlagsCanDoubleReplacing = 1 << 12
};

/** Dispatcher opcodes of the core interface (host -> plug-in). */
enum AEffectOpcodes
{
    effOpen             = 0,
    effClose            = 1,
    effSetProgram       = 2,
    effGetProgram       = 3,
    effSetProgramName   = 4,
    effGetProgramName   = 5,
    effGetParamLabel    = 6,
    effGetParamDisplay  = 7,
    effGetParamName     = 8,
    effGetVu            = 9,    // deprecated
    effSetSampleRate    = 10,
    effSetBlockSize     = 11,
    effMainsChanged     = 12,
    effEditGetRect      = 13,
    effEditOpen         = 14,
    effEditClose        = 15,
    effEditDraw         = 16,   // deprecated
    effEditMouse        = 17,   // deprecated
    effEditKey          = 18,   // deprecated
    effEditIdle         = 19,
    effEditTop          = 20,   // deprecated
    effEditSleep        = 21,   // deprecated
    effIdentify         = 22,   // deprecated
    effGetChunk         = 23,
    effSetChunk         = 24,

    effNumOpcodes       = 25
};

/** Host callback opcodes of the core interface (plug-in -> host). */
enum AudioMasterOpcodes
{
    audioMasterAutomate     = 0,
    audioMasterVersion      = 1,
    audioMasterCurrentId    = 2,
    audioMasterIdle         = 3,
    audioMasterPinConnected = 4     // deprecated
};

/** Lengths of the string buffers exchanged through the core opcodes (without the terminating zero). */
enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

/** Editor rectangle, in pixels. */
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#pragma pack (pop)

#endif // TARVEX_VST2_AEFFECT_H
