/*
 * Runs a small HTTP server on the loopback interface whose answers, good or deliberately broken,
 * are scripted per path. One thread accepts connections and gives each its own thread, which reads
 * one request, takes the next scripted response for its path, records the request, answers and
 * closes. The mutex guards the scripts, the recorded requests and the list of connection threads.
 * Waits are either short or made on stopEvent, so that the destructor can end and join the threads
 * without sitting out a long answer.
 */
#include "tests/network/LoopbackHttpServer.h"

using Response = LoopbackHttpServer::Response;

Response Response::withStatus (int status, juce::String body)
{
    Response r;
    r.status = status;
    r.body = std::move (body);
    return r;
}
Response Response::garbage()
{
    Response r;
    r.kind = Kind::garbage;
    return r;
}
Response Response::hang()
{
    Response r;
    r.kind = Kind::hang;
    return r;
}
Response Response::huge (size_t numBytes)
{
    Response r;
    r.kind = Kind::huge;
    r.hugeBytes = numBytes;
    return r;
}
// Announces 1000 bytes more than the body holds and then closes, so the client sees the connection
// end too early.
Response Response::truncated (juce::String body)
{
    Response r;
    r.kind = Kind::truncated;
    r.body = std::move (body);
    return r;
}
// Announces too much as truncated() does, but keeps the connection open and silent instead of
// closing it.
Response Response::stall (juce::String body)
{
    Response r;
    r.kind = Kind::stall;
    r.body = std::move (body);
    return r;
}
// Sends the body in pieces of up to 256 bytes with 50 ms after each, about 5 KB a second at most.
Response Response::trickle (size_t numBytes)
{
    Response r;
    r.kind = Kind::trickle;
    r.hugeBytes = numBytes;
    return r;
}
// An ordinary 200 whose Content-Length is numBytes whatever the body's real size; a negative
// number falls back to the real size.
Response Response::announcing (juce::int64 numBytes, juce::String body)
{
    auto r = withStatus (200, std::move (body));
    r.announcedBytes = numBytes;
    return r;
}
// Slower than trickle(): up to 10 bytes after each 100 ms, so at most about 100 bytes a second.
Response Response::drip (size_t numBytes)
{
    Response r;
    r.kind = Kind::drip;
    r.hugeBytes = numBytes;
    return r;
}
Response Response::endlessHeaders()
{
    Response r;
    r.kind = Kind::endlessHeaders;
    return r;
}

Response Response::redirect (int status, juce::String location)
{
    auto r = withStatus (status, "moved");
    r.location = std::move (location);
    return r;
}

Response Response::slow (int delayMs, int status, juce::String body)
{
    auto r = withStatus (status, std::move (body));
    r.delayMs = delayMs;
    return r;
}

