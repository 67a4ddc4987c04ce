// The generator gives the same bytes every run, and the build's pack is what
// the current generator makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fake/test_pack.h"
#include "pack_reader.h"

namespace {

// Two runs at once (two processes, no state shared): both must succeed.
bool GenerateTwice(const std::string& a, const std::string& b) {
  // The quotes keep a path with spaces in one piece for the shell.
  const std::string run = std::string("\"") + SOUNDGEN_EXE + "\" ";
  // The first run goes to the background and the second to the foreground. The second's status is
  // saved before the wait, which overwrites $?, and the wait returns the first's status, so a
  // failure of either fails the command.
  const std::string command = run + "\"" + a + "\" > /dev/null & first=$!; " + run + "\"" + b +
                              "\" > /dev/null; second=$?; wait $first && [ $second -eq 0 ]";
  return std::system(command.c_str()) == 0;
}

TEST(SoundPackReproducible, TwoRunsGiveIdenticalBytes) {
  fake::TempFolder first, second;
  ASSERT_TRUE(GenerateTwice(first.path(), second.path()));
  const std::vector<std::string> names = packtest::GameFiles();
  // With no names the loop below would compare nothing and pass.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> a = packtest::ReadBytes(first.path() + "/" + name);
    // Missing files read as empty and would compare equal in both folders.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, packtest::ReadBytes(second.path() + "/" + name));
    EXPECT_EQ(a, packtest::ReadBytes(packtest::PackPath(name))) << "the build's pack is stale";
  }
}

TEST(SoundPackReproducible, UnwritableFolderFailsWithAMessage) {
  fake::TempFolder folder;
  // A plain file stands where a folder is needed, so creating "file/pack" fails even for a user
  // whom permissions would not stop.
  const std::string blocker = folder.path() + "/file";
  { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  const std::string command = std::string("\"") + SOUNDGEN_EXE + "\" \"" + blocker + "/pack\" 2> \"" +
                              folder.path() + "/err\"";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::vector<uint8_t> err = packtest::ReadBytes(folder.path() + "/err");
  EXPECT_NE(std::string(err.begin(), err.end()).find("soundgen:"), std::string::npos);
}

}  // namespace
