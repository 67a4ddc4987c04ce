// The lists of the tour's and the help's recordings, built from the table.
#include "audio/learn_files.h"

namespace {

// Keeps order and duplicates, so files[i] is the path of words[i].
std::vector<std::string> FilesOf(const std::vector<LearnWord>& words) {
  std::vector<std::string> files;
  for (const auto& word : words) files.push_back(word.file);
  return files;
}

// The intro comes first, then the seven groups, then a name and meaning pair per entry: entry i
// has its name at 8 + 2 * i and its meaning right after.
std::vector<LearnWord> TourWords() {
  std::vector<LearnWord> w{{Learn::PhraseFile(Learn::kTourIntro), Learn::kTourIntro.text}};
  for (const auto& group : Learn::kGroups) w.push_back({Learn::GroupFile(group), group.text});
  for (const auto& entry : Learn::kEntries) {
    w.push_back({Learn::NameFile(entry), entry.name});
    w.push_back({Learn::MeaningFile(entry), entry.meaning});
  }
  return w;
}

std::vector<LearnWord> HelpWords() {
  std::vector<LearnWord> w;
  for (const auto& phrase : Learn::kHelp) w.push_back({Learn::PhraseFile(phrase), phrase.text});
  return w;
}

// Walks kAll, so a summary phrase left out of that array reaches none of these lists.
std::vector<LearnWord> SummaryWords() {
  std::vector<LearnWord> w;
  for (const auto& phrase : Learn::Summary::kAll) w.push_back({Learn::PhraseFile(phrase), phrase.text});
  return w;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<LearnWord>& LearnWords() {
  static const std::vector<LearnWord> words = [] {
    std::vector<LearnWord> w = TourWords();
    // The braced list holds copies of both vectors for the whole loop; help goes in before the
    // summary.
    for (const auto& more : {HelpWords(), SummaryWords()}) w.insert(w.end(), more.begin(), more.end());
    return w;
  }();
  return words;
}

const std::vector<std::string>& TourWordFiles() {
  static const std::vector<std::string> files = FilesOf(TourWords());
  return files;
}

const std::vector<std::string>& HelpWordFiles() {
  static const std::vector<std::string> files = FilesOf(HelpWords());
  return files;
}

const std::vector<std::string>& SummaryWordFiles() {
  static const std::vector<std::string> files = FilesOf(SummaryWords());
  return files;
}

// Shares its indexes with LearnWords().
const std::vector<std::string>& OptionalSoundFiles() {
  static const std::vector<std::string> files = FilesOf(LearnWords());
  return files;
}
