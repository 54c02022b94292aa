// The folder of the running program's executable, for finding the files that come with it.
#pragma once

#include <string>

namespace q47 {

// The folder holding the executable (from /proc/self/exe), or "." if the system does not say.
std::string program_folder();

}  // namespace q47
