/*
 * Opens, filters and closes one instance's share of the log. The constructor first settles the ID,
 * crash flag and threshold, then prepares the file, and writes the banner last, because the banner
 * shows those values and passes the same threshold as other records. Settings are read once, so
 * later changes to them do not reach a running logger.
 */
#include "foundation/logging/QRVLogger.h"
#include "foundation/logging/QRVFolderAccess.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVPlatformCrashHook.h"
#include "foundation/platform/QRVPlatformInfo.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/logging/QRVWrapperTypeName.h"
#include "constants/BuildNumber.h"
#include "constants/LogLevelKey.h"
#include "foundation/logging/LoggerLock.h"
#include <juce_audio_processors/juce_audio_processors.h>

QRVLogger::QRVLogger (QRVProcessorInterface* processorInterface) : QRVProcessorAccess (processorInterface)
{
    loggerId = juce::Uuid().toString().getLastCharacters (8);

    auto* settings = processor != nullptr ? processor->getGlobalInfo() : nullptr;

    if (settings != nullptr && (bool) settings->getProperty ("CRASH_LOG", false))
    {
        const juce::ScopedLock sl (lock);

        if (! crashFilterInstalled)
        {
            crashFilterInstalled = true;
            // Hook holders are counted, so the flag set above pairs this acquire with exactly one
            // release in the destructor.
            QRVPlatformCrashHook::acquire (logCrashReport);
        }
    }

    {
        const juce::Identifier logLevelKey (LOG_LEVEL);
        const int level = settings != nullptr ? (int) settings->getProperty (logLevelKey, 2) : 2;

        const juce::ScopedLock sl (lock);
        threshold = level;

        // Passes the level in use back to the settings, so that the default of 2 is handed over
        // when no level was set.
        if (settings != nullptr)
            settings->setProperty (logLevelKey, level);
    }

    const auto logFile = getLogFile();

    {
        // Both the failure report and the trim require the caller to hold LoggerLock. The block
        // ends before the banner, whose append takes that lock itself.
        const juce::ScopedLock sl (getLoggerLock());

        if (logFile.getFullPathName().isEmpty() || ! logFile.exists())
        {
            // Creating a juce::File also makes its missing parent folders, so the first start
            // needs no separate step for them.
            const auto created = logFile.create();

            if (created.failed())
                reportLogFileFailure (created.getErrorMessage());
        }

        trimLogFile (logFile);
    }

    checkFolderAccess (logFile);

    writeLine (buildBanner(), QRVLogLevel::info);
}

QRVLogger::~QRVLogger()
{
    // The footer is an INFO record, so a threshold of 3 or more drops it, and the banner too.
    writeLine (writeLogFooter(), QRVLogLevel::info);

    if (crashFilterInstalled)
        QRVPlatformCrashHook::release();
}

bool QRVLogger::passesThreshold (int level, int thresholdLevel) noexcept
{
    // With threshold 2, level 4 passes and level 5 does not, because only one side is FOCUS; with
    // threshold 5, level 4 fails the first test and level 5 passes both.
    return level >= thresholdLevel && ((level == QRVLogLevel::focus) == (thresholdLevel == QRVLogLevel::focus));
}

void QRVLogger::writeLine (const juce::String& text, int level)
{
    if (passesThreshold (level, threshold))
        appendLogLine (formatLogLine (text, level, getWrapperName(), loggerId));
}

juce::String QRVLogger::getWrapperName() const
{
    if (processor != nullptr)
        if (auto* audioProcessor = processor->getAudioProcessor())
            return QRVWrapperTypeName[(int) audioProcessor->wrapperType];

    return {};
}

juce::String QRVLogger::buildBanner() const
{
    const auto machine = QRVPlatformInfo::getMachineDescription();

    int shownThreshold;
    bool shownCrashFlag;

    {
        // Copies the two values so that the lock is not held while the text is put together.
        const juce::ScopedLock sl (lock);
        shownThreshold = threshold;
        shownCrashFlag = crashFilterInstalled;
    }

    juce::String banner;
    // The whole banner goes out as one record, so lines of other instances cannot land inside it;
    // its last line feed is trimmed when the record is formatted.
    banner << QRVLogBanner::rule << "\n"
           << QRVLogBanner::beginLog << "\n"
           << QRVLogBanner::rule << "\n"
           << JucePlugin_Name << " " << JucePlugin_VersionString << "r" << BuildNumber << " " << getWrapperName()
           << "\n"
           << "Instance ID: " << loggerId << "\n"
           << machine.operatingSystem << "\n"
           << machine.cpu << "\n"
           << machine.device << "\n"
           << "\n"
           << "Host App: " << juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName() << "\n"
           << "Executable: " << juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName()
           << "\n"
           << "\n"
           << "Log Level: " << shownThreshold << "\n"
           << "Log Crash Reports: " << (shownCrashFlag ? "true" : "false") << "\n"
           << "\n"
           << QRVLogBanner::rule << "\n";
    return banner;
}
