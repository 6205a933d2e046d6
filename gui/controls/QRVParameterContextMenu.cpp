/*
 * Turns the state of a bound control into menu items, runs the menu and carries out the item
 * picked. The constructor decides the items once, so a menu object reflects the binding and lock
 * at the moment it was built. show() sends the menu through runAt() and run() to
 * QRVPopupMenuRunner, waits for the result and hands the id to perform(), which reads the
 * parameter and its lock afresh. The static run functions use no state of the object and can run
 * other menus too.
 */
#include "gui/controls/QRVParameterContextMenu.h"

#include "parameters/QRVParameterDefinition.h"
#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVModulationMatrixAnchor.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVPopupMenuRunner.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "processor/modulation/QRVModMatrixState.h"
#include "processor/modulation/QRVModulationManager.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/session/QRVSessionInfo.h"

// Keeps a reference to the control, which must outlive the menu, but copies the parameter index.
// The matrix item uses that copy when the clicked component is no anchor, while reset and lock
// follow the binding current at the time of the choice.
QRVParameterContextMenu::QRVParameterContextMenu (QRVParameterControlBase& c)
    : parameterIndex (c.getParameterIndex()), control (c)
{
    auto* processor = control.getControlProcessor();
    auto* parameter = control.getBoundParameter();

    // The null checks come first because the later terms dereference both pointers; an unbound
    // control therefore gets no matrix item.
    if (parameter != nullptr && parameter->getDefinition().isModulatable && processor != nullptr
        && processor->getModulationManager()->isModMatrixEnabled())
    {
        menu.addItem (viewInModMatrix, "View In Mod Matrix");
        menu.addSeparator();
    }

    menu.addItem (reset, "Reset");

    if (control.isParameterLockable())
        menu.addItem (toggleLock, isLocked() ? "Unlock" : "Lock");
}

void QRVParameterContextMenu::show (juce::Component& clickedComponent, const juce::MouseEvent& event)
{
    // The event may be relative to another component, such as a child that received the click, so
    // the point is converted before it places the menu.
    const auto point = event.getEventRelativeTo (&clickedComponent).getPosition();
    perform (runAt (menu, clickedComponent, point), clickedComponent);
}

int QRVParameterContextMenu::runAt (const juce::PopupMenu& menuToRun,
                                    juce::Component& component,
                                    juce::Point<int> point)
{
    // The menu hangs from a zero-size placeholder at the click point, so it opens where the user
    // clicked rather than at the control's corner.
    juce::Component placeholder;
    // The bounds are in the component's own coordinates, so the placeholder has to become its
    // child before the menu is run.
    placeholder.setBounds (point.x, point.y, 0, 0);
    component.addChildComponent (placeholder);

    // The host may close the editor while the menu runs its modal loop.
    juce::Component::SafePointer<juce::Component> safeComponent (&component);
    const auto result = run (menuToRun, placeholder);

    // A component deleted during the loop must not be touched; the safe pointer has turned null by
    // then.
    if (safeComponent != nullptr)
        component.removeChildComponent (&placeholder);

    return result;
}

int QRVParameterContextMenu::run (const juce::PopupMenu& menuToRun, juce::Component& target)
{
    return QRVPopupMenuRunner::run (menuToRun, target);
}

void QRVParameterContextMenu::perform (int itemId, juce::Component& clickedComponent)
{
    auto* processor = control.getControlProcessor();

    if (processor == nullptr)
        return;

    switch (itemId)
    {
        case toggleLock:
        {
            const auto id = control.getBoundParameterId();
            // Read now instead of trusting the item's label, so the toggle inverts the lock as it
            // stands when the item is carried out.
            const bool locked = isLocked();
            processor->getSessionInfo()->setParameterLocked (id, ! locked);

            // The session stores the lock and the parameter announces it, so the store comes
            // first: a control reacting to the message then reads the new state. An unknown id
            // announces nothing.
            if (auto* parameter = processor->getParameterManager()->getParameterWithId (id))
                parameter->sendLockStateChangedMessage();
            break;
        }

        case reset:
            // Deliberately through setValue alone: listeners and the audio thread follow at once,
            // while the host is not told and records no gesture.
            if (control.isBoundToParameter())
                if (auto* parameter = control.getBoundParameter())
                    parameter->setValue (parameter->getDefaultValue());
            break;

        case viewInModMatrix:
        {
            // A knob container anchors the matrix itself, at its knob; any other control at its
            // own bounds.
            if (auto* anchor = dynamic_cast<QRVModulationMatrixAnchor*> (&clickedComponent))
            {
                anchor->anchorMatrixToParameter();
            }
            else
            {
                // A component that is not a QRVComponent has no editor bounds to offer, so the
                // matrix gets an empty rectangle.
                const auto* component = dynamic_cast<QRVComponent*> (&clickedComponent);
                const auto bounds = component != nullptr ? component->getBoundsInEditor() : juce::Rectangle<float>();
                processor->getModulationManager()->getModMatrixState().showForParameter (parameterIndex,
                                                                                         bounds,
                                                                                         bounds);
            }

            // Posted after either branch, so the matrix's target is set before the request to open
            // it goes out.
            processor->getMessageManager()->postMessage ("OPEN_MOD_MATRIX", {}, {}, {}, {});
            break;
        }

        // A dismissed menu returns 0 and ends here.
        default: break;
    }
}

// The runner is static and shared by every menu that goes through QRVPopupMenuRunner, so a test
// that installs one should restore it with an empty function.
void QRVParameterContextMenu::setMenuRunner (MenuRunner runner) { QRVPopupMenuRunner::setRunner (std::move (runner)); }

bool QRVParameterContextMenu::isLocked() const { return control.isBoundParameterLocked(); }
