/*
 * Checks how the text of a settings file becomes settings and problems, and how the template and
 * the help text follow from kSettings. parse_settings_file() is handed the text itself, with kFile
 * as the name that its messages carry. Its output is then used further: the problems go on to
 * settings_notice(), and both the template and a list built from kSettings are read back through
 * the parser. The loops run over kSettings, so a new row there is checked without a new test.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_file.h"

namespace q47 {
namespace {

constexpr const char* kFile = "/etc/default/q47term";

TEST(SettingsFile, TakesKeyValueLinesAndSkipsCommentsAndBlankLines) {
  struct Case {
    const char* text;
    std::vector<SettingValue> settings;
  };
  // Blanks around names and values are dropped, and so is a matching pair of quotes; quotes that
  // do not match stay in the value. The first "=" ends the name, so 'a=b#c' gives the value a=b#c.
  // A repeated name leaves one entry at the place of its last line, which is why Q47_COM2 comes
  // first in that case.
  const Case cases[] = {
      {"", {}},
      {"# Q47_COM1=/dev/ttyS4\n\n   \n\t# indented comment\n", {}},
      {"Q47_COM1=/dev/serial/by-id/usb-FTDI-if00\n",
       {{"Q47_COM1", "/dev/serial/by-id/usb-FTDI-if00"}}},
      {"Q47_COM1=/dev/ttyUSB0", {{"Q47_COM1", "/dev/ttyUSB0"}}},  // no newline at the end
      {"Q47_COM1=/dev/ttyUSB0\r\nQ47_STATS=1\r\n",
       {{"Q47_COM1", "/dev/ttyUSB0"}, {"Q47_STATS", "1"}}},
      {"  Q47_VIEW = 0.0.0.0:8047  \n", {{"Q47_VIEW", "0.0.0.0:8047"}}},
      {"Q47_RECORD=\"/var/lib/q47term/line one.q47rec\"\n",
       {{"Q47_RECORD", "/var/lib/q47term/line one.q47rec"}}},
      {"Q47_VIEW_TOKEN='a=b#c'\n", {{"Q47_VIEW_TOKEN", "a=b#c"}}},
      {"Q47_VIEW_TOKEN=\"unbalanced'\n", {{"Q47_VIEW_TOKEN", "\"unbalanced'"}}},
      {"Q47_RECORD=\n", {{"Q47_RECORD", ""}}},
      {"Q47_COM1=/dev/ttyS2\nQ47_COM2=/dev/ttyS3\nQ47_COM1=/dev/ttyS4\n",
       {{"Q47_COM2", "/dev/ttyS3"}, {"Q47_COM1", "/dev/ttyS4"}}},  // the later line counts
      {"SDL_VIDEODRIVER=kmsdrm\n", {{"SDL_VIDEODRIVER", "kmsdrm"}}},
  };
  for (const Case& c : cases) {
    const SettingsFile file = parse_settings_file(c.text, kFile);
    EXPECT_EQ(file.settings, c.settings) << c.text;
    // The message is built only when the check fails, so front() is reached only with a problem in
    // the list.
    EXPECT_TRUE(file.problems.empty()) << c.text << file.problems.front();
  }
}

TEST(SettingsFile, NamesEachMalformedLineWithFileAndLineAndKeepsTheRest) {
  using namespace std::string_literals;
  // The s suffix applies to all the joined literals, so the NUL in the seventh line stays in the
  // text instead of ending it.
  const std::string text =
      "# the serial line\n"
      "Q47_COM1=/dev/ttyUSB0\n"
      "Q47_COM2 /dev/ttyUSB1\n"
      "=/dev/ttyUSB1\n"
      "Q47_COMl=/dev/ttyUSB1\n"
      "Q47_CONFIG=/tmp/other\n"
      "Q47_STATS=1\0\n"s
      "export Q47_VIEW=127.0.0.1:8047\n"
      "Q47_STATS=1\n";
  const SettingsFile file = parse_settings_file(text, kFile);
  EXPECT_EQ(file.settings,
            (std::vector<SettingValue>{{"Q47_COM1", "/dev/ttyUSB0"}, {"Q47_STATS", "1"}}));
  EXPECT_EQ(file.problems,
            (std::vector<std::string>{
                "/etc/default/q47term:3: not KEY=VALUE; the line is skipped",
                "/etc/default/q47term:4: no name before \"=\"; the line is skipped",
                "/etc/default/q47term:5: Q47_COMl is not a setting of q47term; the line is "
                "skipped",
                "/etc/default/q47term:6: Q47_CONFIG is read from the environment only; the line "
                "is skipped",
                "/etc/default/q47term:7: a NUL byte in the line; the line is skipped",
                "/etc/default/q47term:8: export Q47_VIEW is not a setting of q47term; the line "
                "is skipped",
            }));
  // Only the first problem is quoted and the others are counted: six problems give "and 5 more".
  EXPECT_EQ(settings_notice(file.problems),
            "/etc/default/q47term:3: not KEY=VALUE; the line is skipped; and 5 more on standard "
            "error");
  EXPECT_EQ(settings_notice({file.problems.front()}), file.problems.front());
  EXPECT_EQ(settings_notice({}), "");
}

TEST(SettingsFile, TheTemplateListsEverySettingOfTheFileCommentedOutWithItsDefault) {
  const std::string text = settings_template();
  const SettingsFile file = parse_settings_file(text, kFile);
  EXPECT_TRUE(file.settings.empty() && file.problems.empty()) << "changes nothing as shipped";
  for (const Setting& setting : kSettings) {
    // The leading newline makes the entry begin a line. The comparison with in_file works both
    // ways: a setting that is not for the file must not appear in this form.
    const std::string line =
        "\n#" + std::string(setting.name) + "=" + std::string(setting.default_value) + "\n";
    EXPECT_EQ(text.find(line) != std::string::npos, setting.in_file) << setting.name;
  }
  // Each line, with its "#" taken out, is a setting the file accepts.
  std::string uncommented;
  for (const Setting& setting : kSettings) {
    if (setting.in_file) uncommented += std::string(setting.name) + "=x\n";
  }
  EXPECT_TRUE(parse_settings_file(uncommented, kFile).problems.empty());
}

TEST(Settings, HelpNamesEachSettingWithItsDefaultWithinEightyColumns) {
  // The added newline lets the search for a line start find a name on the very first line too.
  const std::string help = "\n" + settings_help();
  for (const Setting& setting : kSettings) {
    EXPECT_NE(help.find("\n  " + std::string(setting.name) + " "), std::string::npos)
        << setting.name;
    if (!setting.default_value.empty()) {
      EXPECT_NE(help.find("(default " + std::string(setting.default_value) + ")"),
                std::string::npos)
          << setting.name;
    }
  }
  std::size_t start = 0;
  // end - start leaves out the newline itself, so a line may hold 79 characters.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
  // The result points into kSettings, and a name must match in full: the beginning Q47_COM finds
  // nothing.
  EXPECT_EQ(find_setting("Q47_COM2"), &kSettings[1]);
  EXPECT_EQ(find_setting("Q47_COM"), nullptr);
  EXPECT_STREQ(SettingName("SDL_VIDEODRIVER").c_str(), "SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace q47
