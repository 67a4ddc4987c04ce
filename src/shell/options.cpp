// The option table, the settings file reader, the command-line reader and the
// help text made from the table.
#include "shell/options.h"

#include "platform/comfort_platform.h"
#include "platform/echoed_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#ifndef QUILLMARSH_VERSION
// Used when the build defines no version. Journals record this text too, so two builds without a
// version compare as equal at replay.
#define QUILLMARSH_VERSION "unknown"
#endif

namespace {

namespace fs = std::filesystem;
using platform::Quoted;
using Setter = std::function<std::string(Options&, const std::string&, const std::string&)>;

// No settings file comes near this; a file that does (a device, a log
// linked there by mistake) is refused before it fills the memory.
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;
// sizeof counts the terminating zero as well, 4 in all, so the reader erases sizeof - 1 = 3 bytes.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The setters made here and below share one contract: on success they set the field and return "";
// otherwise they leave the field alone and return what would have been valid, which Apply puts
// into its message. A switch ignores its text.
Setter Switch(bool Options::*field) {
  return [field](Options& o, const std::string&, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

// The match is exact: "On" or " on" is refused.
Setter OnOff(bool Options::*field) {
  return [field](Options& o, const std::string& text, const std::string&) {
    if (text == "on") o.*field = true;
    else if (text == "off") o.*field = false;
    else return std::string("on or off");
    return std::string();
  };
}

// An empty string in these fields means "not given", so an empty value is refused rather than
// silently dropping the option, as `--record=` would.
Setter Text(std::string Options::*field) {
  return [field](Options& o, const std::string& text, const std::string&) {
    if (text.empty()) return std::string("a name that is not empty");
    o.*field = text;
    return std::string();
  };
}

// The stored path is absolute: "packs/a" with base /home/u becomes /home/u/packs/a, with links and
// ".." resolved. weakly_canonical accepts a path whose end does not exist, hence the separate
// directory test.
Setter Folder(std::string Options::*field) {
  return [field](Options& o, const std::string& text, const std::string& base) {
    if (text.empty()) return std::string("a folder");
    std::error_code ec;
    fs::path path(text);
    if (path.is_relative()) path = fs::path(base) / path;
    path = fs::weakly_canonical(path, ec);
    if (ec || !fs::is_directory(path, ec)) return std::string("an existing folder");
    o.*field = path.string();
    return std::string();
  };
}

// "\r" is included so that lines ending in CR LF read the same as others; blanks inside the text
// stay. Text of blanks alone gives "".
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// "0", "-3", ... "-45" (dB) or "off", with spaces on either side or none.
Setter Volume(int Options::*field) {
  // Stores a count of steps below full, not decibels: with 3 dB steps "-6" is stored as 2 and "0"
  // as 0. Silence is a step of its own, reached only by "off".
  return [field](Options& o, const std::string& given, const std::string&) {
    const std::string text = Trim(given);
    const std::string valid = "0, -3, -6 ... -45 (dB) or off";
    if (text == "off") {
      o.*field = platform::kSilentVolumeStep;
      return std::string();
    }
    char* end = nullptr;
    const long db = std::strtol(text.c_str(), &end, 10);
    const long step = platform::kVolumeStepHundredths / 100;
    // strtol returns 0 for empty text and stops at the first character it cannot use, so both are
    // tested: otherwise "" would mean full volume and "-3dB" would pass as -3. Then positive
    // values go, then those between steps (-4 leaves a remainder), then any that would reach the
    // silent step.
    if (text.empty() || *end != '\0' || db > 0 || db % step != 0 ||
        -db / step >= platform::kSilentVolumeStep)
      return valid;
    o.*field = int(-db / step);
    return std::string();
  };
}

// Who speaks the game's lines: the pack's recordings or the player's screen reader.
Setter Speech() {
  // Takes exactly these two words; they are stored as one bool, whose default is the recorded
  // voice.
  return [](Options& o, const std::string& text, const std::string&) {
    if (text == "recorded") o.screenReader = false;
    else if (text == "screen-reader") o.screenReader = true;
    else return std::string("recorded or screen-reader");
    return std::string();
  };
}

// The pointer goes into the static table and stays valid for the whole run, so ReadOptions can
// keep it until the values are applied. Null means no such name.
const OptionEntry* Find(const std::string& name) {
  for (const OptionEntry& option : OptionTable())
    if (name == option.name) return &option;
  return nullptr;
}

// For the settings file the names are bare and command-line-only options are left out; for the
// command line each one gets its "--".
std::string Names(bool settingsFile) {
  std::string names;
  for (const OptionEntry& option : OptionTable()) {
    if (settingsFile && !option.inSettingsFile) continue;
    if (!names.empty()) names += ", ";
    names += settingsFile ? option.name : std::string("--") + option.name;
  }
  return names;
}

// The one place where a setter's answer becomes an error. `where` names the source, so
// `--hrtf=loud` reads as "--hrtf wants on or off, not" and the quoted text, while a setting is
// named by file and line.
void Apply(Options& options, const OptionEntry& option, const std::string& text,
           const std::string& base, const std::string& where) {
  const std::string wanted = option.set(options, text, base);
  if (!wanted.empty())
    throw OptionError{"quillmarsh: " + where + " wants " + wanted + ", not " + Quoted(text)};
}

// Declared noreturn, as TooLarge is: the callers go straight on after the call and rely on the
// throw.
[[noreturn]] void CannotRead(const std::string& path, const std::string& reason) {
  throw OptionError{"quillmarsh: cannot read the settings file " + platform::Escaped(path) + ": " + reason};
}

[[noreturn]] void TooLarge(const std::string& path) {
  throw OptionError{"quillmarsh: the settings file " + platform::Escaped(path) +
                    " is larger than a settings file may be (" + std::to_string(kMaxSettingsBytes >> 20) +
                    " MiB)"};
}

// The whole settings file, or "" when there is none. Only a regular file is
// opened (a FIFO would wait for a writer, a device never end), and only up
// to kMaxSettingsBytes.
std::string SettingsFileText(const std::string& path) {
  // stat follows links, so a linked settings file works, and a link to something else is judged by
  // its target.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Not there, or a file stands where a folder on the way would be.
    if (errno == ENOENT || errno == ENOTDIR) return "";
    // Any other failure, such as a folder without permission, is an error, so that existing
    // settings are not ignored without a word.
    CannotRead(path, std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) CannotRead(path, "it is a folder");
  if (!S_ISREG(st.st_mode)) CannotRead(path, "not a regular file");
  if (uint64_t(st.st_size) > kMaxSettingsBytes) TooLarge(path);
  // O_NONBLOCK does nothing for a regular file but keeps open from waiting should the path have
  // become a FIFO since the stat. O_CLOEXEC keeps the descriptor out of programs started later.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) CannotRead(path, std::strerror(errno));
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came; nothing is lost by trying again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // close may change errno, so the reason for the failed read is kept first.
      const int error = errno;
      ::close(fd);
      CannotRead(path, std::strerror(error));
    }
    if (got == 0) break;
    text.append(chunk, size_t(got));
    // Tested after each chunk, so the text never exceeds the limit by more than one chunk of 8192
    // bytes.
    if (text.size() > kMaxSettingsBytes) {  // it grew since
      ::close(fd);
      TooLarge(path);
    }
  }
  ::close(fd);
  return text;
}

// An empty path means there is no place to look; a missing file reads as "" and the loop does not
// run. Lines apply in order, so a setting given twice keeps the later value, and the first bad
// line throws.
void ReadSettingsFile(Options& options, const std::string& path) {
  if (path.empty()) return;
  std::istringstream in(SettingsFileText(path));
  // Relative folders in the file are taken from the file's own folder, wherever the game was
  // started.
  const std::string base = fs::path(path).parent_path().string();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // An editor may begin the file with a byte-order mark.
    if (number == 1 && line.rfind(kUtf8ByteOrderMark, 0) == 0) line.erase(0, sizeof kUtf8ByteOrderMark - 1);
    const std::string where = platform::Escaped(path) + " line " + std::to_string(number);
    // Without a "#", find gives npos and the whole line is kept. The cut comes before the split,
    // so a value cannot contain "#"; a device name that does has to be given on the command line.
    const std::string content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    // Only the first "=" separates, so a value may hold more of them.
    const size_t equals = content.find('=');
    if (equals == std::string::npos)
      throw OptionError{"quillmarsh: " + where + ": " + Quoted(content) +
                        " is not \"setting = value\""};
    const std::string name = Trim(content.substr(0, equals));
    const std::string value = Trim(content.substr(equals + 1));
    const OptionEntry* option = Find(name);
    // An option meant for the command line only, such as `record`, gets the same answer as a name
    // that does not exist.
    if (!option || !option->inSettingsFile)
      throw OptionError{"quillmarsh: " + where + ": unknown setting " + Quoted(name) +
                        "; the settings are " + Names(true)};
    if (!option->value) {
      if (value != "yes")
        throw OptionError{"quillmarsh: " + where + ": " + name + " wants yes, not " + Quoted(value)};
    }
    Apply(options, *option, value, base, where + ": " + name);
  }
}

}  // namespace

