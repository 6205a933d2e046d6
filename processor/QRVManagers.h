#pragma once

/*
    Every manager and helper the processor owns, in one place.
*/

#include <JuceHeader.h>

#include "QRVFolderAccess.h"
#include "QRVGlobalInfo.h"
#include "QRVGlobalThemeManager.h"
#include "QRVLogStream.h"
#include "QRVLogger.h"
#include "QRVMessageManager.h"
#include "QRVModulationManager.h"
#include "QRVProductFolders.h"
#include "QRVThreadPoolManager.h"
#include "QRVGlobalProperties.h"
#include "QRVInputCopy.h"
#include "QRVOversampler.h"
#include "QRVParameter.h"
#include "QRVParameterManager.h"
#include "QRVPresetManager.h"
#include "QRVProductAudioFormats.h"
#include "QRVSessionInfo.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "graph/QRVProcessorNodeBase.h"
#include "graph/dsp/QRVFunctionalFadeOut.h"
#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVProcessingGraph.h"
#include "network/QRVActionableIssueManager.h"
#include "network/QRVIssueNoDiskAccess.h"
#include "network/QRVPingTestRequest.h"
#include "network/QRVRequestManager.h"
