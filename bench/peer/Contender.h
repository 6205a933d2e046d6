#pragma once

#include "PassMeter.h"

#include <algorithm>
#include <functional>
#include <vector>

/** What a row of the peer benchmark's table measures. */
enum class ContenderKind
{
    tarvex1x, ///< the Tarvex VST3, 1x oversampling
    tarvex2x,
    tarvex4x,
    passThrough,     ///< a VST3 that does nothing: JUCE's VST3 hosting and wrapper alone
    zamDefaults,     ///< ZaMultiCompX2 behind JUCE's LV2 hosting, at its defaults
    zamBandsOn,      ///< the same with its three band compressors switched on
    bareZamDefaults, ///< ZaMultiCompX2 run straight through lilv, at its defaults
    bareZamBandsOn,
    node,             ///< Tarvex's compressor node alone, at the plug-in's Depth, Tone and Mix
    nodeBenchSettings ///< the node alone at the node benchmark's Depth, Tone and Mix
};

/**
    One row of the peer benchmark's table: something that renders the test signal block by block,
    and the figures of its rounds. Used on the benchmark's one thread.
*/
struct Contender
{
    /** Below this largest difference from its input a contender passed its input through. */
    static constexpr double minimumDifference = 1.0e-4;

    ContenderKind kind;
    juce::String name;
    int blockSize = 0;
    /** False for a row that is expected to pass its input through (the peer at its defaults). */
    bool mustProcess = true;
    /** Renders the blocks of the signal from the first to before the second, adding to the figures. */
    std::function<void (int, int, PassFigures&)> render;

    std::vector<double> microsecondsPerBlock; ///< one figure per round
    PassFigures lastRound;

    /** The bare rows (no plug-in wrapper around the processing) compare with each other. */
    bool isBare() const noexcept
    {
        return kind == ContenderKind::bareZamDefaults || kind == ContenderKind::bareZamBandsOn
               || kind == ContenderKind::node || kind == ContenderKind::nodeBenchSettings;
    }

    /** Whether the last round rendered blocks, all finite, and changed the signal. */
    bool processed() const noexcept
    {
        return lastRound.numBlocks > 0 && lastRound.finite && lastRound.maxDifference >= minimumDifference;
    }

    /** The median of the rounds' figures; 0 before the first round. */
    double median() const
    {
        auto sorted = microsecondsPerBlock;
        std::sort (sorted.begin(), sorted.end());
        const auto n = sorted.size();
        return n == 0 ? 0.0 : (n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]));
    }
};
