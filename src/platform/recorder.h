// The recorder: with Q47_RECORD=<file> the terminal writes every byte it receives, with its
// arrival time, to that file (format in docs/record.md), so that `q47sim --replay <file>` can
// send the same stream again. It watches the serial reader through `set_receive_observer`.
#pragma once

#include <string>

namespace q47 {

// Starts recording into `path` (replacing the file). False, with the reason in `error`, when
// the file cannot be written.
bool start_recording(const std::string& path, std::string& error);

// Starts recording when Q47_RECORD names a file; reports a failure on standard error. Call
// before InitCOM.
void start_recording_from_environment();

// Stops recording and closes the file. Call after CloseCOM. Harmless when not recording.
void stop_recording();

}  // namespace q47
