#include "constants/GraphNodeIndexMap.h"

int lookupNodeKind (juce::String name)
{
    const auto it = GraphNodeIndexMap.find (name);
    return it != GraphNodeIndexMap.end() ? it->second : -1;
}
