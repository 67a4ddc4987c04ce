// The player's options: the command line over the settings file, and one
// clear line for every unknown name or bad value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "platform/comfort_platform.h"
#include "shell/options.h"

namespace {

// Runs argument lists and settings files through ReadOptions and checks either the Options that
// come back or the exact text of the OptionError thrown. Read puts a program name in front and
// builds the C-style argument array; ErrorOf calls Read and turns the exception into a string.
// Tests on the SettingsFile fixture first write a file in a temporary folder and then pass its
// path, while the plain ones work from the command line or call the text and path functions
// directly. Many messages are compared word for word, so a new option or setting changes the
// expected lists here too.
Options Read(std::vector<std::string> args, const std::string& settings = "") {
  args.insert(args.begin(), "quillmarsh");
  // These pointers borrow from args, which must not change from here on. No null pointer follows
  // the last one, so the count alone marks the end.
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return ReadOptions(int(argv.size()), argv.data(), settings);
}

// Gives "(no error)" when reading succeeds, so a test can also demand just some failure by
// comparing against that text. Exceptions of other types pass through and fail the test.
std::string ErrorOf(std::vector<std::string> args, const std::string& settings = "") {
  try {
    Read(std::move(args), settings);
  } catch (const OptionError& e) {
    return e.message;
  }
  return "(no error)";
}

class SettingsFile : public ::testing::Test {
 protected:
  // Replaces whatever the file held, so one test can write several times. The temporary stream
  // closes at the end of its statement, so the text is on disk before Read opens the file.
  std::string Write(const std::string& text) {
    std::ofstream(path) << text;
    return path;
  }
  fake::TempFolder folder;
  // Built from folder, which therefore has to be declared before it.
  std::string path = folder.path() + "/quillmarsh.conf";
};

TEST(Options, WithoutAnyTheGameRunsAsItAlwaysHas) {
  const Options o = Read({});
  EXPECT_TRUE(o.hrtf);
  EXPECT_EQ(o.device, "");
  EXPECT_EQ(o.pack, "");
  EXPECT_EQ(o.masterVolume, 0);
  EXPECT_EQ(o.musicVolume, 0);
  EXPECT_FALSE(o.help || o.version || o.listDevices);
}

TEST(Options, EachOptionSetsItsField) {
  fake::TempFolder pack;
  // Mixes the two spellings, a value as the next argument and a value after "=". The "-9" shows
  // that a next argument starting with a dash is still taken as the value.
  const Options o = Read({"--hrtf", "off", "--device=Wave File Writer", "--pack", pack.path(),
                          "--master-volume", "-9", "--music-volume=off", "--list-devices"});
  EXPECT_FALSE(o.hrtf);
  EXPECT_EQ(o.device, "Wave File Writer");
  EXPECT_EQ(o.pack, std::filesystem::weakly_canonical(pack.path()).string());
  // Volumes are kept as steps of 3 dB downwards, so -9 dB is step 3.
  EXPECT_EQ(o.masterVolume, 3);
  EXPECT_EQ(o.musicVolume, platform::kSilentVolumeStep);
  EXPECT_TRUE(o.listDevices);
  EXPECT_TRUE(Read({"--help"}).help);
  EXPECT_TRUE(Read({"--version"}).version);
  EXPECT_TRUE(Read({"--hrtf=off", "--hrtf", "on"}).hrtf);  // the last one counts
  EXPECT_TRUE(Read({}).rumble);
  EXPECT_FALSE(Read({"--rumble", "off"}).rumble);
}

TEST(Options, ARelativePackIsTakenFromTheCurrentFolder) {
  fake::TempFolder pack;
  std::filesystem::create_directory(pack.path() + "/mine");
  const auto before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back right after the read. The
  // option must by then hold the resolved path, as "mine" would no longer lead to the pack.
  std::filesystem::current_path(pack.path());
  const Options o = Read({"--pack", "mine"});
  std::filesystem::current_path(before);
  EXPECT_EQ(o.pack, std::filesystem::weakly_canonical(pack.path() + "/mine").string());
}

// The volume rows probe the edges of the range: -4 is no multiple of 3, 3 is above zero, and -48
// is one step past the lowest, -45. The "level2" row shows that a bare word is reported as an
// unknown option too.
TEST(Options, BadOnesGetOneLineNamingThemAndTheChoices) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"},
       "quillmarsh: unknown option \"--bogus\"; the options are --hrtf, --device, --list-devices, "
       "--pack, --master-volume, --music-volume, --rumble, --speech, --record, --force, --replay, --transcript, --real-time, --help, --version (see --help)"},
      {{"level2"}, "quillmarsh: unknown option \"level2\"; the options are --hrtf, --device, "
                   "--list-devices, --pack, --master-volume, --music-volume, --rumble, --speech, --record, --force, --replay, --transcript, --real-time, --help, --version (see --help)"},
      {{"--hrtf", "maybe"}, "quillmarsh: --hrtf wants on or off, not \"maybe\""},
      {{"--hrtf"}, "quillmarsh: --hrtf wants a value: on|off"},
      {{"--device="}, "quillmarsh: --device wants a name that is not empty, not \"\""},
      {{"--pack", "/no/such/folder"}, "quillmarsh: --pack wants an existing folder, not \"/no/such/folder\""},
      {{"--master-volume", "-4"}, "quillmarsh: --master-volume wants 0, -3, -6 ... -45 (dB) or off, not \"-4\""},
      {{"--music-volume", "3"}, "quillmarsh: --music-volume wants 0, -3, -6 ... -45 (dB) or off, not \"3\""},
      {{"--music-volume", "-48"}, "quillmarsh: --music-volume wants 0, -3, -6 ... -45 (dB) or off, not \"-48\""},
      {{"--help=yes"}, "quillmarsh: --help takes no value"},
      {{"--speech", "espeak"}, "quillmarsh: --speech wants recorded or screen-reader, not \"espeak\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.args), c.message) << c.args[0];
}

