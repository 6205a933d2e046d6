#pragma once

#include "tests/support/Vst3ModuleHost.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

/**
    The built VST3's audio component and edit controller, made and connected as a host makes and
    connects them, with nothing but the module's own interfaces (JUCE's hosting keeps the edit
    controller to itself); torn down in the reverse order. A pair that cannot be made fails the
    current test and is not ready.
    Threading: made, used and destroyed on one thread, the host's.
*/
class Vst3ComponentPair
{
public:
    /** Opens the module at the path and makes and connects the pair; the controller is
        initialised with the host context, which must outlive the pair. */
    explicit Vst3ComponentPair (const char* modulePath, Steinberg::FUnknown* hostContext = nullptr);
    ~Vst3ComponentPair();

    /** Whether the component and the controller were made and connected. */
    bool isReady() const { return componentConnection != nullptr && controllerConnection != nullptr; }

    Vst3ModuleHost module;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;

    Vst3ComponentPair (const Vst3ComponentPair&) = delete;
    Vst3ComponentPair& operator= (const Vst3ComponentPair&) = delete;
};
