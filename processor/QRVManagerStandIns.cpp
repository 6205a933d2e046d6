#include "QRVManagerStandIns.h"

//==============================================================================
// createProcessingGraph
//==============================================================================

void createProcessingGraph (QRVAudioGraphManager*) {}
