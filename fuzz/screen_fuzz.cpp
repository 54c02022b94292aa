// Fuzzes the drawing of whole passes: each input is a run of state blocks (screen_state.h), and
// each block, as far as the input reaches, overwrites the state the screens read and is
// followed by one pass as the main loop draws it (DispPnl with the panel state, then Screen).
// Every input starts from the terminal's start state (reset_terminal_state; the fixed frame is
// left undrawn: drawing it would cost more than the passes, and the check below compares each
// pass with the page before it). Scroll positions, value slots and the frozen axis position
// carry over from pass to pass, as they do in the terminal. A block can ask for the screenshot
// file after its pass (it costs several passes, so not every input builds one). The number of
// passes drawn is printed at exit.
// Besides the sanitizers, every pass is checked to change the visible page only inside the
// window that Refresh fills (the screens draw into the virtual display, and a coordinate that
// wrapped out of it would show up on the page), and the whole pass, panel included, to leave
// every row outside the drawn band untouched: the window shows only that band.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "core/file_port.h"
#include "core/screenshot.h"
#include "core/terminal_state.h"
#include "graphics/viewport.h"
#include "graphics/vram.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "panel/panel.h"
#include "screens/screen.h"
#include "screen_state.h"

namespace q47::fuzz {
namespace {

constexpr int kMostPasses = 4;

struct PassCount {
  std::uint64_t passes = 0;
  ~PassCount() {
    std::printf("screen fuzzer: %llu passes drawn\n", static_cast<unsigned long long>(passes));
  }
} pass_count;

constexpr unsigned kPageRows = 480;
constexpr unsigned kWindowTop = 120, kWindowLeftByte = 2, kWindowRows = 240, kWindowBytes = 40;

using Page = std::array<std::array<std::uint8_t, kPageRows * kRowBytes>, 4>;

Page visible_page() {
  Page page;
  for (std::size_t k = 0; k < page.size(); ++k) {
    std::memcpy(page[k].data(), VMEM.plane[k].data() + kVisibleBase, page[k].size());
  }
  return page;
}

// The stretches of one page row outside the window, as [first byte, end byte).
struct Stretch {
  unsigned first, end;
};
std::array<Stretch, 2> outside_window(unsigned row) {
  if (row < kWindowTop || row >= kWindowTop + kWindowRows) return {{{0, kRowBytes}, {0, 0}}};
  return {{{0, kWindowLeftByte}, {kWindowLeftByte + kWindowBytes, kRowBytes}}};
}

void expect_page_kept_outside_window(const Page& before) {
  for (std::size_t k = 0; k < before.size(); ++k) {
    const std::uint8_t* now = VMEM.plane[k].data() + kVisibleBase;
    for (unsigned row = 0; row < kPageRows; ++row) {
      for (const Stretch& stretch : outside_window(row)) {
        const unsigned at = row * kRowBytes + stretch.first;
        if (std::memcmp(now + at, before[k].data() + at, stretch.end - stretch.first) == 0)
          continue;
        std::fprintf(stderr,
                     "screen REZIM %u drew on the visible page outside its window: "
                     "plane %zu, row %u\n",
                     DATA3.REZIM, k, row);
        std::abort();
      }
    }
  }
}

void expect_rows_kept_outside_band(const Page& before) {
  for (std::size_t k = 0; k < before.size(); ++k) {
    const std::uint8_t* now = VMEM.plane[k].data() + kVisibleBase;
    for (unsigned row = 0; row < kPageRows; ++row) {
      if (row >= kDrawnBand.first_row && row < kDrawnBand.first_row + kDrawnBand.row_count)
        continue;
      const unsigned at = row * kRowBytes;
      if (std::memcmp(now + at, before[k].data() + at, kRowBytes) == 0) continue;
      std::fprintf(stderr, "a pass with REZIM %u drew outside the drawn band: plane %zu, row %u\n",
                   DATA3.REZIM, k, row);
      std::abort();
    }
  }
}

// Screenshots are built in full and then dropped.
class DiscardingFiles : public FilePort {
 public:
  Result<std::optional<std::uint8_t>> read_first_byte(const char*) override {
    return std::optional<std::uint8_t>();
  }
  Status write_file(const char*, std::span<const std::uint8_t> bytes) override {
    if (bytes.size() != kBmpFileBytes) __builtin_trap();
    return Done{};
  }
};

void read_head(const StateHead& head) {
  LCDOn = head.lcd_on;
  ComErr.store(head.com_err);
  bflag.store(head.blink);
  Prep = head.prep;
  Fn1 = head.fn[0];
  Fn2 = head.fn[1];
  Fn3 = head.fn[2];
  Fn4 = head.fn[3];
  u8* const positions[] = {&PgmListCPos, &PPos, &B10APos, &B10BPos, &B1Pos, &D1Pos, &B5Pos};
  for (std::size_t i = 0; i < std::size(positions); ++i) *positions[i] = head.positions[i];
}

// Overwrites the state with the block's first `size` bytes; true when the block asks for a
// screenshot.
bool apply_block(const std::uint8_t* block, std::size_t size) {
  std::uint8_t full[kBlockBytes];
  StateHead head{LCDOn,
                 ComErr.load(),
                 bflag.load(),
                 Prep,
                 {Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load()},
                 {PgmListCPos, PPos, B10APos, B10BPos, B1Pos, D1Pos, B5Pos},
                 0};
  std::memcpy(full, &head, kHeadBytes);
  const auto records = record_bytes();
  std::size_t at = kHeadBytes;
  for (const std::size_t index : kRecordOrder) {
    std::memcpy(full + at, records[index], LEN[index]);
    at += LEN[index];
  }
  std::memcpy(full, block, size);
  std::memcpy(&head, full, kHeadBytes);
  read_head(head);
  at = kHeadBytes;
  for (const std::size_t index : kRecordOrder) {
    std::memcpy(records[index], full + at, LEN[index]);
    at += LEN[index];
  }
  return head.screenshot == 1;
}

}  // namespace
}  // namespace q47::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace q47;
  using namespace q47::fuzz;
  reset_terminal_state();
  for (int pass = 0; pass < kMostPasses && size > 0; ++pass) {
    const std::size_t block = size < kBlockBytes ? size : kBlockBytes;
    const bool screenshot = apply_block(data, block);
    data += block;
    size -= block;
    const Page before_pass = visible_page();
    DispPnl(Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load(), Prep);
    const Page before = visible_page();
    Screen();
    expect_page_kept_outside_window(before);
    expect_rows_kept_outside_band(before_pass);
    ++pass_count.passes;
    if (screenshot) {
      DiscardingFiles files;
      SaveBMP(files);
    }
  }
  return 0;
}
