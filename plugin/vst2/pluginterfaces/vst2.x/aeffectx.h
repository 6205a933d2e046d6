/*
    aeffectx.h - Tarvex's own declaration of the VST 2.4 plug-in binary interface (extended part).

    The 2.x extensions of the interface: the extended dispatcher and host opcodes, events (MIDI),
    timing information, pin and speaker descriptions, plug-in categories. Values and layouts are
    those of the VST 2.4 binary interface that existing hosts use; they must not be changed.
    Only what JUCE's VST2 plug-in wrapper and JUCE's VST2 hosting code use is declared here.

    Like aeffect.h (which must be included first), JUCE includes this file inside
    `namespace Vst2 { ... }`: it #includes nothing. Opcodes and frame-rate codes are `case`
    labels in JUCE, so every one of them is a distinct constant.
*/

#ifndef TARVEX_VST2_AEFFECTX_H
#define TARVEX_VST2_AEFFECTX_H

#pragma pack (push, 8)

//==============================================================================
/** Lengths of the string buffers of the 2.x structures (without the terminating zero). */
enum VstStringConstantsX
{
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

//==============================================================================
/** Generic event header; the concrete events below share its first four fields. */
struct VstEvent
{
    VstInt32 type;          // VstEventTypes
    VstInt32 byteSize;      // size of the whole event structure
    VstInt32 deltaFrames;   // sample offset in the current block
    VstInt32 flags;
    char data[16];
};

enum VstEventTypes
{
    kVstMidiType      = 1,
    kVstAudioType     = 2,  // deprecated
    kVstVideoType     = 3,  // deprecated
    kVstParameterType = 4,  // deprecated
    kVstTriggerType   = 5,  // deprecated
    kVstSysExType     = 6
};

/** A block of events; `events` really holds numEvents pointers. */
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

struct VstMidiEvent
{
    VstInt32 type;          // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;         // VstMidiEventFlags
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];       // 1 to 3 MIDI bytes, the 4th is zero
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
};

struct VstMidiSysexEvent
{
    VstInt32 type;          // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
/** Transport and tempo information that the host returns for audioMasterGetTime. */
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;    // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;             // VstTimeInfoFlags
};

enum VstTimeInfoFlags
{
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

//==============================================================================
/** Dispatcher opcodes of the 2.x extensions (host -> plug-in); they continue AEffectOpcodes. */
enum AEffectXOpcodes
{
    effProcessEvents             = 25,
    effCanBeAutomated            = 26,
    effString2Parameter          = 27,
    effGetNumProgramCategories   = 28,  // deprecated
    effGetProgramNameIndexed     = 29,
    effCopyProgram               = 30,  // deprecated
    effConnectInput              = 31,  // deprecated
    effConnectOutput             = 32,  // deprecated
    effGetInputProperties        = 33,
    effGetOutputProperties       = 34,
    effGetPlugCategory           = 35,
    effGetCurrentPosition        = 36,  // deprecated
    effGetDestinationBuffer      = 37,  // deprecated
    effOfflineNotify             = 38,
    effOfflinePrepare            = 39,
    effOfflineRun                = 40,
    effProcessVarIo              = 41,
    effSetSpeakerArrangement     = 42,
    effSetBlockSizeAndSampleRate = 43,  // deprecated
    effSetBypass                 = 44,
    effGetEffectName             = 45,
    effGetErrorText              = 46,  // deprecated
    effGetVendorString           = 47,
    effGetProductString          = 48,
    effGetVendorVersion          = 49,
    effVendorSpecific            = 50,
    effCanDo                     = 51,
    effGetTailSize               = 52,
    effIdle                      = 53,  // deprecated
    effGetIcon                   = 54,  // deprecated
    effSetViewPosition           = 55,  // deprecated
    effGetParameterProperties    = 56,
    effKeysRequired              = 57,  // deprecated
    effGetVstVersion             = 58,
    effEditKeyDown               = 59,
    effEditKeyUp                 = 60,
    effSetEditKnobMode           = 61,
    effGetMidiProgramName        = 62,
    effGetCurrentMidiProgram     = 63,
    effGetMidiProgramCategory    = 64,
    effHasMidiProgramsChanged    = 65,
    effGetMidiKeyName            = 66,
    effBeginSetProgram           = 67,
    effEndSetProgram             = 68,
    effGetSpeakerArrangement     = 69,
    effShellGetNextPlugin        = 70,
    effStartProcess              = 71,
    effStopProcess               = 72,
    effSetTotalSampleToProcess   = 73,
    effSetPanLaw                 = 74,
    effBeginLoadBank             = 75,
    effBeginLoadProgram          = 76,
    effSetProcessPrecision       = 77,
    effGetNumMidiInputChannels   = 78,
    effGetNumMidiOutputChannels  = 79
};

/** Host callback opcodes of the 2.x extensions (plug-in -> host); they continue AudioMasterOpcodes. */
enum AudioMasterOpcodesX
{
    audioMasterWantMidi                    = 6,     // deprecated
    audioMasterGetTime                     = 7,
    audioMasterProcessEvents               = 8,
    audioMasterSetTime                     = 9,     // deprecated
    audioMasterTempoAt                     = 10,    // deprecated
    audioMasterGetNumAutomatableParameters = 11,    // deprecated
    audioMasterGetParameterQuantization    = 12,    // deprecated
    audioMasterIOChanged                   = 13,
    audioMasterNeedIdle                    = 14,    // deprecated
    audioMasterSizeWindow                  = 15,
    audioMasterGetSampleRate               = 16,
    audioMasterGetBlockSize                = 17,
    audioMasterGetInputLatency             = 18,
    audioMasterGetOutputLatency            = 19,
    audioMasterGetPreviousPlug             = 20,    // deprecated
    audioMasterGetNextPlug                 = 21,    // deprecated
    audioMasterWillReplaceOrAccumulate     = 22,    // deprecated
    audioMasterGetCurrentProcessLevel      = 23,
    audioMasterGetAutomationState          = 24,
    audioMasterOfflineStart                = 25,
    audioMasterOfflineRead                 = 26,
    audioMasterOfflineWrite                = 27,
    audioMasterOfflineGetCurrentPass       = 28,
    audioMasterOfflineGetCurrentMetaPass   = 29,
    audioMasterSetOutputSampleRate         = 30,    // deprecated
    audioMasterGetOutputSpeakerArrangement = 31,    // deprecated
    audioMasterGetVendorString             = 32,
    audioMasterGetProductString            = 33,
    audioMasterGetVendorVersion            = 34,
    audioMasterVendorSpecific              = 35,
    audioMasterSetIcon                     = 36,    // deprecated
    audioMasterCanDo                       = 37,
    audioMasterGetLanguage                 = 38,
    audioMasterOpenWindow                  = 39,    // deprecated
    audioMasterCloseWindow                 = 40,    // deprecated
    audioMasterGetDirectory                = 41,
    audioMasterUpdateDisplay               = 42,
    audioMasterBeginEdit                   = 43,
    audioMasterEndEdit                     = 44,
    audioMasterOpenFileSelector            = 45,
    audioMasterCloseFileSelector           = 46,
    audioMasterEditFile                    = 47,    // deprecated
    audioMasterGetChunkFile                = 48,    // deprecated
    audioMasterGetInputSpeakerArrangement  = 49     // deprecated
};

/** Answers to audioMasterGetCurrentProcessLevel. */
enum VstProcessLevels
{
    kVstProcessLevelUnknown  = 0,
    kVstProcessLevelUser     = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline  = 4
};

/** Answers to audioMasterGetAutomationState. */
enum VstAutomationStates
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff         = 1,
    kVstAutomationRead        = 2,
    kVstAutomationWrite       = 3,
    kVstAutomationReadWrite   = 4
};

