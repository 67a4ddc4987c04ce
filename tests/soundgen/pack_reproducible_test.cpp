// The generator gives the same bytes every run, and the build's pack is what
// the current generator makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fake/test_pack.h"
#include "pack_reader.h"

namespace {

int Generate(const std::string& folder) {
  const std::string command = std::string("\"") + SOUNDGEN_EXE + "\" \"" + folder + "\" > /dev/null";
  return std::system(command.c_str());
}

TEST(SoundPackReproducible, TwoRunsGiveIdenticalBytes) {
  fake::TempFolder first, second;
  ASSERT_EQ(Generate(first.path()), 0);
  ASSERT_EQ(Generate(second.path()), 0);
  const std::vector<std::string> names = packtest::GameFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> a = packtest::ReadBytes(first.path() + "/" + name);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, packtest::ReadBytes(second.path() + "/" + name));
    EXPECT_EQ(a, packtest::ReadBytes(packtest::PackPath(name))) << "the build's pack is stale";
  }
}

TEST(SoundPackReproducible, UnwritableFolderFailsWithAMessage) {
  fake::TempFolder folder;
  const std::string blocker = folder.path() + "/file";
  { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  const std::string command = std::string("\"") + SOUNDGEN_EXE + "\" \"" + blocker + "/pack\" 2> \"" +
                              folder.path() + "/err\"";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::vector<uint8_t> err = packtest::ReadBytes(folder.path() + "/err");
  EXPECT_NE(std::string(err.begin(), err.end()).find("soundgen:"), std::string::npos);
}

}  // namespace
