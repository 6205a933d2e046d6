#pragma once

/*
    The managers and helpers the processor owns, declared only. The processor holds them by
    pointer, so its headers need no more; each file that uses one includes that one's header, and
    a change to a manager's header recompiles its users rather than everything that sees the
    processor.
*/

class QRVActionableIssueManager;
class QRVAudioGraphManager;
class QRVGlobalInfo;
class QRVGlobalProperties;
class QRVGlobalThemeManager;
class QRVInputCopy;
class QRVLogger;
class QRVMessageManager;
class QRVModulationManager;
class QRVOutputLife;
class QRVOversampler;
class QRVParameterManager;
class QRVPresetManager;
class QRVRequestManager;
class QRVSession;
class QRVSessionInfo;
class QRVThreadPoolManager;
