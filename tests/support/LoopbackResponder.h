#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A scripted server on 127.0.0.1 for one connection: it reads one complete
// request (head and Content-Length body), then answers with fixed bytes,
// holds the answer until released, or never answers. It records what it
// received and whether the client closed the connection afterwards.
class LoopbackResponder {
public:
    enum class Mode { Answer, AnswerWhenReleased, NeverAnswer };

    explicit LoopbackResponder(std::string reply, Mode mode = Mode::Answer);
    ~LoopbackResponder();

    // A port on 127.0.0.1 where nothing listens (it was free a moment ago).
    static int unusedPort();

    int port() const { return _port; }
    void release();
    // Waits (up to a few seconds) until the exchange has ended; returns the request's bytes.
    std::string request();
    // True once the client closed its end after the answer.
    bool waitForClientClose();

private:
    void serve();
    bool readRequest(int fd);
    void answer(int fd);
    bool waitReleased();

    std::string _reply;
    Mode _mode;
    int _listener = -1;
    int _port = 0;
    std::string _request;
    bool _finished = false;
    bool _released = false;
    bool _clientClosed = false;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
};
