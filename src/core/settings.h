// Every setting the terminal reads from its environment, with its default and what it does. The
// one table serves the reading (a `SettingName` names a row of it, checked when compiling),
// `--help`, and the commented template of the settings file, so none of them can leave one out.
// A new setting is one more row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q47 {

struct Setting {
  std::string_view name;
  std::string_view default_value;  // as it would be written in the file; "" when unset
  std::string_view meaning;        // one line: what it does, and what "unset" means
  bool in_file = true;             // false: only the environment can give it
};

inline constexpr std::string_view kSettingsFile = "/etc/default/q47term";

inline constexpr Setting kSettings[] = {
    {"Q47_COM1", "/dev/ttyS0", "the serial device of port 1"},
    {"Q47_COM2", "/dev/ttyS1", "the serial device of port 2"},
    {"Q47_RECORD", "",
     "a file to record every received byte into, with its time, readable by its owner only "
     "(replayed by q47sim --replay); unset: no recording"},
    {"Q47_STATS", "0",
     "1: frames per second and dropped frames in the title, and one line of link counters on "
     "standard error at the end"},
    {"Q47_VIEW", "",
     "ADDRESS:PORT on which the remote view serves browsers, e.g. 127.0.0.1:8047; unset: no view"},
    {"Q47_VIEW_TOKEN", "",
     "the token every request of the remote view must carry (at least 16 letters, digits or "
     "-._~), needed on any address but loopback"},
    {"Q47_MTCONNECT", "",
     "ADDRESS:PORT on which the terminal serves the machine's data as an MTConnect agent, e.g. "
     "0.0.0.0:5000 (read-only, without authentication); unset: no agent"},
    {"Q47_MTCONNECT_UUID", "",
     "the MTConnect device's uuid; unset: one derived from /etc/machine-id and the machine's "
     "name"},
    {"Q47_SHDR", "",
     "ADDRESS:PORT on which the terminal feeds MTConnect agents over SHDR, usually port 7878; "
     "unset: no adapter"},
    {"Q47_PRESENT", "auto", "how pictures reach the screen: surface, texture or auto"},
    {"Q47_SCALE", "whole",
     "whole: the picture at the largest whole multiple that fits; fit: as large as the window "
     "allows, its aspect kept (--scale wins)"},
    {"Q47_NAME", "",
     "the machine's name, shown in the status strip below the picture, in the title, by the "
     "remote view and its fleet page, and MTConnect; unset: the view and MTConnect name the "
     "machine by its host's name"},
    {"SDL_VIDEODRIVER", "",
     "SDL's video driver, e.g. x11, wayland, kmsdrm (the console service sets kmsdrm) or "
     "offscreen; unset: SDL chooses"},
    {"Q47_CONFIG", kSettingsFile,
     "the settings file, which only the environment can name; empty: none is read", false},
};

// The name of a row of kSettings. Made from a string literal, it does not compile unless the
// table has that row.
class SettingName {
 public:
  consteval SettingName(const char* name) : index_(index_of(name)) {}  // NOLINT: implicit

  const Setting& setting() const { return kSettings[index_]; }
  // The name as a C string, for the environment's functions.
  const char* c_str() const { return setting().name.data(); }

 private:
  static consteval std::size_t index_of(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kSettings); ++i) {
      if (kSettings[i].name == name) return i;
    }
    not_a_setting();
    return 0;
  }
  // Not constexpr: reaching it while compiling is the error.
  static void not_a_setting();

  std::size_t index_;
};

// The row of `name`, or null when no setting has that name.
const Setting* find_setting(std::string_view name);

// The "Environment:" lines of --help: each setting, its meaning and its default, wrapped to 80
// columns.
std::string settings_help();

// The commented template of the settings file: every setting that the file can give, with its
// meaning and, commented out, its default.
std::string settings_template();

}  // namespace q47
