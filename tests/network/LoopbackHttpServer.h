#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

/**
    A small HTTP/1.1 server for the network tests, in this process, on 127.0.0.1 at a free port.
    It records every request it reads and answers each path with the next of the responses set
    for it (the last one repeats), 404 for a path without any. Each connection gets its own
    thread; the destructor stops them all, hanging answers included.
*/
class LoopbackHttpServer
{
public:
    /** What one request is answered with. */
    struct Response
    {
        enum class Kind
        {
            normal,        // status line, Content-Length, body
            garbage,       // bytes that are not HTTP, then close
            hang,          // reads the request, answers nothing until the server stops
            huge,          // status 200 and a body of hugeBytes bytes
            truncated,     // announces body.length() + 1000 bytes, sends the body, then closes
            stall,         // announces body.length() + 1000 bytes, sends the body, then sends nothing more
            trickle,       // status 200, announces hugeBytes bytes and sends them 256 bytes every 50 ms
            drip,          // status 200 announcing hugeBytes bytes, then 10 bytes every 100 ms
            endlessHeaders // a 200 status line, then one more header line every 100 ms, for ever
        };

        int status = 200;
        juce::String body;
        Kind kind = Kind::normal;
        int delayMs = 0; // waits this long before answering
        size_t hugeBytes = 0;
        juce::String location;           // a Location header line when not empty (a redirect's target)
        juce::int64 announcedBytes = -1; // a normal answer's Content-Length when not negative

        static Response withStatus (int status, juce::String body = {});
        static Response garbage();
        static Response hang();
        static Response huge (size_t numBytes);
        static Response slow (int delayMs, int status, juce::String body);
        static Response truncated (juce::String body);
        static Response stall (juce::String body);
        static Response trickle (size_t numBytes);
        static Response announcing (juce::int64 numBytes, juce::String body);
        static Response redirect (int status, juce::String location);
        static Response drip (size_t numBytes);
        static Response endlessHeaders();
    };

    /** One request as the server read it. */
    struct Request
    {
        juce::String method, target, path, version;
        juce::StringPairArray headers; // names compared ignoring case
        juce::String body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    /** "http://127.0.0.1:<port>". */
    juce::String getBaseUrl() const;

    /** Answers the path (without query) with these responses in turn; the last one repeats. */
    void setResponses (const juce::String& path, std::vector<Response> responses);
    void setResponse (const juce::String& path, Response response);

    /** Every request read so far, in arrival order. */
    std::vector<Request> getRequests() const;

    /** The requests read so far for the path. */
    std::vector<Request> getRequestsFor (const juce::String& path) const;

    /** Waits (without pumping messages) until at least count requests have been read. */
    bool waitForRequests (size_t count, int timeoutMs = 5000) const;

private:
    void acceptLoop();
    void serve (std::unique_ptr<juce::StreamingSocket> socket);
    bool readRequest (juce::StreamingSocket& socket, Request& request);
    Response takeResponseFor (const juce::String& path);
    void answer (juce::StreamingSocket& socket, const Response& response);
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t numBytes);
    bool sleepUnlessStopping (int milliseconds);

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    juce::WaitableEvent stopEvent { true };

    mutable std::mutex mutex;
    mutable std::condition_variable requestArrived;
    std::vector<Request> requests;
    std::map<juce::String, std::deque<Response>> responses;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};