namespace
{
    const char* reasonPhrase (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 201: return "Created";
            case 204: return "No Content";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 307: return "Temporary Redirect";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system pick a free port, which getBoundPort() then tells. The thread starts
    // last, when the listener is ready and nothing can throw before the destructor is there to
    // join it.
    if (! listener.createListener (0, "127.0.0.1"))
        throw std::runtime_error ("the loopback test server cannot listen");

    port = listener.getBoundPort();
    acceptThread = std::thread ([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The order matters: the flag ends the loops and the event cuts waits short, then the accept
    // thread is joined, after which no connection thread can be added and the listener is no
    // longer in use.
    stopping = true;
    stopEvent.signal();
    acceptThread.join();
    listener.close();

    std::vector<std::thread> threads;

    {
        std::lock_guard<std::mutex> lock (mutex);
        // The threads are moved out so that they are joined without the mutex; serve() takes it,
        // and joining under it would deadlock.
        threads.swap (connectionThreads);
    }

    for (auto& t : threads)
        t.join();
}

juce::String LoopbackHttpServer::getBaseUrl() const { return "http://127.0.0.1:" + juce::String (port); }

void LoopbackHttpServer::setResponses (const juce::String& path, std::vector<Response> list)
{
    std::lock_guard<std::mutex> lock (mutex);
    // Replaces what was left of the path's earlier script.
    responses[path] = std::deque<Response> (list.begin(), list.end());
}

void LoopbackHttpServer::setResponse (const juce::String& path, Response response)
{
    // With a single entry the response repeats for every request, as takeResponseFor() keeps the
    // last one.
    setResponses (path, { std::move (response) });
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequestsFor (const juce::String& path) const
{
    std::vector<Request> found;

    // getRequests() returns a copy, so the mutex is not held while filtering.
    for (auto& r : getRequests())
        if (r.path == path)
            found.push_back (r);

    return found;
}

bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // The count covers the requests of all paths recorded so far, not just those arriving during
    // the wait.
    return requestArrived.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] {
        return requests.size() >= count;
    });
}

void LoopbackHttpServer::acceptLoop()
{
    while (! stopping)
    {
        // Waiting in steps of 50 ms lets the loop notice stopping even when nobody connects.
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> socket (listener.waitForNextConnection());

        if (socket == nullptr || stopping)
            continue;

        std::lock_guard<std::mutex> lock (mutex);
        // The lambda carries the bare pointer, and the new thread puts it back into a unique_ptr
        // at once, so serve() owns the socket and frees it on every return.
        connectionThreads.emplace_back (
            [this, s = socket.release()] { serve (std::unique_ptr<juce::StreamingSocket> (s)); });
    }
}

// True when the full time passed, false when the server is stopping and the caller should give up.
bool LoopbackHttpServer::sleepUnlessStopping (int milliseconds) { return ! stopEvent.wait (milliseconds); }

// Collects bytes until the head and the announced body are there. Returns false if the server
// stops, five seconds pass, or the peer closes or fails first; the request may then be partly
// filled.
bool LoopbackHttpServer::readRequest (juce::StreamingSocket& socket, Request& request)
{
    juce::MemoryBlock received;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    int headerEnd = -1;
    juce::int64 contentLength = 0;

    for (;;)
    {
        if (stopping || juce::Time::getMillisecondCounter() > deadline)
            return false;

        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 40 and a Content-Length of 5,
        // the request is complete at 49 bytes.
        if (headerEnd >= 0 && (juce::int64) received.getSize() >= headerEnd + 4 + contentLength)
            break;

        if (socket.waitUntilReady (true, 50) != 1)
            continue;

        char buffer[4096];
        const auto n = socket.read (buffer, (int) sizeof (buffer), false);

        if (n <= 0)
            return false;

        received.append (buffer, (size_t) n);

        if (headerEnd < 0)
        {
            // The whole buffer is searched again after each read, as the blank line may be split
            // between two reads. The index counts characters but serves as a byte offset below,
            // which agrees for an ASCII head.
            const auto text = received.toString();
            headerEnd = text.indexOf ("\r\n\r\n");

            if (headerEnd >= 0)
            {
                auto lines = juce::StringArray::fromLines (text.substring (0, headerEnd));
                auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
                request.method = requestLine[0];
                request.target = requestLine[1];
                request.version = requestLine[2];
                // Scripts are looked up without the query: "/a?b=1" gives the path "/a", while
                // target keeps it all.
                request.path = request.target.upToFirstOccurrenceOf ("?", false, false);

                for (int i = 1; i < lines.size(); ++i)
                    request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                         lines[i].fromFirstOccurrenceOf (":", false, false).trim());

                // Without the header this is 0, so the request ends at the blank line and its body
                // is empty.
                contentLength = request.headers["Content-Length"].getLargeIntValue();
            }
        }
    }

    request.body =
        juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + headerEnd + 4, (int) contentLength);
    return true;
}

LoopbackHttpServer::Response LoopbackHttpServer::takeResponseFor (const juce::String& path)
{
    std::lock_guard<std::mutex> lock (mutex);
    auto found = responses.find (path);

    if (found == responses.end() || found->second.empty())
        return Response::withStatus (404, "no such path");

    auto response = found->second.front();

    // The last response stays: a script of 503 then 200 answers 503 once and 200 from then on.
    if (found->second.size() > 1)
        found->second.pop_front();

    return response;
}

// Returns true once the socket has taken all the bytes; false on an error or when the server stops
// midway.
bool LoopbackHttpServer::sendAll (juce::StreamingSocket& socket, const void* data, size_t numBytes)
{
    auto* bytes = static_cast<const char*> (data);

    // Reading left the socket non-blocking: wait until it can take more before each write.
    while (numBytes > 0 && ! stopping)
    {
        const auto ready = socket.waitUntilReady (false, 100);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        // The cap keeps the size within int and brings the loop back to the stopping check. A
        // write may take less than the chunk, so the loop advances by what was written.
        const auto chunk = (int) juce::jmin (numBytes, (size_t) 65536);
        const auto written = socket.write (bytes, chunk);

        if (written <= 0)
            return false;

        bytes += written;
        numBytes -= (size_t) written;
    }

    return numBytes == 0;
}

