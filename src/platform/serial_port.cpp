// Reader thread: [closed] -open-> [open] -hang-up/error-> [closed] ... until stop().
// The device descriptor is shared with `send` on the main thread under `fd_mutex_`; the reader
// is the only one that opens and closes it.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "common/report.h"
#include "link/receiver.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "platform/environment.h"
#include "platform/system_clock.h"

namespace q47 {
namespace {

// Follows symbolic links, so a link to a serial device counts as the device; a missing path gives
// false.
bool is_character_device(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// True when the device took every setting of `wanted` but even parity. A pseudo-terminal
// always drops PARENB, and glibc reports that as EINVAL when nothing else changed.
bool took_all_but_parity(int fd, const termios& wanted) {
  termios got{};
  if (tcgetattr(fd, &got) != 0) return false;
  const auto without_parity = [](tcflag_t cflag) { return cflag & ~static_cast<tcflag_t>(PARENB); };
  return got.c_iflag == wanted.c_iflag && got.c_oflag == wanted.c_oflag &&
         got.c_lflag == wanted.c_lflag &&
         without_parity(got.c_cflag) == without_parity(wanted.c_cflag) &&
         got.c_cc[VMIN] == wanted.c_cc[VMIN] && got.c_cc[VTIME] == wanted.c_cc[VTIME] &&
         cfgetispeed(&got) == cfgetispeed(&wanted) && cfgetospeed(&got) == cfgetospeed(&wanted);
}

// The driver's running totals, not counts since the open; nothing when the device does not support
// the query.
std::optional<LineErrorCounts> driver_line_errors(int fd) {
  serial_icounter_struct icount{};
  if (ioctl(fd, TIOCGICOUNT, &icount) != 0) return std::nullopt;
  return LineErrorCounts{static_cast<std::uint64_t>(icount.parity),
                         static_cast<std::uint64_t>(icount.frame),
                         static_cast<std::uint64_t>(icount.overrun)};
}

// Rounds down and never goes below 0: with 0.9 ms left it gives 0, which ends the drain.
int milliseconds_until(MonoTime deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - monotonic_now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// The text is appended to the error message, hence the leading semicolon. The dialout hint is
// given only for a character device, where group membership can help.
std::string open_failure_hint(int error, DeviceKind kind) {
  switch (error) {
    case EACCES:
      return kind == DeviceKind::kCharacterDevice ? "; add the user to the dialout group" : "";
    case EBUSY: return "; it is in use by another program";
    case ENOENT: return "; connect the device or name another one in Q47_COM1 or Q47_COM2";
    default: return "";
  }
}

// Raw mode: received bytes arrive unchanged, without echo, line editing, signals or flow control.
// With INPCK off, a byte with a parity error is still delivered. PARENB without PARODD means even
// parity, and CLOCAL ignores the modem's carrier line.
termios link_termios(const termios& previous) {
  termios t = previous;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                      IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= CS8 | PARENB | CREAD | CLOCAL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B115200);
  cfsetospeed(&t, B115200);
  return t;
}

// Any port number other than 2 selects the first port; an empty setting counts as unset.
std::string serial_device_path(int port) {
  const char* value = read_setting(port == 2 ? SettingName("Q47_COM2") : SettingName("Q47_COM1"));
  if (value != nullptr && *value != '\0') return value;
  return port == 2 ? "/dev/ttyS1" : "/dev/ttyS0";
}

SerialPort::SerialPort(std::string path, ReceiveObserver observer)
    : path_(std::move(path)), observer_(std::move(observer)) {}

SerialPort::~SerialPort() { stop(); }

void SerialPort::start() {
  if (reader_.joinable()) return;
  std::array<int, 2> wake{};
  // Both ends are non-blocking: a full pipe must not hold up `send`, and take_wakes relies on the
  // read failing once the pipe is empty.
  if (pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    q47::report(std::string("cannot start the serial reader: ") + std::strerror(errno));
    return;
  }
  wake_read_ = wake[0];
  wake_write_ = wake[1];
  stopping_ = false;
  (void)open_device();  // the reader tries again on its own when this fails
  reader_ = std::thread([this] { run(); });
}

// The flag is set before the wake-up, so the reader sees it when poll returns. The pipe is closed
// only after the join, because the reader polls it until then; by that time fd_ is -1 and `send`
// returns before touching the pipe.
void SerialPort::stop() {
  if (!reader_.joinable()) return;
  stopping_ = true;
  const char wake = 1;
  (void)!write(wake_write_, &wake, 1);
  reader_.join();
  close(wake_read_);
  close(wake_write_);
  wake_read_ = wake_write_ = -1;
}

bool SerialPort::is_open() const {
  std::lock_guard hold(fd_mutex_);
  return fd_ >= 0;
}

// True means queued, not written: the reader thread does the writing. While the device is closed,
// messages are dropped and counted.
bool SerialPort::send(std::span<const u8> message) {
  {
    std::lock_guard hold(fd_mutex_);
    if (fd_ < 0) {
      ++counts_.dropped;
      return false;
    }
    // A full queue refuses the new message and keeps the old ones. The stall is reported once,
    // until the queue has emptied again.
    if (queue_.size() >= kQueueMessages) {
      ++counts_.dropped;
      if (!send_stalled_) {
        q47::report("serial device " + path_ + " does not take bytes; panel messages are dropped");
        send_stalled_ = true;
      }
      return false;
    }
    queue_.emplace_back(message.begin(), message.end());
    const char wake = 1;
    (void)!write(wake_write_, &wake, 1);  // a full pipe already holds a wake-up
  }
  return true;
}

SendCounts SerialPort::send_counts() const {
  std::lock_guard hold(fd_mutex_);
  return counts_;
}

bool SerialPort::has_queued() const {
  std::lock_guard hold(fd_mutex_);
  return !queue_.empty();
}

// The caller holds fd_mutex_. A message already partly written counts as dropped too, and
// front_written_ must go back to 0 or the next message would lose its beginning.
void SerialPort::drop_queued() {
  counts_.dropped += queue_.size();
  queue_.clear();
  front_written_ = 0;
}

void SerialPort::write_queued() {
  std::unique_lock hold(fd_mutex_);
  while (fd_ >= 0 && !queue_.empty()) {
    const std::vector<u8>& message = queue_.front();
    const ssize_t n = write(fd_, message.data() + front_written_, message.size() - front_written_);
    if (n < 0 && errno == EINTR) continue;
    // The device is full for now; the rest stays queued, and the poll in `run` waits for POLLOUT.
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      const std::string reason = n < 0 ? std::strerror(errno) : "write took no byte";
      // close_device takes the same mutex, so it must be released first.
      hold.unlock();
      close_device(reason);
      return;
    }
    front_written_ += static_cast<std::size_t>(n);
    // Only a whole message leaves the queue: if 6 of 10 bytes were taken, the next write starts at
    // byte 6 with 4 left.
    if (front_written_ == message.size()) {
      queue_.pop_front();
      front_written_ = 0;
      ++counts_.sent;
    }
  }
  if (queue_.empty()) send_stalled_ = false;
}

void SerialPort::drain_queue() {
  // One deadline for the whole drain, so a device that takes a few bytes at a time cannot prolong
  // the stop.
  const MonoTime deadline = monotonic_now() + kStopDrain;
  for (;;) {
    write_queued();
    int wait_ms = 0;
    {
      std::lock_guard hold(fd_mutex_);
      if (fd_ < 0 || queue_.empty()) break;
      wait_ms = milliseconds_until(deadline);
    }
    pollfd writable{fd_, POLLOUT, 0};
    if (wait_ms == 0 || poll(&writable, 1, wait_ms) <= 0) break;
  }
  std::lock_guard hold(fd_mutex_);
  if (!queue_.empty() && !send_stalled_) {
    q47::report("serial device " + path_ + " does not take bytes; " +
                std::to_string(queue_.size()) + " panel messages are not sent");
  }
  drop_queued();
}

void SerialPort::take_wakes() const {
  char wakes[64];
  while (read(wake_read_, wakes, sizeof wakes) > 0) {}
}

// Speaks only when the state changes: a device that stays missing fails every retry with the same
// state and is reported once. Reaching "open" clears the problem text.
void SerialPort::report(const std::string& state, const std::string& line) {
  if (state == reported_state_) return;
  if (!line.empty()) q47::report("serial device " + path_ + ": " + line);
  reported_state_ = state;
  std::lock_guard hold(problem_mutex_);
  problem_ = state == "open" ? "" : line;
}

std::string SerialPort::problem() const {
  std::lock_guard hold(problem_mutex_);
  return problem_;
}

SerialPort::Result SerialPort::open_device() {
  const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because the stat call in is_character_device can overwrite errno.
    const int error = errno;
    const DeviceKind kind =
        is_character_device(path_) ? DeviceKind::kCharacterDevice : DeviceKind::kOther;
    report("open:" + std::to_string(error),
           std::string("cannot open: ") + std::strerror(error) + open_failure_hint(error, kind));
    return Result::retry_later;
  }
  // TIOCEXCL keeps other programs out; the lock also keeps out a second terminal run as root,
  // which TIOCEXCL lets through.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // flock reports a held lock as EWOULDBLOCK; EBUSY gives it the same message and hint as a
    // device claimed with TIOCEXCL.
    const int error = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    report("open:" + std::to_string(error), std::string("cannot open: ") + std::strerror(error) +
                                                open_failure_hint(error, DeviceKind::kOther));
    return Result::retry_later;
  }
  termios previous{};
  if (ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &previous) != 0) {
    const int error = errno;
    close(fd);
    report("setup:" + std::to_string(error),
           std::string("not usable as a serial line: ") + std::strerror(error));
    return Result::retry_later;
  }
  const termios wanted = link_termios(previous);
  const int set_error = tcsetattr(fd, TCSANOW, &wanted) == 0 ? 0 : errno;
  if (set_error != 0 && !(set_error == EINVAL && took_all_but_parity(fd, wanted))) {
    close(fd);
    report("setup:" + std::to_string(set_error),
           std::string("cannot set 115200 8E1: ") + std::strerror(set_error));
    return Result::retry_later;
  }
  const int modem_lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIC, &modem_lines);  // pseudo-terminals have no modem lines
  {
    // Published only when fully set up, so `send` cannot queue for a half-configured device. The
    // settings found are kept for close_device to restore, and the error totals become the
    // baseline for line_errors.
    std::lock_guard hold(fd_mutex_);
    fd_ = fd;
    saved_ = previous;
    errors_at_open_ = driver_line_errors(fd);
  }
  {
    // Com and Timer run under this lock, so neither sees the reset halfway through its work.
    std::lock_guard hold(link_lock);
    comsts = 0;
  }
  // The first successful open is silent; a recovery after trouble is reported.
  report("open", reported_state_.empty() ? "" : "open again, link resumes");
  return Result::ok;
}

