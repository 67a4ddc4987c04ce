// Runs the session, renders it (the rest of a cue's mix is the whole mix less
// the cue: OpenAL Soft's mixer adds its sources, and no limiter runs on the
// loopback device) and judges each listening.
#include "mix/mix_check.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "mix/mix_render.h"

namespace mixcheck {

Results RunMixCheck(const std::string& packDir) {
  Results results;
  results.session = PlaySession(packDir);
  const Session& session = results.session;
  const std::vector<float> all = RenderSession(session, packDir, [](const std::string&) { return true; });
  std::set<Cue> cues;
  for (const Listening& l : session.listenings) cues.insert(l.cue);
  std::vector<Row>& rows = results.rows;
  for (const Cue cue : cues) {
    const std::vector<float> alone = RenderSession(session, packDir, [cue](const std::string& file) {
      Cue c;
      return CueOf(file, c) && c == cue;
    });
    std::vector<float> rest(all.size());
    for (size_t i = 0; i < all.size() && i < alone.size(); ++i) rest[i] = all[i] - alone[i];
    for (const Listening& l : session.listenings) {
      if (l.cue != cue) continue;
      rows.push_back({l, Judge(alone, rest, FrameOf(l.from, session.start), FrameOf(l.to, session.start))});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.listening.from < b.listening.from; });
  return results;
}

namespace {

std::string Percent(int part, int whole) {
  if (whole == 0) return "   -";
  char s[16];
  std::snprintf(s, sizeof s, "%3.0f%%", 100.0 * part / whole);
  return s;
}

std::string Name(const Listening& l) {
  std::string name = CueName(l.cue);
  if (!l.file.empty()) name += " (" + l.file.substr(l.file.rfind('/') + 1, l.file.rfind('.') - l.file.rfind('/') - 1) + ")";
  return name;
}

}  // namespace

void PrintTable(const std::vector<Row>& rows, std::FILE* out) {
  std::fprintf(out, "%-36s %-28s %5s %6s %6s %7s %8s\n", "scene", "cue", "cells", "glimps", "<1.5k", ">1.5k",
               "cue-mix");
  std::fprintf(out, "%-36s %-28s %5s %6s %6s %7s %8s\n", "", "", "", "", "", "", "LU");
  for (const Row& r : rows) {
    const Judgement& j = r.judgement;
    const double lu = j.cueLufs - j.mixLufs;
    std::fprintf(out, "%-36s %-28s %5d %6s %6s %7s %8.1f\n", r.listening.scene.c_str(), Name(r.listening).c_str(),
                 j.cells, Percent(j.glimpsed, j.cells).c_str(), Percent(j.lowGlimpsed, j.lowCells).c_str(),
                 Percent(j.highGlimpsed, j.highCells).c_str(), std::isfinite(lu) ? lu : -99.0);
  }
}

// A small JSON file: the bands, then per listening its scene, cue, window and
// its cells row by row (the mix's level in dB and the cue's mark).
void WriteCells(const std::vector<Row>& rows, const std::string& path) {
  std::ofstream f(path, std::ios::trunc);
  f << "{\"cell_ms\": 20, \"bands_hz\": [";
  for (int b = 0; b < kBands; ++b) f << (b ? ", " : "") << std::lround(BandCentreHz(b));
  f << "],\n \"listenings\": [\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const Judgement& j = r.judgement;
    f << "  {\"scene\": \"" << r.listening.scene << "\", \"picture\": \"" << r.listening.picture << "\", \"cue\": \""
      << Name(r.listening) << "\", \"from_ms\": " << r.listening.from << ", \"glimpsed\": " << j.Share()
      << ", \"mix_db\": [";
    for (size_t c = 0; c < j.mixDb.size(); ++c) f << (c ? "," : "") << std::lround(j.mixDb[c]);
    f << "], \"marks\": \"";
    for (const uint8_t m : j.marks) f << char('0' + m);
    f << "\"}" << (i + 1 < rows.size() ? ",\n" : "\n");
  }
  f << " ]}\n";
}

}  // namespace mixcheck
