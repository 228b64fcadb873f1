#include "core/DataTree.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder to start the game in, with a ../data/ that holds the given
// folders, or no ../data/ at all.
class StartFolder {
 public:
  explicit StartFolder(const std::vector<const char*>& dataFolders, bool withData = true) {
    fs::create_directories(root.path() / "bin");
    if (withData) fs::create_directories(root.path() / "data");
    for (const char* folder : dataFolders) fs::create_directories(root.path() / "data" / folder);
  }
  fs::path bin() const { return root.path() / "bin"; }
  std::string data() const { return (root.path() / "data").string() + "/"; }

 private:
  const TemporaryFolder root{"start"};
};

TEST(DataTree, AllFoldersTheGameNeedsMeanNoMessage) {
  const StartFolder folder({"shader", "models", "textures", "cegui"});
  EXPECT_EQ(datatree::missingDataMessage(folder.bin()), "");
}

// Sounds are not needed: the game plays on silently without them.
TEST(DataTree, SoundsAreNotNeeded) {
  const StartFolder folder({"shader", "models", "textures", "cegui"});
  EXPECT_FALSE(fs::exists(fs::path(folder.data()) / "sounds"));
  EXPECT_EQ(datatree::missingDataMessage(folder.bin()), "");
}

TEST(DataTree, NoDataNamesWhereItLookedAndTheWorkingDirectory) {
  const StartFolder folder({}, false);
  EXPECT_EQ(datatree::missingDataMessage(folder.bin()),
            "Game data " + folder.data() + " is missing (working directory " + folder.bin().string() +
                "): run spaceduel from build/bin, or start the installed game with its launcher");
}

TEST(DataTree, MissingFoldersAreNamed) {
  const StartFolder folder({"models", "cegui"});
  const std::string message = datatree::missingDataMessage(folder.bin());
  EXPECT_NE(message.find("Game data " + folder.data() + " lacks shader/, textures/ (working directory "),
            std::string::npos)
      << message;
}

// Each folder the game cannot start without is named when it alone is
// missing.
TEST(DataTree, EachNeededFolderIsNamedWhenItAloneIsMissing) {
  const std::vector<const char*> needed = {"shader", "models", "textures", "cegui"};
  for (const char* missing : needed) {
    SCOPED_TRACE(missing);
    std::vector<const char*> present;
    for (const char* folder : needed)
      if (folder != missing) present.push_back(folder);
    const StartFolder folder(present);
    EXPECT_NE(datatree::missingDataMessage(folder.bin()).find(" lacks " + std::string(missing) + "/ (working"),
              std::string::npos);
  }
}

// The real tree, seen from where the tests run, as the game sees it.
TEST(DataTree, TheBuiltTreeIsComplete) { EXPECT_EQ(datatree::missingDataMessage(fs::current_path()), ""); }

}  // namespace