// Built at the first call and never changed, so pointers to its entries stay good. Its order is
// the order of the help and of the name lists in messages. An entry with a null value is a switch:
// the command-line reader takes no value for it.
const std::vector<OptionEntry>& OptionTable() {
  static const std::vector<OptionEntry> table = {
      {"hrtf", "on|off", "3D sound for headphones (on, the default) or plain stereo for speakers (off)",
       true, OnOff(&Options::hrtf)},
      {"device", "NAME", "play through this output device (see --list-devices)", true,
       Text(&Options::device)},
      {"list-devices", nullptr, "list the output devices and exit", false, Switch(&Options::listDevices)},
      {"pack", "DIR", "play with the sound pack in DIR (holding sounds/, music/ and menu/)", true,
       Folder(&Options::pack)},
      {"master-volume", "DB", "start with every sound this many dB below full: 0, -3 ... -45, or off",
       true, Volume(&Options::masterVolume)},
      {"music-volume", "DB", "start with the music this many dB lower still: 0, -3 ... -45, or off",
       true, Volume(&Options::musicVolume)},
      {"rumble", "on|off", "a gamepad that can rumble shakes when you are hit and when the boss strikes (on, the default)",
       true, OnOff(&Options::rumble)},
      {"speech", "recorded|screen-reader",
       "who says the game's lines: the pack's recorded voice (the default) or your screen reader",
       true, Speech()},
      {"record", "FILE", "write a journal of the run to FILE, for --replay", false, Text(&Options::record)},
      {"force", nullptr, "with --record: overwrite FILE even if it is not a journal", false,
       Switch(&Options::force)},
      {"replay", "FILE", "replay a journal without window or sound, checking it step by step", false,
       Text(&Options::replay)},
      {"transcript", "OUT", "with --replay: write every sound call the game made to OUT", false,
       Text(&Options::transcript)},
      {"real-time", nullptr, "with --replay: at the recorded pace, through the sound device", false,
       Switch(&Options::realTime)},
      {"help", nullptr, "show this help and exit", false, Switch(&Options::help)},
      {"version", nullptr, "show the version and exit", false, Switch(&Options::version)},
  };
  return table;
}

