// Hosts that end without closing their instances, fork beside them or load the module under a lock
// of their own: a host that skips unloading on quit, a scanner that exits early, a host crashing on
// its way out, a host that starts helpers. Each run is a process of its own that loads the module,
// creates one instance, starts it, lets it live for a while and then ends with the instance open:
//
//     tarvex-exit-host vst3|vst2|aax <module> [--case <case>] [--also vst3|vst2|aax:<module>]...
//                      [--runs N] [--blocking-service] [--timed] [--forker] [--fault crash|hang]
//
// The cases:
//   ends (the default)     each run calls exit() or returns from main; the runs cycle through
//                          lifetimes of 0, 50, 100, 150, 200, 250 and 300 ms and both ways of ending.
//   forking                the host itself opens one instance and then forks every 10 ms for 800 ms,
//                          as a host starting helpers does while the instance sets itself up; each
//                          child calls exit(0) at once. It has the instance's state (a set-up under
//                          way, workers busy, a lock taken) but none of its threads.
//   list-lock-fork         the run holds its plug-in list lock while it loads the module and opens
//                          the instance, and its own fork handler takes that lock, while a second
//                          thread forks again and again: neither may wait for the other for good.
//   fork-during-exit       the main thread ends the process and forks on its way out: from an exit
//                          handler of the host's registered before the module was loaded (which runs
//                          after the module's), from one registered after it (which runs before), and
//                          from a destructor of the host's, which runs as the libraries are finalised;
//                          meanwhile a second thread goes on calling into the instance. Every child
//                          calls exit(0) and must end. With --forker a third thread also forks every
//                          millisecond until the exit handlers have run: a figure, not a case of the
//                          tests. (It stops before the libraries are finalised, where the C library
//                          itself leaves such a child hung now and then with no plug-in loaded at
//                          all: its finalisation of each library holds the list of exit handlers
//                          locked while it waits for a fork under way.)
//   exit-from-second-thread  a second thread calls exit() while the main thread goes on calling into
//                          the instance (processing blocks, or the AAX stand-in's idle call).
//   registrations          the host counts the exit handlers and fork handlers the module registers
//                          with the C library while it loads, opens an instance, lets its requests
//                          wait, and opens a second instance on another thread (the AAX stand-in's
//                          on the main thread, as its host must): one exit handler, registered on the
//                          thread that loaded it as it loaded, and no fork handler, or the run fails.
//
// --also opens an instance of another module in each run as well (the VST2 and the VST3 of one
// product in one host are two modules). With --blocking-service the web service is a port on this
// machine that takes connections and never answers, so the instances' requests are still waiting
// for their answer as the process ends; without it, the environment's service (a closed port in
// the tests) refuses them at once, and each failure is being logged as the process ends. --timed
// runs one run at a time and prints how long each exit() took, from the call until the process
// was gone, and their least, median and greatest (a figure for the notes, never a pass condition);
// its runs live 300 ms and end by exit().
//
// Every process a run leaves behind (the children it forked) is this host's to wait for, as their
// reaper. A run and every such child must end by itself with status 0 within ten seconds (a
// generous bound: a run takes well under one); one still there then is killed and counted as hung.
// Prints one line per failed process, "runs: N, crashed: C, hung: H" and "exit-host: OK" when no
// process failed. A fault that comes once in thousands of runs must be read from that one run: a
// run that crashes prints every thread's backtrace from its fatal signal's handler, and one that
// hangs has them printed by this host before it is killed (tests/support/ThreadBacktraces.h).
// --fault makes each run of the default case crash or hang once its instances have lived their
// lifetime, for the tests of those backtraces.

#include "tests/support/ThreadBacktraces.h"
#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/Vst3ModuleHost.h"

