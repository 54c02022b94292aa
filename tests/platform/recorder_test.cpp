// The recorder's file: private to its owner, only ever a regular file, and a write failure that
// ends the recording once, with its reason, while the link goes on.
#include "platform/recorder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include "common/file_test_support.h"
#include "link/frame.h"
#include "link/receiver.h"
#include "link/test_support.h"
#include "platform/serial_port.h"
#include "sim/recording.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::contents;
using test::put;
using test::TempFolder;

// Tries a Recorder first by itself, against whatever a case has planted at its target path, and
// then behind a SerialPort on a pseudo-terminal. There the test writes frames to the master end,
// the port passes the received bytes to observe, and the test polls take_recording_failure. A file
// size limit plays the full disk. The link counters show that frames still arrive after the
// recording has ended.
const std::string kHeaderLine = std::string(sim::kRecordingHeader) + "\n";

struct StartCase {
  const char* what;
  // Prepares the folder before the recorder starts; the target itself may be left absent.
  std::function<void(const TempFolder& folder, const fs::path& target)> plant;
  const char* error;  // nullptr: recording
};

TEST(Recorder, RecordsIntoAPrivateRegularFileOnly) {
  const StartCase cases[] = {
      {"a new file", [](auto&, auto&) {}, nullptr},
      {"an existing file readable by all",
       [](auto&, auto& target) {
         put(target, "an older recording");
         // Starts out wider than 0600, so the permission check shows that an existing file is
         // narrowed too.
         fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
       },
       nullptr},
      {"a link to another file",
       [](auto& folder, auto& target) {
         put(folder / "other", "other");
         fs::create_symlink(folder / "other", target);
       },
       "Is a symbolic link"},
      {"a FIFO", [](auto&, auto& target) { ASSERT_EQ(mkfifo(target.c_str(), 0600), 0); },
       "Is a FIFO"},
      {"a folder", [](auto&, auto& target) { fs::create_directory(target); }, "Is a directory"},
  };
  for (const StartCase& c : cases) {
    TempFolder folder("q47-recorder");
    const fs::path target = folder / "machine.q47rec";
    c.plant(folder, target);
    Recorder recorder;
    const Status started = recorder.start_recording(target.string());
    recorder.stop_recording();
    if (c.error == nullptr) {
      // The message reads error() only when the check fails, that is, when there is an error to
      // read.
      EXPECT_TRUE(started) << c.what << ": " << started.error().reason;
      EXPECT_EQ(test::permission_bits(target), 0600u) << c.what;
      // No bytes were observed, so the header is the whole file, and nothing of an older recording
      // is left.
      EXPECT_EQ(contents(target), kHeaderLine) << c.what;
      continue;
    }
    // Ends the test if the target was accepted, because the next check needs an error to read.
    ASSERT_FALSE(started) << c.what;
    EXPECT_EQ(started.error().reason, c.error) << c.what;
    // Only the symlink case makes this file; the refusal must leave its contents alone.
    if (fs::exists(folder / "other")) {
      EXPECT_EQ(contents(folder / "other"), "other") << c.what << ": the link's target";
    }
  }
}

class RecorderOnALine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::array<char, 128> name{};
    ASSERT_EQ(openpty(&master_, &slave_, name.data(), nullptr, nullptr), 0);
    slave_path_ = name.data();
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // Polls every 5 ms and gives up with false after 3 s, so callers wrap it in ASSERT_TRUE.
  bool wait_until(const std::function<bool()>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  void send_frame() const {
    const auto frame = frame_z();
    ASSERT_EQ(write(master_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

TEST_F(RecorderOnALine, AFullDiskEndsTheRecordingOnceAndTheLinkGoesOn) {
  TempFolder folder("q47-recorder");
  const fs::path target = folder / "machine.q47rec";
  Recorder recorder;
  ASSERT_TRUE(recorder.start_recording(target.string()));
  // The callback holds the recorder by reference; the recorder is declared before the port and so
  // outlives it.
  SerialPort port(slave_path_,
                  [&](std::span<const u8> bytes, MonoTime at) { recorder.observe(bytes, at); });
  port.start();
  ASSERT_TRUE(wait_until([&] { return port.is_open(); }));
  send_frame();
  ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 1; }));
  EXPECT_TRUE(recorder.take_recording_failure());
  {
    // Leaves room for 4 more bytes, too few for the next chunk, so its write fails with "File too
    // large". The limit ends with this block.
    const test::FileSizeLimit full(static_cast<rlim_t>(fs::file_size(target)) + 4);
    send_frame();
    ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 2; }));
    Status failure = Done{};
    // A failure is handed out once, so the condition stores it while testing it; asking again
    // afterwards would find success.
    ASSERT_TRUE(wait_until([&] { return !(failure = recorder.take_recording_failure()); }));
    EXPECT_EQ(failure.error().reason, "recording " + target.string() + " stopped: File too large");
    send_frame();
    ASSERT_TRUE(wait_until([] { return link_stats().frames_accepted == 3; })) << "the link goes on";
    EXPECT_TRUE(recorder.take_recording_failure()) << "said once";
  }
  port.stop();
  const auto recording = sim::parse_recording(contents(target), "machine.q47rec");
  EXPECT_TRUE(recording.ok()) << "what was written before stays readable";
  // Just the first frame's chunk counts: the second did not fit, and the third came after the
  // recording had ended.
  EXPECT_EQ(recording.chunks.size(), 1u);
}

}  // namespace
}  // namespace q47
