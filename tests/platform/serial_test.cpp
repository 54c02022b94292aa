// The serial device over real pseudo-terminal pairs: the test holds the master end and points a
// symlink (standing in for /dev/serial/by-id/...) at the slave, which the port opens by name.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/test_support.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/report_capture.h"
#include "link/frame.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "platform/serial_port.h"
#include "platform/tick_thread.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// How long a test waits for what should happen at once before it counts as never: only a
// guard against a hang, ample for a loaded machine.
constexpr std::chrono::milliseconds kPatience = 10s;
// How long a test waits for bytes beyond those it expects: they would come along with them.
constexpr std::chrono::milliseconds kAfterwards = 100ms;

// Checks the condition before the first sleep, so one that already holds costs no time. Otherwise
// it polls every 5 ms and returns false once the limit has passed; callers assert on the result,
// as going on would test a state that was never reached.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Owns both ends of one pseudo-terminal pair. If openpty fails, slave_path stays empty, which the
// fixture's SetUp checks.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string slave_path;

  Pty() {
    std::array<char, 128> name{};
    if (openpty(&master, &slave, name.data(), nullptr, nullptr) == 0) slave_path = name.data();
    // With a non-blocking master a read without data, or a write that does not fit, returns at
    // once and cannot hang the test.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() { close_all(); }
  // May run twice, once from a test that unplugs the device and again from the destructor. The -1
  // marks an end as closed, so a descriptor number reused in the meantime is not closed by
  // mistake.
  void close_all() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    master = slave = -1;
  }

  void write_bytes(const std::vector<u8>& bytes) const {
    // A short write counts as a failure too. The assertion leaves only this method; the calling
    // test goes on.
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the slave side sent: everything until `expected` bytes are there (or `kPatience` has
  // passed), and what follows them within `kAfterwards`, so that a byte too many shows.
  std::vector<u8> read_bytes(std::size_t expected) const {
    std::vector<u8> got;
    // Appends to got until enough bytes are there or the deadline passes, whichever is first.
    const auto read_until = [&](Clock::time_point deadline, std::size_t enough) {
      while (got.size() < enough && Clock::now() < deadline) {
        pollfd readable{master, POLLIN, 0};
        // The 10 ms limit brings the loop back to its deadline check even when nothing arrives.
        if (poll(&readable, 1, 10) <= 0) continue;
        std::array<u8, 256> buffer;
        const ssize_t n = read(master, buffer.data(), buffer.size());
        if (n > 0) got.insert(got.end(), buffer.begin(), buffer.begin() + n);
      }
    };
    read_until(Clock::now() + kPatience, expected);
    // One surplus byte is enough to make the caller's comparison fail. With 10 expected, this pass
    // waits up to 100 ms for an 11th and returns early if it comes.
    read_until(Clock::now() + kAfterwards, expected + 1);
    return got;
  }
};

// Points `link` at `target`, replacing an older link in one step.
void point_symlink(const fs::path& link, const std::string& target) {
  const fs::path fresh = link.string() + ".new";
  // A leftover from an interrupted run would make create_symlink throw.
  fs::remove(fresh);
  fs::create_symlink(target, fresh);
  // The rename swaps the link atomically, so a port that is retrying finds the old target or the
  // new one, never a missing path.
  fs::rename(fresh, link);
}

// Gives each test a private folder with a link to a fresh pty. Ports open the link and not the
// slave path, so a test can put another device behind the same name.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("q47-serial-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    link_ = dir_ / "by-id-controller";
    ASSERT_FALSE(pty_.slave_path.empty());
    point_symlink(link_, pty_.slave_path);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path link_;
  // Outlives the ports local to a test. Its open slave end also lets a test read the line's
  // settings, or stop its output, beside the port.
  Pty pty_;
};

TEST_F(SerialPortTest, FramesWrittenToTheOtherEndLandInTheRecords) {
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  data1 program{};
  program.X0 = {0x00, 0x30, 0x39};
  data3 status{};
  status.REZIM = 0x12;
  status.LCD1[0] = 0x0D;  // bytes a cooked line would translate
  pty_.write_bytes(frame_u(program, status));
  pty_.write_bytes(frame_y(data6{1, 2, 3, 4, 1, 6, 7, 0x0A}));
  ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 2; }));
  // The records are read after a RecvSts that follows the frames' acceptance, so the wait comes
  // first.
  RecvSts(LEN);
  EXPECT_EQ(DATA6.ZPUVR, 1);
  EXPECT_EQ(DATA6.XPALCE, 0x0A);
  pty_.write_bytes(frame_u(program, status));
  ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 3; }));
  RecvSts(LEN);
  EXPECT_EQ(DATA1.X0, program.X0);
  EXPECT_EQ(DATA3.REZIM, 0x12);
  // On a line with ICRNL set, this 0x0D would have arrived as 0x0A.
  EXPECT_EQ(DATA3.LCD1[0], 0x0D);
  EXPECT_EQ(ComErr.load(), 0);
}

