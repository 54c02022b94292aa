// Renders the visible page after InitGraph and DispPnl in every switch position and key state
// to PNG files, for looking at the panel: panel_s<position>_k<F1 F2 F3 F4>.png in the folder
// given as the only argument (default: the current folder).
#include <cstdio>
#include <string>

#include "common/report.h"
#include "graphics/graphapi.h"
#include "graphics/png.h"
#include "panel/emblem.h"
#include "panel/panel.h"

namespace {

bool save_page(const std::string& path) {
  const auto bytes = q47::encode_png(q47::PngRegion::visible_page);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[]) {
  q47::set_reporter("panelshots", q47::stderr_sink);
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  if (q47::InitGraph() != 0) {
    std::puts("Malo pameti");
    return 1;
  }
  q47::ClrScr(14);
  q47::Logo(7, 22, q47::LOGO);
  q47::Refresh();
  struct State {
    std::int16_t keys[4];
    std::int16_t position;
  };
  const State states[] = {
      {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 1}, {{0, 0, 0, 0}, 2}, {{0, 0, 0, 0}, 3}, {{0, 0, 0, 0}, 4},
      {{1, 0, 0, 0}, 2}, {{0, 1, 0, 0}, 2}, {{0, 0, 1, 0}, 2}, {{0, 0, 0, 1}, 2}, {{1, 1, 1, 1}, 2},
  };
  for (const State& s : states) {
    q47::DispPnl(s.keys[0], s.keys[1], s.keys[2], s.keys[3], s.position);
    const std::string name = folder + "panel_s" + std::to_string(s.position) + "_k" +
                             std::to_string(s.keys[0]) + std::to_string(s.keys[1]) +
                             std::to_string(s.keys[2]) + std::to_string(s.keys[3]) + ".png";
    if (!save_page(name)) {
      q47::report("cannot write " + name);
      return 1;
    }
  }
  q47::CloseGraph();
  return 0;
}
