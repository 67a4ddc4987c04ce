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

namespace {

struct Span {
  uint32_t from, to;  // ticks
};

// When each cue sounds: a one-shot from its play for its file's length, a
// loop from its play to its stop or release.
std::map<Cue, std::vector<Span>> SoundingTimes(const Session& session) {
  std::map<Cue, std::vector<Span>> sounding;
  std::map<int, uint32_t> lengthOf;
  std::map<int, uint32_t> loopingSince;
  for (const fake::SoundCall& c : session.calls) {
    if (c.op == "create" && c.values.size() >= 3) lengthOf[c.buffer] = uint32_t(c.values[2]);
    Cue cue;
    if (!CueOf(c.file, cue)) continue;
    const auto open = loopingSince.find(c.buffer);
    if ((c.op == "stop" || c.op == "release") && open != loopingSince.end()) {
      sounding[cue].push_back({open->second, c.tick});
      loopingSince.erase(open);
    } else if (c.op == "play" && (int32_t(c.values.at(0)) & platform::kPlayLooping)) {
      loopingSince.emplace(c.buffer, c.tick);
    } else if (c.op == "play") {
      sounding[cue].push_back({c.tick, c.tick + lengthOf[c.buffer]});
    }
  }
  for (const fake::SoundCall& c : session.calls) {
    Cue cue;
    const auto open = loopingSince.find(c.buffer);
    if (open != loopingSince.end() && CueOf(c.file, cue)) {
      sounding[cue].push_back({open->second, session.end});
      loopingSince.erase(open);
    }
  }
  return sounding;
}

// Whether anything in `sounds` reaches into any window (with the spectrum's
// reach either side).
bool Overlaps(const std::vector<Span>& sounds, const std::vector<Span>& windows) {
  constexpr uint32_t kReachMs = 50;
  for (const Span& w : windows)
    for (const Span& x : sounds)
      if (x.from < w.to + kReachMs && w.from < x.to + kReachMs) return true;
  return false;
}

// Cues that never sound while another is judged can share one rendering:
// within each window only its own cue of the group sounds.
std::vector<std::vector<Cue>> RenderingGroups(const Session& session) {
  const std::map<Cue, std::vector<Span>> sounding = SoundingTimes(session);
  std::map<Cue, std::vector<Span>> windows;
  for (const Listening& l : session.listenings) windows[l.cue].push_back({l.from, l.to});
  auto apart = [&](Cue a, Cue b) {
    auto get = [](const std::map<Cue, std::vector<Span>>& m, Cue c) {
      const auto it = m.find(c);
      return it == m.end() ? std::vector<Span>{} : it->second;
    };
    return !Overlaps(get(sounding, a), get(windows, b)) && !Overlaps(get(sounding, b), get(windows, a));
  };
  std::vector<std::vector<Cue>> groups;
  for (const auto& [cue, unused] : windows) {
    auto fits = [&](const std::vector<Cue>& g) {
      return std::all_of(g.begin(), g.end(), [&](Cue other) { return apart(cue, other); });
    };
    const auto g = std::find_if(groups.begin(), groups.end(), fits);
    if (g == groups.end()) groups.push_back({cue});
    else g->push_back(cue);
  }
  return groups;
}

}  // namespace

Results RunMixCheck(const std::string& packDir) {
  Results results;
  results.session = PlaySession(packDir);
  const Session& session = results.session;
  const std::vector<float> all = RenderSession(session, packDir, [](const std::string&) { return true; });
  std::vector<Row>& rows = results.rows;
  for (const std::vector<Cue>& group : RenderingGroups(session)) {
    const std::vector<float> alone = RenderSession(session, packDir, [&group](const std::string& file) {
      Cue c;
      return CueOf(file, c) && std::find(group.begin(), group.end(), c) != group.end();
    });
    std::vector<float> rest(all.size());
    for (size_t i = 0; i < all.size() && i < alone.size(); ++i) rest[i] = all[i] - alone[i];
    for (const Listening& l : session.listenings) {
      if (std::find(group.begin(), group.end(), l.cue) == group.end()) continue;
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
  std::fprintf(out, "%-36s %-29s %5s %6s %6s %6s %7s %8s\n", "scene", "cue", "cells", "glimps", "<1.5k", ">1.5k",
               "lo-hi", "cue-mix");
  std::fprintf(out, "%-36s %-29s %5s %6s %6s %6s %7s %8s\n", "", "", "", "", "", "", "dB", "LU");
  for (const Row& r : rows) {
    const Judgement& j = r.judgement;
    const double lu = j.cueLufs - j.mixLufs;
    const double balance = std::isfinite(j.lowMinusHighDb) ? std::clamp(j.lowMinusHighDb, -99.0, 99.0) : -99.0;
    std::fprintf(out, "%-36s %-29s %5d %6s %6s %6s %7.1f %8.1f\n", r.listening.scene.c_str(),
                 Name(r.listening).c_str(), j.cells, Percent(j.glimpsed, j.cells).c_str(),
                 Percent(j.lowGlimpsed, j.lowCells).c_str(), Percent(j.highGlimpsed, j.highCells).c_str(), balance,
                 std::isfinite(lu) ? lu : -99.0);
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
