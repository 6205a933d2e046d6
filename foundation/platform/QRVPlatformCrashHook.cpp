/*
 * Shares one process-wide crash handler among counted holders: the first acquire installs it and
 * the last release takes it out, so each acquire needs its own release. The mutex guards the count
 * and the installing; the handler takes no lock and reads the report function from an atomic, so a
 * crash during an acquire or release does not wait for it.
 */
#include "foundation/platform/QRVPlatformCrashHook.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <exception>
#include <cstdlib>
#endif

namespace QRVPlatformCrashHook
{
    namespace
    {
        std::mutex hookMutex;
        int holders = 0;
        std::atomic<ReportFunction> report { nullptr };

#if JUCE_WINDOWS
        LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

        LONG WINAPI crashFilter (EXCEPTION_POINTERS* info)
        {
            // Loaded once into a local, so that a release clearing it in between cannot turn the
            // call into one through null.
            if (auto* write = report.load())
                write();

            if (previousFilter != nullptr)
                return previousFilter (info);

            return EXCEPTION_EXECUTE_HANDLER;
        }

        void installHandler() { previousFilter = SetUnhandledExceptionFilter (crashFilter); }

        void restoreHandler()
        {
            // Setting a filter returns the one it replaces. If another filter B was set over ours,
            // the swap returns B, which is not ours, so B is put back.
            const auto current = SetUnhandledExceptionFilter (previousFilter);

            if (current != crashFilter)
                SetUnhandledExceptionFilter (current);

            previousFilter = nullptr;
        }
#else
        std::terminate_handler previousHandler = nullptr;

        [[noreturn]] void crashHandler()
        {
            if (auto* write = report.load())
                write();

            if (previousHandler != nullptr)
                previousHandler();

            // A terminate handler must not return, so the process is aborted when there is no
            // previous handler or it comes back.
            std::abort();
        }

        void installHandler() { previousHandler = std::set_terminate (crashHandler); }

        void restoreHandler()
        {
            const auto current = std::set_terminate (previousHandler);

            if (current != crashHandler)
                std::set_terminate (current);

            previousHandler = nullptr;
        }
#endif
    }

    void acquire (ReportFunction writeReport)
    {
        const std::lock_guard<std::mutex> lock (hookMutex);

        if (holders++ == 0)
        {
            // Stored before the handler goes in, so a crash right after installing already finds
            // it.
            report = writeReport;
            installHandler();
        }
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock (hookMutex);

        // A surplus release is ignored, which keeps the count from going negative.
        if (holders == 0)
            return;

        if (--holders == 0)
        {
            // The reverse of the order in acquire: the report function stays set for as long as
            // the handler is installed.
            restoreHandler();
            report = nullptr;
        }
    }

    bool isHeld()
    {
        const std::lock_guard<std::mutex> lock (hookMutex);
        return holders > 0;
    }
}
