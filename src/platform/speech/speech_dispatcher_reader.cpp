// The screen-reader voice over libspeechd in threaded mode: the service
// reports the end (or cancelling) of every line from its own thread, which
// is how the game knows a line has been said.
#include "platform/speech/speech_dispatcher_reader.h"

#include <libspeechd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

// A lost service never reports an end: no line is waited on for longer than
// this, which no real line comes near at the slowest rate a player sets.
constexpr auto kLongestLineBase = std::chrono::seconds(5);
constexpr auto kLongestLinePerChar = std::chrono::milliseconds(250);

// libspeechd's callbacks carry no user data; there is one reader at a time.
std::atomic<long> maxEnded{-1};

void OnLineEnded(size_t msgId, size_t, SPDNotificationType) {
  long seen = maxEnded.load();
  while (long(msgId) > seen && !maxEnded.compare_exchange_weak(seen, long(msgId))) {
  }
}

class SpeechDispatcherReader : public platform::ScreenReader {
 public:
  explicit SpeechDispatcherReader(SPDConnection* connection) : connection_(connection) {
    connection_->callback_end = OnLineEnded;
    connection_->callback_cancel = OnLineEnded;
    spd_set_notification_on(connection_, SPD_END);
    spd_set_notification_on(connection_, SPD_CANCEL);
  }
  ~SpeechDispatcherReader() override {
    spd_cancel(connection_);
    spd_close(connection_);
  }

  void Say(const std::string& text) override {
    spd_cancel(connection_);
    const int id = spd_say(connection_, SPD_MESSAGE, text.c_str());
    said_ = id;
    deadline_ = std::chrono::steady_clock::now() + kLongestLineBase + kLongestLinePerChar * text.size();
  }
  bool Speaking() override {
    if (said_ < 0 || said_ <= maxEnded.load()) return false;
    if (std::chrono::steady_clock::now() < deadline_) return true;
    said_ = -1;  // the service went quiet without a word: the game goes on
    return false;
  }
  void Stop() override {
    spd_cancel(connection_);
    said_ = -1;
  }

 private:
  SPDConnection* connection_;
  long said_ = -1;
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace

std::unique_ptr<platform::ScreenReader> OpenSpeechDispatcherReader(std::string& why) {
  char* error = nullptr;
  SPDConnection* connection =
      spd_open2("quillmarsh", "main", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
  if (!connection) {
    why = error && *error ? error : "no speech-dispatcher answered";
    std::free(error);
    return nullptr;
  }
  std::free(error);
  return std::make_unique<SpeechDispatcherReader>(connection);
}
