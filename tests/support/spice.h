#pragma once
// Running a deck in ngspice and reading its results back, for the tests of every netlist
// writer. The deck is written into a scratch folder and run as
//   ngspice -b -o <log> -r <raw> <deck>
// from an argument vector (os/host.h's runProcess), with SPICE_ASCIIRAWFILE=1 so that the
// raw file is text. The raw file holds one plot per analysis (AC, then transient), each a
// list of variables ("frequency", "v(4)", "time" ...) and their values at every point.
//
// A machine without ngspice gives the status -1, which the tests report as a failure: the
// netlist tests never pass by running nothing. A run is time-limited: ngspice still running
// after the limit is killed and the run fails with `timedOut`, so no deck can hang a test.

#include <stdlib.h>

#include <chrono>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/host.h"

namespace morvane::test {

struct SpicePlot {
  std::string name;                                   // "AC Analysis", "Transient Analysis"
  std::vector<std::string> variables;                 // as ngspice names them, lower case
  std::vector<std::vector<std::complex<double>>> points;  // [point][variable]

  int variable(const std::string& wanted) const {
    for (size_t k = 0; k < variables.size(); ++k)
      if (variables[k] == wanted) return static_cast<int>(k);
    return -1;
  }
};

struct SpiceRun {
  int status = -1;  // ngspice's exit status; -1 when it could not be started
  bool timedOut = false;  // killed at the time limit
  std::string log;  // what it wrote to its log
  std::vector<SpicePlot> plots;

  // The log's lines that begin with "Error" (in any case).
  std::vector<std::string> errorLines() const {
    std::vector<std::string> found;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      const size_t start = line.find_first_not_of(" \t");
      if (start != std::string::npos && line.size() - start >= 5) {
        std::string head = line.substr(start, 5);
        for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (head == "error") found.push_back(line);
      }
    }
    return found;
  }
  const SpicePlot* plot(const std::string& prefix) const {
    for (const SpicePlot& p : plots)
      if (p.name.rfind(prefix, 0) == 0) return &p;
    return nullptr;
  }
  // A text for a failure message: status, error lines and the end of the log.
  std::string summary() const {
    std::string text = "ngspice status " + std::to_string(status);
    if (timedOut) text += " (killed at the time limit: the analysis did not end)";
    else if (status == -1) text += " (not started, or ended by a signal: is ngspice installed? scripts/deps installs it)";
    for (const std::string& line : errorLines()) text += "\n  " + line;
    text += "\n--- log end ---\n" + (log.size() > 2000 ? log.substr(log.size() - 2000) : log);
    return text;
  }
  bool clean() const { return status == 0 && errorLines().empty(); }
};

// Reads an ASCII raw file of one or more plots.
inline std::vector<SpicePlot> ReadSpiceRaw(const std::filesystem::path& file) {
  std::vector<SpicePlot> plots;
  std::ifstream in(file);
  std::string line;
  SpicePlot current;
  int count = 0, pointCount = 0;
  bool isComplex = false;
  const auto value = [](const std::string& token, bool complexValue) {
    if (!complexValue) return std::complex<double>(std::strtod(token.c_str(), nullptr), 0.0);
    const size_t comma = token.find(',');
    const double re = std::strtod(token.substr(0, comma).c_str(), nullptr);
    const double im = comma == std::string::npos ? 0.0 : std::strtod(token.substr(comma + 1).c_str(), nullptr);
    return std::complex<double>(re, im);
  };
  while (std::getline(in, line)) {
    if (line.rfind("Plotname:", 0) == 0) {
      current = SpicePlot{};
      current.name = line.substr(line.find_first_not_of(" ", 9));
      isComplex = false;
    } else if (line.rfind("Flags:", 0) == 0) {
      isComplex = line.find("complex") != std::string::npos;
    } else if (line.rfind("No. Variables:", 0) == 0) {
      count = std::atoi(line.c_str() + 14);
    } else if (line.rfind("No. Points:", 0) == 0) {
      pointCount = std::atoi(line.c_str() + 11);
    } else if (line.rfind("Variables:", 0) == 0) {
      for (int k = 0; k < count && std::getline(in, line); ++k) {
        std::istringstream fields(line);
        std::string index, name;
        fields >> index >> name;
        current.variables.push_back(name);
      }
    } else if (line.rfind("Values:", 0) == 0) {
      for (int p = 0; p < pointCount; ++p) {
        std::string index, token;
        if (!(in >> index)) break;
        std::vector<std::complex<double>> point;
        for (int k = 0; k < count && in >> token; ++k) point.push_back(value(token, isComplex));
        current.points.push_back(point);
      }
      std::getline(in, line);
      plots.push_back(current);
    }
  }
  return plots;
}

// Writes `deck` as deck.cir into `folder`, runs ngspice on it (for at most `limit`) and
// reads its raw file.
inline SpiceRun RunSpice(const std::string& deck, const std::filesystem::path& folder,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const std::filesystem::path deckFile = folder / "deck.cir", raw = folder / "deck.raw", log = folder / "deck.log";
  {
    std::ofstream out(deckFile, std::ios::binary);
    out << deck;
  }
  std::error_code ec;
  std::filesystem::remove(raw, ec);
  std::filesystem::remove(log, ec);
  setenv("SPICE_ASCIIRAWFILE", "1", 1);
  SpiceRun run;
  run.status = morvane::os::runProcessWithin(
      {"ngspice", "-b", "-o", log.string(), "-r", raw.string(), deckFile.string()}, limit, run.timedOut);
  std::ifstream logIn(log);
  std::stringstream text;
  text << logIn.rdbuf();
  run.log = text.str();
  if (std::filesystem::exists(raw)) run.plots = ReadSpiceRaw(raw);
  return run;
}

}  // namespace morvane::test
