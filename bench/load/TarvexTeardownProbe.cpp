// Creates and destroys instances of a VST3 module while its web service misbehaves, and reports how
// long each destruction took, for the teardown benchmarks (bench/TeardownBench.cpp):
//
//     tarvex-teardown-probe <module.so> <network> <cycles>
//
// <network> is what the instances' requests meet, all on this machine:
//     closed      a loopback port nobody listens on
//     silent      a loopback server that accepts and never answers
//     trickle     a loopback server that answers one byte a second
//     headers     a loopback server that sends a 200's headers and then nothing
//     resolver    the shipped service address, with a name lookup that never answers (this program
//                 provides getaddrinfo, which the HTTP library finds first, and holds every lookup
//                 of a name in the reserved .example domain, where the shipped addresses lie)
//
// First a host's scan: create and initialise the audio component, destroy it, create it again and
// run it up to its first processed block ("scan <microseconds>", and "scan-step <step> <microseconds>"
// for each of the four steps). Then <cycles> times: create and
// initialise a component, let its requests get under way for 0, 5 or 10 ms, destroy it
// ("destroy <microseconds>" per cycle, while another instance lives all along); then the same
// cycles with no other instance ("destroy-last <microseconds>"). Wall-clock times of the host's
// thread. Ends with _Exit, so that the lookups still held never return.
//
//     tarvex-teardown-probe <module.so> <network> first|lone <delay ms>
//
// Destroys the first instance of the process once, <delay ms> after it was created: beside a second
// instance made right after it ("first"), or as the only one ("lone", whose destruction also ends
// what the wrapper shares between instances). Prints "destroy-first <microseconds>" or
// "destroy-lone <microseconds>". Around 50 ms and later the instance's requests set the HTTP library
// up, once per process; the benchmark runs many such processes. Any VST3 module will do: the
// network then only matters to the plug-ins that make requests.
//
//     tarvex-teardown-probe <module.so> <network> hostwait <instances>
//
// Creates <instances> instances and keeps them while their requests set the HTTP library up; all
// along, one host thread creates threads and another loads and unloads a small system library, one
// after another, as a host's threads might. Prints "hostwait-thread <microseconds>" and
// "hostwait-dlopen <microseconds>": the longest single creation and load, from the first instance
// to 100 ms after the HTTP library is in (which its set-up's request starts about 50 ms after the
// instance was made).

