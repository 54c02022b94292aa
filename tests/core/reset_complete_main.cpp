// Checks that reset_terminal_state() leaves nothing behind. The whole static storage of this
// program (its .data and .bss: every global of the layers up to core, whether declared in a
// header, in an anonymous namespace or inside a function) is copied at the start, once InitScr
// has run as the terminal's start-up runs it. Passes then change as much of it as they can:
// frames of every letter, good and bad, every mode with its lists scrolled down, messages, the
// panel keys held, LCDOn toggled, keys queued and a screenshot taken, the link lost, the
// graphics controller used, a frame left half received. After reset_terminal_state() every
// byte must be as at the start; every global that is not is named, from this program's own
// symbol table. The passes must also have changed every global at some point (the exceptions
// are listed with their reason), so that a global added later is checked from the day it
// exists, or this test says which global its passes never reach.
//
// Built with Q47_RESET_WITH_PLATFORM (q47resetcompleteplatform), the program holds every object
// of the platform layer, and the passes also run the terminal's serial link with its tick thread
// and the recorder, on a pseudo-terminal: the platform keeps its state in the objects the app
// owns, so a global of its own fails this test too.
//
// No test framework on purpose: its globals would share the storage that is compared.
#include <cxxabi.h>
#include <elf.h>
#include <link.h>
#ifdef Q47_RESET_WITH_PLATFORM
#include <pty.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_file.h"
#include "core/keyboard.h"
#include "core/main_loop.h"
#include "core/screenshot.h"
#include "core/terminal_state.h"
#include "core/test_fakes.h"
#include "graphics/banks.h"
#include "graphics/gcemu.h"
#include "graphics/graphapi.h"
#include "link/frame.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "panel/panel.h"
#include "screens/screen.h"
#include "screens/widget_calls.h"
#ifdef Q47_RESET_WITH_PLATFORM
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/recorder.h"
#include "platform/serial_port.h"
#include "platform/signals.h"
#endif

namespace q47 {
namespace {

// Globals the passes leave as they found them, and why that is right.
constexpr std::string_view kNeverChanged[] = {
    "q47::link_lock",  // locked and unlocked again within every call that takes it
    // Raised by an end signal (SIGINT, SIGTERM, SIGHUP), after which the program ends.
    "q47::(anonymous namespace)::end_requested",
    // The reporter's program name and sink, bound once by a program's main before anything runs
    // and kept for the program's life (the tests bind their own capture).
    "q47::(anonymous namespace)::program_name",
    "q47::(anonymous namespace)::report_sink",
    // The screen of every mode byte, filled before main from the screens' constant table and
    // only read after.
    "q47::(anonymous namespace)::kScreenOfMode",
};

// Globals of a runtime linked in that change on their own, and why.
constexpr std::string_view kRuntimeState[] = {
    "__ubsan_vptr_type_cache",            // UBSan's cache of the dynamic types it has checked
    "__libc_single_threaded@GLIBC_2.32",  // glibc's, false for good once a thread has started
};

// ---- The program's static storage and its symbols ----------------------------------------

struct Range {
  std::uintptr_t begin;
  std::size_t size;
  std::string section;
};

struct Symbol {
  std::uintptr_t begin;
  std::size_t size;
  std::string name;
  std::string file;  // the source file of a file-local symbol (an anonymous namespace's)

  std::string label() const { return file.empty() ? name : name + " (" + file + ")"; }
};

std::string demangled(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && readable != nullptr ? readable : name;
  std::free(readable);
  return result;
}

// Where the executable was loaded: the first object dl_iterate_phdr reports is the program.
std::uintptr_t load_bias() {
  std::uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
        return 1;
      },
      &bias);
  return bias;
}

// The .data and .bss sections of this program and the objects in them, at their run-time
// addresses, read from the ELF file itself (the symbol table holds the file-local names too).
struct Image {
  std::vector<Range> ranges;
  std::vector<Symbol> symbols;  // by address
  std::string error;

