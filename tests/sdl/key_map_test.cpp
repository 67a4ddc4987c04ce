// The scancode-to-key-code table: the game's keys, a sample of the rest, and
// the snapshot built from SDL's key state.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/key_codes.h"
#include "platform/sdl/key_map.h"

namespace {

using platform::sdl::FillKeyboardState;
using platform::sdl::KeyCodeForScancode;
using platform::sdl::KeyMapTable;

// The codes are written as plain numbers, not as the kKey names, so a wrong constant in the header
// cannot hide a wrong entry in the table.
TEST(KeyMap, TheGamesKeys) {
  struct { SDL_Scancode scancode; int code; const char* name; } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1, "Escape"},  {SDL_SCANCODE_W, 17, "W"},
      {SDL_SCANCODE_E, 18, "E"},           {SDL_SCANCODE_R, 19, "R"},
      {SDL_SCANCODE_RETURN, 28, "Return"}, {SDL_SCANCODE_LCTRL, 29, "Left Control"},
      {SDL_SCANCODE_S, 31, "S"},           {SDL_SCANCODE_LSHIFT, 42, "Left Shift"},
      {SDL_SCANCODE_C, 46, "C"},           {SDL_SCANCODE_SPACE, 57, "Space"},
      {SDL_SCANCODE_LEFT, 203, "Left"},    {SDL_SCANCODE_RIGHT, 205, "Right"},
      {SDL_SCANCODE_UP, 200, "Up"},        {SDL_SCANCODE_DOWN, 208, "Down"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeForScancode(c.scancode), c.code) << c.name;
}

// The names the game reads keys by are the codes the real keyboard produces.
TEST(KeyMap, EveryNamedKeyCodeIsItsKeysCode) {
  using namespace platform::keys;
// Builds a row from one key: KEY(W, kKeyW) becomes {SDL_SCANCODE_W, kKeyW, "kKeyW"}, so a failure
// names the constant that disagrees.
#define KEY(scancode, named) {SDL_SCANCODE_##scancode, named, #named}
  struct { SDL_Scancode scancode; int named; const char* name; } cases[] = {
      KEY(ESCAPE, kKeyEscape), KEY(MINUS, kKeyMinus), KEY(EQUALS, kKeyEquals),
      KEY(W, kKeyW), KEY(E, kKeyE), KEY(R, kKeyR),
      KEY(P, kKeyP), KEY(RETURN, kKeyReturn), KEY(LCTRL, kKeyLeftControl),
      KEY(S, kKeyS), KEY(L, kKeyL), KEY(LSHIFT, kKeyLeftShift),
      KEY(C, kKeyC), KEY(B, kKeyB), KEY(RSHIFT, kKeyRightShift), KEY(SPACE, kKeySpace),
      KEY(F1, kKeyF1), KEY(UP, kKeyUp), KEY(PAGEUP, kKeyPageUp),
      KEY(LEFT, kKeyLeft), KEY(RIGHT, kKeyRight), KEY(DOWN, kKeyDown),
      KEY(PAGEDOWN, kKeyPageDown),
  };
#undef KEY
  // Here the constants are held to the table, while the test above holds the table to numbers. For
  // W, both have to come to 17.
  for (const auto& c : cases) EXPECT_EQ(KeyCodeForScancode(c.scancode), c.named) << c.name;
}

// Several keys differ from a partner only by 0x80: right Control is 0x9D where left Control is 29
// (0x1D), keypad Enter is 0x9C where Return is 28 (0x1C), and Home is 199 (0xC7) where keypad 7 is
// 0x47. Dropping that bit would merge each pair.
TEST(KeyMap, ASampleOfTheOtherKeys) {
  struct { SDL_Scancode scancode; int code; const char* name; } cases[] = {
      {SDL_SCANCODE_1, 0x02, "1"},           {SDL_SCANCODE_0, 0x0B, "0"},
      {SDL_SCANCODE_Q, 0x10, "Q"},           {SDL_SCANCODE_A, 0x1E, "A"},
      {SDL_SCANCODE_Z, 0x2C, "Z"},           {SDL_SCANCODE_M, 0x32, "M"},
      {SDL_SCANCODE_TAB, 0x0F, "Tab"},       {SDL_SCANCODE_BACKSPACE, 0x0E, "Backspace"},
      {SDL_SCANCODE_GRAVE, 0x29, "Grave"},   {SDL_SCANCODE_SLASH, 0x35, "Slash"},
      {SDL_SCANCODE_F1, 0x3B, "F1"},         {SDL_SCANCODE_F10, 0x44, "F10"},
      {SDL_SCANCODE_F11, 0x57, "F11"},       {SDL_SCANCODE_F12, 0x58, "F12"},
      {SDL_SCANCODE_RSHIFT, 0x36, "RShift"}, {SDL_SCANCODE_RCTRL, 0x9D, "RCtrl"},
      {SDL_SCANCODE_LALT, 0x38, "LAlt"},     {SDL_SCANCODE_RALT, 0xB8, "RAlt"},
      {SDL_SCANCODE_HOME, 199, "Home"},      {SDL_SCANCODE_END, 0xCF, "End"},
      {SDL_SCANCODE_PAGEUP, 0xC9, "PgUp"},   {SDL_SCANCODE_PAGEDOWN, 0xD1, "PgDn"},
      {SDL_SCANCODE_INSERT, 0xD2, "Insert"}, {SDL_SCANCODE_DELETE, 0xD3, "Delete"},
      {SDL_SCANCODE_KP_ENTER, 0x9C, "KP Enter"}, {SDL_SCANCODE_KP_DIVIDE, 0xB5, "KP /"},
      {SDL_SCANCODE_KP_7, 0x47, "KP 7"},     {SDL_SCANCODE_KP_0, 0x52, "KP 0"},
      {SDL_SCANCODE_KP_PERIOD, 0x53, "KP ."}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, "NumLock"},
      {SDL_SCANCODE_PRINTSCREEN, 0xB7, "PrintScreen"}, {SDL_SCANCODE_PAUSE, 0xC5, "Pause"},
      {SDL_SCANCODE_LGUI, 0xDB, "LWin"},     {SDL_SCANCODE_APPLICATION, 0xDD, "Apps"},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56, "<>"}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D, "Yen"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeForScancode(c.scancode), c.code) << c.name;
}