#include "TarvexAAXStandIn.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <map>
#include <netinet/in.h>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/prctl.h>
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

    enum class Case
    {
        ends,
        forking,
        listLockFork,
        forkDuringExit,
        exitFromSecondThread,
        registrations
    };

    /** What --fault makes each run do once its instances have lived their lifetime. */
    enum class Fault
    {
        none,
        crash,
        hang
    };

    Fault faultAsked = Fault::none;

    struct Module
    {
        Format format;
        const char* path;
    };

    using Clock = std::chrono::steady_clock;

    constexpr int lifetimesMs[] { 0, 50, 100, 150, 200, 250, 300 };
    constexpr int maxRunsAtOnce = 8;
    constexpr auto processBound = std::chrono::seconds (10);

    bool parseFormat (const std::string& name, Format& format)
    {
        const std::pair<const char*, Format> names[] { { "vst3", Format::vst3 },
                                                       { "vst2", Format::vst2 },
                                                       { "aax", Format::aax } };

        for (const auto& [text, value] : names)
            if (name == text)
                return (format = value), true;

        return false;
    }

    /** One open instance of a module, started; nothing here ever closes it or the module. */
    struct OpenInstance
    {
        Vst2ModuleHost* vst2 = nullptr;
        const TarvexAAXClassFactory* aaxFactory = nullptr;
        TarvexAAXInstance* aaxInstance = nullptr;
    };

    /** Opens one instance of the module and starts it; the reason on failure. */
    const char* openInstance (const Module& module, OpenInstance& opened)
    {
        if (module.format == Format::vst2)
        {
            auto* host = new Vst2ModuleHost();

            if (auto* failure = host->open (module.path))
                return failure;

            host->start (44100.0f, 512);
            opened.vst2 = host;
            return nullptr;
        }

        if (module.format == Format::vst3)
        {
            auto* host = new Vst3ModuleHost();

            if (auto* failure = host->open (module.path))
                return failure;

            auto* component = host->createComponent();

            if (component == nullptr)
                return "the audio component cannot be created";

            component->setActive (true);
            return nullptr;
        }

        auto* handle = ::dlopen (module.path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return ::dlerror();

        auto startup = reinterpret_cast<TarvexAAXStartupProc> (::dlsym (handle, "ACFStartup"));
        auto registerComponent =
            reinterpret_cast<TarvexAAXRegisterComponentProc> (::dlsym (handle, "ACFRegisterComponent"));
        auto getFactory = reinterpret_cast<TarvexAAXGetClassFactoryProc> (::dlsym (handle, "ACFGetClassFactory"));
        const TarvexAAXComponentDescription* component = nullptr;

        if (startup == nullptr || registerComponent == nullptr || getFactory == nullptr
            || startup (nullptr) != TarvexAAX_OK || registerComponent (nullptr, 0, &component) != TarvexAAX_OK
            || getFactory (nullptr, component->componentID, &opened.aaxFactory) != TarvexAAX_OK)
            return "the module does not start as the AAX stand-in";

        opened.aaxInstance = opened.aaxFactory->createInstance();

        if (opened.aaxInstance == nullptr
            || opened.aaxFactory->prepare (opened.aaxInstance, 44100.0, 512) != TarvexAAX_OK)
            return "the AAX stand-in makes no instance";

        return nullptr;
    }

    /** Opens an instance of every module; ends the process with status 2 when one cannot be. */
    std::vector<OpenInstance> openInstances (const std::vector<Module>& modules)
    {
        std::vector<OpenInstance> instances (modules.size());

        for (size_t i = 0; i < modules.size(); ++i)
        {
            if (auto* failure = openInstance (modules[i], instances[i]))
            {
                std::fprintf (stderr, "exit-host: FAILED: %s\n", failure);
                std::_Exit (2);
            }
        }

        return instances;
    }

    /** One host step on the instances: a block of audio through each VST2 effect and the AAX
        stand-in's idle call, whose thread is its plug-in's message thread. */
    void useInstances (const std::vector<OpenInstance>& instances)
    {
        static float left[512] {}, right[512] {}, outLeft[512] {}, outRight[512] {};
        float* inputs[] { left, right };
        float* outputs[] { outLeft, outRight };

        for (const auto& instance : instances)
        {
            if (instance.vst2 != nullptr)
                instance.vst2->process (inputs, outputs, 512);

            if (instance.aaxFactory != nullptr)
                instance.aaxFactory->idle();
        }
    }

    void useInstancesFor (const std::vector<OpenInstance>& instances, int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (milliseconds);

        while (Clock::now() < end)
        {
            useInstances (instances);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    /** Where a timed run writes the moment it calls exit(). */
    int exitMomentPipe = -1;

    [[noreturn]] void exitNow()
    {
        if (exitMomentPipe >= 0)
        {
            const std::int64_t now = Clock::now().time_since_epoch().count();
            (void) ::write (exitMomentPipe, &now, sizeof (now));
        }

        std::exit (0);
    }

    /** A thread of the host that forks again and again until told to stop; each child calls
        exit(0) at once, and this host's supervisor, their reaper, waits for them. */
    class Forker
    {
    public:
        explicit Forker (std::chrono::microseconds pause)
            : thread ([this, pause] {
                  while (forking)
                  {
                      if (::fork() == 0)
                          std::exit (0);

                      std::this_thread::sleep_for (pause);
                  }
              })
        {
        }

        void stop()
        {
            forking = false;
            thread.join();
        }

    private:
        std::atomic<bool> forking { true };
        std::thread thread;
    };

    //==============================================================================
    // The host's plug-in list lock, which its own fork handler takes so that no child copies the
    // list half changed.
    pthread_mutex_t pluginListLock = PTHREAD_MUTEX_INITIALIZER;

    void lockThePluginList() { ::pthread_mutex_lock (&pluginListLock); }
    void unlockThePluginList() { ::pthread_mutex_unlock (&pluginListLock); }

    int runListLockFork (const std::vector<Module>& modules)
    {
        ::pthread_atfork (lockThePluginList, unlockThePluginList, unlockThePluginList);
        Forker forker (std::chrono::microseconds (200));

        lockThePluginList();
        const auto instances = openInstances (modules);
        unlockThePluginList();

        useInstancesFor (instances, 50);
        forker.stop();
        exitNow();
    }

    //==============================================================================
    pid_t runProcess = 0;

    /** Forks a child, which calls exit(0) from inside its parent's end. Only the run forks: its
        children's ends run their copies of the host's exit handlers too. */
    void forkFromTheEnd()
    {
        if (::getpid() == runProcess && ::fork() == 0)
            std::exit (0);
    }

    /** A destructor of the host's: run as the process's end finalises the loaded objects. */
    __attribute__ ((destructor)) void forkAsTheLibrariesAreFinalised()
    {
        if (runProcess != 0)
            forkFromTheEnd();
    }

    bool withForker = false;
    Forker* forker = nullptr;

    /** Registered first, so run last of the exit handlers: stops the forker before the libraries
        are finalised. */
    void stopTheForker()
    {
        if (forker != nullptr && ::getpid() == runProcess)
            forker->stop();
    }

    int runForkDuringExit (const std::vector<Module>& modules, int lifetimeMs)
    {
        runProcess = ::getpid();
        std::atexit (stopTheForker);
        std::atexit (forkFromTheEnd); // runs after the modules' exit handlers
        const auto instances = openInstances (modules);
        std::atexit (forkFromTheEnd); // runs before them

        if (withForker)
            forker = new Forker (std::chrono::microseconds (1000));

        useInstancesFor (instances, lifetimeMs);

        if (modules[0].format != Format::aax)
        {
            // The AAX stand-in's calls belong to the main thread, which ends the process.
            std::thread ([instances] {
                for (;;)
                    useInstances (instances);
            }).detach();
        }

        exitNow();
    }

    //==============================================================================
    int runExitFromSecondThread (const std::vector<Module>& modules, int lifetimeMs)
    {
        const auto instances = openInstances (modules);

        std::thread ([lifetimeMs] {
            std::this_thread::sleep_for (std::chrono::milliseconds (lifetimeMs));
            exitNow();
        }).detach();

        for (;;)
            useInstancesFor (instances, 1000);
    }

    //==============================================================================
    // The registrations with the C library, seen by the host itself: it defines both registration
    // functions and hands each call on to the C library's (the link exports the two names, so the
    // module's calls come here).
    std::atomic<bool> countingRegistrations { false };
    std::atomic<int> exitHandlersOfTheModule { 0 }, exitHandlersOnTheLoadingThread { 0 }, forkHandlersOfTheModule { 0 };
    std::atomic<bool> loading { false };
    pthread_t loadingThread {};
    const char* countedModule = nullptr;

    /** Whether the registration comes from the module counted: the loader names a library by the
        path it was opened with. */
    bool isTheModules (void* dsoHandle)
    {
        Dl_info info {};
        return dsoHandle != nullptr && ::dladdr (dsoHandle, &info) != 0 && info.dli_fname != nullptr
               && std::strcmp (info.dli_fname, countedModule) == 0;
    }

    void noteRegistration (void* dsoHandle, std::atomic<int>& ofTheModule, std::atomic<int>* onTheLoadingThread)
    {
        if (! countingRegistrations || ! isTheModules (dsoHandle))
            return;

        ++ofTheModule;

        if (onTheLoadingThread != nullptr && loading && ::pthread_equal (::pthread_self(), loadingThread))
            ++*onTheLoadingThread;
    }

    int runRegistrations (const std::vector<Module>& modules)
    {
        loadingThread = ::pthread_self();
        countedModule = modules[0].path;
        countingRegistrations = true;
        loading = true;
        const auto instances = openInstances (modules);
        loading = false;

        useInstancesFor (instances, 400);

        if (modules[0].format == Format::aax)
            (void) openInstances (modules);
        else
            std::thread ([&modules] { (void) openInstances (modules); }).join();

        useInstancesFor (instances, 400);

        std::printf ("registered by the module: %d exit handlers (%d as it loaded, on the thread loading it), %d fork "
                     "handlers\n",
                     exitHandlersOfTheModule.load(),
                     exitHandlersOnTheLoadingThread.load(),
                     forkHandlersOfTheModule.load());
        std::fflush (stdout);

        const bool asPromised =
            exitHandlersOfTheModule == 1 && exitHandlersOnTheLoadingThread == 1 && forkHandlersOfTheModule == 0;
        std::_Exit (asPromised ? 0 : 3);
    }

    //==============================================================================
    // The faults --fault asks for, named so that their frames are found in the backtraces.
    [[gnu::noinline]] void crashAsTheTestAsks()
    {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }

    [[gnu::noinline]] void hangAsTheTestAsks()
    {
        for (;;)
            ::pause();
    }

    int runEnds (const std::vector<Module>& modules, int lifetimeMs, bool byExit)
    {
        const auto instances = openInstances (modules);
        useInstancesFor (instances, lifetimeMs);

        if (faultAsked == Fault::crash)
            crashAsTheTestAsks();
        else if (faultAsked == Fault::hang)
            hangAsTheTestAsks();

        if (byExit)
            exitNow();

        return 0;
    }

    /** The body of one run, in its own process; what main returns there. */
    int runOnce (Case which, const std::vector<Module>& modules, int index)
    {
        // Its crash prints its threads' frames itself; if it hangs, this host's gdb prints them.
        ThreadBacktraces::printOnCrash();
        ThreadBacktraces::allowTracingBy ((int) ::getppid());

        // A timed run lives longest, so that its instances' requests are surely waiting as it ends.
        const int lifetimeMs = exitMomentPipe >= 0 ? lifetimesMs[std::size (lifetimesMs) - 1]
                                                   : lifetimesMs[index % (int) std::size (lifetimesMs)];

        switch (which)
        {
            case Case::listLockFork: return runListLockFork (modules);
            case Case::forkDuringExit: return runForkDuringExit (modules, 50 + lifetimeMs);
            case Case::exitFromSecondThread: return runExitFromSecondThread (modules, 50 + lifetimeMs);
            case Case::registrations: return runRegistrations (modules);
            case Case::ends:
            case Case::forking: break;
        }

        return runEnds (modules, lifetimeMs, (index / (int) std::size (lifetimesMs)) % 2 == 0 || exitMomentPipe >= 0);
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

    /** The forking host: forks a child every 10 ms for 800 ms, each of which calls exit(0) at
        once; how many it forked. */
    int forkWithAnInstanceOpen (const Module& module)
    {
        int numForked = 0;

        const auto instances = openInstances ({ module });
        const auto end = Clock::now() + std::chrono::milliseconds (800);

        while (Clock::now() < end)
        {
            const pid_t child = ::fork();

            if (child == 0)
                std::exit (0);

            numForked += child > 0 ? 1 : 0;
            useInstances (instances);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return numForked;
    }

    //==============================================================================
    /** Waits for the runs and for every process they leave behind, which become this process's
        children as it is their reaper; counts those that crashed, hung or failed. */
    class Supervisor
    {
    public:
        Supervisor() { ::prctl (PR_SET_CHILD_SUBREAPER, 1); }

        void started (pid_t pid) { runs[pid] = Clock::now(); }

        int numRunning() const { return (int) runs.size(); }

        /** Reaps what has ended; kills a run that has passed its bound. */
        void reap()
        {
            int status = 0;
            pid_t pid = 0;

            while ((pid = ::waitpid (-1, &status, WNOHANG)) > 0)
                judge (pid, status);

            for (const auto& [pid, started] : runs)
                if (Clock::now() - started > processBound && killed.count (pid) == 0)
                    kill (pid, "a run");
        }

        /** Forgets a run that the caller reaped itself. */
        void reaped (pid_t pid) { runs.erase (pid); }

        /** Waits for the processes the runs left behind; kills those still there at the bound. */
        void reapTheRest()
        {
            const auto end = Clock::now() + processBound;

            for (;;)
            {
                int status = 0;
                const pid_t pid = ::waitpid (-1, &status, WNOHANG);

                if (pid > 0)
                    judge (pid, status);
                else if (pid < 0)
                    return; // no child left

                if (Clock::now() > end)
                    for (const auto child : childrenOfThisProcess())
                        if (killed.count (child) == 0)
                            kill (child, "a child a run forked");

                if (pid == 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        }

        int crashed = 0, hung = 0, failed = 0;

    private:
        void kill (pid_t pid, const char* what)
        {
            // One that is printing its crash's backtraces is not hung: it ends once they are out.
            if (ThreadBacktraces::isPrintingACrash (pid))
                return;

            std::printf ("%s: still running after %d s, killed; its threads' backtraces:\n", what, (int) processBound.count());
            std::fflush (stdout);
            ThreadBacktraces::print (pid);
            ::kill (pid, SIGKILL);
            killed.insert (pid);
            ++hung;
        }

        void judge (pid_t pid, int status)
        {
            const char* what = runs.erase (pid) > 0 ? "a run" : "a child a run forked";

            if (killed.erase (pid) > 0)
                return; // counted as hung

            if (WIFSIGNALED (status))
            {
                std::printf ("%s: ended by signal %d\n", what, WTERMSIG (status));
                ++crashed;
            }
            else if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            {
                std::printf ("%s: ended with status %d\n", what, WEXITSTATUS (status));
                ++failed;
            }
        }

        static std::vector<pid_t> childrenOfThisProcess()
        {
            std::vector<pid_t> children;
            const int self = ::getpid();

            if (auto* proc = ::opendir ("/proc"))
            {
                while (auto* entry = ::readdir (proc))
                {
                    const std::string path = std::string ("/proc/") + entry->d_name + "/stat";

                    if (auto* file = std::fopen (path.c_str(), "r"))
                    {
                        int pid = 0, parent = 0;
                        char state = 0;

                        if (std::fscanf (file, "%d %*s %c %d", &pid, &state, &parent) == 3 && parent == self)
                            children.push_back (pid);

                        std::fclose (file);
                    }
                }

                ::closedir (proc);
            }

            return children;
        }

        std::map<pid_t, Clock::time_point> runs;
        std::set<pid_t> killed;
    };

    /** Runs one run at a time and prints how long each one's exit() took. */
    int runTimed (Case which, const std::vector<Module>& modules, int numRuns, Supervisor& supervisor)
    {
        std::vector<double> exitMs;

        for (int index = 0; index < numRuns; ++index)
        {
            int moment[2];

            if (::pipe (moment) != 0)
                return std::fprintf (stderr, "exit-host: FAILED: pipe\n"), 1;

            const pid_t pid = ::fork();

            if (pid == 0)
            {
                ::close (moment[0]);
                exitMomentPipe = moment[1];
                return runOnce (which, modules, index);
            }

            ::close (moment[1]);
            supervisor.started (pid);
            std::atomic<bool> over { false };
            std::thread watchdog ([&] {
                const auto bound = Clock::now() + processBound;

                while (! over && (Clock::now() < bound || ThreadBacktraces::isPrintingACrash (pid)))
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));

                if (! over)
                {
                    std::printf ("a run: still running after %d s, killed; its threads' backtraces:\n",
                                 (int) processBound.count());
                    std::fflush (stdout);
                    ThreadBacktraces::print (pid);
                    ::kill (pid, SIGKILL);
                }
            });

            std::int64_t calledAt = 0;
            const bool told = ::read (moment[0], &calledAt, sizeof (calledAt)) == (ssize_t) sizeof (calledAt);
            ::close (moment[0]);

            int status = 0;
            const bool ended = ::waitpid (pid, &status, 0) == pid;
            const auto gone = Clock::now().time_since_epoch().count();
            over = true;
            watchdog.join();
            supervisor.reaped (pid);

            if (told && ended && WIFEXITED (status) && WEXITSTATUS (status) == 0)
            {
                exitMs.push_back ((double) (gone - calledAt) / 1.0e6);
                std::printf ("exit took %.1f ms\n", exitMs.back());
            }
            else
            {
                std::printf ("a run: ended without a timed exit (status %d)\n", status);
                ++supervisor.failed;
            }

            supervisor.reap();
        }

        if (! exitMs.empty())
        {
            std::sort (exitMs.begin(), exitMs.end());
            std::printf ("exit ms: least %.1f, median %.1f, greatest %.1f\n",
                         exitMs.front(),
                         exitMs[exitMs.size() / 2],
                         exitMs.back());
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    std::vector<Module> modules (1);

    if (argc < 3 || ! parseFormat (argv[1], modules[0].format))
    {
        std::fprintf (
            stderr,
            "usage: tarvex-exit-host vst3|vst2|aax <module> [--case ends|forking|list-lock-fork|fork-during-exit|"
            "exit-from-second-thread|registrations] [--also vst3|vst2|aax:<module>]... [--runs N] [--blocking-service] "
            "[--timed] [--forker] [--fault crash|hang]\n");
        return 2;
    }

    modules[0].path = argv[2];
    auto which = Case::ends;
    int numRuns = 28;
    bool timed = false;
    const std::pair<const char*, Case> cases[] { { "ends", Case::ends },
                                                 { "forking", Case::forking },
                                                 { "list-lock-fork", Case::listLockFork },
                                                 { "fork-during-exit", Case::forkDuringExit },
                                                 { "exit-from-second-thread", Case::exitFromSecondThread },
                                                 { "registrations", Case::registrations } };

    for (int i = 3; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;

        if (argument == "--runs" && hasValue)
        {
            numRuns = std::atoi (argv[++i]);
        }
        else if (argument == "--case" && hasValue)
        {
            const std::string name = argv[++i];
            const auto found =
                std::find_if (std::begin (cases), std::end (cases), [&] (const auto& c) { return name == c.first; });

            if (found == std::end (cases))
                return std::fprintf (stderr, "exit-host: FAILED: no case %s\n", name.c_str()), 2;

            which = found->second;
        }
        else if (argument == "--forking")
        {
            which = Case::forking;
        }
        else if (argument == "--also" && hasValue)
        {
            const std::string spec = argv[++i];
            const auto colon = spec.find (':');
            Module other { Format::vst3, argv[i] + colon + 1 };

            if (colon == std::string::npos || ! parseFormat (spec.substr (0, colon), other.format))
                return std::fprintf (stderr, "exit-host: FAILED: --also wants <format>:<module>\n"), 2;

            modules.push_back (other);
        }
        else if (argument == "--timed")
        {
            timed = true;
        }
        else if (argument == "--forker")
        {
            withForker = true;
        }
        else if (argument == "--fault" && hasValue)
        {
            const std::string fault = argv[++i];

            if (fault != "crash" && fault != "hang")
                return std::fprintf (stderr, "exit-host: FAILED: --fault wants crash or hang\n"), 2;

            faultAsked = fault == "crash" ? Fault::crash : Fault::hang;
        }
        else if (argument == "--blocking-service")
        {
            const int port = listenWithoutAnswering();

            if (port == 0)
                return std::fprintf (stderr, "exit-host: FAILED: no port to listen on\n"), 1;

            ::setenv ("TARVEX_SERVICE_BASE_URL", ("http://127.0.0.1:" + std::to_string (port)).c_str(), 1);
        }
        else
        {
            return std::fprintf (stderr, "exit-host: FAILED: unknown argument %s\n", argument.c_str()), 2;
        }
    }

    Supervisor supervisor;

    if (which == Case::forking)
    {
        numRuns = forkWithAnInstanceOpen (modules[0]);
    }
    else if (timed)
    {
        if (const int failure = runTimed (which, modules, numRuns, supervisor))
            return failure;
    }
    else
    {
        int started = 0;

        while (started < numRuns || supervisor.numRunning() > 0)
        {
            while (started < numRuns && supervisor.numRunning() < maxRunsAtOnce)
            {
                const pid_t pid = ::fork();

                if (pid == 0)
                    return runOnce (which, modules, started);

                if (pid < 0)
                    return std::fprintf (stderr, "exit-host: FAILED: fork\n"), 1;

                supervisor.started (pid);
                ++started;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            supervisor.reap();
        }
    }

    supervisor.reapTheRest();
    std::printf ("runs: %d, crashed: %d, hung: %d\n", numRuns, supervisor.crashed, supervisor.hung);

    if (supervisor.crashed + supervisor.hung + supervisor.failed > 0)
        return std::fprintf (stderr, "exit-host: FAILED\n"), 1;

    std::printf ("exit-host: OK\n");

    // The forking host has its own instance open still: it ends as the others did.
    return 0;
}

extern "C" int __cxa_atexit (void (*function) (void*), void* argument, void* dsoHandle)
{
    using Registration = int (*) (void (*) (void*), void*, void*);
    static const auto cLibrarys = reinterpret_cast<Registration> (::dlsym (RTLD_NEXT, "__cxa_atexit"));
    noteRegistration (dsoHandle, exitHandlersOfTheModule, &exitHandlersOnTheLoadingThread);
    return cLibrarys (function, argument, dsoHandle);
}

extern "C" int __register_atfork (void (*prepare)(), void (*parent)(), void (*child)(), void* dsoHandle)
{
    using Registration = int (*) (void (*)(), void (*)(), void (*)(), void*);
    static const auto cLibrarys = reinterpret_cast<Registration> (::dlsym (RTLD_NEXT, "__register_atfork"));
    noteRegistration (dsoHandle, forkHandlersOfTheModule, nullptr);
    return cLibrarys (prepare, parent, child, dsoHandle);
}
