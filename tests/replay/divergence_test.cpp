// A journal edited after the run: the replay stops at the first call that no
// longer matches, naming the pass, what the journal has and what the game did.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/journal/journal_format.h"
#include "platform/journal/replay_platform.h"
#include "session_runner.h"
#include "shell/game_state.h"

namespace {

using namespace journal;

// Rewrites a journal pass by pass; `edit` may change a pass's values.
void Rewrite(const std::string& in, const std::string& out,
             const std::function<void(uint64_t pass, Pass&)>& edit) {
  const std::vector<uint8_t> bytes = ReadJournalFile(in);
  Decoder dec(bytes.data(), bytes.size());
  Encoder enc;
  enc.Start(dec.header());
  while (const Pass* p = dec.Next()) {
    Pass copy = *p;
    edit(dec.passes() - 1, copy);
    enc.Add(copy);
  }
  enc.Finish();
  std::ofstream(out, std::ios::binary)
      .write(reinterpret_cast<const char*>(enc.Bytes().data()), std::streamsize(enc.Bytes().size()));
}

void SetValue(Pass& p, size_t index, const std::vector<uint8_t>& value) {
  Pass out;
  for (size_t i = 0; i < p.entries.size(); ++i) {
    Entry e = p.entries[i];
    const std::string_view old = p.ValueOf(e);
    e.valueAt = uint32_t(out.values.size());
    if (i == index) {
      out.values.insert(out.values.end(), value.begin(), value.end());
      e.valueSize = uint32_t(value.size());
    } else {
      out.values.insert(out.values.end(), old.begin(), old.end());
    }
    out.entries.push_back(e);
  }
  p = out;
}

TEST(EditedJournal, StopsAtTheFirstCallThatDiffers) {
  replaytest::Session menu{"menu", "", 20000, nullptr, [](fake::FakePlatform& p) {
                             p.KeyPressAt(2500, kKeyDown);
                             p.KeyPressAt(3500, kKeyReturn);
                           }};
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(menu);
  ASSERT_EQ(run.divergence, "");

  // Where Down went down, the edited journal has Return instead: the replayed
  // game leaves for a level while the journal still holds the menu.
  const std::string edited = runner.folder() + "/edited.qmj";
  uint64_t editedPass = 0;
  Rewrite(run.journal, edited, [&](uint64_t number, Pass& p) {
    for (size_t i = 0; i < p.entries.size(); ++i) {
      const std::string_view v = p.ValueOf(p.entries[i]);
      if (editedPass == 0 && p.entries[i].op == uint8_t(Op::Keyboard) && v.size() == 3 &&
          uint8_t(v[1]) == kKeyDown && uint8_t(v[2]) == 0x80) {
        SetValue(p, i, {1, uint8_t(kKeyReturn), 0x80});
        editedPass = number;
      }
    }
  });
  ASSERT_GT(editedPass, 0u);
  const replaytest::SessionRun replay = runner.Replay(edited);
  EXPECT_EQ(replay.replayStatus, kDivergedStatus);
  const std::string& why = replay.divergence;
  std::printf("edited pass %llu: %s\n", static_cast<unsigned long long>(editedPass), why.c_str());
  EXPECT_NE(why.find("the replay left the journal at pass "), std::string::npos) << why;
  EXPECT_NE(why.find("): the journal has "), std::string::npos) << why;
  EXPECT_NE(why.find("the game made a "), std::string::npos) << why;
  const uint64_t at = std::stoull(why.substr(why.find("at pass ") + 8));
  EXPECT_GE(at, editedPass);
  EXPECT_LE(at, editedPass + 2);
  // The transcript holds everything up to the divergence, and says where it stopped.
  EXPECT_NE(replay.transcript.find("diverged: "), std::string::npos);
}

TEST(EditedJournal, AnUneditedRewriteStillReplays) {
  replaytest::Session menu{"menu", "", 8000, nullptr, [](fake::FakePlatform& p) { p.KeyPressAt(2500, kKeyDown); }};
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(menu);
  const std::string copy = runner.folder() + "/copy.qmj";
  Rewrite(run.journal, copy, [](uint64_t, Pass&) {});
  const replaytest::SessionRun replay = runner.Replay(copy);
  EXPECT_EQ(replay.divergence, "");
  EXPECT_EQ(replay.replayStatus, 0);
  EXPECT_EQ(replay.transcript, run.transcript);
}

}  // namespace
