// libFuzzer target: the journal reader must turn any bytes into either a
// checked journal or a BadJournal, never a crash, an overread or a hang;
// every value of a journal it takes must read back as its kind says.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/journal/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    const journal::JournalSummary summary = journal::ReadSummary(bytes);
    journal::Decoder d(bytes.data(), bytes.size());
    uint64_t passes = 0;
    while (const journal::Pass* p = d.Next()) {
      for (const journal::Entry& e : p->entries) {
        const std::string_view v = p->ValueOf(e);
        journal::ByteReader r(reinterpret_cast<const uint8_t*>(v.data()), v.size());
        r.Value(journal::ValueKindOf(e.op), "a value");
        if (!r.AtEnd()) __builtin_trap();
      }
      passes += 1 + d.SkipRepeats();
    }
    if (passes != summary.passes) __builtin_trap();
  } catch (const journal::BadJournal&) {
  }
  return 0;
}
