#pragma once

// The audio component and the edit controller of a VST3 module, made and connected to each other
// as a host makes and connects them, for the small hosts of the tests that call the built
// plug-in's interfaces directly. Header only.

#include "tests/support/Vst3ModuleHost.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

/**
    Opens the module, makes its audio component and edit controller, initialises both and
    connects them (the controller learns the parameters through the connection, and follows them
    for as long as it stays connected); torn down in the reverse order, the module closed last.
    Failures are reported as failures of the current test; isReady() tells whether all went well.
    Threading: made, used for anything but processing, and destroyed on the host's thread.
*/
class Vst3ComponentAndController
{
public:
    explicit Vst3ComponentAndController (const char* modulePath)
    {
        using namespace Steinberg;

        if (const char* failure = module.open (modulePath))
        {
            ADD_FAILURE() << "cannot open " << modulePath << ": " << failure;
            return;
        }

        component = module.createComponent();
        TUID controllerClass {};

        if (component == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
        {
            ADD_FAILURE() << "no audio component with an edit controller";
            return;
        }

        void* object = nullptr;

        if (module.factory->createInstance (controllerClass, Vst::IEditController::iid, &object) != kResultOk
            || object == nullptr)
        {
            ADD_FAILURE() << "the edit controller cannot be created";
            return;
        }

        controller = static_cast<Vst::IEditController*> (object);
        controller->initialize (nullptr);

        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentConnection);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerConnection);

        if (componentConnection == nullptr || controllerConnection == nullptr)
        {
            ADD_FAILURE() << "the component and the controller cannot be connected";
            return;
        }

        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    ~Vst3ComponentAndController()
    {
        using namespace Steinberg;

        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        for (FUnknown* connection : { (FUnknown*) componentConnection, (FUnknown*) controllerConnection })
            if (connection != nullptr)
                connection->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }

        if (module.factory != nullptr)
            module.close();
    }

    Vst3ComponentAndController (const Vst3ComponentAndController&) = delete;
    Vst3ComponentAndController& operator= (const Vst3ComponentAndController&) = delete;

    /** Whether both were made and are connected. */
    bool isReady() const { return componentConnection != nullptr && controllerConnection != nullptr; }

    Vst3ModuleHost module;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
};
