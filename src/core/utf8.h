// UTF-8 as the texts that leave the terminal need it (JSON, names): where one character's
// encoding ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace q47 {

// The length in bytes of the well-formed UTF-8 character `text` starts with (RFC 3629: no
// overlong forms, no surrogates, nothing beyond U+10FFFF); 0 when it starts with anything else
// or is empty.
std::size_t utf8_character_length(std::string_view text);

}  // namespace q47
