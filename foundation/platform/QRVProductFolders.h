#pragma once

#include <juce_core/juce_core.h>

/*
    The product's machine-wide folder tree: the maker folder "Corvane" in the common application
    data folder, the product folder "Tarvex" in it, and the product folder's "Presets" and "Updates".
    Every function creates the folders it passes through when they are missing; a folder that cannot
    be created is returned all the same, and the later use of a file in it fails where it happens.
    No state, no lock: callable from any thread.
*/

/** Returns the folder; when its path is empty or it does not exist and createIfMissing is true, first
    tries to create it with its missing parents. A failure is not reported. */
juce::File createFolderIfMissing (juce::File folder, bool createIfMissing);

/** The maker folder "Corvane", created when missing. */
juce::File getMakerFolder();

/** The product folder "Tarvex" in the maker folder, created (with the maker folder) when missing. */
juce::File getProductFolder();

/** The product folder's "Presets" folder, created (with the folders above it) when missing. */
juce::File getPresetsFolder();

/** The product folder's "Updates" folder, created (with the folders above it) when missing. */
juce::File getUpdatesFolder();
