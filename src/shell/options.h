// The player's choices: command-line options and the settings file that may
// hold the same (never written by the game). One table describes every option;
// adding one is a field below and one line in options.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Options {
  bool help = false;
  bool version = false;
  bool listDevices = false;
  bool hrtf = true;        // headphones; off for speakers
  bool rumble = true;      // a gamepad that can rumble shakes at a hit and a boss's strike
  std::string device;      // the output device by name; empty: the default one
  std::string pack;        // a sound pack's folder (absolute); empty: the one beside the program
  int masterVolume = 0;    // 3 dB steps below full, up to platform::kSilentVolumeStep
  int musicVolume = 0;
  std::string record;      // --record: write a journal of the run to this file
  bool force = false;      // --force: with --record, overwrite a file that is not a journal
  std::string replay;      // --replay: play this journal back, no window, no sound
  std::string transcript;  // --transcript: with --replay, the sound calls as text to this file
  bool realTime = false;   // --real-time: with --replay, at the recorded pace, heard
  bool screenReader = false;  // --speech screen-reader: the game's lines in the player's screen reader
};

struct OptionEntry {
  const char* name;      // --name on the command line, "name = value" in the settings file
  const char* value;     // what the value looks like ("on|off", "DIR"); nullptr for a switch
  const char* help;      // one line for --help
  bool inSettingsFile;   // false: command line only
  // Sets the option from its text (the empty string for a switch). `base` is
  // the folder a relative path is taken from. Returns what was wrong, or "".
  std::function<std::string(Options&, const std::string& text, const std::string& base)> set;
};

const std::vector<OptionEntry>& OptionTable();

// Raised for an unknown option or setting or a bad value; the message is the
// one line to print, and the program then exits with status 2.
struct OptionError {
  std::string message;
};

// Where the settings file is: $XDG_CONFIG_HOME/quillmarsh/quillmarsh.conf,
// with ~/.config when XDG_CONFIG_HOME is unset, empty or relative; "" without
// either.
std::string SettingsFilePath();

// The settings file first (a missing file is fine), then the command line on
// top of it. Throws OptionError.
Options ReadOptions(int argc, const char* const* argv, const std::string& settingsPath);

// The line for a --device (or device setting) that names no output device:
// the name, and the devices there are as --list-devices prints them.
std::string UnknownDeviceMessage(const std::string& device, const std::vector<std::string>& devices);

std::string HelpText();
std::string VersionText();
const char* GameVersion();  // as journals record it