  static Image of_this_program() {
    Image image;
    std::ifstream exe("/proc/self/exe", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(exe), {}};
    const auto at = [&](std::size_t offset, std::size_t size) -> const char* {
      return offset <= bytes.size() && size <= bytes.size() - offset ? bytes.data() + offset
                                                                     : nullptr;
    };
    ElfW(Ehdr) header;
    if (at(0, sizeof header) == nullptr || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) {
      image.error = "/proc/self/exe is no ELF file";
      return image;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    const char* table = at(header.e_shoff, sizeof(ElfW(Shdr)) * sections.size());
    if (table == nullptr || header.e_shstrndx >= sections.size()) {
      image.error = "the section table cannot be read";
      return image;
    }
    std::memcpy(sections.data(), table, sizeof(ElfW(Shdr)) * sections.size());
    const auto text_at = [&](const ElfW(Shdr) & strings, std::size_t index) -> std::string {
      const char* start = at(strings.sh_offset + index, 1);
      if (start == nullptr || index >= strings.sh_size) return {};
      return std::string(start, strnlen(start, strings.sh_size - index));
    };
    const std::uintptr_t bias = load_bias();
    std::vector<std::string> names(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
      names[i] = text_at(sections[header.e_shstrndx], sections[i].sh_name);
      if (names[i] == ".data" || names[i] == ".bss")
        image.ranges.push_back({bias + sections[i].sh_addr, sections[i].sh_size, names[i]});
    }
    for (const ElfW(Shdr) & section : sections) {
      if (section.sh_type != SHT_SYMTAB || section.sh_link >= sections.size()) continue;
      const std::size_t count = section.sh_size / sizeof(ElfW(Sym));
      const char* entries = at(section.sh_offset, count * sizeof(ElfW(Sym)));
      if (entries == nullptr) continue;
      std::string file;  // the local symbols of a file follow its file symbol
      for (std::size_t i = 0; i < count; ++i) {
        ElfW(Sym) symbol;
        std::memcpy(&symbol, entries + i * sizeof symbol, sizeof symbol);
        const std::string name = text_at(sections[section.sh_link], symbol.st_name);
        if (ELF64_ST_TYPE(symbol.st_info) == STT_FILE) file = name;
        if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size == 0 ||
            symbol.st_shndx >= sections.size())
          continue;
        const std::string& section_name = names[symbol.st_shndx];
        if (section_name != ".data" && section_name != ".bss") continue;
        const bool local = ELF64_ST_BIND(symbol.st_info) == STB_LOCAL;
        image.symbols.push_back({bias + symbol.st_value, symbol.st_size, demangled(name.c_str()),
                                 local ? file : std::string()});
      }
    }
    if (image.ranges.empty() || image.symbols.empty())
      image.error = "no .data, .bss or symbol table in /proc/self/exe (a stripped build?)";
    std::sort(image.symbols.begin(), image.symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.begin < b.begin; });
    return image;
  }
};

// The bytes of the ranges. They are read one by one past the sanitizers, which guard the gaps
// they leave between globals (the gaps never change).
using Snapshot = std::vector<std::vector<std::uint8_t>>;

__attribute__((no_sanitize("address", "undefined"))) void copy_bytes(std::uintptr_t from,
                                                                     std::size_t size,
                                                                     std::uint8_t* to) {
  const volatile std::uint8_t* source = reinterpret_cast<const volatile std::uint8_t*>(from);
  for (std::size_t i = 0; i < size; ++i) to[i] = source[i];
}

Snapshot snapshot(const Image& image) {
  Snapshot bytes;
  for (const Range& range : image.ranges) {
    bytes.emplace_back(range.size);
    copy_bytes(range.begin, range.size, bytes.back().data());
  }
  return bytes;
}

// Names of the symbols holding a byte that differs between the snapshots; bytes of no symbol
// are named by their section and address.
struct Difference {
  std::string name;
  std::size_t bytes = 0;  // how many differ
  std::size_t first = 0;  // offset of the first in the symbol
  unsigned now = 0, then = 0;
  std::size_t size = 0;
};

