// A host that unloads the plug-in while one of its requests is still blocked on the network:
//
//     tarvex-unload-host <module.so>
//
// It serves the plug-in's web service itself, on a loopback port, accepting every connection and
// answering nothing. It creates one instance of the VST3 module, waits until a request of it is
// blocked on that server, then destroys the instance, releases the factory, calls ModuleExit and
// closes the module, as a host does after destroying its last instance. Then it lets the blocked
// requests go on (it closes their connections) and carries on for a few seconds. The plug-in's
// threads that were still running then must not run into unmapped code: the module must have
// kept itself loaded.
//
// Prints "module still mapped: yes|no" and, when the process survived, "unload-host: OK".

#include "tests/support/LoopbackListener.h"
#include "tests/support/PollFor.h"
#include "tests/support/Vst3ModuleHost.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    int fail (const char* what)
    {
        std::fprintf (stderr, "unload-host: FAILED: %s\n", what);
        return 1;
    }

    /** Accepts connections on 127.0.0.1 and answers none until let go; then closes them all. */
    class SilentServer
    {
    public:
        SilentServer()
        {
            const auto loopback = LoopbackListener::open (64);
            listener = loopback.socket;
            port = loopback.port;

            if (listener >= 0)
                acceptor = std::thread ([this] { acceptAll(); });
        }

        ~SilentServer()
        {
            stopping = true;
            ::shutdown (listener, SHUT_RDWR);
            ::close (listener);

            if (acceptor.joinable())
                acceptor.join();

            letGo();
        }

        int getPort() const { return port; }
        int getNumAccepted() const { return accepted.load(); }

        /** Closes every connection so far and every later one at once. */
        void letGo()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            answering = true;

            for (auto socket : open)
                ::close (socket);

            open.clear();
        }

    private:
        void acceptAll()
        {
            while (! stopping)
            {
                const int socket = ::accept (listener, nullptr, nullptr);

                if (socket < 0)
                    continue;

                ++accepted;
                const std::lock_guard<std::mutex> lock (mutex);

                if (answering)
                    ::close (socket);
                else
                    open.push_back (socket);
            }
        }

        int listener = -1, port = 0;
        std::atomic<bool> stopping { false };
        std::atomic<int> accepted { 0 };
        std::mutex mutex;
        bool answering = false;
        std::vector<int> open;
        std::thread acceptor;
    };

    bool isMapped (const char* modulePath)
    {
        char resolved[PATH_MAX] {};

        if (::realpath (modulePath, resolved) == nullptr)
            return false;

        std::ifstream maps ("/proc/self/maps");
        std::string line;

        while (std::getline (maps, line))
            if (line.find (resolved) != std::string::npos)
                return true;

        return false;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
        return fail ("usage: tarvex-unload-host <module.so>");

    SilentServer server;

    if (server.getPort() == 0)
        return fail ("no loopback port");

    const auto serviceUrl = "http://127.0.0.1:" + std::to_string (server.getPort());
    ::setenv ("TARVEX_SERVICE_BASE_URL", serviceUrl.c_str(), 1);

    Vst3ModuleHost module;

    if (const char* failure = module.open (argv[1]))
        return fail (failure);

    auto* component = module.createComponent();

    if (component == nullptr)
        return fail ("the audio component cannot be created");

    if (! pollFor ([&] { return server.getNumAccepted() > 0; }, 10000))
        return fail ("the instance made no request");

    component->terminate();
    component->release();
    module.close();

    std::printf ("module still mapped: %s\n", isMapped (argv[1]) ? "yes" : "no");
    std::fflush (stdout);

    // The blocked requests go on now, in whatever code of the module they were left in.
    server.letGo();
    std::this_thread::sleep_for (std::chrono::seconds (3));

    std::printf ("unload-host: OK\n");
    return 0;
}
