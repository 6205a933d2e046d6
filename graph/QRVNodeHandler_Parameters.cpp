#include "graph/QRVNodeHandler_Parameters.h"

#include "graph/QRVProcessorNodeBase.h"
#include "parameters/QRVParameter.h"
#include "dsp/QRVHotPath.h"

#include <cstring>

QRVNodeHandler_Parameters::QRVNodeHandler_Parameters (QRVProcessorNodeBase& ownerNode, int numSlots)
    : owner (ownerNode),
      parameters ((size_t) juce::jmax (0, numSlots), nullptr),
      lastValues ((size_t) juce::jmax (0, numSlots), 0.0f),
      mappedRecords ((size_t) juce::jmax (0, numSlots)),
      modulationOffsets (new std::atomic<float>[(size_t) juce::jmax (0, numSlots)])
{
    // The modulation flags are one 32-bit word.
    jassert (numSlots <= 32);

    for (size_t i = 0; i < parameters.size(); ++i)
        modulationOffsets[i].store (0.0f);

    owner.stateTree.addListener (this);
}

QRVNodeHandler_Parameters::~QRVNodeHandler_Parameters() { owner.stateTree.removeListener (this); }

void QRVNodeHandler_Parameters::setParameter (int slot, QRVParameter* parameter)
{
    if (! juce::isPositiveAndBelow (slot, getNumSlots()))
    {
        jassertfalse;
        return;
    }

    modulationActive.fetch_and (~(1u << slot));
    parameters[(size_t) slot] = parameter;
    mappedRecords[(size_t) slot] = {};

    if (parameter != nullptr && parameter->getDefinition().mappings.size() >= 2)
        owner.stateTree.setProperty (parameter->getDefinition().mappingIndexProperty,
                                     parameter->getActiveMappingIndex(),
                                     nullptr);
}

QRVParameter* QRVNodeHandler_Parameters::getParameter (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, getNumSlots()) ? parameters[(size_t) slot] : nullptr;
}

//==================================================================================================
bool QRVNodeHandler_Parameters::_isModulated (int slot) const noexcept
{
    return parameters[(size_t) slot]->getDefinition().isModulatable && isModulationActive (slot);
}

float QRVNodeHandler_Parameters::_mapped (int slot, const QRVParameter& parameter, float normalisedValue) noexcept
{
    // A settled parameter brings the same value block after block: the conversion (a skewed
    // range, perhaps a function) runs only when the value or the mapping changes. The bits are
    // compared, so -0 and NaN are converted as they come. A definition's mappings never move.
    const auto& mapping = parameter.getActiveMapping();
    auto& record = mappedRecords[(size_t) slot];

    if (record.mapping == &mapping && std::memcmp (&record.normalised, &normalisedValue, sizeof (float)) == 0)
        return record.mapped;

    return _convert (record, mapping, normalisedValue);
}

// Out of line: most blocks never come here.
[[gnu::noinline]] float QRVNodeHandler_Parameters::_convert (MappedRecord& record,
                                                             const QRVParameterMapping& mapping,
                                                             float normalisedValue) noexcept
{
    record = { &mapping, normalisedValue, (float) mapping.range.convertFrom0to1 ((double) normalisedValue) };
    return record.mapped;
}

float QRVNodeHandler_Parameters::_takeModulated (int slot, float value) noexcept
{
    const auto modulated = juce::jlimit (0.0f, 1.0f, value);
    modulationOffsets[(size_t) slot].store (0.0f, std::memory_order_relaxed);
    lastValues[(size_t) slot] = modulated;
    return _mapped (slot, *parameters[(size_t) slot], modulated);
}

// Inlined into every block's advance: nearly every block finds the flag down, and the flag's own
// take() only looks at it then.
inline __attribute__ ((always_inline)) void QRVNodeHandler_Parameters::_takeChange (int slot) noexcept
{
    auto& parameter = *parameters[(size_t) slot];

    if (parameter.takeChanged())
    {
        modulationOffsets[(size_t) slot].store (0.0f, std::memory_order_relaxed);
        lastValues[(size_t) slot] = parameter.getValue();
    }
}

float QRVNodeHandler_Parameters::snapValue (int slot) noexcept
{
    auto& parameter = *parameters[(size_t) slot];
    const auto value = parameter.snapSmoother();

    if (_isModulated (slot))
        return _takeModulated (slot, value);

    _takeChange (slot);
    return _mapped (slot, parameter, value);
}

QRV_HOT_PATH float QRVNodeHandler_Parameters::advanceValue (int slot, int numSamples) noexcept
{
    auto& parameter = *parameters[(size_t) slot];

    if (_isModulated (slot))
        return _takeModulated (slot, parameter.advanceSmoother (numSamples));

    _takeChange (slot);

    return _mapped (slot, parameter, parameter.advanceSmoother (numSamples));
}

float QRVNodeHandler_Parameters::readValue (int slot) noexcept
{
    auto& parameter = *parameters[(size_t) slot];
    auto value = parameter.readSmoother();

    if (_isModulated (slot))
        value = juce::jlimit (0.0f, 1.0f, value);

    return _mapped (slot, parameter, value);
}

//==================================================================================================
float QRVNodeHandler_Parameters::getLastValue (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, getNumSlots()) ? lastValues[(size_t) slot] : 0.0f;
}

float QRVNodeHandler_Parameters::getModulationOffset (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, getNumSlots())
               ? modulationOffsets[(size_t) slot].load (std::memory_order_relaxed)
               : 0.0f;
}

bool QRVNodeHandler_Parameters::isModulationActive (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, 32)
           && (modulationActive.load (std::memory_order_relaxed) & (1u << slot)) != 0;
}

void QRVNodeHandler_Parameters::clearModulationActive() noexcept { modulationActive.store (0); }

void QRVNodeHandler_Parameters::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    for (auto* parameter : parameters)
    {
        if (parameter == nullptr || parameter->getDefinition().mappingIndexProperty != property)
            continue;

        // The changed tree may be one below the node's: the value always comes from the node's own tree.
        if (! owner.stateTree.hasProperty (property))
            continue;

        const auto index = (int) owner.stateTree.getProperty (property);

        // A state load holds the node's rendering and never waits for the audio thread: the
        // mapping (an atomic) switches at once. The only block that can meet the switch is one
        // that began before the hold, inside the load's own output fade.
        if (owner.isRenderingHeld())
        {
            parameter->setCurrentMappingSkipModel (index);
            continue;
        }

        // Otherwise never switch a mapping in the middle of a block.
        const juce::ScopedLock sl (owner.getCallbackLock());
        parameter->setCurrentMappingSkipModel (index);
    }
}
