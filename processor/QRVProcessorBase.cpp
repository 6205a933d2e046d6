/*
 * Builds and tears down the processing members, ties the instances of this library to one session,
 * and saves and restores parameter values. The constructor joins the session before trying to
 * claim it, and configures the graph before handing it to createProcessingGraph. Jobs and usage
 * events wait for startBackgroundWork, which the derived class calls once it is complete. The
 * instances share the session ID string, and the one that fills it becomes the owner and posts the
 * start events.
 */
#include "QRVProcessorBase.h"

namespace
{
    constexpr double initialSampleRate = 44100.0;
    constexpr int initialBlockSize = 512;

    /** The session shared by the live instances of this library: the lock and a weak reference to
        the session ID that expires with the last instance holding it. */
    struct LibrarySession
    {
        juce::SpinLock lock;
        std::weak_ptr<juce::String> id;
    };

    LibrarySession& getLibrarySession()
    {
        // A function-local static is built on the first call, even if two threads arrive together,
        // so callers get the same lock and reference.
        static LibrarySession session;
        return session;
    }

    juce::String getRegionCode()
    {
        const auto region = juce::SystemStats::getUserRegion();
        return region.isNotEmpty() ? region : juce::String ("US");
    }
}

QRVProcessorBase::QRVProcessorBase()
{
    joinSession();
    stepDone ("join session");

    fade = std::make_unique<QRVFunctionalFadeOut>();
    stepDone ("create QRVFunctionalFadeOut");

    oversampler = std::make_unique<QRVOversampler> (this);
    stepDone ("create QRVOversampler");

    inputCopy = std::make_unique<QRVInputCopy> (this);
    stepDone ("create QRVInputCopy");

    instanceId = juce::Uuid().toDashedString();
    // Needs joinSession() to have run, since it dereferences sessionId.
    takeSessionOwnershipIfUnowned();
    stepDone ("set instance ID");

    // The channel counts are this processor's own. The rate and block size are only starting
    // values, as no host can have called prepareToPlay during construction.
    audioGraphManager->setPlayConfigDetails (getTotalNumInputChannels(), getTotalNumOutputChannels(),
                                             initialSampleRate, initialBlockSize);
    stepDone ("set graph play configuration");

    createProcessingGraph (audioGraphManager.get());
    stepDone ("create processing graph");
}

QRVProcessorBase::~QRVProcessorBase()
{
    // The product's destructor stops the jobs before anything of it is torn down.
    jassert (backgroundWorkStopped);
    // Returns at once if the derived destructor has already stopped the jobs. Otherwise, in a
    // build without assertions, they are stopped here before the members below go.
    stopBackgroundWork();

    audioGraphManager->releaseResources();
    stepDone ("release graph resources");

    // If this was the last holder, the string is destroyed and the weak reference expires, so the
    // next instance begins a new session.
    sessionId.reset();
    stepDone ("release session ID");

    instanceId = {};
    inputCopy.reset();
    stepDone ("destroy QRVInputCopy");

    oversampler.reset();
    stepDone ("destroy QRVOversampler");

    fade.reset();
    stepDone ("destroy QRVFunctionalFadeOut");
}

void QRVProcessorBase::startBackgroundWork()
{
    // std::exchange returns the old value: false on the first call, which goes on, and true on
    // later ones, which return.
    if (std::exchange (backgroundWorkStarted, true))
        return;

    queueHealthPing();
    startSession();
}

void QRVProcessorBase::stopBackgroundWork()
{
    // This flag is separate from the start flag, so stopping works once even if nothing was
    // started.
    if (std::exchange (backgroundWorkStopped, true))
        return;

    stopAllJobs();
}

//==============================================================================
void QRVProcessorBase::joinSession()
{
    auto& session = getLibrarySession();
    const juce::SpinLock::ScopedLockType sl (session.lock);

    // Yields null both before the first instance and after the last one has gone. The new string
    // made below is empty, which marks the session as not yet owned.
    sessionId = session.id.lock();

    if (sessionId == nullptr)
    {
        sessionId = std::make_shared<juce::String>();
        session.id = sessionId;
    }
}

void QRVProcessorBase::takeSessionOwnershipIfUnowned()
{
    // Test and fill under the same lock, so two instances built at once on two threads can never
    // both become the owner.
    const juce::SpinLock::ScopedLockType sl (getLibrarySession().lock);

    // Of three live instances, the first fills the string and becomes owner; the other two find
    // text and leave sessionOwner false. Ownership does not pass on when the owner is destroyed,
    // because the string stays filled while others hold it.
    if (sessionId->isEmpty())
    {
        *sessionId = juce::Uuid().toDashedString();
        sessionOwner = true;
    }
}

juce::String QRVProcessorBase::getInstanceId()  { return instanceId; }
juce::String QRVProcessorBase::getSessionId()   { return *sessionId; }
bool QRVProcessorBase::isSessionOwner()         { return sessionOwner; }

void QRVProcessorBase::startSession()
{
    // Several instances in one session thus report its start once, not once each.
    if (sessionOwner)
    {
        const auto hostName = juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                                  .getFileNameWithoutExtension();

        requestManager->postEvent ("SESSION_START_DAW", hostName);
        requestManager->postEvent ("SESSION_START_OS", juce::SystemStats::getOperatingSystemName());
        requestManager->postEvent ("SESSION_START_REGION", getRegionCode());
        requestManager->postEvent ("SESSION_START_WRAPPER", getWrapperTypeDescription (wrapperType));
    }

    stepDone ("start session");
}

//==============================================================================
void QRVProcessorBase::prepareToPlay (double, int) {}

void QRVProcessorBase::releaseResources() {}

void QRVProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    audioHasRun = true;

    // A mono input feeds both output channels.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Until the full state blob is written, the state holds the parameter values by ID, so that a
// host restoring a session gets its parameters back.
void QRVProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    // An XML tag name cannot contain spaces, so they are taken out of the product name.
    juce::XmlElement root (getName().removeCharacters (" "));

    // getValue() gives the normalised value from 0 to 1, the same form setValueNotifyingHost()
    // takes on restoring, so no range conversion is needed. Parameters without an ID are skipped,
    // as there is no key to store them under.
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            root.setAttribute (withId->paramID, (double) parameter->getValue());

    copyXmlToBinary (root, destData);
}

void QRVProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = getXmlFromBinary (data, sizeInBytes);

    // Data that does not hold XML as written by copyXmlToBinary leaves the parameters as they are.
    if (root == nullptr)
        return;

    // A parameter missing from the saved state keeps its current value. Without the attribute
    // check it would be set to 0, the default of getDoubleAttribute().
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (root->hasAttribute (withId->paramID))
                parameter->setValueNotifyingHost ((float) root->getDoubleAttribute (withId->paramID));
}

//==============================================================================
void QRVProcessorBase::fadeInAndResume()
{
    suspendProcessing (false);
}

void QRVProcessorBase::fadeOutAndSuspend()
{
    // Without a fade in the processing path there is nothing to wait for.
}

float QRVProcessorBase::getBpm()                                { return tempo; }
bool QRVProcessorBase::hasPlayheadJumped()                      { return playheadJumped; }
void QRVProcessorBase::setClipOversampledOutput (bool shouldClip)   { clipOversampledOutput = shouldClip; }
void QRVProcessorBase::setMidiOutputEnabled (bool shouldOutputMidi) { midiOutputEnabled = shouldOutputMidi; }
