// Escaping and shortening echoed text, one UTF-8 character at a time.
#include "platform/echoed_text.h"

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {


// The length of the well-formed UTF-8 sequence at the start of `text` and
// its code point; 0 when the first byte does not start one.
size_t DecodeOne(std::string_view text, char32_t& point) {
  const auto byte = [&](size_t i) { return uint8_t(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  if (lead < 0x80) return point = lead, 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, point = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, point = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, point = lead & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    point = point << 6 | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
  return length;
}

// Controls, and the invisible characters that break lines or reorder or hide
// text: zero-width spaces and joiners, direction marks and overrides, the
// line and paragraph separators, the byte-order mark.
bool IsControl(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x2028 && point <= 0x202E) || (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF;
}

void AppendEscape(std::string& out, char32_t point, bool asByte) {
  char escape[12];
  if (point == '\n') out += "\\n";
  else if (point == '\r') out += "\\r";
  else if (point == '\t') out += "\\t";
  else if (asByte || point < 0x80) std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(point)), out += escape;
  else std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(point)), out += escape;
}

// Escapes up to `limit` characters of `text`; returns how many bytes it took.
size_t EscapeInto(std::string& out, std::string_view text, size_t limit, bool inQuotes) {
  size_t at = 0;
  for (size_t characters = 0; at < text.size() && characters < limit; ++characters) {
    char32_t point = 0;
    const size_t length = DecodeOne(text.substr(at), point);
    if (length == 0) {
      AppendEscape(out, uint8_t(text[at]), true);
      ++at;
      continue;
    }
    if (IsControl(point)) AppendEscape(out, point, false);
    else if (inQuotes && (point == '"' || point == '\\')) out += '\\', out += char(point);
    else out.append(text.substr(at, length));
    at += length;
  }
  return at;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  EscapeInto(out, text, text.size(), false);
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  const size_t used = EscapeInto(out, text, kEchoedCharacters, true);
  out += '"';
  if (used < text.size()) {
    out.insert(out.size() - 1, "...");
    out += " (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

}  // namespace platform
