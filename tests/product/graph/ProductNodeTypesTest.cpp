#include <gtest/gtest.h>

#include "product/graph/ProductNodeTypes.h"
#include "product/graph/QRVTarvexCompressorNode.h"

// The one node type of the product is its compressor node's class name, the stem of the name the
// node's instance takes in the graph; an index beyond the end reads as an empty string.
TEST (ProductNodeTypes, NamesTheCompressorNodeAlone)
{
    ASSERT_EQ (ProductNodeTypes.size(), 1);
    EXPECT_EQ (ProductNodeTypes[0], juce::String ("QRVTarvexCompressorNode"));
    EXPECT_EQ (ProductNodeTypes[1], juce::String());
    EXPECT_TRUE (QRVTarvexCompressorNode::nodeName.startsWith (ProductNodeTypes[0] + "_"));
}
