// Fuzzes the SHDR adapter's side of a connection: what an agent sends, in pieces whose sizes the
// input's first byte chooses, must be answered with exactly one PONG per "* PING" line, and no
// text (here the serial device's problem, taken from the input) may split a line of the state
// the adapter sends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mtconnect_mapping.h"
#include "core/shdr.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
  q47::ShdrInput reader;
  std::string replies;
  std::size_t pings = 0;
  for (std::size_t at = 0; at < size; at += piece)
    pings += reader.feed(input.substr(at, std::min(piece, size - at)), replies);
  require(replies.size() == pings * std::string_view("* PONG 10000\n").size());

  q47::MachineState state;
  state.link = q47::LinkState::kDeviceError;
  state.link_problem = std::string(input);
  std::string lines;
  q47::append_shdr_snapshot(lines, q47::mtc_timestamp(q47::WallTime{}), q47::mtc_values(state));
  require(std::count(lines.begin(), lines.end(), '\n') == 3);
  return 0;
}