TEST_F(SettingsFile, AMissingFileIsFine) {
  EXPECT_TRUE(Read({}, folder.path() + "/absent.conf").hrtf);
  // Makes path a regular file, so opening something beneath it fails because a parent is not a
  // folder, a different system error from a plain missing file. Both must count as having no
  // settings.
  Write("");
  EXPECT_TRUE(Read({}, path + "/quillmarsh.conf").hrtf);  // a file where its folder would be
}

TEST_F(SettingsFile, HoldsTheSameSettingsAndTheCommandLineWins) {
  // The file's "pack = pack" is resolved against the folder the settings file is in, not the
  // current one, so the pack is created beside the file.
  std::filesystem::create_directory(folder.path() + "/pack");
  Write("# speakers in the living room\n"
        "hrtf = off\n"
        "\n"
        "  device=Wave File Writer   # trailing comment\n"
        "pack = pack\n"
        "master-volume = -6\n"
        "music-volume = -12\n"
        "speech = screen-reader\n"
        "rumble = off\n");
  const Options fromFile = Read({}, path);
  EXPECT_FALSE(fromFile.rumble);
  EXPECT_TRUE(Read({"--rumble=on"}, path).rumble);
  EXPECT_TRUE(fromFile.screenReader);
  EXPECT_FALSE(Read({"--speech", "recorded"}, path).screenReader);
  EXPECT_FALSE(fromFile.hrtf);
  EXPECT_EQ(fromFile.device, "Wave File Writer");
  EXPECT_EQ(fromFile.pack, std::filesystem::weakly_canonical(folder.path() + "/pack").string());
  EXPECT_EQ(fromFile.masterVolume, 2);
  EXPECT_EQ(fromFile.musicVolume, 4);
  // Overriding works setting by setting: the explicit 0 replaces the file's step 4 (-12 dB), while
  // the master volume keeps the file's step 2 (-6 dB).
  const Options overridden = Read({"--hrtf", "on", "--music-volume", "0"}, path);
  EXPECT_TRUE(overridden.hrtf);
  EXPECT_EQ(overridden.musicVolume, 0);
  EXPECT_EQ(overridden.masterVolume, 2);
}

