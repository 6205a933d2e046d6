// Hosts that end without closing their instances: a host that skips unloading on quit, a scanner
// that exits early, a host crashing on its way out. Each run is a process of its own that loads the
// module, creates one instance, starts it, lets it live for a while and then calls exit() or
// returns from main with the instance still open:
//
//     tarvex-exit-host vst3|vst2|aax <module> [--runs N] [--blocking-service] [--forking]
//
// The runs cycle through lifetimes of 0, 50, 100, 150, 200, 250 and 300 ms, and through both ways
// of ending; at most eight run at once. With --blocking-service the web service is a port on this
// machine that takes connections and never answers, so the instance's requests are still waiting
// for their answer as the process ends; without it, the environment's service (a closed port in
// the tests) refuses them at once, and each failure is being logged as the process ends.
//
// With --forking the host itself opens one instance and then forks every 10 ms for 800 ms, as a
// host starting helpers does while the instance sets itself up; each child calls exit(0) at once.
// It has the instance's state (a set-up under way, workers busy, a lock taken) but none of its
// threads.
//
// A run (a child) must end by itself with status 0 within ten seconds (a generous bound: a run takes well
// under one); a run still there then is killed and counted as hung. Prints one line per failed run,
// "runs: N, crashed: C, hung: H" and "exit-host: OK" when no run failed.

#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/Vst3ModuleHost.h"