// Does nothing when already closed. An empty reason is the ordinary stop, which is not reported.
void SerialPort::close_device(const std::string& reason) {
  std::lock_guard hold(fd_mutex_);
  if (fd_ < 0) return;
  (void)tcsetattr(fd_, TCSANOW, &saved_);  // fails harmlessly on a device that is gone
  close(fd_);
  fd_ = -1;
  drop_queued();  // old panel states would mislead the controller once the line is back
  if (!reason.empty()) report("gone", "lost (" + reason + "); trying again every second");
}

void SerialPort::wait_for_retry() {
  // Waiting on the wake pipe instead of sleeping lets stop() cut the retry interval short.
  pollfd wake{wake_read_, POLLIN, 0};
  (void)poll(&wake, 1, static_cast<int>(kReopenInterval.count()));
  take_wakes();
}

void SerialPort::read_available() {
  std::array<u8, 512> buffer;
  const ssize_t n = read(fd_, buffer.data(), buffer.size());
  if (n > 0) {
    // The observer gets the bytes as read, before the receiver does and outside link_lock, so its
    // work does not hold up the tick.
    if (observer_) observer_(std::span(buffer).first(static_cast<std::size_t>(n)), monotonic_now());
    // One hold for the whole chunk, so Timer cannot run between two of its bytes. Anything beyond
    // 512 bytes makes the next poll return at once.
    std::lock_guard hold(link_lock);
    for (ssize_t i = 0; i < n; ++i) Com(buffer[static_cast<std::size_t>(i)]);
    return;
  }
  if (n == 0) {
    close_device("end of file");
  } else if (errno != EAGAIN && errno != EINTR) {
    close_device(std::strerror(errno));
  }
}

