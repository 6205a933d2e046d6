// The toolkit's oscillators and synthesis filters side by side with juce::dsp::Oscillator and
// juce::dsp::StateVariableTPTFilter, at 48 kHz in blocks of 64 and 512 samples; items are
// samples, so the reported time per item is the time per sample.

#include "toolkit/synth/LadderFilter.h"
#include "toolkit/synth/PhaseOscillator.h"
#include "toolkit/synth/PolyBLEP.h"
#include "toolkit/synth/PulseOscillator.h"
#include "toolkit/synth/SineOscillator.h"
#include "toolkit/synth/StateVariableFilter.h"
#include "toolkit/synth/WavetableOscillator.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    // Kept as a double for PolyBLEP and the JUCE process specs; the toolkit classes that take the
    // rate in init() get it cast to float.
    constexpr double sampleRate = 48000.0;

    // The block length is the number given to Arg() at registration, so 64 or 512.
    int blockOf (const benchmark::State& state) { return static_cast<int> (state.range (0)); }
    // Called after the timing loop, when iterations() holds the full count: 1000 iterations of 512
    // samples give 512000 items.
    void perSample (benchmark::State& state) { state.SetItemsProcessed (state.iterations() * state.range (0)); }

    // Fills n - 2 floats as pairs, one pair for each k from 1 to n / 2 - 1, with 0 in the first
    // place and -1 / k in the second. For n = 2048 that makes 2046 floats: index 1 holds -1, index
    // 3 holds -0.5 and the last one, index 2045, holds -1 / 1023. n must be at least 2, or the
    // unsigned size wraps around.
    std::vector<float> sawtoothSpectrum (int n)
    {
        std::vector<float> s (static_cast<size_t> (n) - 2, 0.0f);
        for (int k = 1; k < n / 2; ++k)
            s[static_cast<size_t> (2 * k - 1)] = -1.0f / static_cast<float> (k);
        return s;
    }

    /** An oscillator rendering whole blocks with no phase modulation; renderBlock (out, count,
        rampFactor, phaseModulation) renders one. */
    template <typename RenderBlock>
    void runOscillator (benchmark::State& state, RenderBlock&& renderBlock)
    {
        // The buffers are allocated before the loop, so the measured time holds no allocation.
        const int block = blockOf (state);
        std::vector<float> out (static_cast<size_t> (block));
        std::vector<std::int32_t> pm (static_cast<size_t> (block), 0);
        // The reciprocal of the block length, 0.015625 for 64 samples, is computed once here
        // because it stays the same for the whole run.
        const float ramp = 1.0f / static_cast<float> (block);

        for (auto _ : state)
        {
            renderBlock (out.data(), block, ramp, pm.data());
            // Lets the buffer's address escape, so the compiler cannot drop the rendering as work
            // nobody reads.
            benchmark::DoNotOptimize (out.data());
        }

        perSample (state);
    }

    void BM_wavetableOscillator (benchmark::State& state)
    {
        WavetableOscillator osc;
        // The 2048 has to agree with the size given to sawtoothSpectrum(), since loadFrame()
        // receives a bare pointer and no length. The 4 is also the bound of the loop that loads
        // the frames.
        osc.init (2048, 4, 20.0f, 20000.0f, (float) sampleRate);
        const auto spectrum = sawtoothSpectrum (2048);
        for (int f = 0; f < 4; ++f)
            osc.loadFrame (spectrum.data(), f);

        runOscillator (state, [&] (float* out, int count, float ramp, const std::int32_t* pm) {
            osc.render (out, count, ramp, 0.4f, 0.0f, 0.6f, pm);
        });
        // The benchmark library may call this function several times while it settles on an
        // iteration count, so each call pairs its own init() with a free().
        osc.free();
    }

    void BM_sineOscillator (benchmark::State& state)
    {
        SineOscillator osc;
        osc.init (20.0f, 20000.0f, (float) sampleRate);
        runOscillator (state, [&] (float* out, int count, float ramp, const std::int32_t* pm) {
            osc.render (out, count, ramp, 0.4f, 0.8f, 0.2f, pm, false);
        });
        // Comes after runOscillator() has returned, because the lambda renders from this object
        // until then.
        osc.releaseTable();
    }

    void BM_pulseOscillator (benchmark::State& state)
    {
        PulseOscillator osc;
        osc.init (20.0f, 15000.0f, (float) sampleRate);
        osc.setPulse (1);
        runOscillator (state, [&] (float* out, int count, float ramp, const std::int32_t* pm) {
            osc.render (out, count, ramp, 0.5f, 0.3f, pm);
        });
        osc.releaseTable();
    }

    void BM_phaseOscillator (benchmark::State& state)
    {
        PhaseOscillator osc;
        osc.init (20.0f, 20000.0f, (float) sampleRate);
        runOscillator (state, [&] (float* out, int count, float ramp, const std::int32_t* pm) {
            osc.render (out, count, ramp, 0.4f, pm);
        });
    }

    void BM_polyBlepSquare (benchmark::State& state)
    {
        const int block = blockOf (state);
        PolyBLEP osc;
        osc.setSampleRate (sampleRate);
        osc.setWaveform (PolyBLEP::square);
        osc.setFrequency (440.0);
        std::vector<float> out (static_cast<size_t> (block));

        for (auto _ : state)
        {
            // This oscillator is asked for one sample at a time, so the measured time includes a
            // call and a conversion to float per sample, unlike the block renderers above.
            for (auto& v : out)
                v = static_cast<float> (osc.nextSample());
            benchmark::DoNotOptimize (out.data());
        }

        perSample (state);
    }

    // With a lookupTableSize of 0 JUCE calls the std::sin lambda for each sample; with another
    // size it fills a table from the lambda beforehand and interpolates in it while processing.
    void runJuceOscillator (benchmark::State& state, size_t lookupTableSize)
    {
        const int block = blockOf (state);
        juce::dsp::Oscillator<float> osc ([] (float x) { return std::sin (x); }, lookupTableSize);
        // Rate, largest block and channel count. The cast is needed because a braced list does not
        // allow the narrowing from int to an unsigned type.
        osc.prepare ({ sampleRate, static_cast<juce::uint32> (block), 1 });
        osc.setFrequency (440.0f);
        juce::AudioBuffer<float> buffer (1, block);

        for (auto _ : state)
        {
            // An AudioBlock only points at the buffer's samples, so making one in each iteration
            // allocates nothing.
            juce::dsp::AudioBlock<float> audio (buffer);
            osc.process (juce::dsp::ProcessContextReplacing<float> (audio));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        perSample (state);
    }

    void BM_juceOscillatorSin (benchmark::State& state) { runJuceOscillator (state, 0); }
    void BM_juceOscillatorTable (benchmark::State& state) { runJuceOscillator (state, 1024); }

    // Adds a square wave of +/-0.3 to a sine of 0.05 radians per sample. Bit 4 of the index flips
    // every 16 samples, so samples 0 to 15 get -0.3, 16 to 31 get +0.3, and the square repeats
    // every 32 samples. The sum stays within +/-1.3.
    std::vector<float> signal (int block)
    {
        std::vector<float> x (static_cast<size_t> (block));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin (0.05f * static_cast<float> (i)) + ((i & 16) != 0 ? 0.3f : -0.3f);
        return x;
    }

    /** A toolkit filter over a fixed test signal, block by block. */
    template <typename Filter>
    void runFilter (benchmark::State& state, Filter& filter)
    {
        const int block = blockOf (state);
        const auto input = signal (block);
        auto x = input;

        for (auto _ : state)
        {
            // process() works in place, so without this copy each iteration would filter the
            // previous output again. Both vectors have the same size, so the assignment does not
            // reallocate; its cost is part of the measured time.
            x = input;
            filter.process (x.data(), block, 1.0f / static_cast<float> (block), 0.6f, 0.4f);
            benchmark::DoNotOptimize (x.data());
        }

        // Ends the use of the caller's filter: callers run init() first and leave the release to
        // this function.
        filter.releaseTable();
        perSample (state);
    }

    void BM_stateVariableFilter (benchmark::State& state)
    {
        StateVariableFilter filter;
        filter.init ((float) sampleRate, 20.0f);
        // The same response type as in BM_juceStateVariableTPT, so that the two results can be
        // compared.
        filter.setMode (StateVariableFilter::lowPass);
        runFilter (state, filter);
    }

    void BM_ladderFilter (benchmark::State& state)
    {
        LadderFilter filter;
        filter.init ((float) sampleRate, 20.0f);
        runFilter (state, filter);
    }

    void BM_juceStateVariableTPT (benchmark::State& state)
    {
        const int block = blockOf (state);
        juce::dsp::StateVariableTPTFilter<float> filter;
        filter.prepare ({ sampleRate, static_cast<juce::uint32> (block), 1 });
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        // Cutoff and resonance are set once, outside the timing, whereas the toolkit filters
        // receive their settings with each process() call.
        filter.setCutoffFrequency (1000.0f);
        filter.setResonance (0.9f);
        const auto input = signal (block);
        juce::AudioBuffer<float> buffer (1, block);

        for (auto _ : state)
        {
            // Restores the input before the in-place filter, as runFilter() does, so both sides
            // carry the cost of one copy per block.
            buffer.copyFrom (0, 0, input.data(), block);
            juce::dsp::AudioBlock<float> audio (buffer);
            filter.process (juce::dsp::ProcessContextReplacing<float> (audio));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        perSample (state);
    }
}

// Each Arg() adds a separate run of the function, with that number as state.range (0).
BENCHMARK (BM_wavetableOscillator)->Arg (64)->Arg (512);
BENCHMARK (BM_sineOscillator)->Arg (64)->Arg (512);
BENCHMARK (BM_pulseOscillator)->Arg (64)->Arg (512);
BENCHMARK (BM_phaseOscillator)->Arg (64)->Arg (512);
BENCHMARK (BM_polyBlepSquare)->Arg (64)->Arg (512);
BENCHMARK (BM_juceOscillatorSin)->Arg (64)->Arg (512);
BENCHMARK (BM_juceOscillatorTable)->Arg (64)->Arg (512);
BENCHMARK (BM_stateVariableFilter)->Arg (64)->Arg (512);
BENCHMARK (BM_ladderFilter)->Arg (64)->Arg (512);
BENCHMARK (BM_juceStateVariableTPT)->Arg (64)->Arg (512);
