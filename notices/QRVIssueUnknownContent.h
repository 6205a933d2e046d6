#pragma once

#include "notices/QRVIssueBase.h"

struct QRVDBSample;
struct QRVDBWavetable;

namespace QRVIssues
{
    /** The word a content notice uses for its kind of content. */
    template <typename ContentType>
    struct ContentKindWord;
    template <>
    struct ContentKindWord<QRVDBSample>
    {
        static constexpr const char* text = "Sample";
    };
    template <>
    struct ContentKindWord<QRVDBWavetable>
    {
        static constexpr const char* text = "Wavetable";
    };

    /**
        A preset refers to content of that kind that is not installed. Content-library products
        raise it; the preset loader removes every queued one when a new preset starts loading.
    */
    template <typename ContentType>
    class UnknownContent : public IssueBase
    {
    public:
        UnknownContent (QRVProcessorInterface* processorInterface, juce::String contentName)
            : IssueBase (processorInterface), name (std::move (contentName))
        {
        }

        /** "Dismiss": does nothing and answers true. */
        std::vector<ButtonDescription> getButtonDescriptions() override { return { dismissButton() }; }

        juce::String getTitle() override { return juce::String ("Unknown ") + ContentKindWord<ContentType>::text; }

        juce::String getMessage() override { return "\"" + name + "\" is not installed."; }

    private:
        const juce::String name;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnknownContent)
    };
}