// The controller simulator sets its pty to the link's settings before the terminal opens it.
// A pty cannot hold even parity, so nothing but parity is left for the terminal to change, and
// the C library then reports the dropped parity bit as a failed tcsetattr.
TEST_F(SerialPortTest, OpensALineAlreadySetToTheLinkSettings) {
  termios preset{};
  ASSERT_EQ(tcgetattr(pty_.slave, &preset), 0);
  // Derives the settings from the line's current ones, just as they would be found by the port on
  // opening.
  preset = link_termios(preset);
  ASSERT_EQ(tcsetattr(pty_.slave, TCSANOW, &preset), 0)
      << "the first change of a cooked pty succeeds";
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  // A frame that gets through shows that the port really reads the line and does not merely call
  // it open.
  pty_.write_bytes(frame_z());
  EXPECT_TRUE(wait_until([] { return link_stats().frames_accepted == 1; }));
}

TEST_F(SerialPortTest, IsOpenWhenStartReturnsSoTheFirstMessagesGoOut) {
  SerialPort port(link_.string());
  port.start();
  // There is deliberately no wait here: the first attempt to open must be over when start returns,
  // or a message sent right after it would be dropped.
  EXPECT_TRUE(port.is_open());
  EXPECT_TRUE(port.send(std::vector<u8>{0x0F, 0x01}));
  EXPECT_FALSE(port.line_errors().has_value());  // a pseudo-terminal counts no line errors
}

TEST_F(SerialPortTest, PanelMessagesArriveAtTheOtherEnd) {
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  install_sink(port);
  // Six passes give five messages of two bytes, ten bytes in all. read_bytes also waits briefly
  // for an eleventh, so a surplus message would fail the comparison.
  for (int pass = 0; pass < 6; ++pass) SendSts();
  const std::vector<u8> expected{0x0F, 0x01, 'L', 0, 'L', 3, 'L', 2, 'L', 1};
  EXPECT_EQ(pty_.read_bytes(expected.size()), expected);
}

TEST_F(SerialPortTest, LineIsRawWithoutFlowControlAndRestoredOnClose) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty_.slave, &before), 0);
  // If the line were raw from the beginning, the checks below would prove nothing.
  ASSERT_NE(before.c_lflag & ICANON, 0u) << "a fresh pty starts cooked";
  {
    SerialPort port(link_.string());
    port.start();
    ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
    termios t{};
    // Settings belong to the terminal and not to a descriptor, so the test's own slave end shows
    // what the port has set. Parity is not checked here, as a pty cannot hold it; the LinkTermios
    // test covers it without a device.
    ASSERT_EQ(tcgetattr(pty_.slave, &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    port.stop();
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// Works on plain termios values, so it can check what a pty would not keep.
TEST(LinkTermios, AsksFor115200EvenParityOneStopBitRaw) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | IXOFF | INPCK | ISTRIP | IGNPAR | PARMRK | BRKINT;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
  // Chosen against the wanted result: seven bits, odd parity, two stop bits and hardware flow
  // control all have to be cleared or replaced.
  cooked.c_cflag = CS7 | PARODD | CSTOPB | CRTSCTS | HUPCL;
  cfsetispeed(&cooked, B9600);
  cfsetospeed(&cooked, B9600);
  // The second start is all zero, so flags such as CREAD, CLOCAL and PARENB must be set by the
  // function and not merely carried over.
  for (const termios& previous : {cooked, termios{}}) {
    const termios t = link_termios(previous);
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(t.c_cflag & PARENB, 0u);
    // PARENB without PARODD means even parity; CMSPAR would turn it into a fixed parity bit.
    EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK | ICRNL | BRKINT), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // With VMIN 1 and VTIME 0 a blocking read waits for at least one byte and has no timer.
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);
  }
}

TEST_F(SerialPortTest, LinkResumesWhenANewDeviceAppearsAtTheSamePath) {
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  pty_.write_bytes(frame_z());
  ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 1; }));

  pty_.close_all();  // adapter pulled
  // The loss must be noticed before the link is moved, or the next wait could succeed on the old,
  // still open device.
  ASSERT_TRUE(wait_until([&] { return !port.is_open(); }));
  Pty replugged;
  point_symlink(link_, replugged.slave_path);
  // Allows one full interval between attempts plus 2 s for a loaded machine.
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }, SerialPort::kReopenInterval + 2s))
      << "reopened within about a second";
  replugged.write_bytes(frame_y(data6{9, 9, 9, 9, 9, 9, 9, 9}));
  // The count goes on across the reopening: one frame from the old device and one from the new.
  ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 2; }));
  RecvSts(LEN);
  EXPECT_EQ(DATA6.KOLEC, 9);
}

