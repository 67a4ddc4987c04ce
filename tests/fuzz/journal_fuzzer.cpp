// libFuzzer target: the journal reader must turn any bytes into either a
// checked journal (whole, or cut short after whole passes) or a BadJournal,
// never a crash, an overread or a hang; every value of a journal it takes
// must read back as its kind says, and the same bytes read as a stream give
// the same passes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/journal/journal_format.h"

namespace {

// Every pass in order (repeats counted), up to the end mark or the cut (a
// journal whose end mark alone is cut off counts as whole).
uint64_t CountPasses(journal::Decoder& d) {
  uint64_t passes = 0;
  try {
    while (const journal::Pass* p = d.Next()) {
      for (const journal::Entry& e : p->entries) {
        const std::string_view v = p->ValueOf(e);
        journal::ByteReader r(reinterpret_cast<const uint8_t*>(v.data()), v.size());
        r.Value(journal::ValueKindOf(e.op), "a value");
        if (!r.AtEnd()) __builtin_trap();
      }
      passes += 1 + d.SkipRepeats();
    }
  } catch (const journal::CutShort&) {
  }
  return passes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    const journal::JournalSummary summary = journal::ReadSummary(bytes);
    journal::Decoder d(bytes.data(), bytes.size());
    if (CountPasses(d) != summary.passes) __builtin_trap();
    if (size > 0) {
      std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
      if (!stream) return 0;
      journal::Decoder fromFile(stream);
      const journal::JournalSummary again = journal::ReadSummary(fromFile);
      std::fclose(stream);
      if (again.passes != summary.passes || again.cutShort != summary.cutShort) __builtin_trap();
    }
  } catch (const journal::BadJournal&) {
  }
  return 0;
}
