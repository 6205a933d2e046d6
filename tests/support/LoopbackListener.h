#pragma once

// A TCP socket listening on 127.0.0.1 at a port the system picks, for the small hosts of the tests
// and benchmarks that serve the plug-in's web service themselves with nothing but POSIX calls.
// Header only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackListener
{
    int socket = -1; ///< -1 when no port could be had
    int port = 0;

    /** Opens the socket and listens with the given backlog; socket -1 and port 0 on failure. */
    static LoopbackListener open (int backlog)
    {
        const int listener = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (listener >= 0 && ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
            && ::listen (listener, backlog) == 0
            && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            return { listener, ntohs (address.sin_port) };

        if (listener >= 0)
            ::close (listener);

        return {};
    }
};