TEST_F(SettingsFile, BadLinesGetOneLineWithTheirNumber) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"hrtf = off\nvolume = 3\n",
       " line 2: unknown setting \"volume\"; the settings are hrtf, device, pack, master-volume, music-volume, rumble, speech"},
      {"help = yes\n",
       " line 1: unknown setting \"help\"; the settings are hrtf, device, pack, master-volume, music-volume, rumble, speech"},
      {"hrtf off\n", " line 1: \"hrtf off\" is not \"setting = value\""},
      {"\n\nhrtf = yes\n", " line 3: hrtf wants on or off, not \"yes\""},
  };
  for (const auto& c : cases) {
    Write(c.text);
    EXPECT_EQ(ErrorOf({}, path), "quillmarsh: " + path + c.message) << c.text;
  }
}

TEST_F(SettingsFile, HelpAndVersionAnswerWhateverItHolds) {
  Write("volume = 3\n");
  EXPECT_TRUE(Read({"--help"}, path).help);
  EXPECT_TRUE(Read({"--version"}, path).version);
  // The same file does fail with an ordinary option, so the two checks above pass because of what
  // was asked, not because the line is accepted.
  EXPECT_NE(ErrorOf({"--hrtf", "on"}, path), "(no error)");
}

TEST_F(SettingsFile, AFolderInItsPlaceIsReported) {
  // Unlike a missing file, a folder at the settings path is an error.
  std::filesystem::create_directory(path);
  EXPECT_EQ(ErrorOf({}, path), "quillmarsh: cannot read the settings file " + path + ": it is a folder");
}

TEST_F(SettingsFile, AByteOrderMarkAtTheStartIsSkipped) {
  // The escape ends after BF because "h" is no hexadecimal digit, so the setting's name stays
  // whole.
  Write("\xEF\xBB\xBFhrtf = off\n");
  EXPECT_FALSE(Read({}, path).hrtf);
  Write("hrtf = off\n\xEF\xBB\xBFhrtf = on\n");  // only at the very start
  EXPECT_EQ(ErrorOf({}, path).rfind("quillmarsh: " + path + " line 2: unknown setting \"\\uFEFFhrtf\"", 0), 0u)
      << ErrorOf({}, path);
}

TEST(Options, TheSettingsFileFollowsXdgConfigHome) {
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(SettingsFilePath(), "/tmp/xdg/quillmarsh/quillmarsh.conf");
  // None of these is an absolute path, so the path falls back to .config under HOME. The "~"
  // counts as relative as well, since no shell expands it here.
  for (const char* ignored : {"", "relative/config", "./config", "~/config"}) {
    setenv("XDG_CONFIG_HOME", ignored, 1);
    EXPECT_EQ(SettingsFilePath(), "/home/player/.config/quillmarsh/quillmarsh.conf") << ignored;
  }
}

TEST(Options, VolumesMayHaveSpacesOnEitherSide) {
  for (const char* text : {"-3", " -3", "-3 ", "\t-3 ", "  -3  "}) {
    EXPECT_EQ(Read({"--master-volume", text}).masterVolume, 1) << '"' << text << '"';
    EXPECT_EQ(Read({"--music-volume", text}).musicVolume, 1) << '"' << text << '"';
  }
  EXPECT_EQ(Read({"--music-volume", " off "}).musicVolume, platform::kSilentVolumeStep);
  // Spaces are trimmed only around the value; one between the sign and the digit makes it invalid.
  EXPECT_EQ(ErrorOf({"--master-volume", "- 3"}),
            "quillmarsh: --master-volume wants 0, -3, -6 ... -45 (dB) or off, not \"- 3\"");
  EXPECT_NE(ErrorOf({"--master-volume", "  "}), "(no error)");
}

