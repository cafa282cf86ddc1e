#pragma once

// A listening socket on 127.0.0.1 at a port the system picks, for the tests' stand-ins of a
// server or of a network between us and the sandbox server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ledgora::db::test {

/// The listening socket; its port goes to `port`. A `receiveBuffer` above zero is set before
/// listening, so that accepted sockets inherit it before their window is agreed.
inline int listenOnLoopback(int backlog, int& port, int receiveBuffer = 0) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener >= 0 && receiveBuffer > 0)
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) close(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace ledgora::db::test
