/*
 * Builds a VST3 component and its edit controller from a module, then links their connection
 * points in both directions. Each step of the constructor needs the one before it, so a failure is
 * reported to the running test and returns early, leaving later pointers null for the destructor
 * to test.
 */
#include "Vst3ComponentPair.h"

#include <gtest/gtest.h>

using namespace Steinberg;

Vst3ComponentPair::Vst3ComponentPair (const char* modulePath, FUnknown* hostContext)
{
    if (const char* failure = module.open (modulePath))
    {
        ADD_FAILURE() << failure;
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

    // The cast from void* holds because the factory was asked for this same interface id; the
    // reference it returned is released in the destructor.
    controller = static_cast<Vst::IEditController*> (object);
    controller->initialize (hostContext);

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

Vst3ComponentPair::~Vst3ComponentPair()
{
    // If only one side offered a connection point, nothing was connected: disconnecting is
    // skipped, but the loop below still releases that one.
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

    // Closed last, because the release calls above run code inside the module.
    if (module.factory != nullptr)
        module.close();
}
