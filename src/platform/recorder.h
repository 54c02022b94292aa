// The recorder: with Q47_RECORD=<file> the terminal writes every byte it receives, with its
// arrival time, to that file (format in docs/record.md), so that `q47sim --replay <file>` can
// send the same stream again. It watches the serial reader through `set_receive_observer`.
//
// The file holds everything the controller sent, so it is its owner's only (mode 0600, also for
// an existing file, which is emptied). What lies at the path is opened only when it is a regular
// file: a symbolic link, a FIFO, a device or a folder is refused. A write that fails (a full
// disk) ends the recording; the terminal goes on without it.
#pragma once

#include <optional>
#include <string>

namespace q47 {

// Starts recording into `path`. False, with the reason in `error`, when the file cannot be
// written or made private.
bool start_recording(const std::string& path, std::string& error);

// Starts recording when Q47_RECORD names a file. Call before InitCOM. The notice of a failure
// ("recording /tmp/x not started: Is a symbolic link"), or nothing.
std::optional<std::string> start_recording_from_environment();

// The notice of a recording that a failed write ended ("recording /tmp/x stopped: No space left
// on device"), once; nothing otherwise. Safe from any thread.
std::optional<std::string> take_recording_failure();

// Stops recording and closes the file. Call after CloseCOM. Harmless when not recording.
void stop_recording();

}  // namespace q47
