// Writes the seed corpora of the fuzzers under the folder given as argument. receiver/: one file
// per frame letter (the frame the encoder builds, then a delivery) and a few scripts of the line's
// usual troubles (a bad checksum, a doubled start byte, a frame cut by the gap rule, a watchdog
// running out, frames faster than the passes, deliveries with lengths past the stored frame).
// screen/: one pass of every screen with busy records, with and without the character display (the
// latter with a screenshot), and runs of passes that switch screens with the lists scrolled.
// scenario/: the scenarios of scenarios/, the golden state files and a few lines at the edges of
// the format (long durations, ramps, signs, quotes, faults). recording/: what the simulator sends
// for a while from a few scenarios with faults, one line per transmission, and recordings at the
// edges (comments, the longest gap).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/report.h"
#include "link/frame.h"
#include "link/records.h"
#include "link_script.h"
#include "screen_state.h"
#include "sim/recording.h"
#include "sim/simulator.h"

namespace q47::fuzz {
namespace {

using Script = std::vector<u8>;

template <typename Record>
Record filled(u8 seed) {
  Record record;
  auto* bytes = reinterpret_cast<u8*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<u8>(seed + i * 13);
  return record;
}

data3 status(u8 mode) {
  data3 s = filled<data3>(mode);
  s.REZIM = mode;
  return s;
}

// The frame, then a pass's delivery.
Script frame_then_delivery(const std::vector<u8>& frame) {
  Script script;
  append_bytes(script, frame);
  append_event(script, Event::deliver_frames);
  return script;
}

void ticks(Script& script, int count) {
  constexpr int kMostPerEvent = 30;
  for (; count > 0; count -= kMostPerEvent) {
    append_event(script, Event::ticks,
                 static_cast<u8>((count > kMostPerEvent ? kMostPerEvent : count) - 1));
  }
}

void write(const std::string& folder, const std::string& name, const Script& script) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(script.data()),
            static_cast<std::streamsize>(script.size()));
}

// Every screen's mode, the fallback's (7) included.
constexpr u8 kModes[] = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 14,  16,
                         21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35, 38, 255, 7};

// One state block: records filled with a pattern, the mode and the selected parameter set.
Script state_block(u8 mode, u8 lcd_on, u8 parameter, u8 position) {
  StateHead head{
      lcd_on,       0,
      0xFF,         static_cast<u8>(mode % 5),
      {1, 0, 1, 0}, {position, position, position, position, position, position, position},
      lcd_on};
  data3 status = filled<data3>(mode);
  status.REZIM = mode;
  status.PARAMETR = parameter;
  status.ERROD = static_cast<u8>(mode % 3);
  const data1 program = filled<data1>(1);
  const data2 eeprom = filled<data2>(2);
  const data4 setup = filled<data4>(3);
  const data5 values = filled<data5>(4);
  const data6 machine = filled<data6>(5);
  const void* records[6] = {&program, &eeprom, &status, &setup, &values, &machine};
  Script block(reinterpret_cast<const u8*>(&head), reinterpret_cast<const u8*>(&head) + kHeadBytes);
  for (const std::size_t index : kRecordOrder) {
    const auto* bytes = static_cast<const u8*>(records[index]);
    block.insert(block.end(), bytes, bytes + LEN[index]);
  }
  return block;
}

void write_screen_seeds(const std::string& folder) {
  char name[32];
  for (const u8 mode : kModes) {
    std::snprintf(name, sizeof name, "mode_%02x", mode);
    write(folder, name, state_block(mode, 0, 3, 0));
    std::snprintf(name, sizeof name, "mode_%02x_lcd", mode);
    write(folder, name, state_block(mode, 1, 40, 200));
  }
  const u8 tours[][4] = {{26, 27, 35, 34}, {14, 3, 14, 33}, {2, 4, 9, 10}, {255, 22, 7, 38}};
  for (const auto& tour : tours) {
    Script run;
    for (int pass = 0; pass < 4; ++pass) {
      const Script block = state_block(tour[pass], static_cast<u8>(pass & 1),
                                       static_cast<u8>(pass * 17), static_cast<u8>(pass * 60));
      run.insert(run.end(), block.begin(), block.end());
    }
    std::snprintf(name, sizeof name, "run_%02x_%02x_%02x_%02x", tour[0], tour[1], tour[2], tour[3]);
    write(folder, name, run);
  }
}

void write_text(const std::string& folder, const std::string& name, const std::string& text) {
  std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_scenario_seeds(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path source(Q47_SOURCE_DIR);
  for (const char* from : {"scenarios", "tests/golden"}) {
    for (const auto& entry : fs::directory_iterator(source / from)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".q47s" || extension == ".state") {
        write_text(folder, entry.path().filename().string(), file_text(entry.path()));
      }
    }
  }
  write_text(folder, "edge_durations",
             "0 REZIM=1\n10000ms REZIM=2\n1.5ms REZIM=3\n86400s REZIM=4\n0.001s NOTE=\"fast\"\n"
             "0 ZOSA=-20.000~20.000/86400000ms XOSA=1->2/0.5s\nrepeat\n");
  write_text(folder, "edge_values",
             "0 OFFS=-7 REZIM=+5 TLAC=0b10001 HYDR=0xFF FV=-0.5 LCD1=\"A \\\"q\\\" \\x9F\"\n"
             "0 EEPROM[74]=255 THRDL=hex:00010203040506070809 DATA5.XRAM=hex:0A LINK=off\n"
             "1s LINK=on DATA3.REZIM=0x21 Prep=4 LCDOn=1 pass=2\n");
  write_text(folder, "edge_fault", "silence:60000ms/10000ms\n0 REZIM=1\n");
}

