/*
 * Takes the configured name before the host's and cleans both the same way.
 */
#include "platform/machine_name.h"

#include <limits.h>
#include <unistd.h>

#include "core/machine_state.h"
#include "platform/environment.h"

namespace q47 {

MachineName machine_name_from_settings() {
  if (const char* configured = read_setting("Q47_NAME")) {
    std::string name = clean_machine_name(configured);
    // A setting that cleaning leaves empty falls through to the host name.
    if (!name.empty()) return {std::move(name), true};
  }
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return {clean_machine_name(host), false};
}

}  // namespace q47
