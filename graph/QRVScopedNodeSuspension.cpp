/*
 * Pairs one hold with one release on a node, which must outlive the object.
 */
#include "graph/QRVScopedNodeSuspension.h"

#include "graph/QRVProcessorNodeDeepBase.h"

QRVScopedNodeSuspension::QRVScopedNodeSuspension (QRVProcessorNodeDeepBase& nodeToHold) noexcept : node (nodeToHold)
{
    node.holdRendering();
}

QRVScopedNodeSuspension::~QRVScopedNodeSuspension() { node.releaseRendering(); }
