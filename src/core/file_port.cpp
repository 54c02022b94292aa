/*
 * Words the outcome of file operations; only a write has a success text, so `read_notice` needs an
 * error.
 */
#include "core/file_port.h"

namespace q47 {

FileNotice write_notice(const char* name, const Status& written) {
  if (written) return {std::string(name) + " saved", false};
  return {std::string(name) + " not saved: " + written.error().reason, true};
}

FileNotice read_notice(const char* name, const Error& error) {
  return {std::string(name) + " not read: " + error.reason, true};
}

}  // namespace q47
