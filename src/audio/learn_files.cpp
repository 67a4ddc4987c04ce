// The lists of the tour's and the help's recordings, built from the table.
#include "audio/learn_files.h"

const std::vector<std::string>& TourWordFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f{Learn::PhraseFile(Learn::kTourIntro)};
    for (const auto& group : Learn::kGroups) f.push_back(Learn::GroupFile(group));
    for (const auto& entry : Learn::kEntries) {
      f.push_back(Learn::NameFile(entry));
      f.push_back(Learn::MeaningFile(entry));
    }
    return f;
  }();
  return files;
}

const std::vector<std::string>& HelpWordFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const auto& phrase : Learn::kHelp) f.push_back(Learn::PhraseFile(phrase));
    return f;
  }();
  return files;
}

const std::vector<std::string>& OptionalSoundFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f = TourWordFiles();
    f.insert(f.end(), HelpWordFiles().begin(), HelpWordFiles().end());
    return f;
  }();
  return files;
}
