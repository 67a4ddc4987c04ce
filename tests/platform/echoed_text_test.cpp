// Echoed text: what may pass as it is, what is escaped, and where a long
// value is cut.
#include <gtest/gtest.h>

#include "platform/echoed_text.h"

namespace {

TEST(EchoedText, EscapesWhatCouldBreakOrHideALine) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain /path/with spaces", "plain /path/with spaces"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA7"},  // é € 🎧
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
      {"\xC2\x85next line", "\\u0085next line"},                       // C1 NEL
      {"\xE2\x80\xA8sep \xE2\x80\xAE" "evil \xEF\xBB\xBF", "\\u2028sep \\u202Eevil \\uFEFF"},
      {"\xFF\xFE", "\\xFF\\xFE"},                                     // not UTF-8
      {"\xC0\xAF", "\\xC0\\xAF"},                                     // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                            // a surrogate
      {"\xE2\x82", "\\xE2\\x82"},                                     // cut inside a character
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Escaped(c.text), c.escaped) << c.escaped;
}

TEST(EchoedText, QuotesAndCutsAtEightyCharacters) {
  EXPECT_EQ(platform::Quoted(""), "\"\"");
  EXPECT_EQ(platform::Quoted("say \"hi\" \\ there"), "\"say \\\"hi\\\" \\\\ there\"");
  EXPECT_EQ(platform::Quoted(std::string(80, 'a')), "\"" + std::string(80, 'a') + "\"");
  EXPECT_EQ(platform::Quoted(std::string(81, 'a')), "\"" + std::string(80, 'a') + "...\" (81 bytes)");
  // Characters, not bytes: eighty two-byte letters stay whole.
  std::string accents;
  for (int i = 0; i < 81; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(platform::Quoted(accents), "\"" + accents.substr(0, 160) + "...\" (162 bytes)");
}

}  // namespace
