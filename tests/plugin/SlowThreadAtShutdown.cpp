// A host whose last instance goes while JUCE's timer thread inside the plug-in cannot run, as on a
// machine so loaded that the thread gets no time for seconds; and a host that creates, uses,
// destroys and unloads the plug-in over and over:
//
//     tarvex-shutdown-host vst3|vst2 <module.so> [--cycles N]
//
// Without --cycles, it creates one instance, finds the plug-in's timer thread ("JUCE Timer") and
// holds it in a signal handler for five seconds, longer than any time-out a stop might give it,
// and destroys the instance meanwhile (the plug-in then shuts JUCE down). The thread must be waited
// for, never killed: it must come back out of the handler, and no "killing thread" line may appear.
// With --cycles, it loads the module, creates an instance, processes a block, destroys the
// instance and unloads the module N times.
//
// Prints "timer thread came back: yes|no" or "cycles: N", and "shutdown-host: OK" when all is well.

#include "tests/support/PollFor.h"
#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/Vst3ModuleHost.h"
#include "tests/support/Vst3StereoBlock.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <semaphore.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    int fail (const char* what)
    {
        std::fprintf (stderr, "shutdown-host: FAILED: %s\n", what);
        return 1;
    }

    enum class Format
    {
        vst3,
        vst2
    };

    //==============================================================================================
    /** One instance of either format, created and destroyed as a host does. */
    class Instance
    {
    public:
        Instance (Format formatToUse, const char* path) : format (formatToUse)
        {
            if (format == Format::vst2)
            {
                failure = vst2.open (path);

                if (failure == nullptr)
                    vst2.start (44100.0f, 512);

                return;
            }

            failure = vst3.open (path);

            if (failure == nullptr && (component = vst3.createComponent()) == nullptr)
                failure = "the audio component cannot be created";
        }

        /** One block of silence through the instance, set up for 44.1 kHz stereo. */
        void processBlock()
        {
            std::vector<float> in[2] { std::vector<float> (512), std::vector<float> (512) };
            std::vector<float> out[2] { std::vector<float> (512), std::vector<float> (512) };
            float* inChannels[2] { in[0].data(), in[1].data() };
            float* outChannels[2] { out[0].data(), out[1].data() };

            if (format == Format::vst2)
            {
                vst2.process (inChannels, outChannels, 512);
                return;
            }

            using namespace Steinberg;
            Vst::IAudioProcessor* processor = nullptr;

            if (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)) != kResultOk
                || processor == nullptr)
                return;

            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 44100.0 };
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            processor->setBusArrangements (&stereo, 1, &stereo, 1);
            processor->setupProcessing (setup);
            component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
            component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
            component->setActive (true);
            processor->setProcessing (true);

            Vst3StereoBlock block (inChannels, outChannels, 512);
            processor->process (block.data);

            processor->setProcessing (false);
            component->setActive (false);
            processor->release();
        }

        /** Destroys the instance, the plug-in's last one: it shuts JUCE down. */
        void destroy()
        {
            if (format == Format::vst2)
            {
                vst2.dispatch (Vst2::effMainsChanged, 0);
                vst2.dispatch (Vst2::effClose);
                vst2.effect = nullptr;
                return;
            }

            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }

            component = nullptr;
        }

        /** Unloads the module (after destroy). */
        void unload()
        {
            if (format == Format::vst2)
                vst2.close();
            else if (vst3.handle != nullptr)
                vst3.close();
        }

        const char* failure = nullptr;

    private:
        Format format;
        Vst2ModuleHost vst2;
        Vst3ModuleHost vst3;
        Steinberg::Vst::IComponent* component = nullptr;
    };

    //==============================================================================================
    sem_t letGo;
    std::atomic<long> heldThread { 0 };
    std::atomic<bool> cameBack { false };

    void holdThread (int)
    {
        heldThread = ::syscall (SYS_gettid);

        while (::sem_wait (&letGo) != 0) {}

        cameBack = true;
    }

    /** The ID of this process's thread with the given name, or 0. */
    long findThread (const char* name)
    {
        DIR* tasks = ::opendir ("/proc/self/task");

        if (tasks == nullptr)
            return 0;

        long found = 0;

        while (auto* entry = ::readdir (tasks))
        {
            if (entry->d_name[0] == '.')
                continue;

            std::ifstream comm (std::string ("/proc/self/task/") + entry->d_name + "/comm");
            std::string threadName;

            if (std::getline (comm, threadName) && threadName == name)
                found = std::atol (entry->d_name);
        }

        ::closedir (tasks);
        return found;
    }

    /** Runs the function with the process's standard error passing through a pipe of ours: what
        was written still reaches the real one at once (also when the process then dies), and is
        given back. */
    template <typename Function>
    std::string captureStandardError (Function function)
    {
        int ends[2];

        if (::pipe (ends) != 0)
        {
            function();
            return {};
        }

        std::fflush (stderr);
        const int original = ::dup (2);
        ::dup2 (ends[1], 2);
        ::close (ends[1]);

        std::string text;
        std::thread reader ([&] {
            char chunk[512];

            for (ssize_t n; (n = ::read (ends[0], chunk, sizeof (chunk))) > 0;)
            {
                text.append (chunk, (size_t) n);
                [[maybe_unused]] const auto written = ::write (original, chunk, (size_t) n);
            }
        });

        function();

        std::fflush (stderr);
        ::dup2 (original, 2); // closes the pipe's last writing end: the reader ends
        reader.join();
        ::close (ends[0]);
        ::close (original);
        return text;
    }

    bool reportsKilledThread (const std::string& text) { return text.find ("killing thread") != std::string::npos; }

    //==============================================================================================
    int destroyWhileTimerThreadIsHeld (Format format, const char* path)
    {
        Instance instance (format, path);

        if (instance.failure != nullptr)
            return fail (instance.failure);

        instance.processBlock();

        const long timerThread = [&] {
            long found = 0;
            pollFor ([&] { return (found = findThread ("JUCE Timer")) != 0; }, 20000);
            return found;
        }();

        if (timerThread == 0)
            return fail ("the plug-in started no timer thread");

        ::sem_init (&letGo, 0, 0);
        struct sigaction action;
        std::memset (&action, 0, sizeof (action));
        action.sa_handler = holdThread;
        ::sigemptyset (&action.sa_mask);
        ::sigaction (SIGUSR1, &action, nullptr);
        ::syscall (SYS_tgkill, ::getpid(), timerThread, SIGUSR1);

        if (! pollFor ([&] { return heldThread.load() == timerThread; }, 20000))
            return fail ("the timer thread could not be held");

        std::thread releaser ([] {
            std::this_thread::sleep_for (std::chrono::seconds (5));
            ::sem_post (&letGo);
        });

        const auto errors = captureStandardError ([&] { instance.destroy(); });
        releaser.join();
        pollFor ([] { return cameBack.load(); }, 20000);

        std::printf ("timer thread came back: %s\n", cameBack.load() ? "yes" : "no");
        std::fflush (stdout);

        if (reportsKilledThread (errors) || ! cameBack.load())
            return fail ("the timer thread was killed during the shutdown");

        instance.unload();
        return 0;
    }

    int createDestroyUnload (Format format, const char* path, int cycles)
    {
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            const char* failure = nullptr;

            const auto errors = captureStandardError ([&] {
                Instance instance (format, path);
                failure = instance.failure;

                if (failure == nullptr)
                {
                    instance.processBlock();
                    instance.destroy();
                }

                instance.unload();
            });

            if (failure != nullptr)
                return fail (failure);

            if (reportsKilledThread (errors))
                return fail ("a thread was killed");
        }

        std::printf ("cycles: %d\n", cycles);
        return 0;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3 && ! (argc == 5 && std::strcmp (argv[3], "--cycles") == 0))
        return fail ("usage: tarvex-shutdown-host vst3|vst2 <module.so> [--cycles N]");

    const auto format = std::strcmp (argv[1], "vst2") == 0 ? Format::vst2 : Format::vst3;
    const int result = argc == 5 ? createDestroyUnload (format, argv[2], std::atoi (argv[4]))
                                 : destroyWhileTimerThreadIsHeld (format, argv[2]);

    if (result == 0)
        std::printf ("shutdown-host: OK\n");

    return result;
}