std::vector<Difference> differences(const Image& image, const Snapshot& now, const Snapshot& then) {
  std::vector<Difference> found;
  for (std::size_t r = 0; r < image.ranges.size(); ++r) {
    const Range& range = image.ranges[r];
    for (std::size_t i = 0; i < range.size; ++i) {
      if (now[r][i] == then[r][i]) continue;
      const std::uintptr_t address = range.begin + i;
      auto holder = std::upper_bound(image.symbols.begin(), image.symbols.end(), address,
                                     [](std::uintptr_t a, const Symbol& s) { return a < s.begin; });
      std::string name;
      std::size_t offset = 0, size = 1;
      if (holder != image.symbols.begin() &&
          address < std::prev(holder)->begin + std::prev(holder)->size) {
        --holder;
        if (std::find(std::begin(kRuntimeState), std::end(kRuntimeState), holder->name) !=
            std::end(kRuntimeState))
          continue;
        name = holder->label();
        offset = address - holder->begin;
        size = holder->size;
      } else {
        char where[64];
        std::snprintf(where, sizeof where, "(no symbol: %s + 0x%zx)", range.section.c_str(), i);
        name = where;
      }
      if (found.empty() || found.back().name != name)
        found.push_back({name, 0, offset, now[r][i], then[r][i], size});
      ++found.back().bytes;
    }
  }
  return found;
}

// ---- Passes that change the state ---------------------------------------------------------

// The main loop's operations bound to the real modules, screenshots kept in memory.
class Pass : public PassPorts {
 public:
  void disp_pnl() override { DispPnl(Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load(), Prep); }
  void send_sts() override { SendSts(); }
  void recv_sts() override { deliver_frames(LEN); }
  void screen() override { Screen(); }
  void save_bmp() override { SaveBMP(files); }

  void run(int count = 1) {
    for (int i = 0; i < count; ++i) {
      main_loop_pass(*this, key_queue());
      tick(3);
    }
  }
  static void tick(int count) {
    for (int i = 0; i < count; ++i) {
      const std::lock_guard hold(link_lock);
      Timer();
    }
  }
  static void line(const std::vector<u8>& bytes) {
    const std::lock_guard hold(link_lock);
    for (const u8 b : bytes) Com(b);
  }

  FakeFiles files;
};

// Counts what the screens report, so that the observer is really in use.
class CountingObserver : public WidgetObserver {
 public:
  void text(std::uint16_t, std::uint8_t, const char*, std::int8_t, std::int8_t) override {
    ++calls;
  }
  void list(const ListCall&) override { ++calls; }
  void msg(std::uint8_t, std::uint8_t) override { ++calls; }
  long calls = 0;
};

// Counts the bytes sent, so that the passes are seen to send.
class CountingSink : public MessageSink {
 public:
  void take(std::span<const u8> message) override { bytes += message.size(); }
  std::size_t bytes = 0;
};

template <typename Record>
Record filled(u8 seed) {
  Record record;
  auto* bytes = reinterpret_cast<u8*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<u8>(seed + 7 * i);
  return record;
}

// A status whose selecting fields all take the value k: the selected parameter, the touch
// step, the cycle phase and the program, with a value being changed.
data3 status_for(u8 rezim, u8 k) {
  data3 status = filled<data3>(rezim);
  status.REZIM = rezim;
  status.PARAMETR = k;
  status.TCH_STAV = k;
  status.AUT_STAV = k;
  status.PROGRAM = k;
  status.TLAC = static_cast<u8>(k | 0x01);
  status.ERROD = rezim % 5 == 0 ? k : 0;
  status.BITY = static_cast<u8>(rezim & 3);
  status.HYDR = static_cast<u8>(k & 3);
  status.LKON = {0x01, 0x00, 0x00};
  status.PKON = {0, 0, 0};
  return status;
}

// Setup values whose group-program slots all hold the choice k.
data4 setup_for(u8 k) {
  data4 setup = filled<data4>(k);
  setup.THRDL.fill(k);
  return setup;
}

void start_like_the_terminal(Pass& pass) {
  bank_allocator = {[](std::size_t bytes) { return std::calloc(1, bytes); },
                    [](void* block) { std::free(block); }};
  pass.files.files[kConfigFileName] = {2};
  LoadCfg(pass.files);
  InitGraph();
  InitKbd();
}

