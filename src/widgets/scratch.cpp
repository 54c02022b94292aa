/*
 * Defines the two shared drawing texts and zeroes their full length, so both read as empty
 * strings.
 */
#include "widgets/scratch.h"

#include <algorithm>

namespace q47 {

char s[256];
char t[64];

void reset_scratch() {
  std::fill(s, s + sizeof s, '\0');
  std::fill(t, t + sizeof t, '\0');
}

}  // namespace q47
