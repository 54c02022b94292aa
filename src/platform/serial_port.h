// The serial device of the controller link. A reader thread opens the device (115200 8E1, raw,
// no flow control, DTR and RTS dropped, exclusive), waits in poll() and hands every received
// byte to `Com` in arrival order under `link_lock`. A device that is absent or goes away (read
// of 0 bytes, POLLHUP, POLLERR, EIO) is closed and tried again about once a second, resolving
// its path anew each time; meanwhile the link is silent and the watchdog raises `ComErr`.
// Each change of state is reported in one line on standard error. `send` waits at most about
// 100 ms for the device to take a byte and otherwise drops it.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "link/records.h"

namespace q47 {

// The line settings the link asks for, built from the device's previous settings: 115200 baud,
// 8 data bits, even parity, 1 stop bit, raw input and output, no software or hardware flow
// control, receiver on, modem lines ignored. Parity errors are not checked: every byte reaches
// the receiver, whose checksum is the only protection.
termios link_termios(const termios& previous);

// Sees every read from the serial device, on the reader thread, before its bytes reach `Com`:
// the bytes and the monotonic time the read returned. Used by the recorder (recorder.h).
using ReceiveObserver = std::function<void(std::span<const u8>, std::chrono::steady_clock::time_point)>;

// Installs the observer (an empty one removes it); safe while the reader runs.
void set_receive_observer(ReceiveObserver observer);

// The device of port 1 (`Q47_COM1`, default /dev/ttyS0) or port 2 (`Q47_COM2`, /dev/ttyS1).
std::string serial_device_path(int port);

// Line errors the serial driver counted (TIOCGICOUNT) since the device was last opened.
struct LineErrorCounts {
  std::uint64_t parity = 0;
  std::uint64_t framing = 0;
  std::uint64_t overrun = 0;
};

class SerialPort {
 public:
  static constexpr auto kSendWait = std::chrono::milliseconds(100);
  static constexpr auto kReopenInterval = std::chrono::milliseconds(1000);

  explicit SerialPort(std::string path);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device once at once, so the first bytes sent find it, then starts the reader
  // thread, which keeps it open.
  void start();
  // Stops the reader thread, puts the device's previous settings back and closes it.
  void stop();

  // Writes one byte; false when it was dropped (device closed, or not taking bytes in time).
  bool send(u8 d);

  bool is_open() const;
  // What keeps the device from being used, as last reported on standard error; empty while it
  // is open (and before the first attempt).
  std::string problem() const;
  // The driver's line-error counts since the device was opened; nothing when it is closed or
  // the driver keeps no counts (a pseudo-terminal, for one).
  std::optional<LineErrorCounts> line_errors() const;
  const std::string& path() const { return path_; }

 private:
  enum class Result { ok, retry_later };

  void run();
  Result open_device();
  void close_device(const std::string& reason);
  void read_available();
  void report(const std::string& state, const std::string& line);
  void wait_for_retry();

  const std::string path_;
  std::thread reader_;
  std::atomic<bool> stopping_{false};
  int wake_read_ = -1;  // self-pipe that interrupts the reader's poll() on stop
  int wake_write_ = -1;

  mutable std::mutex fd_mutex_;  // guards fd_ and saved_ between the reader and send
  int fd_ = -1;
  termios saved_{};
  std::optional<LineErrorCounts> errors_at_open_;

  std::string reported_state_;  // last state written to standard error, reader thread only
  mutable std::mutex problem_mutex_;
  std::string problem_;  // the line of the last report unless the device is open
  bool send_stalled_ = false;   // a byte was dropped since the last accepted one
};

// Opens the link of port `com` (1 or 2): the serial device, `send` through it, and the tick.
void InitCOM(int com);
// Stops the tick and the reader, restores the device's settings and closes it.
void CloseCOM();

// The line-error counts of the open link (SerialPort::line_errors); nothing before InitCOM.
std::optional<LineErrorCounts> link_line_errors();

// The link device's problem (SerialPort::problem); empty before InitCOM.
std::string link_device_problem();

}  // namespace q47
