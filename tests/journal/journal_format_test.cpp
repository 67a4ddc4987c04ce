// The journal format on its own: passes come back exactly as they went in,
// whatever mix of repeats, clock jitter, changed values and new shapes; and
// every kind of bad journal is refused with a message, never a crash or hang.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "fake/test_pack.h"
#include "platform/journal/journal_format.h"
#include "platform/journal/replay_platform.h"

namespace {

using namespace journal;

void Put(Pass& p, Op op, uint32_t obj, std::vector<uint8_t> value = {}) {
  Entry e;
  e.op = uint8_t(op);
  e.obj = obj;
  e.valueAt = uint32_t(p.values.size());
  e.valueSize = uint32_t(value.size());
  p.values.insert(p.values.end(), value.begin(), value.end());
  p.entries.push_back(e);
}

std::vector<uint8_t> Int(int64_t v) {
  std::vector<uint8_t> out;
  PutSigned(out, v);
  return out;
}

bool Same(const Pass& a, const Pass& b) {
  if (!a.SameShape(b)) return false;
  for (size_t i = 0; i < a.entries.size(); ++i)
    if (a.ValueOf(a.entries[i]) != b.ValueOf(b.entries[i])) return false;
  return true;
}

// A pass like the game's: a yield and its time, tick reads, status reads of
// a few buffers, a keyboard snapshot, now and then a mouse notification.
Pass RandomPass(std::mt19937& rng) {
  auto chance = [&](int in) { return rng() % unsigned(in) == 0; };
  Pass p;
  Put(p, Op::Yield, 0);
  Put(p, Op::Time, 0, Int(chance(5) ? int(rng() % 4) : 1));
  if (chance(20)) {
    Put(p, Op::Event, 1);
    std::vector<uint8_t> items = {uint8_t(1 + rng() % 3)};
    for (int i = 0; i < items[0]; ++i) PutVarint(items, rng() % 13), PutVarint(items, rng());
    Put(p, Op::Mouse, 7, items);
  }
  Put(p, Op::Tick, 0, Int(chance(30) ? 1 : 0));
  const int statuses = chance(10) ? 1 + int(rng() % 4) : 2;
  for (int i = 0; i < statuses; ++i) Put(p, Op::GetStatus, uint32_t(10 + i), Int(chance(8) ? 0 : 1));
  std::vector<uint8_t> keys = {0};
  if (chance(40)) keys = {1, uint8_t(rng()), uint8_t(chance(2) ? 0x80 : 0)};
  Put(p, Op::Keyboard, 6, keys);
  if (chance(50)) Put(p, Op::Play, 12);
  return p;
}

TEST(JournalFormat, PassesComeBackExactly) {
  std::mt19937 rng(2026);
  for (int trial = 0; trial < 200; ++trial) {
    Encoder enc;
    Header h;
    h.gameVersion = "test";
    h.packHash = rng();
    h.packFiles = 7;
    enc.Start(h);
    std::vector<Pass> passes;
    const int n = 1 + int(rng() % 400);
    for (int i = 0; i < n; ++i) {
      // Long steady stretches, as when the game waits, between busy ones.
      if (!passes.empty() && rng() % 3 == 0)
        for (int k = int(rng() % 300); k > 0; --k) passes.push_back(passes.back());
      passes.push_back(RandomPass(rng));
    }
    for (const Pass& p : passes) enc.Add(p);
    enc.Finish();
    Decoder dec(enc.Bytes().data(), enc.Bytes().size());
    EXPECT_EQ(dec.header().gameVersion, "test");
    EXPECT_EQ(dec.header().packHash, h.packHash);
    size_t i = 0;
    while (const Pass* p = dec.Next()) {
      ASSERT_LT(i, passes.size());
      ASSERT_TRUE(Same(*p, passes[i])) << "trial " << trial << " pass " << i;
      ++i;
    }
    EXPECT_EQ(i, passes.size());
  }
}

TEST(JournalFormat, SteadyPassesCostAlmostNothing) {
  // A thousand passes a second for an hour, the clock moving by 1 ms a pass
  // and every tenth pass by 2: far under a megabyte.
  Encoder enc;
  enc.Start(Header{});
  for (int i = 0; i < 3600 * 1000; ++i) {
    Pass p;
    Put(p, Op::Yield, 0);
    Put(p, Op::Time, 0, Int(i % 10 == 0 ? 2 : 1));
    Put(p, Op::Tick, 0, Int(0));
    Put(p, Op::GetStatus, 4, Int(1));
    Put(p, Op::Keyboard, 6, {0});
    enc.Add(p);
  }
  enc.Finish();
  EXPECT_LT(enc.Bytes().size(), 1u << 20);
}

TEST(JournalFormat, ClockPartsAreExact) {
  for (double s : {0.0, 36000.001, 36000.0 + 1234 / 1000.0, 86399.999, 12345.678901234, 1e-9})
    EXPECT_EQ(JoinClock(SplitClock(s)), s) << s;
}

// ---- bad journals ----

std::vector<uint8_t> SmallJournal() {
  Encoder enc;
  Header h;
  h.gameVersion = "test";
  enc.Start(h);
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) enc.Add(RandomPass(rng));
  Pass end;
  Put(end, Op::Yield, 0);
  Put(end, Op::EndInYield, 0, Int(0));
  enc.Add(end);
  enc.Finish();
  return enc.Bytes();
}

