/*
 * Defines the job names by position, so inserting or moving an entry changes what later indexes
 * name.
 */
#include "constants/DownloadJobKinds.h"

const juce::StringArray DownloadJobKinds { "Primary Action",    "Primary Download",        "Background Download",
                                           "Bulk Download Job", "Preset Content Download", "Local File Manipulation" };
