/*
 * Both calls go through the reference stored at construction, so the graph manager must still
 * exist when the hold ends.
 */
#include "foundation/interfaces/QRVScopedRebuildSuspension.h"

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"

QRVScopedRebuildSuspension::QRVScopedRebuildSuspension (QRVAudioGraphManagerInterface& graphToHold)
    : graph (graphToHold)
{
    graph.setRebuildEnabled (false);
}

QRVScopedRebuildSuspension::~QRVScopedRebuildSuspension() { graph.setRebuildEnabled (true); }
