/*
 * Gives the juce::AudioProcessor interface inert answers and keeps one atomic count of render
 * holds. Each hold adds one and each release takes one off, so two overlapping holds move it 0, 1,
 * 2, 1, 0.
 */
#include "graph/QRVProcessorNodeDeepBase.h"

QRVProcessorNodeDeepBase::QRVProcessorNodeDeepBase (const BusesProperties& buses) : juce::AudioProcessor (buses) {}

QRVProcessorNodeDeepBase::~QRVProcessorNodeDeepBase() = default;

const juce::String QRVProcessorNodeDeepBase::getName() const { return {}; }
void QRVProcessorNodeDeepBase::prepareToPlay (double, int) {}
void QRVProcessorNodeDeepBase::releaseResources() {}
// Processing is in place, so leaving the buffer untouched passes the input through.
void QRVProcessorNodeDeepBase::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
double QRVProcessorNodeDeepBase::getTailLengthSeconds() const { return 0.0; }
bool QRVProcessorNodeDeepBase::acceptsMidi() const { return true; }
bool QRVProcessorNodeDeepBase::producesMidi() const { return true; }
juce::AudioProcessorEditor* QRVProcessorNodeDeepBase::createEditor() { return nullptr; }
bool QRVProcessorNodeDeepBase::hasEditor() const { return false; }
int QRVProcessorNodeDeepBase::getNumPrograms() { return 1; }
int QRVProcessorNodeDeepBase::getCurrentProgram() { return 0; }
void QRVProcessorNodeDeepBase::setCurrentProgram (int) {}
const juce::String QRVProcessorNodeDeepBase::getProgramName (int) { return {}; }
void QRVProcessorNodeDeepBase::changeProgramName (int, const juce::String&) {}
void QRVProcessorNodeDeepBase::getStateInformation (juce::MemoryBlock&) {}
void QRVProcessorNodeDeepBase::setStateInformation (const void*, int) {}

void QRVProcessorNodeDeepBase::holdRendering() noexcept { renderHolds.fetch_add (1, std::memory_order_acq_rel); }

void QRVProcessorNodeDeepBase::releaseRendering() noexcept
{
    // Release order: a block that reads the count down to 0 sees everything written before.
    [[maybe_unused]] const auto before = renderHolds.fetch_sub (1, std::memory_order_acq_rel);
    // fetch_sub returns the count before the subtraction, so the last release sees 1 here. An
    // unmatched release would leave -1, and the next hold would only bring the count to 0, which
    // isRenderingHeld() reads as not held.
    jassert (before > 0);
}
