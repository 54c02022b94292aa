// The simulator and the recorder as programs and devices: q47sim on a pseudo-terminal feeding
// the terminal's real serial port, a key press reaching it, the recorder writing what the port
// receives, and q47sim --replay sending a recording back with the same accepted frames.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/test_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/terminal_state.h"
#include "link/frame.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "platform/recorder.h"
#include "platform/serial_port.h"
#include "sim/recording.h"
#include "sim/test_support.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How long a test waits for what the simulator or the port does next before it counts as never:
// only a guard against a hang, ample for a loaded machine.
constexpr std::chrono::milliseconds kPatience = 10s;

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// q47sim as a child process with its standard output in a file.
class SimProcess {
 public:
  SimProcess(const std::vector<std::string>& args, const fs::path& output) {
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      std::vector<char*> argv;
      const std::string program = std::string(Q47_BUILD_DIR) + "/q47sim";
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~SimProcess() { stop(); }
  int stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  void signal(int number) const { kill(pid_, number); }
  // Waits for the process to end by itself (or ends it after `limit`); its exit status, -1
  // when it did not end by itself.
  int wait(std::chrono::milliseconds limit) {
    int status = 0;
    if (!wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) {
      stop();
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

class SimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("q47sim_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file(const std::string& name) const { return dir_ / name; }

  fs::path dir_;
};

TEST_F(SimProgramTest, SimulatorFeedsTheTerminalsPortAndHearsItsKeys) {
  std::ofstream(file("s.q47s")) << "0 REZIM=33 PARAMETR=6 FV=12.345\n";
  SimProcess sim({"--link", file("line").string(), "--scenario", file("s.q47s").string(),
                  "--verbose", "--no-takeover"},
                 file("out.txt"));
  ASSERT_TRUE(wait_until([&] { return fs::is_symlink(file("line")); }));
  SerialPort port(file("line").string());
  install_sink(port);
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  SendSts();  // the terminal's first message starts the simulator's clock
  ASSERT_TRUE(wait_until([&] { return link_stats().frames_accepted >= 5; }));
  RecvSts(LEN);
  EXPECT_EQ(DATA3.REZIM, 33);
  EXPECT_EQ(DATA3.PARAMETR, 6);
  EXPECT_EQ(DATA1.FV, (s24be{0x00, 0x30, 0x39}));
  EXPECT_EQ(link_stats().frames_bad_checksum, 0u);

  Fn1 = 1;
  for (int pass = 0; pass < 5; ++pass) SendSts();
  ASSERT_TRUE(wait_until([&] {
    return read_text(file("out.txt")).find("pressed F1 (0x6C 0x00)") != std::string::npos;
  })) << read_text(file("out.txt"));
  port.stop();
  uninstall_sink();
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_FALSE(fs::exists(file("line")));  // the simulator removes its link when it ends
}

// How a run ends without losing what is on the line: after SIGUSR1 the simulator sends nothing
// more, reports only once the reader has taken every byte, and keeps the line open until SIGTERM.
TEST_F(SimProgramTest, StopSendingReportsOnceTheLineIsReadAndKeepsItOpen) {
  SimProcess sim({"--link", file("line").string(), "--full-rate", "--no-wait"}, file("out.txt"));
  ASSERT_TRUE(wait_until([&] { return fs::is_symlink(file("line")); }));
  const int fd = open(file("line").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  std::vector<u8> received;
  const auto read_all = [&] {
    std::array<u8, 4096> buffer;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
      received.insert(received.end(), buffer.begin(), buffer.begin() + n);
  };
  // About 3 kB of frames (more than 20) wait on the line, unread.
  ASSERT_TRUE(wait_until([&] {
    int queued = 0;
    return ioctl(fd, FIONREAD, &queued) == 0 && queued >= 3200;
  }));
  sim.signal(SIGUSR1);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(read_text(file("out.txt")).find("q47sim: sent "), std::string::npos)
      << "reported before the line was read";

  ASSERT_TRUE(wait_until([&] {
    read_all();
    return read_text(file("out.txt")).find("q47sim: sent ") != std::string::npos;
  })) << read_text(file("out.txt"));
  read_all();
  unsigned long long sent = 0;
  const std::string out = read_text(file("out.txt"));
  ASSERT_EQ(
      std::sscanf(out.c_str() + out.find("q47sim: sent "), "q47sim: sent %llu good frames", &sent),
      1);
  test::feed(received);
  EXPECT_EQ(link_stats().frames_accepted, sent);
  EXPECT_GT(sent, 20u);

  // Still open and quiet: reads find nothing rather than the end of the line.
  std::this_thread::sleep_for(500ms);
  std::array<u8, 16> more;
  EXPECT_EQ(read(fd, more.data(), more.size()), -1);
  EXPECT_EQ(errno, EAGAIN);
  close(fd);
  EXPECT_EQ(sim.stop(), 0);
}

// The frames a receiver accepts from a recording, with the ticks running at the recorded times.
std::vector<std::array<u8, 258>> accepted_frames(const std::vector<sim::RecordedChunk>& chunks) {
  reset_terminal_state();
  std::vector<std::array<u8, 258>> frames;
  test::VirtualLine line;
  line.on_accept = [&] { frames.push_back(dbuf2); };
  for (const auto& chunk : chunks) {
    for (const u8 b : chunk.bytes) line.deliver_byte(chunk.time, b);
  }
  return frames;
}

std::vector<u8> all_bytes(const std::vector<sim::RecordedChunk>& chunks) {
  std::vector<u8> bytes;
  for (const auto& chunk : chunks)
    bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return bytes;
}

// Records what the port at `path` receives while `listen` runs, from the terminal's first message
// on (which starts a simulator's clock).
sim::RecordingParse record_port(const fs::path& path, const fs::path& into,
                                const std::function<void()>& listen) {
  Recorder recorder;
  EXPECT_TRUE(recorder.start_recording(into.string()));
  SerialPort port(path.string(),
                  [&](std::span<const u8> bytes, MonoTime at) { recorder.observe(bytes, at); });
  install_sink(port);
  port.start();
  wait_until([&] { return port.is_open(); });
  SendSts();
  listen();
  port.stop();
  uninstall_sink();
  recorder.stop_recording();
  return sim::parse_recording(read_text(into), into.string());
}

TEST_F(SimProgramTest, RecordedStreamReplaysToTheSameAcceptedFrames) {
  std::ofstream(file("s.q47s")) << "0 REZIM=0 ZOSA=-20~20/1s\n";
  sim::RecordingParse live;
  {
    SimProcess sim({"--link", file("line").string(), "--scenario", file("s.q47s").string(),
                    "--fault", "badsum:5", "--fault", "cut:13", "--fault", "garbage:3"},
                   file("sim.txt"));
    ASSERT_TRUE(wait_until([&] { return fs::is_symlink(file("line")); }));
    live =
        record_port(file("line"), file("live.q47rec"), [] { std::this_thread::sleep_for(2500ms); });
  }
  ASSERT_TRUE(live.ok()) << live.errors.front();
  EXPECT_EQ(fs::status(file("live.q47rec")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto live_frames = accepted_frames(live.chunks);
  ASSERT_GT(live_frames.size(), 30u);

  SimProcess replay({"--link", file("line2").string(), "--replay", file("live.q47rec").string()},
                    file("replay.txt"));
  ASSERT_TRUE(wait_until([&] { return fs::is_symlink(file("line2")); }));
  // The replay ends by itself once the port has taken its last byte.
  const auto replayed = record_port(file("line2"), file("replayed.q47rec"), [&] {
    EXPECT_EQ(replay.wait(2500ms + kPatience), 0) << read_text(file("replay.txt"));
  });
  ASSERT_TRUE(replayed.ok()) << replayed.errors.front();
  const auto sent = all_bytes(live.chunks);
  const auto got = all_bytes(replayed.chunks);
  const auto differ = std::mismatch(sent.begin(), sent.end(), got.begin(), got.end());
  EXPECT_TRUE(sent == got) << "sent " << sent.size() << " bytes, got " << got.size()
                           << ", first difference at " << (differ.first - sent.begin());
  const auto replayed_frames = accepted_frames(replayed.chunks);
  EXPECT_TRUE(replayed_frames == live_frames)
      << replayed_frames.size() << " frames accepted from the replay, " << live_frames.size()
      << " live";
  // The timing came along: the replay took as long as the original, within scheduling noise.
  const auto span = [](const sim::RecordingParse& r) {
    return (r.chunks.back().time - r.chunks.front().time).count();
  };
  EXPECT_NEAR(static_cast<double>(span(replayed)), static_cast<double>(span(live)), 100'000.0);
}

}  // namespace
}  // namespace q47
