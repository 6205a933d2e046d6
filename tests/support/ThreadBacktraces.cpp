#include "ThreadBacktraces.h"

#if defined(__linux__)

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ThreadBacktraces
{
    namespace
    {
        // Everything below runs in fatal signals' handlers too, where the heap may be the very thing
        // that is broken: fixed buffers, plain system calls, no stdio.

        /** A line of text built in place. */
        struct Line
        {
            char text[512] {};
            size_t length = 0;

            Line& operator<< (const char* s)
            {
                while (*s != 0 && length + 1 < sizeof (text))
                    text[length++] = *s++;

                text[length] = 0;
                return *this;
            }

            Line& operator<< (long number)
            {
                char digits[24];
                int count = 0;
                const bool negative = number < 0;
                unsigned long rest = negative ? (unsigned long) -number : (unsigned long) number;

                do
                {
                    digits[count++] = (char) ('0' + rest % 10);
                    rest /= 10;
                } while (rest != 0);

                if (negative)
                    *this << "-";

                while (count > 0 && length + 1 < sizeof (text))
                    text[length++] = digits[--count];

                text[length] = 0;
                return *this;
            }

            void writeTo (int fd) const
            {
                for (size_t done = 0; done < length;)
                {
                    const auto written = ::write (fd, text + done, length - done);

                    if (written <= 0)
                        return;

                    done += (size_t) written;
                }
            }
        };

        /** The path of gdb along PATH, or false. */
        bool findGdb (Line& path)
        {
            const char* directories = std::getenv ("PATH");

            for (const char* start = directories != nullptr ? directories : "/usr/bin:/bin"; *start != 0;)
            {
                const char* end = std::strchr (start, ':');
                const size_t length = end != nullptr ? (size_t) (end - start) : std::strlen (start);

                path = Line();

                for (size_t i = 0; i < length && i + 1 < sizeof (path.text); ++i)
                    path.text[path.length++] = start[i];

                path << "/gdb";

                if (length > 0 && ::access (path.text, X_OK) == 0)
                    return true;

                start += length + (end != nullptr ? 1 : 0);
            }

            return false;
        }

        void pauseBriefly()
        {
            const timespec tenMilliseconds { 0, 10 * 1000 * 1000 };
            ::nanosleep (&tenMilliseconds, nullptr);
        }

        constexpr int fatalSignals[] { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS };
        struct sigaction previousActions[std::size (fatalSignals)];
        constexpr char printingThreadName[] = "backtraces";

        /** Set by the first thread that prints this process's backtraces (a crash, a watchdog):
            the process ends after that print, and a second one meanwhile would only garble it. */
        std::atomic<bool> printingThisProcess { false };

        void onFatalSignal (int signal, siginfo_t* info, void*)
        {
            char threadName[17] {};
            ::prctl (PR_GET_NAME, threadName, 0, 0, 0);
            ::prctl (PR_SET_NAME, printingThreadName, 0, 0, 0);

            Line line;
            line << "backtraces: fatal signal " << (long) signal << " (" << sigabbrev_np (signal) << ") on thread "
                 << (long) ::gettid() << " \"" << threadName << "\"\n";
            line.writeTo (STDERR_FILENO);
            printOfThisProcess();

            for (size_t i = 0; i < std::size (fatalSignals); ++i)
                if (fatalSignals[i] == signal)
                    ::sigaction (signal, &previousActions[i], nullptr);

            // A fault of the code itself (si_code > 0) comes again as this handler returns, now to the
            // previous handler; a signal sent (abort's, a kill) is sent again.
            if (info->si_code <= 0)
                ::raise (signal);
        }
    }

    void print (int pid)
    {
        Line gdb;

        if (! findGdb (gdb))
        {
            Line line;
            line << "backtraces: process " << (long) pid << ": no gdb along PATH to print them with\n";
            line.writeTo (STDERR_FILENO);
            return;
        }

        // The kernel's count of the threads is taken while gdb holds every one of them stopped, so
        // that it names the threads there are to print (a count taken before, or after, misses those
        // that start or end meanwhile, as a crashing instance's do).
        Line pidText, count, footer, sysroot;
        pidText << (long) pid;
        // The process's files as it sees them: one in a mount namespace of its own (a test's rerun
        // as root of a user namespace) is otherwise read through gdb entering that namespace,
        // which a tracer without privileges may not, and then gdb prints frames without a name.
        sysroot << "set sysroot /proc/" << (long) pid << "/root";
        count << "shell echo \"backtraces: process " << (long) pid << ", $(ls /proc/" << (long) pid
              << "/task | wc -l) threads\"";
        footer << "backtraces: end of process " << (long) pid << "\n";

        // No start-up files, no symbol downloads, nothing asked: gdb prints and detaches, and the
        // process goes on (to its end, in a crash) where it was.
        const char* const arguments[] { gdb.text,
                                        "-batch",
                                        "-nx",
                                        "-iex",
                                        "set debuginfod enabled off",
                                        "-iex",
                                        "set auto-load off",
                                        "-iex",
                                        sysroot.text,
                                        "-ex",
                                        "set pagination off",
                                        "-ex",
                                        count.text,
                                        "-ex",
                                        "thread apply all bt",
                                        "-p",
                                        pidText.text,
                                        nullptr };

        // vfork takes no lock of the C library (fork runs the process's fork handlers and takes
        // the heap's locks, which a crash may hold), and the child only replaces itself with gdb.
        const pid_t child = ::vfork();

        if (child == 0)
        {
            ::dup2 (STDERR_FILENO, STDOUT_FILENO);
            ::execve (gdb.text, const_cast<char* const*> (arguments), ::environ);
            ::_exit (127);
        }

        if (child > 0)
        {
            // 60 s: gdb attaches and prints in seconds even on a loaded machine; one that has not
            // ended by then is itself stuck, and the process it holds must still get to its end.
            constexpr int limitInTicks = 6000;
            int status = 0;
            int ticks = 0;

            for (;;)
            {
                const pid_t ended = ::waitpid (child, &status, WNOHANG);

                if (ended == child || (ended < 0 && errno != EINTR))
                    break;

                if (++ticks == limitInTicks)
                {
                    Line line;
                    line << "backtraces: gdb did not finish within 60 s, killed\n";
                    line.writeTo (STDERR_FILENO);
                    ::kill (child, SIGKILL);
                }

                pauseBriefly();
            }
        }

        footer.writeTo (STDERR_FILENO);
    }

    void printOfThisProcess()
    {
        // A second thread that comes here meanwhile waits: the first one's end is the process's.
        if (printingThisProcess.exchange (true))
            for (;;)
                pauseBriefly();

        // The gdb started here is not an ancestor of this process: where Yama limits tracing to
        // ancestors, it needs this process's leave, given before it exists (its pid is unknown).
        allowTracingBy ((int) PR_SET_PTRACER_ANY);
        print ((int) ::getpid());
    }

    void allowTracingBy (int tracer)
    {
        // Fails harmlessly (EINVAL) where there is no Yama module: tracing is then allowed anyway.
        ::prctl (PR_SET_PTRACER, (unsigned long) tracer, 0, 0, 0);
    }

    bool isPrintingACrash (int pid)
    {
        Line folder;
        folder << "/proc/" << (long) pid << "/task";
        bool printing = false;

        if (auto* tasks = ::opendir (folder.text))
        {
            while (auto* entry = ::readdir (tasks))
            {
                Line path;
                path << folder.text << "/" << entry->d_name << "/comm";
                char name[32] {};
                const int fd = ::open (path.text, O_RDONLY | O_CLOEXEC);

                if (fd >= 0)
                {
                    const auto length = ::read (fd, name, sizeof (name) - 1);
                    ::close (fd);
                    printing = printing
                               || (length > 0 && std::strncmp (name, printingThreadName, sizeof (printingThreadName) - 1) == 0
                                   && name[sizeof (printingThreadName) - 1] == '\n');
                }
            }

            ::closedir (tasks);
        }

        return printing;
    }

    void printOnCrash()
    {
        // Installed once: a second time would take this handler for the previous one.
        static std::atomic<bool> installed { false };

        if (installed.exchange (true))
            return;

        static char alternateStack[64 * 1024];
        stack_t stack {};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof (alternateStack);
        ::sigaltstack (&stack, nullptr);

        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset (&action.sa_mask);

        for (size_t i = 0; i < std::size (fatalSignals); ++i)
            ::sigaction (fatalSignals[i], &action, &previousActions[i]);
    }
}

#else

namespace ThreadBacktraces
{
    void print (int) {}
    void printOfThisProcess() {}
    void allowTracingBy (int) {}
    void printOnCrash() {}
    bool isPrintingACrash (int) { return false; }
}

#endif