size_t HeaderSize() {
  Encoder enc;
  Header h;
  h.gameVersion = "test";
  enc.Start(h);
  return enc.Bytes().size();
}

// A header and one literal pass of 300 texts of 4 KB: larger than any pass.
std::vector<uint8_t> HugeLiteral() {
  Encoder enc;
  Header h;
  h.gameVersion = "test";
  enc.Start(h);
  std::vector<uint8_t> b = enc.Bytes();
  b.push_back(kTagLiteral);
  PutVarint(b, 300);
  for (int i = 0; i < 300; ++i) {
    b.push_back(uint8_t(Op::CreateBuffer));
    PutVarint(b, 1);
    PutText(b, std::string(kMaxText, 'x'));
  }
  return b;
}

std::string Refusal(const std::vector<uint8_t>& bytes) {
  try {
    ReadSummary(bytes);
  } catch (const BadJournal& e) {
    return e.what();
  }
  return "";
}

TEST(BadJournal, EachKindIsRefusedWithItsReason) {
  const std::vector<uint8_t> good = SmallJournal();
  ASSERT_EQ(Refusal(good), "");
  auto edited = [&](auto edit) {
    std::vector<uint8_t> b = good;
    edit(b);
    return b;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a Quillmarsh journal"},
      {"another file", {'R', 'I', 'F', 'F', 1, 2, 3, 4}, "not a Quillmarsh journal"},
      {"newer format", edited([](auto& b) { b[4] = 9; }), "format version 9"},
      {"the header only", edited([](auto& b) { b.resize(HeaderSize()); }), "before its first whole pass"},
      {"a pass too large", HugeLiteral(), "a pass larger than any recording makes"},
      {"bytes after the end", edited([](auto& b) { b.push_back(0); }), "after the journal's end mark"},
      {"unknown record", edited([](auto& b) { b.back() = 0x7F; }), "unknown record"},
  };
  for (const auto& c : cases) EXPECT_NE(Refusal(c.bytes).find(c.reason), std::string::npos) << c.name << ": " << Refusal(c.bytes);
}

