// The programs' file access: reading input files whole (scenarios, recordings, state files,
// frame streams), reading and replacing the terminal's own small files, and the rules that keep
// a write from damaging another file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace q47 {

// A reader's failure gives the reason as the system words it ("No such file or directory", "Is a
// directory"), with `missing` when nothing of that name exists.

// The whole of an input file the user named (a scenario, a recording, a state file), following
// symbolic links: a regular file, or a FIFO or pipe (so that "<(...)" works), of at most `limit`
// bytes. A device, a folder or a socket is refused without being opened ("Is a device"), and a
// longer input after `limit` + 1 bytes ("larger than 1 MiB").
Result<std::string> read_input_file(const std::string& path, std::size_t limit);

// At most `limit` bytes from the start of the regular file at `path`. A symbolic link, a FIFO, a
// device or a folder there is refused, without following, waiting on or opening it.
Result<std::string> read_regular_file(const std::string& path, std::size_t limit);

// Whether what lies at a path with the mode `mode` (from lstat) is a regular file to write or
// read; if not, why: "Is a symbolic link", "Is a directory", "Is a FIFO", "Is a device", "Not a
// regular file".
Status check_regular_file(mode_t mode);

// Replaces the file at `path` with `bytes`, or creates it. The bytes go to a new file in the
// same folder, which is synced and then renamed over the old one, so that a full disk or a crash
// leaves the old file whole. A name holding anything but a regular file is left alone (see
// check_regular_file). The new file keeps the old one's permission bits; a new name gets 0666
// less the umask. A failure gives the reason as the system words it ("Read-only file system",
// "No space left on device").
Status replace_file(const std::string& path, std::span<const std::uint8_t> bytes);

// True when the two paths name the same file: the same inode when both exist, otherwise the same
// path once made absolute and normal.
bool same_file(const std::string& a, const std::string& b);

}  // namespace q47
