#pragma once

#include <memory>

class QRVAudioGraphManager;
class QRVProcessorNodeBase;

/**
    Empties the graph and builds the product's fixed graph around the given processing node:
    1 audio input, 2 MIDI input, 3 the processing node, 4 audio output, 5 MIDI output, with
    1 -> 3 -> 4 connected as stereo pairs while rebuilds are suspended. The graph builds its render
    sequence once it is prepared.
*/
void buildProcessingGraph (QRVAudioGraphManager& graph, std::unique_ptr<QRVProcessorNodeBase> mainNode);
