// The simulator's end of the line: either a pseudo-terminal whose slave is made reachable at a
// symlink of the user's choosing (the terminal opens that path as its serial device), or a real
// serial device opened with the terminal's own line settings. Writes never block: bytes that the
// line cannot take are dropped, as a controller's UART sends them into a cable nobody reads.
// It is the runner's line port (sim/runner.h).
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/records.h"
#include "sim/runner.h"

namespace q47 {

class SimLine : public sim::LinePort {
 public:
  // A new pseudo-terminal, raw, with `link_path` a symlink to its slave. The path is held for
  // this process while the line lives: a second simulator asking for it (by any spelling) is
  // refused. An existing symlink at that path (left by a simulator that has ended) is replaced;
  // any other file there is left alone and reported. At the end the link is removed only while
  // it still points at this pseudo-terminal. Null on failure, with the reason in `error`.
  static std::unique_ptr<SimLine> open_pty(const std::string& link_path, std::string& error);
  // A serial device at 115200 8E1 (the settings the terminal uses), exclusive.
  static std::unique_ptr<SimLine> open_device(const std::string& path, std::string& error);

  ~SimLine() override;
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  // The path the terminal opens (the symlink, or the device).
  const std::string& path() const { return path_; }

  // Polls for the terminal's bytes; after a hang-up of a device, pauses for 10 ms instead of
  // spinning.
  std::vector<u8> wait_for_bytes(int timeout_ms) override;
  // Writes without blocking; on a pty whose buffer is full, drops the old bytes in it first.
  void write(std::span<const u8> bytes) override;
  // On a pty: the bytes in the slave's input queue; on a device: those not yet sent.
  std::size_t bytes_in_flight() override;

  // On a pty: makes the slave as new again for the next terminal, once the last one has gone
  // (it may have ended without putting back the settings it found). Clears its exclusive-use
  // mark, which would outlive it since we hold the slave open, and sets the slave raw at the
  // pty's default speed: some C libraries refuse a request for even parity, which a pty cannot
  // take, when the speed asked for is the one already set.
  void reset_for_next_terminal() override;

 private:
  SimLine() = default;

  int fd_ = -1;         // pty master or the device
  int pty_slave_ = -1;  // held open so the pty and its settings outlive the terminal's opens
  std::string path_;
  int claim_ = -1;        // holds the link path (an abstract socket), -1 for a device
  std::string pty_name_;  // the slave's name the link points at; empty for a device
  bool restore_ = false;
  termios saved_{};
  termios fresh_{};  // the pty slave's settings before any terminal opened it
};

}  // namespace q47