void write_recording_seeds(const std::string& folder) {
  const char* scenarios[] = {
      "0 REZIM=0 ZOSA=-20~20/1s XOSA=10->50/3s\n",
      "0 REZIM=33 PARAMETR=6 FV=12.345\n100ms LINK=off\n200ms LINK=on REZIM=26\n"};
  int number = 0;
  for (const char* text : scenarios) {
    sim::SimConfig config;
    for (const char* fault : {"badsum:6", "cut:9", "garbage:4"})
      if (!sim::add_fault(config.faults, fault)) std::abort();
    sim::Simulator simulator(config, sim::parse_scenario(text, "seed.q47s").scenario);
    std::string recording = std::string(sim::kRecordingHeader) + "\n# what the simulator sent\n";
    for (const auto& transmission : simulator.run_until(std::chrono::milliseconds{1200})) {
      recording += sim::format_recording_line(
          std::chrono::duration_cast<std::chrono::microseconds>(transmission.at),
          transmission.bytes);
    }
    write_text(folder, "simulator_" + std::to_string(++number), recording);
  }
  write_text(
      folder, "edge_gap",
      std::string(sim::kRecordingHeader) + "\n\n# a day apart\n5 AA5A00FC\n86400000005 AA5A00FC\n");
}

// Every corpus under `root`.
void write_seeds(const std::string& root) {
  const std::string folder = root + "/receiver";
  std::filesystem::create_directories(folder);
  const std::string screen_folder = root + "/screen";
  std::filesystem::create_directories(screen_folder);
  write_screen_seeds(screen_folder);
  for (const char* name : {"scenario", "recording"})
    std::filesystem::create_directories(root + "/" + name);
  write_scenario_seeds(root + "/scenario");
  write_recording_seeds(root + "/recording");
  const auto u = frame_u(filled<data1>(1), status(26));
  const auto v = frame_v(filled<data2>(2), status(14));
  const auto w = frame_w(filled<data4>(3), status(38));
  const auto x = frame_x(filled<data5>(4), status(33));
  const auto y = frame_y(filled<data6>(5));
  const auto z = frame_z();
  write(folder, "frame_u", frame_then_delivery(u));
  write(folder, "frame_v", frame_then_delivery(v));
  write(folder, "frame_w", frame_then_delivery(w));
  write(folder, "frame_x", frame_then_delivery(x));
  write(folder, "frame_y", frame_then_delivery(y));
  write(folder, "frame_z", frame_then_delivery(z));

  Script stream;
  for (const auto* frame : {&u, &y, &v, &z, &w, &x}) {
    append_bytes(stream, *frame);
    ticks(stream, 1);
    append_event(stream, Event::deliver);
  }
  write(folder, "stream_all_letters", stream);

  Script burst;  // frames faster than the passes: several arrive between two deliveries
  for (const auto* frame : {&u, &v, &y, &u, &w, &x, &z, &v}) append_bytes(burst, *frame);
  append_event(burst, Event::deliver_frames);
  append_event(burst, Event::deliver_frames);
  append_bytes(burst, y);
  append_bytes(burst, u);
  append_event(burst, Event::deliver_frames_with_lengths);
  burst.insert(burst.end(), {250, 0, 89, 52, 52, 8});
  write(folder, "burst_between_passes", burst);

  auto bad = y;
  ++bad.back();
  Script bad_checksum = frame_then_delivery(u);
  append_bytes(bad_checksum, bad);
  append_event(bad_checksum, Event::deliver);
  write(folder, "bad_checksum", bad_checksum);

  Script double_start;
  append_bytes(double_start, {kFrameStart});
  append_bytes(double_start, y);
  append_bytes(double_start, z);
  append_event(double_start, Event::deliver);
  write(folder, "double_start", double_start);

  Script cut;
  append_bytes(cut, std::vector<u8>(u.begin(), u.begin() + 70));
  ticks(cut, 3);
  append_bytes(cut, x);
  append_event(cut, Event::deliver);
  write(folder, "cut_by_gap", cut);

  Script expiry = frame_then_delivery(w);
  ticks(expiry, 89);
  append_event(expiry, Event::deliver);
  ticks(expiry, 1);
  append_event(expiry, Event::deliver);
  append_bytes(expiry, std::vector<u8>(v.begin(), v.begin() + 20));
  append_event(expiry, Event::reopen);
  append_bytes(expiry, z);
  append_event(expiry, Event::deliver);
  write(folder, "watchdog_and_reopen", expiry);

  Script lengths;
  append_bytes(lengths, v);
  append_event(lengths, Event::deliver_with_lengths);
  lengths.insert(lengths.end(), {255, 255, 255, 255, 255, 255});
  append_bytes(lengths, u);
  append_event(lengths, Event::deliver_with_lengths);
  lengths.insert(lengths.end(), {200, 0, 89, 52, 52, 8});
  write(folder, "delivery_lengths", lengths);
}

}  // namespace
}  // namespace q47::fuzz

int main(int argc, char** argv) {
  q47::set_reporter("q47fuzz_seeds", q47::stderr_sink);
  if (argc != 2) {
    q47::report("Usage: q47fuzz_seeds FOLDER");
    return 1;
  }
  try {
    q47::fuzz::write_seeds(argv[1]);
  } catch (const std::exception& error) {  // a folder it cannot make
    q47::report(error.what());
    return 1;
  }
  return 0;
}
