/*
 * Turns the program's arguments into one `CommandLine` and builds the texts for --help, --version
 * and ignored arguments. Parsing goes in stages, and a stage that settles the action returns at
 * once: first --mtconnect-devices, then help and version, then the display options, and last the
 * port. Nothing is printed here: the outcome travels back in `action` and `ignored`. The help text
 * takes its list of settings from `settings_help`.
 */
#include "core/args.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/version.h"
#include "core/settings.h"

namespace q47 {

CommandLine read_command_line(int argc, const char* const argv[]) {
  CommandLine command;
  std::vector<const char*> rest;
  bool help = false;
  bool version = false;
  // This must come before the scan for --help: every later word is a machine name, so
  // "--mtconnect-devices --help" asks for a machine called "--help". In any other position the
  // word gets no such treatment and goes on to `split_options`.
  if (argc >= 2 && std::strcmp(argv[1], "--mtconnect-devices") == 0) {
    command.action = CommandLine::Action::kMtconnectDevices;
    // With no names after the option the range is empty, and the action is still kMtconnectDevices
    // with an empty list.
    command.machine_names.assign(argv + 2, argv + argc);
    return command;
  }
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i];
    // Index 0 is the program's name, so it is kept even if it reads like an option; `words[0]`
    // below relies on that.
    if (i > 0 && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
      help = true;
    } else if (i > 0 && std::strcmp(argument, "--version") == 0) {
      version = true;
    } else {
      rest.push_back(argument);
    }
  }
  // Answered before `split_options` sees the rest, so a bad option beside --help still gives the
  // help. When both are present help wins, in either order.
  if (help || version) {
    command.action = help ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
    return command;
  }
  const auto split = split_options(static_cast<int>(rest.size()), rest.data());
  if (!split) {
    command.action = CommandLine::Action::kBadParameter;
    return command;
  }
  command.display = split->display;
  const std::vector<const char*>& words = split->rest;  // words[0] is the program
  // Two or more words are not parsed at all: "2 1" leaves `port` at 1 and `action` at kRun, and
  // `ignored` becomes "2 1". A single word must give a number, and that number must be 1 or 2: "x"
  // fails in the scan, "3" in the range check.
  if (words.size() > 2) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (i > 1) command.ignored += ' ';
      command.ignored += words[i];
    }
  } else if (words.size() == 2 && (std::sscanf(words[1], "%d", &command.port) != 1 ||
                                   (command.port != 1 && command.port != 2))) {
    command.action = CommandLine::Action::kBadParameter;
  }
  return command;
}

std::string help_text() {
  // The first block is made a std::string because two adjacent literal blocks cannot be joined
  // with +; from there each + appends to a string. The result ends without a newline.
  return std::string(
             "Usage: q47term [--fullscreen] [--scale whole|fit] [PORT]\n"
             "       q47term --mtconnect-devices NAME...\n"
             "The operator terminal of the Q47 grinding-machine controller: the controller's "
             "screen\n"
             "beside an emulated operator panel, over a serial line at 115200 baud, 8E1.\n"
             "\n"
             "PORT is the serial port, 1 (the default) or 2.\n"
             "\n"
             "Options:\n"
             "      --fullscreen  borderless full screen on the current display\n"
             "      --scale MODE  whole: the picture at the largest whole multiple that fits (the\n"
             "                    default); fit: as large as the window allows, its aspect kept\n"
             "  -h, --help        print this help and exit\n"
             "      --version     print the version and exit\n"
             "      --mtconnect-devices NAME...\n"
             "                    print the Devices file of an MTConnect agent that collects\n"
             "                    the machines NAME... from their terminals' SHDR adapters\n"
             "\n") +
         "Keys and pointer:\n"
         "  F1 to F4       the panel keys, held as long as they are held; a mouse button or a\n"
         "                 finger held on a drawn key holds it too\n"
         "  Right, Left    turn the function switch one position (also M and K); a tap on a\n"
         "                 switch position or a drag of the knob turns it there\n"
         "  F5             save the screen as SCR_<mode>.BMP (also ?)\n"
         "  F11            full screen on or off\n"
         "  ESC            end, and store the switch position; closing the window, Ctrl+C,\n"
         "                 SIGTERM and SIGHUP end it the same way\n"
         "\n"
         "Remote view:\n"
         "  With Q47_VIEW=ADDRESS:PORT the terminal serves its screen, read-only, to browsers\n"
         "  on that TCP port (http://ADDRESS:PORT/, /frame.png, /status.json); on any address\n"
         "  but loopback only with Q47_VIEW_TOKEN, given as ?token=TOKEN.\n"
         "\n"
         "Environment:\n" +
         settings_help() +
         "The settings file gives each setting that the environment does not set.\n"
         "\n"
         "Files:\n"
         "  /etc/default/q47term  the settings file (or the one Q47_CONFIG names):\n"
         "                        KEY=VALUE lines with the settings above, and # comments;\n"
         "                        read at start\n"
         "  Q47CLCD.CFG           the switch position, in the current directory: read at\n"
         "                        start, written at the end\n"
         "  SCR_xx.BMP            the screenshots, in the current directory, xx the\n"
         "                        controller's mode in hexadecimal\n"
         "  /var/lib/q47term      the current directory of the console service\n"
         "                        (q47term.service)\n"
         "A file that cannot be written or read is named on standard error with the reason.";
}

std::string version_line() { return "q47term " + std::string(kVersion); }

// The wording holds because `read_command_line` leaves `port` at its default whenever it fills
// `ignored`.
std::string ignored_arguments_line(const std::string& ignored) {
  return "more than one argument (" + ignored + "): all are ignored and port 1 is used";
}

}  // namespace q47
