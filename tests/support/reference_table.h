#pragma once
// Reader of the keyed reference tables the generator scripts under tests/ write: one case
// a line, "<kind> <name> v_0 v_1 ...", '#' starting a comment line. Values are decimal or
// C99 hexadecimal floats, read as extended reals (a hexadecimal value exactly).

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::test {

class ReferenceTable {
 public:
  explicit ReferenceTable(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    while (std::getline(file, text)) {
      if (text.empty() || text[0] == '#') continue;
      std::istringstream in(text);
      std::string kind, name, word;
      in >> kind >> name;
      std::vector<long double>& values = rows_[kind + " " + name];
      while (in >> word) values.push_back(std::strtold(word.c_str(), nullptr));
    }
  }
  // The values of a case; empty when the table lacks it.
  const std::vector<long double>& row(const std::string& kind, const std::string& name) const {
    static const std::vector<long double> none;
    const auto found = rows_.find(kind + " " + name);
    return found == rows_.end() ? none : found->second;
  }
  bool empty() const { return rows_.empty(); }

 private:
  std::map<std::string, std::vector<long double>> rows_;
};

// The table of a file, read once per test program.
inline const ReferenceTable& ReferenceTableAt(const std::string& path) {
  static std::map<std::string, ReferenceTable> tables;
  auto found = tables.find(path);
  if (found == tables.end()) found = tables.emplace(path, ReferenceTable(path)).first;
  return found->second;
}

}  // namespace morvane::test
