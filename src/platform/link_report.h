// The link report printed on exit when Q47_STATS=1: what the receiver did with the line, what
// became of the panel messages and, where the serial driver counts them (TIOCGICOUNT), the line
// errors it saw.
#pragma once

#include <optional>
#include <string>

#include "link/receiver.h"
#include "platform/serial_port.h"

namespace q47 {

// One line, without the line end.
std::string link_report_line(const LinkStats& stats, const SendCounts& sent,
                             const std::optional<LineErrorCounts>& line);

}  // namespace q47
