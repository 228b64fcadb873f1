// Every input that once broke one of the game's readers under the fuzzer,
// and a few made by hand to show the faults, read again through the
// fuzzer's own entry functions: none may crash or break a reader's
// promise. Under the sanitizer build this also checks every memory access.

#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Entry = void (*)(const uint8_t*, std::size_t);

// Fixture directories by fuzz target name.
const std::map<std::string, Entry> kTargets = {
    {"tga", fuzzentry::readTgaImage},
    {"model", fuzzentry::convertModelFile},
    {"scene", fuzzentry::convertScene},
};

struct Fixture {
  std::string target;
  fs::path path;
};

std::ostream& operator<<(std::ostream& out, const Fixture& f) { return out << f.path.string(); }

// Every file under the fixture directory, in name order.
std::vector<Fixture> allFixtures() {
  std::vector<Fixture> fixtures;
  for (const auto& [target, entry] : kTargets) {
    const fs::path dir = fs::path(SPACEDUEL_FUZZ_FIXTURES) / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& file : fs::directory_iterator(dir))
      if (file.is_regular_file()) fixtures.push_back({target, file.path()});
  }
  std::sort(fixtures.begin(), fixtures.end(), [](const Fixture& a, const Fixture& b) { return a.path < b.path; });
  return fixtures;
}

// target_file_name with every other character turned into '_'.
std::string testName(const Fixture& f) {
  std::string name = f.target + "_" + f.path.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

class FuzzFixture : public testing::TestWithParam<Fixture> {};

TEST_P(FuzzFixture, IsReadWithoutAFault) {
  std::ifstream in(GetParam().path, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().path;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kTargets.at(GetParam().target)(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FuzzFixture, testing::ValuesIn(allFixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) { return testName(info.param); });

// A renamed or emptied directory would otherwise pass by replaying nothing.
TEST(FuzzFixtures, EveryTargetHasFixturesAndEveryDirectoryATarget) {
  for (const auto& [target, entry] : kTargets) {
    const fs::path dir = fs::path(SPACEDUEL_FUZZ_FIXTURES) / target;
    EXPECT_TRUE(fs::is_directory(dir) && !fs::is_empty(dir)) << dir;
  }
  for (const auto& dir : fs::directory_iterator(SPACEDUEL_FUZZ_FIXTURES)) {
    if (dir.is_directory()) {
      EXPECT_EQ(kTargets.count(dir.path().filename().string()), 1u) << dir.path();
    }
  }
}

}  // namespace
