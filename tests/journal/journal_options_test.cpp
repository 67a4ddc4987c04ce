// The journal's command-line options: which mixes are refused, and how.
#include <gtest/gtest.h>

#include <vector>

#include "shell/journal_session.h"
#include "shell/options.h"

namespace {

TEST(JournalOptions, OnlySensibleMixesAreTaken) {
  // Gives the refusal message for a command line, or an empty string when the mix is accepted.
  auto problem = [](std::vector<const char*> args) {
    // The program name takes slot 0, as in main's argv; args is a by-value copy, so inserting is
    // local to this call.
    args.insert(args.begin(), "quillmarsh");
    return JournalOptionsProblem(ReadOptions(int(args.size()), args.data(), ""));
  };
  EXPECT_EQ(problem({"--record", "a.qmj"}), "");
  EXPECT_EQ(problem({"--replay", "a.qmj", "--transcript", "a.txt", "--real-time"}), "");
  EXPECT_EQ(problem({"--record", "a.qmj", "--replay", "b.qmj"}),
            "quillmarsh: --record and --replay cannot go together");
  // Either replay-only option without --replay gets the same message, which names both.
  EXPECT_EQ(problem({"--transcript", "a.txt"}), "quillmarsh: --transcript and --real-time go with --replay");
  EXPECT_EQ(problem({"--real-time"}), "quillmarsh: --transcript and --real-time go with --replay");
}

}  // namespace
