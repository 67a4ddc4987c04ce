// Where a recording is found: the pack's folder + "/" + its relative name,
// matching each part of the name without regard to letter case when the exact
// spelling is missing, so a pack made on any system plays. A name that would
// leave the pack's folder is refused. The pack lies beside the executable (a
// build folder) or in ../share/quillmarsh from it (an installed game).
#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/sound_path.h"
#include "platform/echoed_text.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitComponents(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The entry of `folder` spelled like `part` but for letter case; the first in
// name order when several are, so the choice never depends on the directory.
// `found` turns false when there is none and `part` comes back as it is.
std::string MatchInFolder(const std::string& folder, const std::string& part, bool& found) {
  std::error_code ec;
  if (fs::exists(fs::path(folder) / part, ec)) return part;
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, part) && (best.empty() || entry < best)) best = entry;
  }
  if (best.empty()) found = false;
  return best.empty() ? part : best;
}

// Names already found, by folder and name: a cue played again (a shell, a
// spoken digit) costs no file-system lookups. Missing files are looked up
// afresh every time, so their messages stay the same.
std::unordered_map<std::string, std::string> foundPaths;

std::string chosenPackFolder;  // SetPackFolder's; empty: search

// A folder holds a pack when it has a sounds/ folder, in any letter case.
bool HoldsPack(const std::string& folder) {
  bool found = true;
  const std::string sounds = MatchInFolder(folder, "sounds", found);
  std::error_code ec;
  return found && fs::is_directory(fs::path(folder) / sounds, ec);
}

[[noreturn]] void Refuse(const std::string& fileName) {
  throw platform::Error(platform::kErrInvalidParam, kAppTitle,
                        "The sound file name \"" + fileName + "\" does not name a file inside the sound pack's folder");
}

}  // namespace

void SetPackFolder(const std::string& folder) { chosenPackFolder = folder; }

namespace {

std::vector<std::string> CandidatesBeside(const std::string& beside) {
  if (!chosenPackFolder.empty()) return {chosenPackFolder};
  const fs::path installed = (fs::path(beside).parent_path() / "share" / "quillmarsh").lexically_normal();
  return {beside, installed.string()};
}

std::string FirstPackAmong(const std::vector<std::string>& candidates) {
  for (const auto& folder : candidates)
    if (HoldsPack(folder)) return folder;
  return "";
}

std::string PackFolderAmong(const std::vector<std::string>& candidates) {
  // The search touches the disk, and every cue asks: remember the answer for
  // the candidates it was found among.
  static std::string searchedFor, found;
  const std::string key = candidates.front() + '\n' + candidates.back();
  if (key != searchedFor || found.empty()) {
    found = FirstPackAmong(candidates);
    searchedFor = key;
  }
  return found.empty() ? candidates.front() : found;
}

// The name's parts; a name that would leave the pack throws.
std::vector<std::string> PartsInsidePack(const std::string& fileName) {
  if (fileName.empty() || fileName.front() == '/') Refuse(fileName);
  std::vector<std::string> parts = SplitComponents(fileName);
  for (const auto& part : parts)
    if (part == "..") Refuse(fileName);
  return parts;
}

std::string PathInPack(std::string path, const std::string& fileName, const std::vector<std::string>& parts) {
  const std::string key = path + '\n' + fileName;
  if (auto known = foundPaths.find(key); known != foundPaths.end()) return known->second;
  bool found = true;
  for (const auto& part : parts) {
    if (part.empty() || part == ".") continue;
    path += "/" + MatchInFolder(path, part, found);
  }
  if (found) foundPaths.emplace(key, path);
  return path;
}

}  // namespace

std::vector<std::string> PackFolderCandidates() {
  if (!chosenPackFolder.empty()) return {chosenPackFolder};
  return CandidatesBeside(platform::Current().ExecutableFolder());
}

std::string FindPackFolder() { return FirstPackAmong(PackFolderCandidates()); }

std::string PackFolderReadProblem(const std::string& folder) {
  if (HoldsPack(folder)) return "";
  std::error_code ec;
  (void)fs::status(fs::path(folder) / "sounds", ec);  // only its error matters
  if (!ec || ec == std::errc::no_such_file_or_directory) return "";
  return "cannot read " + platform::Escaped(folder) + ": " + ec.message();
}

std::string PackFolder() { return PackFolderAmong(PackFolderCandidates()); }

std::string SoundFilePath(const std::string& fileName) {
  const std::vector<std::string> parts = PartsInsidePack(fileName);  // refused before any lookup
  return PathInPack(PackFolder(), fileName, parts);
}

PackFolderListing ListPackFolder(const std::string& folderName) {
  PackFolderListing listing;
  DIR* folder = ::opendir(SoundFilePath(folderName).c_str());
  if (!folder) {
    listing.state = errno == ENOENT ? PackFolderListing::kMissing : PackFolderListing::kUnreadable;
    return listing;
  }
  listing.state = PackFolderListing::kListed;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_type == DT_REG) continue;
    std::string name = entry->d_name;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    listing.notRegular.insert(std::move(name));
  }
  ::closedir(folder);
  return listing;
}

std::string SoundFilePathBeside(const std::string& executableFolder, const std::string& fileName) {
  const std::vector<std::string> parts = PartsInsidePack(fileName);
  return PathInPack(PackFolderAmong(CandidatesBeside(executableFolder)), fileName, parts);
}
