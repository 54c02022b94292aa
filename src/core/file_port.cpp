#include "core/file_port.h"

namespace q47 {

FileNotice write_notice(const char* name, const WriteResult& result) {
  if (result.ok()) return {std::string(name) + " saved", false};
  return {std::string(name) + " not saved: " + result.error, true};
}

FileNotice read_notice(const char* name, const std::string& error) {
  return {std::string(name) + " not read: " + error, true};
}

}  // namespace q47