// A line that stops taking bytes (here its output flow is stopped through our own open of the
// slave, as another program holding the device can): `send` queues without waiting, drops and
// counts what does not fit, says so once, and the queue goes out in order once the line moves.
TEST_F(SerialPortTest, SendNeverWaitsForALineThatStopsTakingBytes) {
  const ReportCapture reports;  // outlives the port and its thread
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  ASSERT_EQ(tcflow(pty_.slave, TCOOFF), 0);
  const auto start = Clock::now();
  std::vector<u8> queued;
  // Offers twice what the queue holds, so the first half is taken and the second half refused. The
  // second byte numbers the messages, which makes a change of order visible.
  for (std::size_t k = 0; k < 2 * SerialPort::kQueueMessages; ++k) {
    const std::vector<u8> message{'l', static_cast<u8>(k)};
    if (port.send(message)) queued.insert(queued.end(), message.begin(), message.end());
  }
  EXPECT_LT(Clock::now() - start, 1s) << "a send that waited for the line would take 100 ms each";
  // Counts bytes: at two a message, this means exactly kQueueMessages were accepted. A message the
  // port is already trying to write therefore still takes up a place.
  EXPECT_EQ(queued.size(), 2 * SerialPort::kQueueMessages);
  EXPECT_EQ(port.send_counts().dropped, SerialPort::kQueueMessages);
  const std::string err = reports.text();
  // One line for the whole run of drops, not one for each message.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("does not take bytes"), std::string::npos) << err;

  ASSERT_EQ(tcflow(pty_.slave, TCOON), 0);
  EXPECT_EQ(pty_.read_bytes(queued.size()), queued);
  // The bytes can reach the master before the port has counted the last message, hence the wait.
  EXPECT_TRUE(wait_until([&] { return port.send_counts().sent == SerialPort::kQueueMessages; }));
}

TEST_F(SerialPortTest, StopWritesWhatIsQueuedOrGivesUpSoon) {
  {
    SerialPort port(link_.string());
    port.start();
    ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
    ASSERT_TRUE(port.send(std::vector<u8>{'L', 0}));
    // There is no wait between send and stop, so stop itself must see the queued message out.
    port.stop();
    EXPECT_EQ(port.send_counts().sent, 1u) << "the last message before the end goes out";
  }
  EXPECT_EQ(pty_.read_bytes(2), (std::vector<u8>{'L', 0}));
  SerialPort port(link_.string());
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  // From here the line takes nothing, so stop cannot empty the queue and has to give up after
  // kStopDrain; the 400 ms on top are slack.
  ASSERT_EQ(tcflow(pty_.slave, TCOOFF), 0);
  ASSERT_TRUE(port.send(std::vector<u8>{'L', 1}));
  const auto start = Clock::now();
  port.stop();
  EXPECT_LT(Clock::now() - start, SerialPort::kStopDrain + 400ms);
  // A message abandoned at the end counts as dropped, so the counters still account for it.
  EXPECT_EQ(port.send_counts().dropped, 1u);
  ASSERT_EQ(tcflow(pty_.slave, TCOON), 0);
}

TEST_F(SerialPortTest, SecondUserOfTheDeviceIsKeptOut) {
  const ReportCapture reports;  // outlives the port and its thread
  SerialPort first(link_.string());
  first.start();
  ASSERT_TRUE(wait_until([&] { return first.is_open(); }));
  SerialPort second(link_.string());
  second.start();
  // Gives the second port time to open wrongly, if nothing kept it out.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(second.is_open());
  first.stop();
  // Nobody restarts the second port; its own retries must find the device free.
  EXPECT_TRUE(wait_until([&] { return second.is_open(); })) << "free again after close";
  second.stop();
  const std::string err = reports.text();
  EXPECT_NE(err.find("in use by another program"), std::string::npos) << err;
}