// With HOME=/home/u and no usable XDG_CONFIG_HOME this gives
// /home/u/.config/quillmarsh/quillmarsh.conf. "" makes ReadSettingsFile return at once.
std::string SettingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (xdg && *xdg == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    folder = std::string(home) + "/.config";
  }
  return folder + "/quillmarsh/quillmarsh.conf";
}

// Works in two passes. The command line is first only split into options and values, which shows
// whether the settings file is wanted at all; then the file is applied, then the collected values
// over it. So the command line wins, and an unknown option is reported before any fault in the
// file.
Options ReadOptions(int argc, const char* const* argv, const std::string& settingsPath) {
  struct Given {
    const OptionEntry* option;
    std::string value;
  };
  std::vector<Given> given;
  bool onlyAsking = false;  // --help and --version answer whatever the settings file holds
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string name = arg, value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      name = arg.substr(2);
      // Only the first "=" splits: `--device=a=b` gives the name "device" and the value "a=b".
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
    }
    // A word without the leading "--" is not looked up, so "hrtf" and "-h" are both unknown
    // options.
    const OptionEntry* option = arg.rfind("--", 0) == 0 ? Find(name) : nullptr;
    if (!option)
      throw OptionError{"quillmarsh: unknown option " + Quoted(arg) + "; the options are " +
                        Names(false) + " (see --help)"};
    const std::string where = std::string("--") + option->name;
    if (!option->value) {
      // `--help=` is refused too: the flag records that an "=" was there, even with nothing after
      // it.
      if (inlineValue) throw OptionError{"quillmarsh: " + where + " takes no value"};
    } else if (!inlineValue) {
      if (i + 1 >= argc)
        throw OptionError{"quillmarsh: " + where + " wants a value: " + option->value};
      // The next argument is taken whatever it looks like, so `--device --help` names a device
      // "--help" and does not ask for help.
      value = argv[++i];
    }
    onlyAsking = onlyAsking || name == "help" || name == "version";
    given.push_back({option, value});
  }
  Options options;
  // Skipping the file lets --help work while the file holds a mistake. The values given on the
  // command line are still checked below.
  if (!onlyAsking) ReadSettingsFile(options, settingsPath);
  const std::string here = fs::current_path().string();
  // Relative folders on this side are taken from the working directory. Values apply in the order
  // given, so `--hrtf on --hrtf off` ends as off.
  for (const Given& g : given) Apply(options, *g.option, g.value, here, std::string("--") + g.option->name);
  return options;
}

