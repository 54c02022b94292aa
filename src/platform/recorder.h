// The recorder: with Q47_RECORD=<file> the terminal writes every byte it receives, with its
// arrival time, to that file (format in docs/record.md), so that `q47sim --replay <file>` can
// send the same stream again. It watches the serial reader through `set_receive_observer`.
//
// The file holds everything the controller sent, so it is its owner's only (mode 0600, also for
// an existing file, which is emptied). What lies at the path is opened only when it is a regular
// file: a symbolic link, a FIFO, a device or a folder is refused. A write that fails (a full
// disk) ends the recording; the terminal goes on without it.
#pragma once

#include <string>

#include "common/result.h"

namespace q47 {

// Starts recording into `path`; fails with the reason when the file cannot be written or made
// private.
Status start_recording(const std::string& path);

// Starts recording when Q47_RECORD names a file. Call before InitCOM. A failure's reason is the
// notice for the user ("recording /tmp/x not started: Is a symbolic link").
Status start_recording_from_environment();

// Fails, once, with the notice of a recording that a failed write ended ("recording /tmp/x
// stopped: No space left on device"). Safe from any thread.
Status take_recording_failure();

// Stops recording and closes the file. Call after CloseCOM. Harmless when not recording.
void stop_recording();

}  // namespace q47
