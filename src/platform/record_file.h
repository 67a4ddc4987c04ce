// The file that keeps the player's best game between runs: a short text in a
// checked envelope, replaced whole (temporary file, flush to disk, rename),
// so that a crash at any moment leaves the old record or the new one.
// A damaged or foreign file is set aside; a disk that refuses costs the
// record, never the game. Problems become one line on standard error.
#pragma once

#include <string>

namespace platform {

// $XDG_DATA_HOME/quillmarsh/best-game (~/.local/share when the variable is
// unset, empty or relative); "" when neither it nor HOME is set.
std::string RecordFilePath();

// What the file says: "" when there is none, or it was damaged (it is then
// renamed to `path` + ".damaged" and one line says so).
std::string ReadRecordFile(const std::string& path);

// Replaces the file with `text`; false (with one line) when the disk refused.
// The folder is made when missing.
bool WriteRecordFile(const std::string& path, const std::string& text);

// The file's bytes for `text`, and back: "" from a file that is not whole.
std::string SealRecord(const std::string& text);
bool UnsealRecord(const std::string& bytes, std::string& text);

inline constexpr size_t kLongestRecordFile = 4096;

}  // namespace platform
