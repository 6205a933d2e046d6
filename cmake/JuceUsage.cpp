// Never compiled: the target that lists it only carries the JUCE modules' usage requirements
// for the layer libraries (cmake/TarvexLayers.cmake).