void SerialPort::run() {
  while (!stopping_) {
    if (fd_ < 0 && open_device() == Result::retry_later) {
      wait_for_retry();
      continue;
    }
    // POLLOUT is asked for only with messages waiting; an idle line is nearly always writable and
    // would make poll return endlessly.
    const short device_events = static_cast<short>(POLLIN | (has_queued() ? POLLOUT : 0));
    std::array<pollfd, 2> fds{{{fd_, device_events, 0}, {wake_read_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      close_device(std::string("poll: ") + std::strerror(errno));
      continue;
    }
    if (fds[1].revents != 0) {
      take_wakes();
      if (stopping_) break;
    }
    // A wake-up usually means a new message, so it is tried at once without another poll for
    // POLLOUT.
    if ((fds[0].revents & POLLOUT) != 0 || fds[1].revents != 0) write_queued();
    // write_queued may have closed the device after a failed write.
    if (fd_ < 0) continue;
    // Input is checked before hang-up, so bytes that arrived before the line dropped are still
    // read.
    if ((fds[0].revents & POLLIN) != 0) {
      read_available();
    } else if ((fds[0].revents & POLLHUP) != 0) {
      close_device("hang-up");
    } else if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) {
      close_device("line error");
    }
  }
  // The drain comes before the close, which would otherwise drop the messages still queued.
  drain_queue();
  close_device("");
}

// Closes any earlier port first, so a second call switches ports. The tick starts last, once the
// sink and the port are in place.
void SerialLink::InitCOM(int com) {
  CloseCOM();
  port_ = std::make_unique<SerialPort>(serial_device_path(com), observer_);
  install_sink(*port_);
  port_->start();
  tick_ = std::make_unique<TickThread>([] {
    std::lock_guard hold(link_lock);
    Timer();
  });
  tick_->start();
}

// Counts since the latest open: with 5 parity errors at the open and 7 now, it gives 2. A reopened
// device starts again from zero.
std::optional<LineErrorCounts> SerialPort::line_errors() const {
  std::lock_guard hold(fd_mutex_);
  if (fd_ < 0 || !errors_at_open_) return std::nullopt;
  const std::optional<LineErrorCounts> now = driver_line_errors(fd_);
  if (!now) return std::nullopt;
  return LineErrorCounts{now->parity - errors_at_open_->parity,
                         now->framing - errors_at_open_->framing,
                         now->overrun - errors_at_open_->overrun};
}

std::optional<LineErrorCounts> SerialLink::line_errors() const {
  return port_ ? port_->line_errors() : std::nullopt;
}

std::string SerialLink::device_problem() const { return port_ ? port_->problem() : std::string(); }

// Takes things down in the reverse order of InitCOM. The tick stops first, so Timer no longer runs
// while the sink and the port go away.
void SerialLink::CloseCOM() {
  if (!port_) return;
  tick_->stop();
  tick_.reset();
  uninstall_sink();
  port_->stop();
  // Read after stop(), so the messages sent or dropped during the final drain are included.
  closed_counts_ = port_->send_counts();
  port_.reset();
}

SendCounts SerialLink::send_counts() const { return port_ ? port_->send_counts() : closed_counts_; }

}  // namespace q47