void frames_of_every_letter(Pass& pass) {
  for (u8 seed = 1; seed < 4; ++seed) {
    const data3 status = status_for(0x21, seed);
    for (const auto& frame :
         {frame_u(filled<data1>(seed), status), frame_v(filled<data2>(seed), status),
          frame_w(filled<data4>(seed), status), frame_x(filled<data5>(seed), status),
          frame_y(filled<data6>(seed)), frame_z()})
      Pass::line(frame);
    pass.run();
  }
  std::vector<u8> bad = frame_y(filled<data6>(9));
  bad.back() ^= 0x01;  // checksum
  Pass::line(bad);
  Pass::line({kFrameStart, 'T', 1, 0, 0});  // no letter
  const std::vector<u8> cut = frame_z();
  Pass::line({cut.begin(), cut.begin() + 2});
  Pass::tick(4);  // the gap abandons it
  pass.run();
}

// Every mode with the selecting fields walking up, so that the lists scroll down.
void every_mode(Pass& pass) {
  for (unsigned rezim = 0; rezim < 256; ++rezim) {
    for (u8 k = 0; k < 48; ++k) {
      Pass::line(frame_w(setup_for(k), status_for(static_cast<u8>(rezim), k)));
      pass.run();
    }
  }
  // The B5 list marks its first row or none, so no pass scrolls it; the screen fuzzer and the
  // tests set the position directly.
  B5Pos = 7;
  pass.run();
}

void panel_keys_and_lcd(Pass& pass) {
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);
  pass.run();
  panel_key_event(PanelKey::kF3, KeyMotion::kPressed);
  // F4 under F3 toggles LCDOn, three times; every change is given passes enough to be sent.
  for (int i = 0; i < 5; ++i) {
    panel_key_event(PanelKey::kF4, i % 2 == 0 ? KeyMotion::kPressed : KeyMotion::kReleased);
    pass.run(4);
  }
  for (const u8 key : {kKeyRight, kKeyRight, kKeyLeft, kKeyF5}) {
    extended_key_typed(key);
    pass.run();
  }
  character_typed('M');
  pass.run();
}

void link_lost(Pass& pass) {
  Pass::tick(120);
  pass.run(3);
}

// The drawing that the screens leave out: a slanted line and the graphics controller.
void graphics_unused_by_the_screens() {
  Line(10, 20, 200, 77, 3);
  XorWin(20, 30, 120, 90, 9);
  SaveWin(10, 10, 200, 100, 0);
  SaveWin(40, 50, 60, 70, 4);
  RestoreWin(0);
  ModeReg = kModePattern;
  MaskReg = 0x3C;
  ColorReg = 5;
  BkgrReg = kTransparent | 2;
  DPTR = 100;
  Write(0x5A);
}

// What the terminal holds at the end: a frame half received, keys held by the keyboard and by
// pointers, keys queued.
void left_in_flight() {
  const std::vector<u8> frame = frame_u(filled<data1>(5), status_for(3, 7));
  Pass::line({frame.begin(), frame.begin() + 40});
  Pass::tick(1);
  for (const PanelKey key : {PanelKey::kF1, PanelKey::kF2, PanelKey::kF3, PanelKey::kF4})
    panel_key_event(key, KeyMotion::kPressed);
  // A finger on F2 and the mouse holding the knob (page pixels of the drawn panel).
  pointer_event({PointerEvent::Kind::kDown, 7, PagePoint{392, 210}});
  pointer_event({PointerEvent::Kind::kDown, 8, PagePoint{528, 270}});
  for (u8 c = 'a'; c < 'a' + 20; ++c) character_typed(c);
  extended_key_typed(72);
  key_queue().read_code();
}

#ifdef Q47_RESET_WITH_PLATFORM
// The terminal's link as the app runs it, on a pseudo-terminal: the serial device with the
// recorder watching it, a frame received, a panel message sent, the ticks, then closed.
bool platform_link() {
  int controller = -1, device = -1;
  char name[128] = {};
  if (openpty(&controller, &device, name, nullptr, nullptr) != 0) return false;
  setenv("Q47_COM1", name, 1);
  install_end_signals();
  const std::string recording =
      (std::filesystem::temp_directory_path() / ("q47resetcomplete." + std::to_string(getpid())))
          .string();
  Recorder recorder;
  bool done = recorder.start_recording(recording).ok();
  {
    SerialLink link([&](std::span<const u8> bytes, MonoTime at) { recorder.observe(bytes, at); });
    link.InitCOM(1);
    const std::vector<u8> frame = frame_z();
    done =
        done && write(controller, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (link_stats().frames_accepted == 0 && std::chrono::steady_clock::now() < patience)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    done = done && link_stats().frames_accepted != 0;
    SendSts();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a few ticks
    link.CloseCOM();
    done = done && link.send_counts().sent != 0;
  }
  recorder.stop_recording();
  std::filesystem::remove(recording);
  unsetenv("Q47_COM1");
  close(device);
  close(controller);
  return done;
}
#endif

}  // namespace
}  // namespace q47

