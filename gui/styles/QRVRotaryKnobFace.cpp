/*
 * Ties a face to its knob and gathers the pose in one call, so a paint works from one reading of
 * the value.
 */
#include "gui/styles/QRVRotaryKnobFace.h"

#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryDrawing.h"

QRVRotaryKnobFace::QRVRotaryKnobFace (QRVParameterKnob& owner)
    : QRVKnobLayerBase (owner.getProcessorInterface(), &owner)
{
}

QRVRotaryKnobFace::~QRVRotaryKnobFace() = default;

QRVRotaryKnobFace::Pose QRVRotaryKnobFace::getPose() const
{
    // The assertion is absent from release builds, so callers must check ownerKnob themselves.
    jassert (ownerKnob != nullptr);
    Pose pose;
    pose.bounds = ownerKnob->getLocalBounds();
    pose.proportion = QRVRotaryDrawing::getValueProportion (*ownerKnob);
    pose.angle = QRVRotaryDrawing::getAngleForProportion (*ownerKnob, pose.proportion);
    return pose;
}
