// Errors raised by the platform layer: a numeric code, a source and a
// description, the three things the game's message boxes print.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Codes in the 32-bit HRESULT style the game's messages print (negative
// when shown in decimal).
inline constexpr int32_t kErrFileNotFound = static_cast<int32_t>(0x80070002u);
inline constexpr int32_t kErrNotAcquired = static_cast<int32_t>(0x8007000Cu);
inline constexpr int32_t kErrInvalidData = static_cast<int32_t>(0x8007000Du);
inline constexpr int32_t kErrOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t kErrInputLost = static_cast<int32_t>(0x8007001Eu);
inline constexpr int32_t kErrInvalidParam = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kErrGeneric = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kErrBadFormat = static_cast<int32_t>(0x88780064u);
inline constexpr int32_t kErrNoDriver = static_cast<int32_t>(0x88780078u);
inline constexpr int32_t kErrDeviceLost = static_cast<int32_t>(0x88780096u);

class Error : public std::runtime_error {
 public:
  Error(int32_t code, std::string source, std::string description)
      : std::runtime_error(description), code_(code), source_(std::move(source)),
        description_(std::move(description)) {}
  int32_t code() const { return code_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

 private:
  int32_t code_;
  std::string source_;
  std::string description_;
};

}  // namespace platform
