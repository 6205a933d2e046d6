/*
 * Runs one LV2 plug-in directly: the constructor finds it in its bundle, instantiates it, connects
 * each port to memory held here and activates it, in that order. A failure on the way leaves
 * instance null and the reason in error. Control ports point at the floats in controls, so
 * setControl is a plain store that the next run picks up, while process carries audio through the
 * connected buffers.
 */
#include "BareLv2Plugin.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>

/** The lilv world, the URID map and the features the plug-in was instantiated with; they must
    outlive the instance. */
struct BareLv2Plugin::World
{
    World() : world (lilv_world_new())
    {
        // The map and the options hand out addresses inside this object, so a World must stay
        // where it was built; its owner keeps it behind a unique_ptr.
        map.handle = this;
        map.map = [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
            auto& known = static_cast<World*> (handle)->uris;

            // An ID is the URI's position plus one, since LV2 reserves 0 for a failed mapping.
            // makeFeatures maps the Int type first, giving 1, then the maximum block length,
            // giving 2; mapping Int again returns 1.
            for (size_t i = 0; i < known.size(); ++i)
                if (known[i] == uri)
                    return (LV2_URID) (i + 1);

            known.emplace_back (uri);
            return (LV2_URID) known.size();
        };
    }

    ~World()
    {
        // Nodes belong to the lilv world, so they have to go before it does.
        for (auto* node : nodes)
            lilv_node_free (node);

        lilv_world_free (world);
    }

    LilvNode* keep (LilvNode* node)
    {
        nodes.push_back (node);
        return node;
    }

    LV2_URID urid (const char* uri) { return map.map (map.handle, uri); }

    void makeFeatures (double sampleRate, int maxBlockSize)
    {
        blockLength = maxBlockSize;
        rate = (float) sampleRate;
        const auto intType = urid (LV2_ATOM__Int);
        options[0] = { LV2_OPTIONS_INSTANCE, 0,       urid (LV2_BUF_SIZE__maxBlockLength),
                       sizeof (int32_t),     intType, &blockLength };
        options[1] = { LV2_OPTIONS_INSTANCE, 0,       urid (LV2_BUF_SIZE__nominalBlockLength),
                       sizeof (int32_t),     intType, &blockLength };
        options[2] = { LV2_OPTIONS_INSTANCE,   0,    urid (LV2_PARAMETERS__sampleRate), sizeof (float),
                       urid (LV2_ATOM__Float), &rate };
        options[3] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

        mapFeature = { LV2_URID__map, &map };
        optionsFeature = { LV2_OPTIONS__options, options };
        // Its presence alone is the promise that no run exceeds the maximum block length; process
        // keeps it by clamping.
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        features[0] = &mapFeature;
        features[1] = &optionsFeature;
        features[2] = &boundedFeature;
        features[3] = nullptr;
    }

    LilvWorld* world;
    std::vector<LilvNode*> nodes;
    std::vector<std::string> uris;
    LV2_URID_Map map {};
    int32_t blockLength = 0;
    float rate = 0.0f;
    LV2_Options_Option options[4] {};
    LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
    const LV2_Feature* features[4] {};
};

BareLv2Plugin::BareLv2Plugin (const juce::String& bundlePath,
                              const juce::String& uri,
                              double sampleRate,
                              int maxBlockSize)
    : world (std::make_unique<World>())
{
    auto* w = world->world;
    // lilv expects a bundle's URI to end in a slash.
    const auto folder = juce::File::addTrailingSeparator (bundlePath);
    lilv_world_load_bundle (w, world->keep (lilv_new_file_uri (w, nullptr, folder.toRawUTF8())));

    const auto* plugin =
        lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w), world->keep (lilv_new_uri (w, uri.toRawUTF8())));

    if (plugin == nullptr)
    {
        error = "lilv found no " + uri + " in " + bundlePath;
        return;
    }

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minimums (numPorts), maximums (numPorts);
    // Sized once, before any port is connected: the plug-in keeps the addresses of these elements,
    // so a later resize could leave it reading freed memory.
    controls.resize (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, minimums.data(), maximums.data(), controls.data());

    auto* audioClass = world->keep (lilv_new_uri (w, LV2_CORE__AudioPort));
    auto* controlClass = world->keep (lilv_new_uri (w, LV2_CORE__ControlPort));
    auto* inputClass = world->keep (lilv_new_uri (w, LV2_CORE__InputPort));

    world->makeFeatures (sampleRate, maxBlockSize);
    instance = lilv_plugin_instantiate (plugin, sampleRate, world->features);

    if (instance == nullptr)
    {
        error = "lilv could not instantiate " + uri;
        return;
    }

    auto* lv2 = static_cast<LilvInstance*> (instance);

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        symbols.add (lilv_node_as_string (lilv_port_get_symbol (plugin, port)));

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            auto& list = lilv_port_is_a (plugin, port, inputClass) ? inputs : outputs;
            // Growing the outer list moves the inner vectors but not their samples, so pointers
            // connected for earlier ports stay valid.
            list.emplace_back ((size_t) maxBlockSize, 0.0f);
            lilv_instance_connect_port (lv2, i, list.back().data());
        }
        else
        {
            // lilv gives NaN where a port declares no default; such a control starts at 0.
            if (! lilv_port_is_a (plugin, port, controlClass) || std::isnan (controls[i]))
                controls[i] = 0.0f;

            lilv_instance_connect_port (lv2, i, &controls[i]);
        }
    }

    if (inputs.size() != 2 || outputs.size() != 2)
    {
        error = uri + " is not stereo in and out";
        // Not activated yet, so it is freed without a deactivate; clearing instance keeps the
        // destructor from freeing it again.
        lilv_instance_free (lv2);
        instance = nullptr;
        return;
    }

    lilv_instance_activate (lv2);
}

BareLv2Plugin::~BareLv2Plugin()
{
    if (auto* lv2 = static_cast<LilvInstance*> (instance))
    {
        lilv_instance_deactivate (lv2);
        lilv_instance_free (lv2);
    }
}

bool BareLv2Plugin::setControl (const juce::String& symbol, float value)
{
    // symbols was filled in port order, so the index found is also the port's index in controls.
    const auto index = symbols.indexOf (symbol);

    if (index < 0)
        return false;

    controls[(size_t) index] = value;
    return true;
}

void BareLv2Plugin::process (juce::AudioBuffer<float>& buffer)
{
    // Needs a ready plug-in and at least two channels. A longer buffer is processed only in part:
    // with blocks of 512, the last 88 of 600 samples stay as they were.
    const auto numSamples = juce::jmin (buffer.getNumSamples(), (int) inputs[0].size());

    for (int channel = 0; channel < 2; ++channel)
        std::copy_n (buffer.getReadPointer (channel), numSamples, inputs[(size_t) channel].data());

    lilv_instance_run (static_cast<LilvInstance*> (instance), (uint32_t) numSamples);

    for (int channel = 0; channel < 2; ++channel)
        std::copy_n (outputs[(size_t) channel].data(), numSamples, buffer.getWritePointer (channel));
}
