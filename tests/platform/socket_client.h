// The servers' tests' client over loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace q47 {

using namespace std::chrono_literals;

// A blocking client socket with a deadline on every wait, from a loopback address of its own
// (`source`, default 127.0.0.1); `receive_buffer` > 0 makes its kernel's buffer small, so that
// not reading fills it soon.
class Client {
 public:
  explicit Client(std::uint16_t port, const char* source = "127.0.0.1", int receive_buffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Reads until the peer closes or `limit` passes; `closed` tells which.
  std::string read_all(std::chrono::milliseconds limit = 3000ms) { return read_until("", limit); }
  // Reads until `marker` has arrived (counted `count` times), the peer closes or `limit` passes.
  std::string read_until(const std::string& marker, std::chrono::milliseconds limit,
                         int count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (marker.empty() || occurrences(received_, marker) < count) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }
  bool closed() const { return closed_; }
  // True when the server has closed the connection by now: its end has arrived, after whatever
  // it sent. Waits for nothing.
  bool closed_now() {
    while (!closed_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) closed_ = true;
      if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
    }
    return closed_;
  }

  static int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string received_;
};

}  // namespace q47
