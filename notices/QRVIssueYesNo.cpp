/*
 * Wraps two caller-supplied functions in a forced question. Each button runs its function, if
 * there is one, and then answers true; the functions run synchronously inside the button's action.
 */
#include "notices/QRVIssueYesNo.h"

namespace QRVIssues
{
    YesNo::YesNo (QRVProcessorInterface* processorInterface,
                  juce::String titleText,
                  juce::String messageText,
                  juce::String questionText,
                  std::function<void()> yesAction,
                  std::function<void()> noAction,
                  juce::String yesLabel,
                  juce::String noLabel,
                  IssueIcon iconToShow)
        : IssueBase (processorInterface),
          title (std::move (titleText)),
          message (std::move (messageText)),
          question (std::move (questionText)),
          onYes (std::move (yesAction)),
          onNo (std::move (noAction)),
          yesText (std::move (yesLabel)),
          noText (std::move (noLabel)),
          icon (iconToShow)
    {
        // This check acts in debug builds only; in release builds an empty onYes passes, and the
        // test in the yes button keeps it from being called.
        jassert (onYes != nullptr);
    }

    std::vector<IssueBase::ButtonDescription> YesNo::getButtonDescriptions()
    {
        // Both lambdas capture this, so the notice must outlive any copy of its buttons that can
        // still be pressed.
        return { { noText,
                   [this] {
                       if (onNo != nullptr)
                           onNo();
                       return true;
                   } },
                 { yesText, [this] {
                      if (onYes != nullptr)
                          onYes();
                      return true;
                  } } };
    }

    juce::String YesNo::getTitle() { return title; }
    juce::String YesNo::getMessage() { return message; }
    juce::String YesNo::getQuestion() { return question; }
    IssueIcon YesNo::getIcon() { return icon; }
    bool YesNo::isForced() { return true; }
}
