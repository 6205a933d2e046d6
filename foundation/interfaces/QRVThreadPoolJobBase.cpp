/*
 * Passes the name to juce::ThreadPoolJob; other members keep their in-class defaults.
 */
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

QRVThreadPoolJobBase::QRVThreadPoolJobBase (const juce::String& name) : juce::ThreadPoolJob (name) {}
