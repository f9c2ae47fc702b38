#pragma once
// Running a deck in ngspice the way a user runs a saved deck, and reading its results back,
// for the tests of every netlist writer. The deck is written as deck.cir into a scratch
// folder and run there as
//   ngspice -b deck.cir
// with no other flag, its standard output and error going to output.txt in the folder. The
// numbers come from what that run prints: the ".PRINT AC VDB(n) VP(n)" and ".PRINT TRAN
// V(n)" tables every deck writes (netlist/deck.h). So that the tables carry all the digits
// of a double, the folder holds a .spiceinit (the file ngspice reads from its working
// folder before the deck) that sets the print precision to 15 digits; it changes nothing
// else, and it keeps a user's own ~/.spiceinit out of the run.
//
// A run is clean when ngspice exits with status 0, prints no line that begins with
// "Warning" or "Error", prints the table of every analysis the deck asks for (".AC",
// ".TRAN"), and takes at most ten seconds of processor time (ngspice's own, user and
// system: one core's worth). A machine without ngspice gives the status -1, which the
// tests report as a failure: the netlist tests never pass by running nothing. A run is
// time-limited: ngspice still running after the limit is killed and the run fails with
// `timedOut`, so no deck can hang a test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace morvane::test {

struct SpicePlot {
  std::string name;                                   // "AC Analysis", "Transient Analysis"
  // "frequency" or "time", then "v(<node>)" for each printed node: complex for AC (from its
  // decibels and phase), real for the transient.
  std::vector<std::string> variables;
  std::vector<std::vector<std::complex<double>>> points;  // [point][variable]

  int variable(const std::string& wanted) const {
    for (size_t k = 0; k < variables.size(); ++k)
      if (variables[k] == wanted) return static_cast<int>(k);
    return -1;
  }
};

// The most processor time a clean run may take.
inline constexpr double spiceCpuLimitSeconds = 10.0;

struct SpiceRun {
  int status = -1;        // ngspice's exit status; -1 when it could not be started
  bool timedOut = false;  // killed at the time limit
  double cpuSeconds = 0;  // ngspice's user and system time
  bool wantsAc = false, wantsTransient = false;  // the deck has ".AC" / ".TRAN"
  std::string log;        // what it printed (standard output and error)
  std::vector<SpicePlot> plots;

  // The printed lines that begin with "Warning" or "Error" (in any case).
  std::vector<std::string> errorLines() const {
    std::vector<std::string> found;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      std::string head = line.substr(start, 7);
      for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (head.rfind("error", 0) == 0 || head == "warning") found.push_back(line);
    }
    return found;
  }
  const SpicePlot* plot(const std::string& prefix) const {
    for (const SpicePlot& p : plots)
      if (p.name.rfind(prefix, 0) == 0) return &p;
    return nullptr;
  }
  // Every analysis the deck asks for printed its table.
  bool analysesRun() const {
    return (!wantsAc || plot("AC") != nullptr) && (!wantsTransient || plot("Transient") != nullptr);
  }
  // A text for a failure message: status, time, error lines and the end of the output.
  std::string summary() const {
    std::string text = "ngspice status " + std::to_string(status) + ", " + std::to_string(cpuSeconds) + " s";
    if (timedOut) text += " (killed at the time limit: the analysis did not end)";
    else if (status == -1) text += " (not started, or ended by a signal: is ngspice installed? scripts/deps installs it)";
    if (!analysesRun()) text += " (an analysis the deck asks for printed no table)";
    if (cpuSeconds > spiceCpuLimitSeconds) text += " (more than ten seconds)";
    for (const std::string& line : errorLines()) text += "\n  " + line;
    text += "\n--- output end ---\n" + (log.size() > 2000 ? log.substr(log.size() - 2000) : log);
    return text;
  }
  bool clean() const {
    return status == 0 && !timedOut && errorLines().empty() && analysesRun() && cpuSeconds <= spiceCpuLimitSeconds;
  }
};

namespace spicedetail {

inline std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The node of a printed column: "vdb(4)", "db(v(4))", "vp(4)", "ph(v(4))", "v(4)" give "4";
// `kind` says which quantity it is ('d' decibels, 'p' phase, 'v' voltage, 0 another).
inline std::string ColumnNode(const std::string& column, char& kind) {
  kind = 0;
  const auto inner = [&](const std::string& prefix) {
    return column.substr(prefix.size(), column.size() - prefix.size() - 1);
  };
  const auto is = [&](const std::string& prefix) {
    return column.rfind(prefix, 0) == 0 && column.back() == ')';
  };
  if (is("vdb(")) { kind = 'd'; return inner("vdb("); }
  if (is("db(v(")) { kind = 'd'; return inner("db(v(").substr(0, column.size() - 7); }
  if (is("vp(")) { kind = 'p'; return inner("vp("); }
  if (is("ph(v(")) { kind = 'p'; return inner("ph(v(").substr(0, column.size() - 7); }
  if (is("v(")) { kind = 'v'; return inner("v("); }
  return column;
}

}  // namespace spicedetail

