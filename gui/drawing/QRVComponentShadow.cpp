/*
 * Keeps a blurred shadow component glued behind a target by listening to it and copying its
 * bounds, visibility and parent. The target is held through a safe pointer, so painting and
 * destruction check for null before using it. Painting picks the preset from the theme mode, then
 * hands a path in target coordinates to the renderer, which caches the result.
 */
#include "gui/drawing/QRVComponentShadow.h"

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "gui/drawing/QRVThemeMode.h"

QRVComponentShadow::QRVComponentShadow (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    setInterceptsMouseClicks (false, false);
}

QRVComponentShadow::~QRVComponentShadow()
{
    if (auto* t = target.getComponent())
    {
        t->removeComponentListener (this);

        // The index is -1 unless this shadow is really a child of that parent.
        if (auto* parent = t->getParentComponent(); parent != nullptr && parent->getIndexOfChildComponent (this) >= 0)
            parent->removeChildComponent (this);
    }
}

void QRVComponentShadow::setTarget (juce::Component& newTarget)
{
    // A listener left on an earlier target would call a deleted shadow after this one goes.
    if (auto* previous = target.getComponent(); previous != nullptr && previous != &newTarget)
        previous->removeComponentListener (this);

    target = &newTarget;
    newTarget.addComponentListener (this);

    // The listener reports later changes only, so the present state is taken over by calling the
    // callbacks by hand.
    componentMovedOrResized (newTarget, false, false);
    componentParentHierarchyChanged (newTarget);
    componentVisibilityChanged (newTarget);
}

void QRVComponentShadow::setLightStyle (int style)
{
    if (style != lightStyle)
    {
        lightStyle = style;
        repaint();
    }
}

void QRVComponentShadow::setDarkStyle (int style)
{
    if (style != darkStyle)
    {
        darkStyle = style;
        repaint();
    }
}

void QRVComponentShadow::setCustomOutline (const juce::Path& outline)
{
    customOutline = outline;
    useCustomOutline = true;
    ownRenderer.invalidate();
}

void QRVComponentShadow::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // With margin 20, a target at (50, 30) sized 100 x 40 gives (30, 10) and 140 x 80. A negative
    // margin may shrink the size to 0, not below.
    setBounds (component.getX() - shadowMargin,
               component.getY() - shadowMargin,
               juce::jmax (0, component.getWidth() + 2 * shadowMargin),
               juce::jmax (0, component.getHeight() + 2 * shadowMargin));
}

void QRVComponentShadow::componentVisibilityChanged (juce::Component& component) { setVisible (component.isVisible()); }

void QRVComponentShadow::componentParentHierarchyChanged (juce::Component& component)
{
    if (auto* parent = component.getParentComponent())
    {
        // Must precede toBehind, which reorders siblings only. It leaves visibility alone, as that
        // follows the target.
        parent->addChildComponent (this);
        toBehind (&component);
    }
}

void QRVComponentShadow::componentEnablementChanged (juce::Component&) { repaint(); }

// The leading :: reaches the free function, which this member's name would otherwise hide.
int QRVComponentShadow::getThemeMode() const { return ::getThemeMode (processor); }

void QRVComponentShadow::paint (juce::Graphics& g)
{
    auto* t = target.getComponent();

    if (t == nullptr || ! drawsShadow || (hideWhenTargetDisabled && ! t->isEnabled()))
        return;

    auto& renderer = getRenderer();
    // Comes before the isValid check below, since a changed preset marks the cache stale.
    renderer.setStyle (getThemeMode() != 0 ? darkStyle : lightStyle);
    // Moves the path's origin from the shadow's corner to the target's corner.
    renderer.setDrawOffset (shadowMargin, shadowMargin);

    if (useCustomOutline)
    {
        renderer.render (g, getLocalBounds(), customOutline);
        return;
    }

    // The renderer reads the shape only to rebuild its cache, so a warm paint builds no path.
    juce::Path box;

    if (! renderer.isValid())
        box.addRectangle (0.0f, 0.0f, (float) t->getWidth(), (float) t->getHeight());

    renderer.render (g, getLocalBounds(), box);
}