// Every cut of a journal is either refused (before its first whole pass)
// or read as cut short, keeping every pass whose bytes are all there: never
// fewer as the cut moves on, all of them only when just the end mark is gone.
TEST(BadJournal, EveryCutKeepsItsWholePasses) {
  const std::vector<uint8_t> good = SmallJournal();
  const JournalSummary whole = ReadSummary(good);
  ASSERT_FALSE(whole.cutShort);
  uint64_t before = 0;
  size_t refused = 0;
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    if (Refusal(cut) != "") {
      ++refused;
      EXPECT_EQ(before, 0u) << "a cut at " << n << " refused after one was taken: " << Refusal(cut);
      continue;
    }
    const JournalSummary s = ReadSummary(cut);
    const bool endMarkOnly = n == good.size() - 1;
    EXPECT_EQ(s.cutShort, !endMarkOnly) << "cut at " << n;
    EXPECT_GE(s.passes, before) << "cut at " << n;
    EXPECT_LE(s.passes, whole.passes) << "cut at " << n;
    if (!endMarkOnly) {
      EXPECT_LT(s.passes, whole.passes) << "cut at " << n;
    }
    EXPECT_LE(s.lastTick - s.firstTick, whole.lastTick - whole.firstTick);
    before = s.passes;
  }
  EXPECT_GT(refused, HeaderSize()) << "a cut inside the first pass is refused too";
  EXPECT_EQ(before, whole.passes) << "without its end mark, a journal keeps all its passes";
}

// The same bytes read as a stream from a file: the same summary and passes.
TEST(BadJournal, AFileReadAsAStreamReadsAsTheBytes) {
  const std::vector<uint8_t> good = SmallJournal();
  fake::TempFolder folder;
  for (size_t n : {good.size(), good.size() / 2}) {
    const std::string path = folder.path() + "/j.qmj";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(good.data(), 1, n, out);
    std::fclose(out);
    const JournalSummary fromBytes = ReadSummary(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenJournal(path), std::fclose);
    Decoder d(in.get());
    const JournalSummary fromFile = ReadSummary(d);
    EXPECT_EQ(fromFile.passes, fromBytes.passes) << n;
    EXPECT_EQ(fromFile.cutShort, fromBytes.cutShort) << n;
    EXPECT_EQ(fromFile.lastTick, fromBytes.lastTick) << n;
    EXPECT_EQ(ReadJournalFile(path), std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
  }
}

TEST(BadJournal, EveryFlippedByteGivesAJournalOrAReason) {
  const std::vector<uint8_t> good = SmallJournal();
  std::mt19937 rng(11);
  for (size_t at = 0; at < good.size(); ++at) {
    std::vector<uint8_t> b = good;
    b[at] ^= uint8_t(1 + rng() % 255);
    // Either reading is fine (a refusal is a BadJournal with its reason; any
    // other exception fails the test); a crash or a hang is not.
    const std::string why = Refusal(b);
    if (at < sizeof kMagic) {
      EXPECT_NE(why.find("not a Quillmarsh journal"), std::string::npos) << "byte " << at;
    }
  }
}

TEST(BadJournal, AnotherPackIsNamed) {
  fake::TempFolder recorded, other;
  fake::WritePack(recorded.path());
  fake::WritePack(other.path(), {{"sounds/hurt.wav", 300}});
  Encoder enc;
  Header h;
  const PackIdentity pack = IdentifyPack(recorded.path());
  h.packHash = pack.hash;
  h.packFiles = pack.files;
  enc.Start(h);
  Pass end;
  Put(end, Op::EndInYield, 0, Int(0));
  enc.Add(end);
  enc.Finish();
  ReplaySettings settings;
  settings.folder = recorded.path();
  EXPECT_NO_THROW(ReplayPlatform(enc.Bytes(), settings));
  settings.folder = other.path();
  try {
    ReplayPlatform replay(enc.Bytes(), settings);
    ADD_FAILURE() << "another pack was taken";
  } catch (const BadJournal& e) {
    EXPECT_NE(std::string(e.what()).find("another sound pack"), std::string::npos) << e.what();
  }
  EXPECT_NE(IdentifyPack(recorded.path()).hash, IdentifyPack(other.path()).hash);
  EXPECT_EQ(IdentifyPack(recorded.path()).files, fake::AllPackFiles().size());
}

TEST(BadJournal, AMissingFileIsNamed) {
  try {
    ReadJournalFile("/nonexistent/journal.qmj");
    ADD_FAILURE();
  } catch (const BadJournal& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/journal.qmj"), std::string::npos);
  }
}

}  // namespace