void LoopbackHttpServer::answer (juce::StreamingSocket& socket, const Response& response)
{
    using Kind = Response::Kind;

    // The delay comes before the first byte, so the client waits for the status line itself.
    if (response.delayMs > 0 && ! sleepUnlessStopping (response.delayMs))
        return;

    switch (response.kind)
    {
        // Sends nothing for up to a minute; serve() then closes the connection.
        case Kind::hang: stopEvent.wait (60000); return;

        case Kind::garbage:
        {
            const char text[] = "this is not a web server\r\n\r\n\x01\x02\x03";
            // Less 1, to leave out the literal's terminating zero.
            sendAll (socket, text, sizeof (text) - 1);
            return;
        }

        case Kind::huge:
        case Kind::trickle:
        {
            const auto head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                              + juce::String ((juce::int64) response.hugeBytes) + "\r\n\r\n";
            sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8());

            const bool slowly = response.kind == Kind::trickle;
            std::vector<char> chunk (slowly ? 256 : 65536, 'x');

            for (size_t sent = 0; sent < response.hugeBytes;)
            {
                // The last piece is cut to fit: 600 bytes trickle as 256, 256 and 88.
                const auto n = juce::jmin (chunk.size(), response.hugeBytes - sent);

                if (! sendAll (socket, chunk.data(), n) || (slowly && ! sleepUnlessStopping (50)))
                    return;

                sent += n;
            }

            return;
        }

        case Kind::drip:
        {
            const auto head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                              + juce::String ((juce::int64) response.hugeBytes) + "\r\n\r\n";
            sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8());

            // The pause precedes each piece; 25 bytes go as 10, 10 and 5.
            for (size_t sent = 0; sent < response.hugeBytes; sent += 10)
                if (! sleepUnlessStopping (100)
                    || ! sendAll (socket, "xxxxxxxxxx", juce::jmin ((size_t) 10, response.hugeBytes - sent)))
                    return;

            return;
        }

        case Kind::endlessHeaders:
        {
            const char statusLine[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
            sendAll (socket, statusLine, sizeof (statusLine) - 1);

            // The blank line that would end the head is never sent, so this runs until the server
            // stops or the client hangs up.
            for (int line = 0; sleepUnlessStopping (100); ++line)
            {
                const auto header = "X-Filler-" + juce::String (line) + ": more to come\r\n";

                if (! sendAll (socket, header.toRawUTF8(), header.getNumBytesAsUTF8()))
                    return;
            }

            return;
        }

        case Kind::truncated:
        case Kind::stall:
        case Kind::normal:
        {
            const auto bodyBytes = (juce::int64) response.body.getNumBytesAsUTF8();
            // A normal response announces its set length or else the body's own size; truncated
            // and stall promise 1000 bytes that never come, so a 4-byte body is announced as 1004.
            const auto announced = response.kind == Kind::normal
                                       ? (response.announcedBytes >= 0 ? response.announcedBytes : bodyBytes)
                                       : bodyBytes + 1000;
            juce::String head;
            head << "HTTP/1.1 " << response.status << " " << reasonPhrase (response.status) << "\r\n"
                 << "Content-Type: text/plain\r\nConnection: close\r\n";

            if (response.location.isNotEmpty())
                head << "Location: " << response.location << "\r\n";

            // A 204 has no body by definition, so it gets neither a length nor body bytes.
            if (response.status != 204)
                head << "Content-Length: " << (juce::int64) announced << "\r\n";

            head << "\r\n";
            sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8());

            if (response.status != 204)
                sendAll (socket, response.body.toRawUTF8(), response.body.getNumBytesAsUTF8());

            // Holding the socket open makes the client wait for the missing bytes; truncated
            // returns here and the close ends its wait.
            if (response.kind == Kind::stall)
                stopEvent.wait (60000);

            return;
        }
    }
}

void LoopbackHttpServer::serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    Request request;

    if (! readRequest (*socket, request))
        return;

    // The response is taken before the request is recorded, so a test that waits for the request
    // and then sets a new script no longer alters this answer.
    const auto response = takeResponseFor (request.path);

    {
        std::lock_guard<std::mutex> lock (mutex);
        // Recorded before answering, so waitForRequests() also sees requests whose answer is slow
        // or never comes. A request that could not be read in full is not recorded.
        requests.push_back (request);
    }

    requestArrived.notify_all();
    answer (*socket, response);
    socket->close();
}