/** Values of effSetProcessPrecision. */
enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

//==============================================================================
enum VstPlugCategory
{
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,
    kPlugCategMaxCount       = 12
};

//==============================================================================
/** Description of one input or output pin (effGetInputProperties / effGetOutputProperties). */
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;             // VstPinPropertiesFlags
    VstInt32 arrangementType;   // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

//==============================================================================
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;              // VstSpeakerType
    char future[28];
};

/** A speaker arrangement. Hosts and plug-ins may allocate it for exactly numChannels speakers,
    but the interface declares room for eight inline, and JUCE sizes it that way. */
struct VstSpeakerArrangement
{
    VstInt32 type;              // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM    = 0,
    kSpeakerL    = 1,
    kSpeakerR    = 2,
    kSpeakerC    = 3,
    kSpeakerLfe  = 4,
    kSpeakerLs   = 5,
    kSpeakerRs   = 6,
    kSpeakerLc   = 7,
    kSpeakerRc   = 8,
    kSpeakerS    = 9,
    kSpeakerCs   = kSpeakerS,
    kSpeakerSl   = 10,
    kSpeakerSr   = 11,
    kSpeakerTm   = 12,
    kSpeakerTfl  = 13,
    kSpeakerTfc  = 14,
    kSpeakerTfr  = 15,
    kSpeakerTrl  = 16,
    kSpeakerTrc  = 17,
    kSpeakerTrr  = 18,
    kSpeakerLfe2 = 19
};

enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo          = 1,
    kSpeakerArrStereoSurround  = 2,
    kSpeakerArrStereoCenter    = 3,
    kSpeakerArrStereoSide      = 4,
    kSpeakerArrStereoCLfe      = 5,
    kSpeakerArr30Cine          = 6,
    kSpeakerArr30Music         = 7,
    kSpeakerArr31Cine          = 8,
    kSpeakerArr31Music         = 9,
    kSpeakerArr40Cine          = 10,
    kSpeakerArr40Music         = 11,
    kSpeakerArr41Cine          = 12,
    kSpeakerArr41Music         = 13,
    kSpeakerArr50              = 14,
    kSpeakerArr51              = 15,
    kSpeakerArr60Cine          = 16,
    kSpeakerArr60Music         = 17,
    kSpeakerArr61Cine          = 18,
    kSpeakerArr61Music         = 19,
    kSpeakerArr70Cine          = 20,
    kSpeakerArr70Music         = 21,
    kSpeakerArr71Cine          = 22,
    kSpeakerArr71Music         = 23,
    kSpeakerArr80Cine          = 24,
    kSpeakerArr80Music         = 25,
    kSpeakerArr81Cine          = 26,
    kSpeakerArr81Music         = 27,
    kSpeakerArr102             = 28,
    kNumSpeakerArr             = 29
};

#pragma pack (pop)

#endif // TARVEX_VST2_AEFFECTX_H