// With no devices at all there is no list to offer, so the wording differs. Names are quoted
// because they may hold spaces or commas.
std::string UnknownDeviceMessage(const std::string& device, const std::vector<std::string>& devices) {
  if (devices.empty())
    return "quillmarsh: --device wants an output device, and none is found, not " + Quoted(device);
  std::string names;
  for (const std::string& name : devices) names += (names.empty() ? "" : ", ") + Quoted(name);
  return "quillmarsh: --device wants one of the output devices " + names + " (see --list-devices), not " +
         Quoted(device);
}

// The option list comes from the table, so a new entry appears by itself. The key and gamepad text
// further down is fixed and has to be changed by hand when the controls change.
std::string HelpText() {
  std::ostringstream out;
  out << "Usage: quillmarsh [OPTION]...\n"
         "An audio-only action game: put on headphones.\n\nOptions:\n";
  for (const OptionEntry& option : OptionTable()) {
    std::string left = std::string("  --") + option.name;
    if (option.value) left += std::string(" ") + option.value;
    // Help texts start at column 24. "  --hrtf on|off" is 15 characters and is padded; "  --speech
    // recorded|screen-reader" is 33, so its help goes on the next line behind 24 spaces.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "\n" + std::string(24, ' ');
    out << left << option.help << "\n";
  }
  out << "\nThe same settings may be written, one \"name = value\" a line (# starts a\n"
         "comment), in $XDG_CONFIG_HOME/quillmarsh/quillmarsh.conf (~/.config when\n"
         "XDG_CONFIG_HOME is unset); the game reads it and never writes it, and the\n"
         "command line wins. The settings: "
      << Names(true) << ".\nA relative pack folder there is taken from the file's folder.\n"
      << "\nKeys besides the game's own (see README.md):\n"
         "  Left / Right     turn, 120 degrees a second; with Shift 30, for fine aim\n"
         "                   (Left Shift also holds you still: walk with Right Shift)\n"
         "  Space            fire, as the left button does\n"
         "  - / =            all sounds 3 dB quieter / louder\n"
         "  Page Down / Up   the music 3 dB quieter / louder\n"
         "  P                pause and resume; Escape while paused resumes and acts\n"
         "  B                in the menu: your best game so far, spoken\n"
         "\nWhen a game ends its summary is spoken, and the best game is kept in\n"
         "$XDG_DATA_HOME/quillmarsh/best-game (~/.local/share when XDG_DATA_HOME is\n"
         "unset); a damaged one is set aside as best-game.damaged.\n"
         "\nA gamepad (any SDL knows; plug it in or out at any time):\n"
         "  left stick left / right, d-pad left / right   turn (the stick up to 120 a second)\n"
         "  left stick up / down, right / left shoulder   walk forward / back\n"
         "  A (south)        fire in a level, confirm in the menu (Space and Return)\n"
         "  right trigger    fire          X (west)  reload (R)     B (east)  locator (E)\n"
         "  Y (north)        position (C)  left trigger  turn about (Ctrl+S)\n"
         "  Back  Escape     Start  pause (P)    Guide or right stick press  help (F1)\n"
         "  d-pad up / down  Up / Down     left stick press  stand still (Left Shift)\n"
         "\nMessage boxes are also read aloud: by speech-dispatcher when it runs, else\n"
         "in the game's own voice.\n";
  return out.str();
}

// Carries its own newline, since main prints it with fputs, which adds none.
std::string VersionText() { return std::string("quillmarsh ") + GameVersion() + "\n"; }

// The same text goes into a recording and is compared at replay, where a difference brings the
// warning.
const char* GameVersion() { return QUILLMARSH_VERSION; }