#include "TarvexAAXStandIn.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    enum class Format
    {
        vst3,
        vst2,
        aax
    };

    constexpr int lifetimesMs[] { 0, 50, 100, 150, 200, 250, 300 };
    constexpr int maxRunsAtOnce = 8;
    constexpr int runBoundMs = 10000;

    /** Opens one instance of the module and starts it; the reason on failure. The instance and
        the module stay open for good: nothing here ever closes them. */
    const char* openInstance (Format format, const char* path, const TarvexAAXClassFactory*& aaxFactory)
    {
        if (format == Format::vst2)
        {
            auto* host = new Vst2ModuleHost();

            if (auto* failure = host->open (path))
                return failure;

            host->start (44100.0f, 512);
            return nullptr;
        }

        if (format == Format::vst3)
        {
            auto* host = new Vst3ModuleHost();

            if (auto* failure = host->open (path))
                return failure;

            auto* component = host->createComponent();

            if (component == nullptr)
                return "the audio component cannot be created";

            component->setActive (true);
            return nullptr;
        }

        auto* handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return ::dlerror();

        auto startup = reinterpret_cast<TarvexAAXStartupProc> (::dlsym (handle, "ACFStartup"));
        auto registerComponent =
            reinterpret_cast<TarvexAAXRegisterComponentProc> (::dlsym (handle, "ACFRegisterComponent"));
        auto getFactory = reinterpret_cast<TarvexAAXGetClassFactoryProc> (::dlsym (handle, "ACFGetClassFactory"));
        const TarvexAAXComponentDescription* component = nullptr;

        if (startup == nullptr || registerComponent == nullptr || getFactory == nullptr
            || startup (nullptr) != TarvexAAX_OK || registerComponent (nullptr, 0, &component) != TarvexAAX_OK
            || getFactory (nullptr, component->componentID, &aaxFactory) != TarvexAAX_OK)
            return "the module does not start as the AAX stand-in";

        auto* instance = aaxFactory->createInstance();

        if (instance == nullptr || aaxFactory->prepare (instance, 44100.0, 512) != TarvexAAX_OK)
            return "the AAX stand-in makes no instance";

        return nullptr;
    }

    /** The body of one run, in its own process; what main returns there. */
    int runOnce (Format format, const char* path, int lifetimeMs, bool byExit)
    {
        const TarvexAAXClassFactory* aaxFactory = nullptr;

        if (auto* failure = openInstance (format, path, aaxFactory))
        {
            std::fprintf (stderr, "exit-host: FAILED: %s\n", failure);
            return 2;
        }

        // The AAX host's main thread is the plug-in's message thread: it lets it run as it waits.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (lifetimeMs);

        while (std::chrono::steady_clock::now() < end)
        {
            if (aaxFactory != nullptr)
                aaxFactory->idle();

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        if (byExit)
            std::exit (0);

        return 0;
    }

    /** A port on this machine that takes connections (the kernel completes them) and never
        answers; open until the process ends. */
    int listenWithoutAnswering()
    {
        const int listener = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&address), length) != 0
            || ::listen (listener, 128) != 0
            || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            return 0;

        return ntohs (address.sin_port);
    }

    /** The --forking host: the children it forked, one every 10 ms for 800 ms, each of which
        calls exit(0) at once. */
    std::vector<pid_t> forkWithAnInstanceOpen (Format format, const char* path)
    {
        const TarvexAAXClassFactory* aaxFactory = nullptr;
        std::vector<pid_t> children;

        if (auto* failure = openInstance (format, path, aaxFactory))
        {
            std::fprintf (stderr, "exit-host: FAILED: %s\n", failure);
            return children;
        }

        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (800);

        while (std::chrono::steady_clock::now() < end)
        {
            const pid_t child = ::fork();

            if (child == 0)
                std::exit (0);

            if (child > 0)
                children.push_back (child);

            if (aaxFactory != nullptr)
                aaxFactory->idle();

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return children;
    }

    struct Run
    {
        pid_t pid;
        int lifetimeMs;
        bool byExit;
        std::chrono::steady_clock::time_point started;
    };
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: tarvex-exit-host vst3|vst2|aax <module> [--runs N] [--blocking-service]\n");
        return 2;
    }

    const std::string formatName = argv[1];
    const auto format = formatName == "vst2" ? Format::vst2 : (formatName == "aax" ? Format::aax : Format::vst3);
    const char* path = argv[2];
    int numRuns = 28;
    bool forking = false;

    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--runs") == 0 && i + 1 < argc)
        {
            numRuns = std::atoi (argv[++i]);
        }
        else if (std::strcmp (argv[i], "--forking") == 0)
        {
            forking = true;
        }
        else if (std::strcmp (argv[i], "--blocking-service") == 0)
        {
            const int port = listenWithoutAnswering();

            if (port == 0)
                return std::fprintf (stderr, "exit-host: FAILED: no port to listen on\n"), 1;

            ::setenv ("TARVEX_SERVICE_BASE_URL", ("http://127.0.0.1:" + std::to_string (port)).c_str(), 1);
        }
    }

    std::vector<Run> running;
    int started = 0, crashed = 0, hung = 0, failed = 0;

    if (forking)
    {
        for (const auto child : forkWithAnInstanceOpen (format, path))
            running.push_back ({ child, 0, true, std::chrono::steady_clock::now() });

        if (running.empty())
            return 1;

        numRuns = started = (int) running.size();
    }

    while (started < numRuns || ! running.empty())
    {
        while (started < numRuns && (int) running.size() < maxRunsAtOnce)
        {
            const int lifetimeMs = lifetimesMs[started % (int) std::size (lifetimesMs)];
            const bool byExit = (started / (int) std::size (lifetimesMs)) % 2 == 0;
            const pid_t pid = ::fork();

            if (pid == 0)
                return runOnce (format, path, lifetimeMs, byExit);

            if (pid < 0)
                return std::fprintf (stderr, "exit-host: FAILED: fork\n"), 1;

            running.push_back ({ pid, lifetimeMs, byExit, std::chrono::steady_clock::now() });
            ++started;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));

        for (auto run = running.begin(); run != running.end();)
        {
            int status = 0;
            const auto ended = ::waitpid (run->pid, &status, WNOHANG);
            const auto how = run->byExit ? "exit()" : "return from main";

            if (ended == 0)
            {
                if (std::chrono::steady_clock::now() - run->started < std::chrono::milliseconds (runBoundMs))
                {
                    ++run;
                    continue;
                }

                ::kill (run->pid, SIGKILL);
                ::waitpid (run->pid, &status, 0);
                std::printf ("run after %d ms, %s: still running after %d ms, killed\n",
                             run->lifetimeMs,
                             how,
                             runBoundMs);
                ++hung;
            }
            else if (WIFSIGNALED (status))
            {
                std::printf ("run after %d ms, %s: ended by signal %d\n", run->lifetimeMs, how, WTERMSIG (status));
                ++crashed;
            }
            else if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            {
                std::printf ("run after %d ms, %s: ended with status %d\n", run->lifetimeMs, how, WEXITSTATUS (status));
                ++failed;
            }

            run = running.erase (run);
        }
    }

    std::printf ("runs: %d, crashed: %d, hung: %d\n", numRuns, crashed, hung);

    if (crashed + hung + failed > 0)
        return std::fprintf (stderr, "exit-host: FAILED\n"), 1;

    std::printf ("exit-host: OK\n");

    // The forking host has its own instance open still: it ends as the others did.
    return 0;
}
