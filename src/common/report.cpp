/*
 * Builds each message as one string and hands it to the sink in a single call; the name and the
 * sink are plain globals, read without a lock.
 */
#include "common/report.h"

#include <cstdio>
#include <string>

namespace q47 {

namespace {

std::string_view program_name;
ReportSink report_sink = nullptr;

}  // namespace

void stderr_sink(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void set_reporter(std::string_view program, ReportSink sink) {
  program_name = program;
  report_sink = sink;
}

void report(std::string_view line, std::string_view following) {
  if (report_sink == nullptr) return;
  std::string text;
  // The 3 covers ": " and the line end.
  text.reserve(program_name.size() + line.size() + following.size() + 3);
  text.append(program_name).append(": ").append(line).append("\n").append(following);
  report_sink(text);
}

}  // namespace q47
