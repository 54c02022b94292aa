// The recorder: with Q47_RECORD=<file> the terminal writes every byte it receives, with its
// arrival time, to that file (format in docs/record.md), so that `q47sim --replay <file>` can
// send the same stream again. It watches the serial reader as its observer (`observe`).
//
// The file holds everything the controller sent, so it is its owner's only (mode 0600, also for
// an existing file, which is emptied). What lies at the path is opened only when it is a regular
// file: a symbolic link, a FIFO, a device or a folder is refused. A write that fails (a full
// disk) ends the recording; the terminal goes on without it.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <sys/types.h>

#include "common/clock.h"
#include "common/result.h"
#include "link/records.h"

namespace q47 {

// One recording at a time; the terminal app owns the recorder.
class Recorder {
 public:
  Recorder() = default;
  ~Recorder() { stop_recording(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts recording into `path`; fails with the reason when the file cannot be written or made
  // private.
  Status start_recording(const std::string& path);

  // Starts recording when Q47_RECORD names a file. Call before InitCOM. A failure's reason is
  // the notice for the user ("recording /tmp/x not started: Is a symbolic link").
  Status start_recording_from_environment();

  // Fails, once, with the notice of a recording that a failed write ended ("recording /tmp/x
  // stopped: No space left on device"). Safe from any thread.
  Status take_recording_failure();

  // Stops recording and closes the file. Call after CloseCOM. Harmless when not recording.
  void stop_recording();

  // The serial port's observer (serial_port.h): writes one read, stamped with the time since
  // the recording started; nothing while not recording. Safe from any thread.
  void observe(std::span<const u8> bytes, MonoTime at);

 private:
  std::mutex mutex_;  // guards everything below
  int file_ = -1;
  std::string path_;
  off_t length_ = 0;  // bytes of whole lines written
  MonoTime started_{};
  Status failure_ = Done{};  // the notice of a failed write, until it is taken
};

}  // namespace q47
