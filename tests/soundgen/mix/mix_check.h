// The mix check: the session played, rendered once whole and once per cue,
// and every listening judged against the rest of its mix.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "mix/glimpses.h"
#include "mix/mix_session.h"

namespace mixcheck {

struct Row {
  Listening listening;
  Judgement judgement;
};

struct Results {
  Session session;
  std::vector<Row> rows;
};
Results RunMixCheck(const std::string& packDir);

// One line per listening: scene, cue, glimpse shares, spectrum balance, loudness.
void PrintTable(const std::vector<Row>& rows, std::FILE* out);
// The cells of every listening, for the pictures (scripts/mix-pictures).
void WriteCells(const std::vector<Row>& rows, const std::string& path);

}  // namespace mixcheck
