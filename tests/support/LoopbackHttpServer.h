/*
 * Serves canned HTTP answers to tests from a socket bound to the loopback address, on a port the
 * kernel picks. The constructor binds, listens and starts a background thread running Serve. That
 * thread accepts one connection at a time, reads up to the end of the headers, and takes the path
 * from the request line. It counts the path, sends the stored answer or a 404, and closes the
 * connection. SetRawAnswer and Requests share the answer and count maps with that thread under
 * m_mutex. The destructor raises m_stop and joins, and Serve notices within one 50 ms poll.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// A tiny HTTP server on 127.0.0.1 for tests: it answers GET requests with canned raw answers by
// path (404 for unknown paths), one connection at a time, and counts the requests per path.
class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname below reads it back into address,
        // so tests need no fixed port.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("LoopbackHttpServer: cannot listen");
        m_port = ntohs(address.sin_port);
        // The thread starts last, once m_listener and m_port are set, because Serve polls the
        // listener at once.
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        m_stop = true;
        // Join before close: Serve may still be polling m_listener.
        m_thread.join();
        close(m_listener);
    }

    // A whole answer, status line and headers included.
    void SetRawAnswer(const std::string& path, const std::string& answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[path] = answer;
    }

    static std::string Answer(int status, const std::string& body)
    {
        // The exact Content-Length and Connection: close tell the client where the body ends. For
        // example, Answer(200, "hi") gives "HTTP/1.1 200 X", then "Content-Length: 2", then the
        // two-byte body.
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    int Requests(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_requests.find(path);
        return found == m_requests.end() ? 0 : found->second;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            // The 50 ms timeout bounds how long the destructor waits for m_stop to be seen.
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[1024];
            // Only the request head is read; any body the client sends is left unread.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // For "GET /a HTTP/1.1", find(' ') is 3, so start is 4; the next space is at 6, so
            // path is "/a".
            const std::size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_requests[path];
                const auto found = m_answers.find(path);
                answer = found == m_answers.end() ? Answer(404, "no such thing") : found->second;
            }
            for (std::size_t sent = 0; sent < answer.size();) {
                // MSG_NOSIGNAL keeps a client that hung up from raising SIGPIPE in the test
                // process; the loop resends whatever a partial send left.
                const ssize_t put = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<std::size_t>(put);
            }
            close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_answers;
    std::map<std::string, int> m_requests;
    std::thread m_thread;
};