TEST(SerialPortAbsent, ReportsOnceAndKeepsTrying) {
  const ReportCapture reports;
  {
    SerialPort port("/nonexistent/q47-no-such-device");
    port.start();
    std::this_thread::sleep_for(2300ms);  // three attempts
    EXPECT_FALSE(port.is_open());
    // Without an open device a message is refused and counted at once, not kept for later.
    EXPECT_FALSE(port.send(std::vector<u8>{0x0F, 0x01}));
    EXPECT_EQ(port.send_counts().dropped, 1u);
    const auto start = Clock::now();
    port.stop();
    EXPECT_LT(Clock::now() - start, 200ms) << "stop interrupts the wait between attempts";
  }
  const std::string err = reports.text();
  // Several attempts failed for the same reason, yet a single line is reported.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("/nonexistent/q47-no-such-device"), std::string::npos) << err;
}

TEST(SerialOpenHint, TheDialoutGroupOnlyForSerialDevices) {
  struct Case {
    int error;
    DeviceKind kind;
    const char* hint;
  };
  // The hint depends on the error and the kind of file together: EACCES gives advice for a
  // character device and none for another file. An error without useful advice gives an empty
  // hint.
  const Case cases[] = {
      {EACCES, DeviceKind::kCharacterDevice, "; add the user to the dialout group"},
      {EACCES, DeviceKind::kOther,
       ""},  // a regular file without permission: the group would not help
      {EBUSY, DeviceKind::kCharacterDevice, "; it is in use by another program"},
      {ENOENT, DeviceKind::kOther,
       "; connect the device or name another one in Q47_COM1 or Q47_COM2"},
      {EIO, DeviceKind::kCharacterDevice, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(open_failure_hint(c.error, c.kind), c.hint) << c.error;
}

TEST(SerialOpenHint, ARegularFileWithoutPermissionGetsNoDialoutHint) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens a file without permission all the same";
  const fs::path file =
      fs::temp_directory_path() / ("q47-not-a-device-" + std::to_string(getpid()));
  std::ofstream(file) << "";
  fs::permissions(file, fs::perms::none);
  const ReportCapture reports;
  {
    SerialPort port(file.string());
    port.start();
    // Stopping straight away loses nothing, since start has made its first attempt before it
    // returns.
    port.stop();
  }
  const std::string err = reports.text();
  // Removing a file needs permission on its folder, not on the file, so this works despite
  // perms::none.
  fs::remove(file);
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  EXPECT_EQ(err.find("dialout"), std::string::npos) << err;
}

TEST(SerialDevicePath, ComesFromTheEnvironmentWithDefaults) {
  // Clears what the caller's environment may hold, so that the defaults show. Both variables are
  // unset again at the end for the tests that follow in this process.
  unsetenv("Q47_COM1");
  unsetenv("Q47_COM2");
  EXPECT_EQ(serial_device_path(1), "/dev/ttyS0");
  EXPECT_EQ(serial_device_path(2), "/dev/ttyS1");
  setenv("Q47_COM1", "/dev/serial/by-id/usb-adapter", 1);
  setenv("Q47_COM2", "/dev/ttyUSB1", 1);
  // The answer differs from the one above within one process, so the path is looked up at each
  // call and not remembered.
  EXPECT_EQ(serial_device_path(1), "/dev/serial/by-id/usb-adapter");
  EXPECT_EQ(serial_device_path(2), "/dev/ttyUSB1");
  unsetenv("Q47_COM1");
  unsetenv("Q47_COM2");
}

TEST(TickClock, DeadlinesAreExactMultiplesOfTheTickPeriod) {
  EXPECT_EQ(tick_offset_ns(0), 0);
  // The period is 65536 / 1193182 s, about 54925401.15 ns, rounded down here.
  EXPECT_EQ(tick_offset_ns(1), 54925401);
  // A sum of rounded periods would fall about 0.18 ms short after this many ticks; the offset has
  // to come from the tick number itself and is exactly 65536 s.
  EXPECT_EQ(tick_offset_ns(1193182), 65536'000'000'000);
  // Multiplying this tick number by 65536 s in nanoseconds first would give about 7.8e22, far
  // beyond 64 bits, so the calculation has to avoid that product. The offset is a little over two
  // years.
  EXPECT_EQ(tick_offset_ns(1193182ull * 1000), 65536'000'000'000'000) << "no overflow in years";
}

TEST(TickClock, TicksAndStopsPromptly) {
  std::atomic<int> count{0};
  TickThread tick([&] { ++count; });
  tick.start();
  ASSERT_TRUE(wait_until([&] { return count >= 3; }));
  const auto start = Clock::now();
  tick.stop();
  // Less than one period of about 55 ms, so stop must interrupt the wait for the next tick.
  EXPECT_LT(Clock::now() - start, 50ms);
  const int stopped_at = count;
  // Longer than two periods, so a thread still running would have raised the count.
  std::this_thread::sleep_for(120ms);
  EXPECT_EQ(count, stopped_at);
}

}  // namespace
}  // namespace q47