int main() {
  using namespace q47;
  InitScr();  // the start-up's last step before the first pass
  const Image image = Image::of_this_program();
  const Snapshot start = snapshot(image);
  if (!image.error.empty()) {
    std::fprintf(stderr, "cannot read this program's static storage: %s\n", image.error.c_str());
    return 1;
  }
  int faults = 0;
  const auto report = [&](const char* what, const std::vector<Difference>& found) {
    if (found.empty()) return;
    ++faults;
    std::fprintf(stderr, "%s\n", what);
    for (const Difference& d : found) {
      std::fprintf(stderr,
                   "  %s, %zu bytes: %zu differ, the first at +%zu: now 0x%02X, at start 0x%02X\n",
                   d.name.c_str(), d.size, d.bytes, d.first, d.now, d.then);
    }
  };

  reset_terminal_state();
  report("reset_terminal_state() at a fresh start changes globals away from their start values:",
         differences(image, snapshot(image), start));

  // Each phase's changes count, so that a global the last phase put back is still seen.
  std::set<std::string> changed;
  const auto note_changes = [&] {
    for (const Difference& d : differences(image, snapshot(image), start)) changed.insert(d.name);
  };
  Pass pass;
  CountingObserver observer;
  CountingSink sent;
  start_like_the_terminal(pass);
  install_sink(sent);
  set_widget_observer(&observer);
  note_changes();
  frames_of_every_letter(pass);
  note_changes();
  every_mode(pass);
  note_changes();
  panel_keys_and_lcd(pass);
  note_changes();
  link_lost(pass);
  note_changes();
  graphics_unused_by_the_screens();
  note_changes();
  left_in_flight();
  note_changes();
#ifdef Q47_RESET_WITH_PLATFORM
  if (!platform_link()) {
    ++faults;
    std::fprintf(stderr, "the serial link on a pseudo-terminal did not receive and send\n");
  }
  note_changes();
#endif
  set_widget_observer(nullptr);  // its installer's to remove: the reset leaves it

  reset_terminal_state();
  report(
      "reset_terminal_state() leaves these globals changed; reset each in its module's reset "
      "function, called from reset_terminal_state() in layer order:",
      differences(image, snapshot(image), start));

  std::vector<const Symbol*> unreached;
  for (const Symbol& symbol : image.symbols) {
    if (symbol.name.rfind("q47::", 0) != 0 || changed.count(symbol.label()) != 0) continue;
    if (std::find(std::begin(kNeverChanged), std::end(kNeverChanged), symbol.name) !=
        std::end(kNeverChanged))
      continue;
    unreached.push_back(&symbol);
  }
  if (!unreached.empty()) {
    ++faults;
    std::fprintf(stderr,
                 "the passes of this test never change these globals, so their reset goes "
                 "unchecked; extend the passes (or list the global in kNeverChanged with "
                 "the reason):\n");
    for (const Symbol* symbol : unreached)
      std::fprintf(stderr, "  %s, %zu bytes\n", symbol->label().c_str(), symbol->size);
  }
  if (sent.bytes == 0 || observer.calls == 0 || pass.files.files.size() < 2) {
    ++faults;
    std::fprintf(stderr,
                 "the passes sent %zu bytes, reported %ld widget calls and wrote %zu files\n",
                 sent.bytes, observer.calls, pass.files.files.size());
  }
  if (faults != 0) return 1;
  const auto terminal_globals =
      std::count_if(image.symbols.begin(), image.symbols.end(),
                    [](const Symbol& symbol) { return symbol.name.rfind("q47::", 0) == 0; });
  std::printf(
      "reset_terminal_state() returns the terminal's %td globals to their start values; the "
      "passes changed %zu of them\n",
      terminal_globals, changed.size());
  return 0;
}
