// The serial device of the controller link. A reader thread opens the device (115200 8E1, raw,
// no flow control, DTR and RTS dropped, exclusive), waits in poll() and hands every received
// byte to `Com` in arrival order under `link_lock`. A device that is absent or goes away (read
// of 0 bytes, POLLHUP, POLLERR, EIO) is closed and tried again about once a second, resolving
// its path anew each time; meanwhile the link is silent and the watchdog raises `ComErr`.
// Each change of state is reported in one line on standard error.
//
// `send` never waits: it puts the message into a bounded queue, and the same thread writes the
// queue out in order whenever the device takes bytes. When the queue is full (the line does not
// take bytes: flow stopped, a cable nobody reads) or the device is closed, the message is dropped
// and counted, and the first drop of a stall is reported. At `stop` the thread writes what is
// still queued, waiting at most kStopDrain for the device.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "link/records.h"
#include "link/transmitter.h"
#include "platform/tick_thread.h"

namespace q47 {

// The line settings the link asks for, built from the device's previous settings: 115200 baud,
// 8 data bits, even parity, 1 stop bit, raw input and output, no software or hardware flow
// control, receiver on, modem lines ignored. Parity errors are not checked: every byte reaches
// the receiver, whose checksum is the only protection.
termios link_termios(const termios& previous);

// Sees every read from the serial device, on the reader thread, before its bytes reach `Com`:
// the bytes and the time the read returned (platform/system_clock.h). Used by the recorder
// (recorder.h).
using ReceiveObserver = std::function<void(std::span<const u8>, MonoTime)>;

// What to do about a failed open, after its reason: "; add the user to the dialout group" for a
// serial device without permission (not for a file of any other kind, which that group does not
// open), "; it is in use by another program", or how to name another device.
enum class DeviceKind : std::uint8_t { kCharacterDevice, kOther };
std::string open_failure_hint(int error, DeviceKind kind);

// The device of port 1 (`Q47_COM1`, default /dev/ttyS0) or port 2 (`Q47_COM2`, /dev/ttyS1).
std::string serial_device_path(int port);

// Line errors the serial driver counted (TIOCGICOUNT) since the device was last opened.
struct LineErrorCounts {
  std::uint64_t parity = 0;
  std::uint64_t framing = 0;
  std::uint64_t overrun = 0;
};

// What became of the messages given to `send`.
struct SendCounts {
  std::uint64_t sent = 0;     // written to the device whole
  std::uint64_t dropped = 0;  // not written: queue full, device closed, or left at stop
};

// The sink of `send` (link/transmitter.h) while the link is open.
class SerialPort : public MessageSink {
 public:
  static constexpr std::size_t kQueueMessages = 32;  // about half a second of passes
  static constexpr auto kStopDrain = std::chrono::milliseconds(100);
  static constexpr auto kReopenInterval = std::chrono::milliseconds(1000);

  explicit SerialPort(std::string path, ReceiveObserver observer = {});
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device once at once, so the first bytes sent find it, then starts the reader
  // thread, which keeps it open.
  void start();
  // Stops the reader thread, puts the device's previous settings back and closes it.
  void stop();

  // Queues one message for the reader thread to write; false when it was dropped (device
  // closed, or the queue full). Never waits for the device.
  bool send(std::span<const u8> message);
  void take(std::span<const u8> message) override { (void)send(message); }
  SendCounts send_counts() const;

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
  // Writes queued bytes while the device takes them; reader thread only.
  void write_queued();
  bool has_queued() const;
  // Writes what is queued before the thread ends, for at most kStopDrain.
  void drain_queue();
  void drop_queued();  // under fd_mutex_
  void report(const std::string& state, const std::string& line);
  void wait_for_retry();
  void take_wakes() const;

  const std::string path_;
  const ReceiveObserver observer_;
  std::thread reader_;
  std::atomic<bool> stopping_{false};
  int wake_read_ = -1;  // self-pipe that interrupts the reader's poll() on stop
  int wake_write_ = -1;

  mutable std::mutex fd_mutex_;  // guards what follows, up to reported_state_
  int fd_ = -1;
  termios saved_{};
  std::optional<LineErrorCounts> errors_at_open_;
  std::deque<std::vector<u8>> queue_;  // messages not yet written whole, oldest first
  std::size_t front_written_ = 0;      // bytes of the oldest already written
  SendCounts counts_;
  bool send_stalled_ =
      false;  // a message was dropped for a full queue since the queue last drained

  std::string reported_state_;  // last state written to standard error, reader thread only
  mutable std::mutex problem_mutex_;
  std::string problem_;  // the line of the last report unless the device is open
};

// The terminal's link from `InitCOM` to `CloseCOM`: the serial device behind `send`, and the
// tick thread. The terminal app owns it; its observer sees every read of every device it opens.
class SerialLink {
 public:
  explicit SerialLink(ReceiveObserver observer = {}) : observer_(std::move(observer)) {}
  ~SerialLink() { CloseCOM(); }
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens the link of port `com` (1 or 2): the serial device, `send` through it, and the tick.
  void InitCOM(int com);
  // Stops the tick and the reader, restores the device's settings and closes it. Harmless when
  // closed.
  void CloseCOM();

  // The line-error counts of the open link (SerialPort::line_errors); nothing while closed.
  std::optional<LineErrorCounts> line_errors() const;
  // What became of the panel messages of the open link, or of the last one once closed.
  SendCounts send_counts() const;
  // The device's problem (SerialPort::problem); empty while closed.
  std::string device_problem() const;

 private:
  const ReceiveObserver observer_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<TickThread> tick_;
  SendCounts closed_counts_;  // of the last link, once closed
};

}  // namespace q47
