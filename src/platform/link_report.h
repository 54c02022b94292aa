// The link report printed on exit when Q47_STATS=1: what the receiver did with the line and,
// where the serial driver counts them (TIOCGICOUNT), the line errors it saw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/receiver.h"

namespace q47 {

struct LineErrorCounts {
  std::uint64_t parity = 0;
  std::uint64_t framing = 0;
  std::uint64_t overrun = 0;
};

// The driver's line-error counts of the device at `path`, read through the descriptor this
// process holds open on it; nothing when none is open or the driver keeps no counts (a
// pseudo-terminal, for one).
std::optional<LineErrorCounts> line_error_counts(const std::string& path);

// One line, without the line end.
std::string link_report_line(const LinkStats& stats, const std::optional<LineErrorCounts>& line);

}  // namespace q47
