// Reading the programs' input files whole: scenarios, recordings, state files, frame streams.
#pragma once

#include <string>
#include <variant>

namespace q47 {

// A file's bytes, or why they could not be read ("No such file or directory", "Is a directory").
struct ReadError {
  std::string reason;
};
std::variant<std::string, ReadError> read_file(const std::string& path);

}  // namespace q47