// The ".PRINT" tables of a run's output as plots. ngspice prints each table under a header
// "Index   <scale>   <column> ..." that it repeats on every page, one row per point: the
// index, the scale value and the columns, tab-separated. Tables of one analysis are joined
// by their index.
inline std::vector<SpicePlot> ReadSpicePrints(const std::string& output) {
  struct Table {
    std::vector<double> scale;
    std::map<std::string, std::vector<double>> columns;
  };
  Table ac, tran;
  std::istringstream in(output);
  std::string line;
  Table* table = nullptr;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words[0] == "Index" && words.size() >= 3) {
      header = words;
      table = words[1] == "frequency" ? &ac : words[1] == "time" ? &tran : nullptr;
      continue;
    }
    if (table == nullptr || words.size() != header.size()) continue;
    char* end = nullptr;
    const long index = std::strtol(words[0].c_str(), &end, 10);
    if (*end != '\0' || index < 0) continue;
    const auto at = static_cast<size_t>(index);
    if (table->scale.size() <= at) table->scale.resize(at + 1, NAN);
    table->scale[at] = std::strtod(words[1].c_str(), nullptr);
    for (size_t k = 2; k < words.size(); ++k) {
      std::vector<double>& column = table->columns[spicedetail::Lower(header[k])];
      if (column.size() <= at) column.resize(at + 1, NAN);
      column[at] = std::strtod(words[k].c_str(), nullptr);
    }
  }
  std::vector<SpicePlot> plots;
  if (!ac.scale.empty()) {
    SpicePlot p;
    p.name = "AC Analysis";
    p.variables.push_back("frequency");
    std::map<std::string, std::pair<const std::vector<double>*, const std::vector<double>*>> nodes;
    for (const auto& [name, values] : ac.columns) {
      char kind = 0;
      const std::string node = spicedetail::ColumnNode(name, kind);
      if (kind == 'd') nodes[node].first = &values;
      if (kind == 'p') nodes[node].second = &values;
    }
    for (const auto& [node, pair] : nodes)
      if (pair.first && pair.second) p.variables.push_back("v(" + node + ")");
    for (size_t i = 0; i < ac.scale.size(); ++i) {
      std::vector<std::complex<double>> point{{ac.scale[i], 0.0}};
      for (const auto& [node, pair] : nodes) {
        if (!pair.first || !pair.second) continue;
        const double db = i < pair.first->size() ? (*pair.first)[i] : NAN;
        const double phase = i < pair.second->size() ? (*pair.second)[i] : NAN;
        point.push_back(std::polar(std::pow(10.0, db / 20.0), phase));
      }
      p.points.push_back(point);
    }
    plots.push_back(p);
  }
  if (!tran.scale.empty()) {
    SpicePlot p;
    p.name = "Transient Analysis";
    p.variables.push_back("time");
    for (const auto& [name, values] : tran.columns) {
      char kind = 0;
      const std::string node = spicedetail::ColumnNode(name, kind);
      p.variables.push_back(kind == 'v' ? "v(" + node + ")" : name);
    }
    for (size_t i = 0; i < tran.scale.size(); ++i) {
      std::vector<std::complex<double>> point{{tran.scale[i], 0.0}};
      for (const auto& [name, values] : tran.columns) point.push_back({i < values.size() ? values[i] : NAN, 0.0});
      p.points.push_back(point);
    }
    plots.push_back(p);
  }
  return plots;
}

// Runs argv in `folder` with its output into `outputFile`, for at most `limit`.
inline int RunInFolder(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                       const std::filesystem::path& outputFile, std::chrono::milliseconds limit, bool& timedOut,
                       double& cpuSeconds) {
  timedOut = false;
  cpuSeconds = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = -1;
  const int started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) {
      cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  timedOut = true;
  return -1;
}

// Writes `deck` as deck.cir into `folder`, runs `ngspice -b deck.cir` there (killed after
// `limit`) and reads the tables it printed.
inline SpiceRun RunSpice(const std::string& deck, const std::filesystem::path& folder,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const std::filesystem::path deckFile = folder / "deck.cir", output = folder / "output.txt";
  {
    std::ofstream out(deckFile, std::ios::binary);
    out << deck;
  }
  {
    std::ofstream init(folder / ".spiceinit", std::ios::binary);
    init << "* print every digit of a double\nset numdgt=15\n";
  }
  SpiceRun run;
  std::istringstream lines(deck);
  for (std::string line; std::getline(lines, line);) {
    const std::string head = spicedetail::Lower(line.substr(0, 5));
    if (head == ".ac " || head == ".ac\t") run.wantsAc = true;
    if (head == ".tran") run.wantsTransient = true;
  }
  run.status = RunInFolder({"ngspice", "-b", "deck.cir"}, folder, output, limit, run.timedOut, run.cpuSeconds);
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  run.plots = ReadSpicePrints(run.log);
  return run;
}

}  // namespace morvane::test