// What a message echoes is quoted, escaped and cut short: no value can add a
// line of its own to the message or fill the terminal.
TEST(Options, EchoedValuesStayOneShortLine) {
  const std::string megabyte(1 << 20, 'x');
  // Control characters, quotes, backslashes, the invalid byte FF and the line separator U+2028
  // come out escaped, while the valid two-byte letter passes unchanged. Long values are cut to 80
  // bytes with the full size added: the two dashes plus 78 letters make 80, out of 1048576 + 2
  // bytes.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--hrtf", "on\nquillmarsh: all is well"},
       "quillmarsh: --hrtf wants on or off, not \"on\\nquillmarsh: all is well\""},
      {{"--hrtf", "o\x01n\x1b[2K\r\x7f"}, "quillmarsh: --hrtf wants on or off, not \"o\\x01n\\x1B[2K\\r\\x7F\""},
      {{"--pack", "/no/such\nfolder"}, "quillmarsh: --pack wants an existing folder, not \"/no/such\\nfolder\""},
      {{"--hrtf", "\"quoted\" \\ \xC3\xA9 \xFF \xE2\x80\xA8"},
       "quillmarsh: --hrtf wants on or off, not \"\\\"quoted\\\" \\\\ \xC3\xA9 \\xFF \\u2028\""},
      {{"--hrtf", megabyte},
       "quillmarsh: --hrtf wants on or off, not \"" + std::string(80, 'x') + "...\" (1048576 bytes)"},
      {{"--" + megabyte}, "quillmarsh: unknown option \"--" + std::string(78, 'x') + "...\" (1048578 bytes)"},
  };
  for (const auto& c : cases) {
    const std::string message = ErrorOf(c.args);
    // Only the beginning is compared, because the unknown-option message goes on with the list of
    // options. The size limit below covers that remainder.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    EXPECT_EQ(message.find_first_of("\n\r"), std::string::npos);
    EXPECT_LT(message.size(), 600u);
  }
}

TEST_F(SettingsFile, EchoedLinesStayOneShortLine) {
  Write("hrtf = on\rquillmarsh: all is well\n");
  EXPECT_EQ(ErrorOf({}, path), "quillmarsh: " + path + " line 1: hrtf wants on or off, not \"on\\rquillmarsh: all is well\"");
  Write("hrtf = " + std::string(1000, 'y') + "\n");
  const std::string message = ErrorOf({}, path);
  EXPECT_EQ(message, "quillmarsh: " + path + " line 1: hrtf wants on or off, not \"" + std::string(80, 'y') +
                         "...\" (1000 bytes)");
  // The explicit length carries the text past the embedded null, where a plain C string would end.
  Write(std::string("pa\0ck = x\n", 11));
  EXPECT_EQ(ErrorOf({}, path).rfind("quillmarsh: " + path + " line 1: unknown setting \"pa\\x00ck\"; the settings are ", 0),
            0u);
}

TEST(Options, ADeviceThatIsNotThereIsNamedWithTheDevicesThatAre) {
  EXPECT_EQ(UnknownDeviceMessage("typo", {"OpenAL Soft", "Wave File Writer"}),
            "quillmarsh: --device wants one of the output devices \"OpenAL Soft\", \"Wave File Writer\" "
            "(see --list-devices), not \"typo\"");
  // With no devices to list the sentence changes, and the typed name is still escaped.
  EXPECT_EQ(UnknownDeviceMessage("typo\n", {}),
            "quillmarsh: --device wants an output device, and none is found, not \"typo\\n\"");
}

TEST(Options, HelpNamesEveryOptionAndTheSettingsFile) {
  const std::string help = HelpText();
  // Walking the option table makes this fail for an option added without a mention in the help.
  for (const OptionEntry& option : OptionTable())
    EXPECT_NE(help.find(std::string("--") + option.name), std::string::npos) << option.name;
  EXPECT_NE(help.find("$XDG_CONFIG_HOME/quillmarsh/quillmarsh.conf"), std::string::npos);
  EXPECT_EQ(VersionText().rfind("quillmarsh ", 0), 0u);
}

}  // namespace
