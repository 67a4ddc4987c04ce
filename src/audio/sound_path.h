// Where the sound pack is and how a file name inside it becomes a path.
#pragma once

#include <set>
#include <string>
#include <vector>

// PackFolder() + "/" + fileName; where that exact name is missing, a
// case-insensitive match in the same folder. Never leaves the folder: an
// absolute name or a ".." part throws platform::Error.
std::string SoundFilePath(const std::string& fileName);
// The same for code beneath the game's platform (the comforts' volume tick),
// given the executable's folder instead of asking the installed platform: a
// journal records every question put to that one as the game's own.
std::string SoundFilePathBeside(const std::string& executableFolder, const std::string& fileName);

// Where the pack is looked for, in order: beside the executable (a build
// folder plays as it is), then ../share/quillmarsh from it (an installed
// game); only the folder SetPackFolder named, once it named one.
std::vector<std::string> PackFolderCandidates();
void SetPackFolder(const std::string& folder);  // "" goes back to the search
// The first candidate holding a sounds/ folder; "" when none does.
std::string FindPackFolder();
// Why `folder` holds no pack: "cannot read <folder>: <the system's reason>"
// when it cannot be looked into, "" when it holds one or simply has no
// sounds/ folder.
std::string PackFolderReadProblem(const std::string& folder);
// FindPackFolder(), or the first candidate when no pack is anywhere (so a
// missing file's message names where it was looked for).
std::string PackFolder();

// What the listing of a folder of the pack (the spoken digits', say) says of
// its entries, without a look at each: the names, in lower case, of those it
// does not show as regular files (folders, FIFOs, devices, symbolic links,
// and every entry where the file system does not tell).
struct PackFolderListing {
  enum State { kListed, kMissing, kUnreadable } state = kMissing;
  std::set<std::string> notRegular;
};
PackFolderListing ListPackFolder(const std::string& folderName);
