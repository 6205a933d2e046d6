#pragma once

class QRVAudioGraphManager;

/**
    Builds the product's processing graph with the compressor node as node 3. Called once at
    plug-in creation, after the graph's play configuration is set and before any audio runs.
*/
void createProcessingGraph (QRVAudioGraphManager* graphManager);
