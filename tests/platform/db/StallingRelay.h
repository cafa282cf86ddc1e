#pragma once

// A TCP relay on 127.0.0.1 in front of the sandbox server that can stop forwarding the sessions
// it carries without closing them, as a network that silently drops everything does. Its
// receive window is kept small, so that what a client sends into a stalled session stays
// unacknowledged instead of vanishing into the relay's buffers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LoopbackListener.h"

namespace ledgora::db::test {

class StallingRelay {
public:
    StallingRelay(const QString& serverHost, int serverPort) {
        m_target.sin_family = AF_INET;
        m_target.sin_port = htons(uint16_t(serverPort));
        if (inet_pton(AF_INET, serverHost.toLatin1().constData(), &m_target.sin_addr) != 1)
            throw std::runtime_error("the relay needs a numeric server address");
        // A small receive buffer, inherited by accepted sockets before the window is agreed.
        m_listener = listenOnLoopback(8, m_port, 4096);
        m_thread = std::thread([this] { loop(); });
    }

    ~StallingRelay() {
        m_stop = true;
        m_thread.join();
        for (const Pair& pair : m_pairs) {
            close(pair.client);
            close(pair.server);
        }
        close(m_listener);
    }

    StallingRelay(const StallingRelay&) = delete;
    StallingRelay& operator=(const StallingRelay&) = delete;

    int port() const { return m_port; }
    /// Stops forwarding every session open now; later sessions are forwarded.
    void stallOpenSessions() {
        std::lock_guard lock(m_mutex);
        for (Pair& pair : m_pairs) pair.stalled = true;
    }

private:
    struct Pair {
        int client;
        int server;
        bool stalled = false;
    };

    void loop() {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            std::vector<std::pair<size_t, bool>> owners;  // pair index, whether client side
            {
                std::lock_guard lock(m_mutex);
                for (size_t i = 0; i < m_pairs.size(); ++i) {
                    if (m_pairs[i].stalled || m_pairs[i].client < 0) continue;
                    fds.push_back({m_pairs[i].client, POLLIN, 0});
                    owners.emplace_back(i, true);
                    fds.push_back({m_pairs[i].server, POLLIN, 0});
                    owners.emplace_back(i, false);
                }
            }
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) accept_();
            std::lock_guard lock(m_mutex);
            for (size_t f = 1; f < fds.size(); ++f) {
                if (!fds[f].revents) continue;
                Pair& pair = m_pairs[owners[f - 1].first];
                if (pair.stalled || pair.client < 0) continue;
                const int from = owners[f - 1].second ? pair.client : pair.server;
                const int to = owners[f - 1].second ? pair.server : pair.client;
                char buffer[16384];
                const ssize_t got = recv(from, buffer, sizeof buffer, 0);
                if (got <= 0 || send(to, buffer, size_t(got), MSG_NOSIGNAL) != got) {
                    close(pair.client);
                    close(pair.server);
                    pair.client = pair.server = -1;
                }
            }
        }
    }

    void accept_() {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) return;
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(server, reinterpret_cast<const sockaddr*>(&m_target), sizeof m_target) != 0) {
            close(client);
            close(server);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_pairs.push_back({client, server});
    }

    sockaddr_in m_target{};
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};

}  // namespace ledgora::db::test
