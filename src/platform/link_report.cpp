/*
 * Joins the receiver's, the sender's and the driver's counters into one line of text, whose last
 * part depends on whether the driver's counts were given.
 */
#include "platform/link_report.h"

namespace q47 {

std::string link_report_line(const LinkStats& stats, const SendCounts& sent,
                             const std::optional<LineErrorCounts>& line) {
  // Abandoned frames are the sum of both causes: 2 with a bad letter and 1 with a gap read "3
  // abandoned (2 bad letter, 1 gap)".
  std::string text = "link: " + std::to_string(stats.bytes_received) + " bytes received, " +
                     std::to_string(stats.frames_accepted) + " frames accepted, " +
                     std::to_string(stats.frames_bad_checksum) + " dropped by checksum, " +
                     std::to_string(stats.frames_bad_letter + stats.frames_gap) + " abandoned (" +
                     std::to_string(stats.frames_bad_letter) + " bad letter, " +
                     std::to_string(stats.frames_gap) +
                     " gap); panel messages: " + std::to_string(sent.sent) + " sent, " +
                     std::to_string(sent.dropped) + " dropped";
  if (line) {
    text += "; line errors: " + std::to_string(line->parity) + " parity, " +
            std::to_string(line->framing) + " framing, " + std::to_string(line->overrun) +
            " overrun";
  } else {
    // Said in words, so that missing counts are not taken for zero errors.
    text += "; line errors not counted by the driver";
  }
  return text;
}

}  // namespace q47
