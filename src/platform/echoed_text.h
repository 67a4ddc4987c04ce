// Text from outside the game (a value the player typed, a line of a file, a
// folder's name) made fit to echo in a message: whatever it holds, the
// message stays one line that the text cannot forge a second line of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The characters of the text an echo shows before it is cut short.
inline constexpr size_t kEchoedCharacters = 80;

// Control characters (C0, DEL, C1), the invisible characters that break,
// reorder or hide text (line separators, direction overrides, zero-width
// spaces, the byte-order mark) and bytes that are not UTF-8 as \n, \t, \r,
// \xNN or \uNNNN escapes; everything else as it is.
std::string Escaped(std::string_view text);

// Escaped, in double quotes (a quote or backslash inside escaped too), cut
// to its first kEchoedCharacters characters followed by "..." and the
// text's length when longer: "abc...abc..." (1048576 bytes).
std::string Quoted(std::string_view text);

}  // namespace platform