TEST(KeyMap, EveryLetterDigitAndFunctionKeyHasADistinctCode) {
  // Keyed by code, so that two scancodes claiming the same code meet in one entry.
  std::map<int, int> scancodeOfCode;
  for (const auto& m : KeyMapTable()) {
    // 0 is the answer for "no code", so a table row must not carry it.
    ASSERT_NE(m.code, 0) << "scancode " << m.scancode;
    // emplace leaves an existing entry alone. On a duplicate `fresh` is false and `it` still holds
    // the first scancode, which lets the message name both.
    const auto [it, fresh] = scancodeOfCode.emplace(m.code, m.scancode);
    EXPECT_TRUE(fresh) << "code " << int(m.code) << " from scancodes " << it->second << " and "
                       << m.scancode;
  }
  // SDL numbers these without gaps: A to Z, then 1 to 9, then 0, which makes 36 keys. That is why
  // 0 and not 9 ends the loop.
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) EXPECT_NE(KeyCodeForScancode(s), 0) << s;
  // F1 to F12 are also consecutive in SDL; F13 and up are numbered elsewhere.
  for (int s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; ++s) EXPECT_NE(KeyCodeForScancode(s), 0) << s;
  EXPECT_GE(KeyMapTable().size(), 104u);  // a full PC keyboard, at least
}

TEST(KeyMap, UnmappedAndOutOfRangeScancodesGiveNoCode) {
  EXPECT_EQ(KeyCodeForScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(KeyCodeForScancode(SDL_SCANCODE_F24), 0);
  // -1 and SDL_NUM_SCANCODES lie just outside the valid range at either end, so the lookup has to
  // check its bounds and answer 0 rather than index a table with them.
  EXPECT_EQ(KeyCodeForScancode(-1), 0);
  EXPECT_EQ(KeyCodeForScancode(SDL_NUM_SCANCODES), 0);
}

// The input is indexed by SDL scancode and holds 1 for down; the output is indexed by key code and
// holds 0x80. The two arrays differ in length and order, so each key has to go through the table.
TEST(KeyMap, SnapshotMarksExactlyTheKeysDown) {
  uint8_t sdl[SDL_NUM_SCANCODES] = {};
  sdl[SDL_SCANCODE_W] = 1;
  sdl[SDL_SCANCODE_LCTRL] = 1;
  sdl[SDL_SCANCODE_DOWN] = 1;
  sdl[SDL_SCANCODE_F24] = 1;  // no code: ignored
  uint8_t state[256];
  std::fill(std::begin(state), std::end(state), uint8_t(0x55));  // old contents are cleared
  FillKeyboardState(sdl, SDL_NUM_SCANCODES, state);
  // All 256 codes are looked at, so a stray mark from F24 or a leftover 0x55 would show. The three
  // expected codes are W (17), left Control (29) and Down (208).
  for (int k = 0; k < 256; ++k) {
    const bool down = k == 17 || k == 29 || k == 208;
    EXPECT_EQ(state[k], down ? 0x80 : 0x00) << "code " << k;
  }
  // A shorter state array (older SDL) is read only as far as it goes.
  FillKeyboardState(sdl, SDL_SCANCODE_W, state);
  // A length of SDL_SCANCODE_W ends the array just before W's own entry. W still reads 1 in `sdl`
  // and its code was 0x80 after the first call, so a 0 here shows both that the limit holds and
  // that the old state was cleared.
  EXPECT_EQ(state[17], 0);
}

}  // namespace