#include "tests/support/HttpLibraryLoaded.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/Vst3ModuleHost.h"
#include "tests/support/Vst3StereoBlock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    bool holdServiceLookups = false;

    bool isServiceName (const char* name)
    {
        const char* const domain = ".example";
        const auto length = std::strlen (name), domainLength = std::strlen (domain);
        return length > domainLength && std::strcmp (name + length - domainLength, domain) == 0;
    }

    long long microsecondsSince (Clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::microseconds> (Clock::now() - start).count();
    }

    int fail (const char* what)
    {
        std::fprintf (stderr, "tarvex-teardown-probe: %s\n", what);
        std::fflush (stdout);
        std::_Exit (1);
    }

    enum class Behaviour
    {
        silent,
        trickle,
        headers
    };

    /** A loopback port with a server behaving so; every connection is served on a thread of its
        own until the program ends. */
    int startServer (Behaviour behaviour)
    {
        const auto loopback = LoopbackListener::open (256);
        const int listener = loopback.socket;

        if (listener < 0)
            fail ("no loopback port");

        std::thread ([listener, behaviour] {
            for (;;)
            {
                const int socket = ::accept (listener, nullptr, nullptr);

                if (socket < 0)
                    continue;

                std::thread ([socket, behaviour] {
                    if (behaviour == Behaviour::silent)
                        return; // the connection stays open and unanswered

                    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";

                    if (behaviour == Behaviour::headers)
                    {
                        ::send (socket, answer.data(), answer.size(), MSG_NOSIGNAL);
                        return;
                    }

                    for (size_t i = 0; i < answer.size(); ++i)
                    {
                        if (::send (socket, answer.data() + i, 1, MSG_NOSIGNAL) != 1)
                            break;

                        std::this_thread::sleep_for (std::chrono::seconds (1));
                    }

                    ::close (socket);
                }).detach();
            }
        }).detach();

        return loopback.port;
    }

    /** A loopback port that nobody listens on. */
    int closedPort()
    {
        const auto loopback = LoopbackListener::open (1);
        ::close (loopback.socket);
        return loopback.port;
    }

    Steinberg::Vst::IComponent* createComponent (const Vst3ModuleHost& module)
    {
        auto* component = module.createComponent();

        if (component == nullptr)
            fail ("the audio component cannot be created");

        return component;
    }

    void destroyComponent (Steinberg::Vst::IComponent* component)
    {
        component->terminate();
        component->release();
    }

    /** Sets the component up for 48 kHz stereo, blocks of 512, and processes one block. */
    void processFirstBlock (Steinberg::Vst::IComponent& component)
    {
        using namespace Steinberg;
        Vst::IAudioProcessor* processor = nullptr;

        if (component.queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)) != kResultOk
            || processor == nullptr)
            fail ("no IAudioProcessor");

        constexpr int blockSize = 512;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

        processor->setBusArrangements (&stereo, 1, &stereo, 1);
        processor->setupProcessing (setup);
        component.activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component.activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component.setActive (true);
        processor->setProcessing (true);

        std::vector<float> in[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        std::vector<float> out[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        float* inChannels[2] { in[0].data(), in[1].data() };
        float* outChannels[2] { out[0].data(), out[1].data() };

        Vst3StereoBlock block (inChannels, outChannels, blockSize);

        if (processor->process (block.data) != kResultOk)
            fail ("process failed");

        processor->setProcessing (false);
        component.setActive (false);
        processor->release();
    }
}

// Exported from this program (bench/CMakeLists.txt): the HTTP library, loaded at run time, finds it
// before the C library's. In the "resolver" network every lookup of the service's names waits for ever.
extern "C" int getaddrinfo (const char* name, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (holdServiceLookups && name != nullptr && isServiceName (name))
    {
        static std::mutex mutex;
        static std::condition_variable never;
        std::unique_lock<std::mutex> lock (mutex);
        never.wait (lock, [] { return false; });
    }

    using Lookup = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return next (name, service, hints, result);
}

namespace
{
    /** Creates the first instance (and, beside it, a second one unless alone), waits until the first
        is delayMs old and destroys it, timed. */
    void destroyFirstInstanceOnce (const Vst3ModuleHost& module, bool alone, int delayMs)
    {
        auto* first = createComponent (module);
        const auto created = Clock::now();
        auto* other = alone ? nullptr : createComponent (module);

        std::this_thread::sleep_until (created + std::chrono::milliseconds (delayMs));

        const auto start = Clock::now();
        destroyComponent (first);
        std::printf ("%s %lld\n", alone ? "destroy-lone" : "destroy-first", microsecondsSince (start));

        // The other instance is left to the process's end (_Exit), as a host's open project would.
        (void) other;
    }
}

