// The session runner: record in one child process, replay in another.
#include "session_runner.h"

#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "audio/sound_files.h"
#include "audio/sound_path.h"
#include "fake/test_pack.h"
#include "platform/comfort_platform.h"
#include "platform/journal/recording_platform.h"
#include "platform/journal/replay_platform.h"
#include "shell/journal_session.h"
#include "shell/options.h"

namespace replaytest {
namespace {

// A file that cannot be opened gives an empty string, not an error, so results a child never wrote
// read as empty.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary that closes at the end of the statement. The text is therefore in the
// file before the child leaves through _exit, which runs no destructors.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs `body` in a child process; its files are the only way back. Gives
// the child's wait status.
int InChildStatus(const std::function<void()>& body) {
  // Anything still buffered would be copied into the child by fork and written twice, once by each
  // process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      body();
    } catch (...) {
      // An exception must not unwind into the child's copy of the test program. Status 70 tells
      // the parent that the body did not finish.
      _exit(70);
    }
    std::fflush(nullptr);
    _exit(0);
  }
  // The raw status is kept because Run has to tell a death by signal from an exit code.
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool InChild(const std::function<void()>& body) {
  const int status = InChildStatus(body);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Puts the fake's calls through the journal's own Transcript, so that both sides of a comparison
// are text of the same format.
std::string FakeTranscript(const fake::FakePlatform& fp) {
  journal::Transcript t;
  for (const fake::SoundCall& c : fp.calls) {
    std::vector<double> values = c.values;
    if (c.op == "create" && values.size() > 2) values.resize(2);  // the fake adds the file's length
    t.Call(c.tick, c.buffer, c.file, c.op, values);
  }
  return t.Text();
}

}  // namespace

// The temporary TempFolder is gone before the constructor's body runs, so the body makes the
// folder anew under the copied path.
SessionRunner::SessionRunner() : folder_(fake::TempFolder().path()) {
  // TempFolder removes its folder when it goes; take a fresh name of our own.
  std::filesystem::create_directories(folder_);
}

SessionRunner::~SessionRunner() {
  std::error_code ec;
  if (!std::getenv("QUILLMARSH_KEEP_SESSIONS")) std::filesystem::remove_all(folder_, ec);
}

// The recording child works on a copy of this process's memory, so what it sets in `run` is lost.
// Its results come back through the files named here and its wait status. If the recording fails,
// Run returns before the replay and replayStatus stays -1.
SessionRun SessionRunner::Run(const Session& s) {
  SessionRun run;
  run.folder = folder_ + "/pack";
  run.journal = s.journalPath.empty() ? folder_ + "/" + s.name + ".qmj" : s.journalPath;
  const std::string calls = folder_ + "/calls.txt", said = folder_ + "/recording-stderr.txt",
                    ended = folder_ + "/recording-status.txt";
  fake::WritePack(run.folder);
  if (s.pack) s.pack(run.folder);
  // A status left by an earlier session on this runner would be taken for this one's, since the
  // file's mere existence means that the program ended itself.
  std::filesystem::remove(ended);
  const int recording = InChildStatus([&] {
    if (!std::freopen(said.c_str(), "w", stderr)) _exit(71);
    // Limits set here belong to the child and end with it, so the replay and the test program are
    // not bound by them.
    if (s.beforeRecording) s.beforeRecording();
    fake::FakePlatform fp(run.folder);
    platform::ComfortSettings comfortSettings;
    comfortSettings.tickFile = [&run] { return SoundFilePathBeside(run.folder, SoundFile::Delimiter); };
    std::optional<platform::ComfortPlatform> comfort;
    if (s.comforts) comfort.emplace(fp, comfortSettings);
    platform::Platform& below = comfort ? static_cast<platform::Platform&>(*comfort) : fp;
    std::function<journal::VolumeSteps()> volumes;
    if (comfort) volumes = [&comfort] { return journal::VolumeSteps{comfort->masterStep(), comfort->musicStep()}; };
    journal::RecordingPlatform rec(below, run.journal, GameVersion(), volumes);
    platform::Install(&rec);
    if (s.play) s.play(fp);
    // This comes after s.play because the script may set an onYield of its own, which is kept as
    // `inner`. With killAtMs 31000, the first yield at 31000 or later kills the process before
    // `inner` runs.
    if (s.killAtMs) {
      fp.onYield = [inner = fp.onYield, at = s.killAtMs](fake::FakePlatform& p) {
        if (p.now >= at) raise(SIGKILL);  // no destructor, no flush, no end of the journal
        if (inner) inner(p);
      };
    }
    fp.deadline = s.untilMs;
    try {
      RunGame();
    } catch (const fake::TimeUp&) {
      // A run stopped by the deadline writes no status file, so recordStatus stays -1.
      rec.EndDuringYield(0);
    } catch (const fake::ProgramEnded& e) {
      Spit(ended, std::to_string(e.status));
    }
    Spit(calls, FakeTranscript(fp) + "#passes " + std::to_string(rec.Passes()) + "\n");
  });
  run.recordKilled = WIFSIGNALED(recording) && WTERMSIG(recording) == SIGKILL;
  run.recordStderr = Slurp(said);
  if (std::filesystem::exists(ended)) run.recordStatus = std::stoi(Slurp(ended));
  const bool exited = WIFEXITED(recording) && WEXITSTATUS(recording) == 0;
  // A session with a kill time must have died of SIGKILL, so one that ends before that time counts
  // as failed too. The others must have exited with 0.
  if (s.killAtMs ? !run.recordKilled : !exited) {
    run.divergence = "the recording run failed";
    return run;
  }
  run.recordedCalls = Slurp(calls);
  // The count is a trailer after the calls: "#passes 412" gives 412, read past the marker's 8
  // characters, and the resize cuts it off again. After a kill there is no trailer to write, and a
  // missing one leaves passes as it was.
  if (const size_t at = run.recordedCalls.rfind("#passes "); at != std::string::npos) {
    run.passes = std::stoull(run.recordedCalls.substr(at + 8));
    run.recordedCalls.resize(at);
  }
  std::error_code sizeError;
  // A device such as /dev/full is not a regular file and counts as 0 bytes. The error_code
  // overloads keep a missing journal from throwing.
  run.journalBytes = std::filesystem::is_regular_file(run.journal, sizeError)
                         ? std::filesystem::file_size(run.journal, sizeError)
                         : 0;
  SessionRun replayed = Replay(run.journal);
  run.transcript = replayed.transcript;
  run.divergence = replayed.divergence;
  run.replayStatus = replayed.replayStatus;
  run.playedMs = replayed.playedMs;
  return run;
}

// Plays against the pack already in the runner's folder, so Run has to come first to write it.
SessionRun SessionRunner::Replay(const std::string& journalPath) {
  SessionRun run;
  run.folder = folder_ + "/pack";
  run.journal = journalPath;
  const std::string out = folder_ + "/replay.txt", why = folder_ + "/divergence.txt",
                    status = folder_ + "/status.txt";
  std::filesystem::remove(out);
  std::filesystem::remove(why);
  const bool ok = InChild([&] {
    journal::ReplaySettings settings;
    settings.folder = run.folder;
    // Throwing unwinds out of RunGame to the catch below, which leaves the child alive to write
    // its results.
    settings.exit = [](int st) { throw fake::ProgramEnded{st}; };
    std::unique_ptr<journal::ReplayPlatform> replay;
    try {
      replay = std::make_unique<journal::ReplayPlatform>(journal::ReadJournalFile(journalPath), settings);
    } catch (const journal::BadJournal& e) {
      Spit(why, std::string("bad journal: ") + e.what());
      // Only one number is written here, so playedMs stays 0 when the parent reads the file.
      Spit(status, std::to_string(journal::kBadJournalStatus));
      return;
    }
    platform::Install(replay.get());
    int st = -1;
    try {
      RunGame();
    } catch (const fake::ProgramEnded& e) {
      st = e.status;
    }
    Spit(out, replay->transcript().Text());
    Spit(why, replay->divergence());
    const auto& sum = replay->summary();
    // Status and time played, in the order the parent reads them: status 0 with ticks from 1000 to
    // 30000 gives "0 29000".
    Spit(status, std::to_string(st) + " " + std::to_string(sum.lastTick - sum.firstTick));
    // The installed pointer must not outlast `replay`, which is destroyed when this body ends.
    platform::Install(nullptr);
  });
  if (!ok) {
    run.divergence = "the replay crashed";
    return run;
  }
  run.transcript = Slurp(out);
  run.divergence = Slurp(why);
  std::istringstream st(Slurp(status));
  st >> run.replayStatus >> run.playedMs;
  return run;
}

std::string CallsOnly(const std::string& transcript) {
  std::istringstream in(transcript);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tick, op;
    words >> tick >> op;
    // The operation is the second word of a line, after the tick. Lines with these operations are
    // left out, and the rest keep their order and text.
    if (op == "status" || op == "getvolume" || op == "caps" || op == "msgbox" || op == "end" ||
        op == "diverged:" || op == "volumesteps")
      continue;
    out += line + "\n";
  }
  return out;
}

}  // namespace replaytest
