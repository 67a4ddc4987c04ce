// The message boxes the sound procedures show when a creation or a cue fails,
// after which the program ends at once with a non-zero status.
#pragma once

#include <exception>
#include <string>

#include "platform/error.h"

// The status the program ends with after a sound failure.
inline constexpr int kSoundFailureExit = 1;

// Any failure as the code, source and description the boxes print; a failure
// that is not a platform::Error becomes a generic error of the game's own.
platform::Error AsSoundError(const std::exception& failure);

// "<procedure>: <file>   Error: <code>", then the "Error" box with source and
// description; used by the 3D creations and by AnnouncementHi.
[[noreturn]] void FailWithErrorPair(const std::string& procedure, const std::string& fileName,
                                    const platform::Error& error);
// "Error #<code> (<description>)  CreateSoundBuffer: <file>"
[[noreturn]] void FailCreateSoundBuffer(const std::string& fileName, const platform::Error& error);
// "Error: <code> (<description>) <procedure>: <folder>\<file>"
[[noreturn]] void FailOneShot(const std::string& procedure, const std::string& fileName,
                              const platform::Error& error);
// "No sound pack found: ..." naming every folder the pack was looked for in.
[[noreturn]] void FailNoSoundPack();