namespace
{
    /** Repeats the step on a thread of its own until told to stop; the longest step, in
        microseconds. */
    class LongestStep
    {
    public:
        template <typename Step>
        explicit LongestStep (Step step)
            : thread ([this, step] {
                  while (! stopping.load())
                  {
                      const auto start = Clock::now();
                      step();
                      longest = std::max (longest, microsecondsSince (start));
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
        {
        }

        long long stop()
        {
            stopping.store (true);
            thread.join();
            return longest;
        }

    private:
        std::atomic<bool> stopping { false };
        long long longest = 0;
        std::thread thread; // last: it starts running in the constructor
    };

    /** Creates the instances and times the host's thread creations and library loads while the
        HTTP library is set up. */
    void measureHostWaits (const Vst3ModuleHost& module, int instances)
    {
        LongestStep creations ([] { std::thread ([] {}).join(); });
        LongestStep loads ([] {
            if (auto* handle = ::dlopen ("libutil.so.1", RTLD_NOW | RTLD_LOCAL))
                ::dlclose (handle);
        });

        for (int i = 0; i < instances; ++i)
            (void) createComponent (module); // left to the process's end, as a host's open project would

        const auto deadline = Clock::now() + std::chrono::seconds (10);

        while (! httpLibraryIsLoaded() && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (! httpLibraryIsLoaded())
            fail ("the HTTP library was not loaded");

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        std::printf ("hostwait-thread %lld\n", creations.stop());
        std::printf ("hostwait-dlopen %lld\n", loads.stop());
    }
}

int main (int argc, char** argv)
{
    const auto isMode = [&] (const char* mode) { return argc == 5 && std::strcmp (argv[3], mode) == 0; };

    if (argc != 4 && ! isMode ("first") && ! isMode ("lone") && ! isMode ("hostwait"))
        return fail ("usage: tarvex-teardown-probe <module.so> closed|silent|trickle|headers|resolver <cycles> | "
                     "first|lone <delay ms> | hostwait <instances>");

    const std::string network = argv[2];
    const int cycles = argc == 4 ? std::atoi (argv[3]) : 0;
    int port = 0;

    if (network == "closed")
        port = closedPort();
    else if (network == "silent")
        port = startServer (Behaviour::silent);
    else if (network == "trickle")
        port = startServer (Behaviour::trickle);
    else if (network == "headers")
        port = startServer (Behaviour::headers);
    else if (network == "resolver")
        holdServiceLookups = true;
    else
        return fail ("unknown network");

    if (port != 0)
        ::setenv ("TARVEX_SERVICE_BASE_URL", ("http://127.0.0.1:" + std::to_string (port)).c_str(), 1);
    else
        ::unsetenv ("TARVEX_SERVICE_BASE_URL");

    // No editor is opened; without a display JUCE makes no connection to one.
    ::unsetenv ("DISPLAY");

    Vst3ModuleHost module;

    if (const char* failure = module.open (argv[1]))
        return fail (failure);

    if (isMode ("hostwait"))
    {
        measureHostWaits (module, std::atoi (argv[4]));
        std::fflush (stdout);
        std::_Exit (0);
    }

    if (argc == 5)
    {
        destroyFirstInstanceOnce (module, std::strcmp (argv[3], "lone") == 0, std::atoi (argv[4]));
        std::fflush (stdout);
        std::_Exit (0);
    }

    const auto scanStart = Clock::now();
    auto stepStart = scanStart;
    const auto step = [&stepStart] (const char* name) {
        std::printf ("scan-step %s %lld\n", name, microsecondsSince (stepStart));
        stepStart = Clock::now();
    };

    auto* probed = createComponent (module);
    step ("create");
    destroyComponent (probed);
    step ("destroy");
    auto* scanned = createComponent (module);
    step ("create-again");
    processFirstBlock (*scanned);
    step ("first-block");
    std::printf ("scan %lld\n", microsecondsSince (scanStart));
    destroyComponent (scanned);

    // The cycles twice: while another instance lives (as in a host's open project), then with each
    // instance the only one, so that its destruction also ends what the plug-in's wrapper shares
    // between instances.
    for (const bool othersLive : { true, false })
    {
        auto* other = othersLive ? createComponent (module) : nullptr;

        for (int i = 0; i < cycles; ++i)
        {
            auto* component = createComponent (module);
            std::this_thread::sleep_for (std::chrono::milliseconds (5 * (i % 3)));

            const auto start = Clock::now();
            destroyComponent (component);
            std::printf ("%s %lld\n", othersLive ? "destroy" : "destroy-last", microsecondsSince (start));
        }

        if (other != nullptr)
            destroyComponent (other);
    }

    std::fflush (stdout);
    std::_Exit (0);
}
