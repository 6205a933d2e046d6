#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drawing/QRVShadowRenderer.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    A soft drop shadow for any component, drawn outside the component's own bounds.

    The shadow is a click-transparent sibling placed directly behind its target and grown by
    the shadow margin on every side; it follows the target's position, size, visibility and parent.
    It paints nothing until its owner switches it on with setDrawsShadow. The preset it draws
    depends on the theme mode at paint time (light for mode 0, dark for any other).

    Threading: message thread only. The owner deletes the shadow before the target.
*/
class QRVComponentShadow : public juce::Component,
                           public juce::ComponentListener,
                           public QRVProcessorAccess
{
public:
    /** A shadow without target that draws nothing, with margin 20 and the presets 1 (light) and
        10 (dark). */
    explicit QRVComponentShadow (QRVProcessorInterface* processorInterface);

    /** Stops following the target and leaves the target's parent. */
    ~QRVComponentShadow() override;

    /** Follows the given component from now on: listens to it (and no longer to an earlier
        target), then takes its place, parent and visibility. */
    void setTarget (juce::Component& newTarget);

    /** The component this shadow follows, or null. */
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    /** Switches the shadow on or off. */
    void setDrawsShadow (bool shouldDraw) noexcept { drawsShadow = shouldDraw; }
    bool getDrawsShadow() const noexcept { return drawsShadow; }

    /** When set, the shadow paints nothing while its target (or an ancestor) is disabled. */
    void setHideWhenTargetDisabled (bool shouldHide) noexcept { hideWhenTargetDisabled = shouldHide; }

    /** The preset drawn in light mode (theme mode 0); repaints when it changes. */
    void setLightStyle (int style);

    /** The preset drawn in dark mode (any theme mode but 0); repaints when it changes. */
    void setDarkStyle (int style);

    /** Pixels by which the shadow reaches beyond the target on every side (20 unless set). Applies
        from the target's next move or resize. */
    void setShadowMargin (int marginInPixels) noexcept { shadowMargin = marginInPixels; }
    int getShadowMargin() const noexcept { return shadowMargin; }

    /** Casts the shadow of this outline (in the target's coordinates) instead of the target's
        bounds, and makes the next paint rebuild the cached shadow. */
    void setCustomOutline (const juce::Path& outline);

    /** Draws with the given renderer instead of the shadow's own (not owned; null for the own). */
    void setRendererOverride (QRVShadowRenderer* renderer) noexcept { rendererOverride = renderer; }

    /** The renderer the shadow draws with. */
    QRVShadowRenderer& getRenderer() noexcept { return rendererOverride != nullptr ? *rendererOverride : ownRenderer; }

    /** @internal */
    void paint (juce::Graphics& g) override;
    /** @internal */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    /** @internal */
    void componentVisibilityChanged (juce::Component& component) override;
    /** @internal */
    void componentParentHierarchyChanged (juce::Component& component) override;
    /** @internal */
    void componentEnablementChanged (juce::Component& component) override;

private:
    int getThemeMode() const;

    juce::Component::SafePointer<juce::Component> target;
    QRVShadowRenderer ownRenderer;
    QRVShadowRenderer* rendererOverride = nullptr;
    juce::Path customOutline;
    bool useCustomOutline = false;
    bool drawsShadow = false;
    bool hideWhenTargetDisabled = false;
    int shadowMargin = 20;
    int lightStyle = 1;
    int darkStyle = 10;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVComponentShadow)
};
