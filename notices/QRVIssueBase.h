#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <string>
#include <vector>
#include "notices/QRVIssueIcon.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

namespace QRVIssues
{
    /**
        A user-facing problem or offer that a presenter can show: a title, a message, an optional
        question line, an icon and a row of buttons. Always held by std::shared_ptr and queued by
        the actionable-issue manager, which keys it by the hash of getIdentifier().

        A notice never changes after construction except for identifierHash, which the queue
        writes under its lock before the notice becomes reachable; so every accessor may be called
        from any thread.
    */
    class IssueBase : public QRVProcessorAccess
    {
    public:
        /** One button: its caption and what pressing it does. The action's result tells a
            presenter whether the notice is done with (true) or stays (false). An action holds a
            plain pointer to its notice, which must outlive it. */
        struct ButtonDescription
        {
            juce::String text;
            std::function<bool()> action;
        };

        explicit IssueBase (QRVProcessorInterface* processorInterface);
        virtual ~IssueBase();

        /** The buttons in display order; a new vector on every call. */
        virtual std::vector<ButtonDescription> getButtonDescriptions() = 0;

        virtual juce::String getTitle() = 0;

        /** The body text; empty by default. */
        virtual juce::String getMessage();

        /** The prompt that goes with the buttons; empty means none. */
        virtual juce::String getQuestion();

        /** The duplicate key: the UTF-8 bytes of the title immediately followed by the message. */
        virtual std::string getIdentifier();

        /** WarningIcon by default. */
        virtual IssueIcon getIcon();

        /** A forced notice takes the current place when queued with the popup requested, and
            keeps notices that are not forced from taking it. False by default. */
        virtual bool isForced();

        /** Whether the notice is to be shown at all; true by default. */
        virtual bool shouldShow();

        /** True only for notices that offer a new version. */
        virtual bool isUpdateIssue();

        /** The 64-bit FNV-1a hash of getIdentifier(), written by the queue when it accepts the
            notice; 0 until then. */
        juce::uint64 identifierHash = 0;

    protected:
        /** The "Dismiss" button that most notices offer: does nothing and answers true. */
        static ButtonDescription dismissButton();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IssueBase)
    };
}
