/*
 * Turns the settings text into changes of controls and variables, and the page's controls back
 * into text. Parsing yields entries with their line numbers; an Applier, filled by walking
 * ConfigKeys(), then runs the actions registered for each entry's key. The writer and the defaults
 * walk the same list, so a key's row there governs both directions. The main window and the page
 * share the Applier but register different actions: at start-up a key may land in a variable, on
 * the page it goes to a control. Grids are emptied before the first entry runs.
 */
#include "app/configfile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/configkeys.h"
#include "app/engnumbers.h"
#include "app/formcontrols.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "records/data.h"

namespace {

// The separator is looked for from the second character to the 101st.
constexpr std::size_t separatorFirst = 1;
constexpr std::size_t separatorLast = 100;
// The opening bracket of an index, from the key's second character to its 100th.
constexpr std::size_t bracketLast = 99;
// A termination grid's index packs row * 100000 + column.
constexpr long long gridRowFactor = 100000;
// Termination grids take frequency, resistance and reactance columns.
constexpr int terminationColumns = 3;

// Leading blanks, an optional sign, decimal digits; false without digits. Saturates.
bool readIndex(std::string_view text, long long& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t first = i;
  long long v = 0;
  constexpr long long top = std::numeric_limits<long long>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int d = text[i] - '0';
    // Tests before multiplying, so v * 10 + d cannot overflow. Once pinned to top, v stays there
    // however many digits follow.
    v = (v > (top - d) / 10) ? top : v * 10 + d;
  }
  // Blanks or a sign alone leave i at first, and out keeps its old value. Text after the digits is
  // not looked at, so "12x" reads as 12.
  if (i == first) return false;
  out = negative ? -v : v;
  return true;
}

// "ZgridCirRS[300002]" gives the proper key "ZgridCirRS" and the index 300002. Without a bracket
// in range the proper key is the whole key.
void splitKey(ConfigEntry& e) {
  const std::size_t bracket = e.key.find('[', 1);
  if (bracket == std::string::npos || bracket > bracketLast) {
    e.keyProper = e.key;
    return;
  }
  e.keyProper = e.key.substr(0, bracket);
  const std::size_t close = e.key.find(']', bracket + 1);
  // The proper key is already cut here, so a key with an unclosed bracket still finds its grid
  // action, which then reports the missing index.
  if (close == std::string::npos) return;
  e.hasIndex = readIndex(std::string_view(e.key).substr(bracket + 1, close - bracket - 1), e.index);
}

}  // namespace

ConfigText ParseConfigText(std::string_view text) {
  ConfigText out;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    // Counted before any line is skipped, so the numbers in messages match the lines of the file.
    ++line;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(start, end - start);
    // Advanced before the skips below; a continue would otherwise read the same row forever.
    start = end + 1;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.size() > configLineLimit) {
      out.problems.push_back("line " + std::to_string(line) + ": longer than 64 KB, skipped");
      continue;
    }
    if (row.size() <= separatorFirst) continue;
    // The cut row bounds the search. A key has at least one character, so "=a=b" gives the key
    // "=a" and the value "b"; later equals signs stay in the value.
    const std::size_t sign = row.substr(0, separatorLast + 1).find('=', separatorFirst);
    if (sign == std::string_view::npos) continue;
    ConfigEntry e;
    e.line = line;
    e.key = std::string(row.substr(0, sign));
    e.value = std::string(row.substr(sign + 1));
    splitKey(e);
    out.entries.push_back(std::move(e));
  }
  return out;
}

namespace {

using Action = std::function<void(const ConfigEntry&)>;

// Maps keys to actions and runs them entry by entry. The actions capture this object and
// references to controls, so the form, the error string and the Applier itself must outlive every
// apply call.
class Applier {
 public:
  Applier(TForm& form, std::string& errors) : form_(form), errors_(errors) {}

  // Only appends a message. Callers return right after it, before anything is stored, and that is
  // what keeps the factory value.
  void bad(const ConfigEntry& e, const std::string& why) {
    errors_ += "morvane.ini line " + std::to_string(e.line) + ": " + e.key + "=" +
               shortened(e.value) + ": " + why + "; the factory value stays\n";
  }

  void radio(const std::string& key, const std::string& name) {
    TRadioGroup& g = NamedControl<TRadioGroup>(form_, name);
    add(key, [this, &g](const ConfigEntry& e) {
      // Checked against the group's items when the entry is applied, not when the action is
      // registered; a group without items refuses every index.
      const int i = ReadPlainInteger(e.value);
      if (i < 0 || i >= g.Items()->Count())
        return bad(e, "item " + std::to_string(i) + " outside 0.." +
                          std::to_string(g.Items()->Count() - 1));
      g.setItemIndex(i);
    });
  }
  void check(const std::string& key, const std::string& name) {
    TCheckedControl& b = NamedControl<TCheckedControl>(form_, name);
    add(key, [&b](const ConfigEntry& e) { b.setChecked(ReadPlainInteger(e.value) != 0); });
  }
  void text(const std::string& key, const std::string& name) {
    TEdit& t = NamedControl<TEdit>(form_, name);
    add(key, [&t](const ConfigEntry& e) { t.setText(e.value); });
  }
  void flag(const std::string& key, designflag& target) {
    add(key, [&target](const ConfigEntry& e) { target = ReadPlainInteger(e.value) != 0 ? 1 : 0; });
  }
  void count(const std::string& key, int& target, int lo, int hi) {
    add(key, [this, &target, lo, hi](const ConfigEntry& e) {
      const int v = ReadPlainInteger(e.value);
      if (v < lo || v > hi)
        return bad(e, std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
      target = v;
    });
  }
  void scale(const std::string& key, double& target) {
    add(key, [this, &target](const ConfigEntry& e) {
      const double v = ReadPlainReal(e.value);
      // Zero is refused along with NaN and the infinities, so a stored scale can serve as a
      // divisor.
      if (!std::isfinite(v) || v == 0.0) return bad(e, "not a finite, non-zero scale");
      target = v;
    });
  }
  // Registers the key with an action that does nothing, which marks it as known but without
  // effect.
  void ignore(const std::string& key) {
    add(key, [](const ConfigEntry&) {});
  }
  // For grids with one key per column: the column is fixed at registration and the index in the
  // key is the row, so "MagGrid1[4]" sets column 1 of row 4.
  void grid(const std::string& key, const std::string& name, int column) {
    TStringGrid& g = NamedControl<TStringGrid>(form_, name);
    grids_.emplace(key, [this, &g, column](const ConfigEntry& e) {
      if (!e.hasIndex) return bad(e, "no row index");
      cell(e, g, e.index, column);
    });
  }
  TForm& form() { return form_; }
  void packedGrid(const std::string& key, const std::string& name, int columns) {
    TStringGrid& g = NamedControl<TStringGrid>(form_, name);
    grids_.emplace(key, [this, &g, columns](const ConfigEntry& e) {
      if (!e.hasIndex) return bad(e, "no row and column index");
      // Must come before the remainder, which for a negative index would be negative and pass the
      // upper column check. Index 300002 then splits into row 3 and column 2.
      if (e.index < 0) return bad(e, "negative index");
      const long long column = e.index % gridRowFactor;
      if (column >= columns)
        return bad(e, "column " + std::to_string(column) + " outside 0.." +
                          std::to_string(columns - 1));
      cell(e, g, e.index / gridRowFactor, int(column));
    });
  }
  void velocity(const std::string& key, const std::string& name) {
    TEdit& t = NamedControl<TEdit>(form_, name);
    add(key, [this, &t](const ConfigEntry& e) {
      // An old entry gives the velocity in per cent of light; the edit holds the relative
      // permittivity 10000 / v^2.
      if (e.value.substr(0, 11).find('%') == std::string::npos) return t.setText(e.value);
      // A velocity read as 50 becomes 10000 / 2500 = 4. Zero, NaN and infinity are refused here; a
      // velocity so small that its square vanishes gives an infinite quotient and is caught by the
      // next check.
      const long double v = ParseEngValue(e.value);
      if (!(v != 0.0L) || !std::isfinite(v)) return bad(e, "a velocity of 0 per cent");
      const long double permittivity = 10000.0L / (v * v);
      if (!std::isfinite(permittivity)) return bad(e, "a velocity too small");
      t.setText(FormatEngValueDouble(double(permittivity), 3, true, ""));
    });
  }

  // Every action of the key runs (a key listed twice acts twice); grid keys match by the
  // key without its index.
  void apply(const ConfigEntry& e) {
    // The plain table is searched with the whole key, index included, so "Order[1]" does not match
    // "Order". A key found in neither table is passed over without a message.
    const auto [first, last] = plain_.equal_range(e.key);
    for (auto it = first; it != last; ++it) it->second(e);
    const auto [gridFirst, gridLast] = grids_.equal_range(e.keyProper);
    for (auto it = gridFirst; it != gridLast; ++it) it->second(e);
  }

 private:
  void add(const std::string& key, Action a) { plain_.emplace(key, std::move(a)); }
  void cell(const ConfigEntry& e, TStringGrid& g, long long row, int column) {
    // Row 0 is the header and cannot be set from the file. The comparison is made in long long, so
    // a saturated index is refused before the cast to int.
    if (row < 1 || row >= g.RowCount())
      return bad(e, "row " + std::to_string(row) + " outside 1.." + std::to_string(g.RowCount() - 1));
    if (column >= g.ColCount()) return bad(e, "the grid has no column " + std::to_string(column));
    g.setCells(column, int(row), e.value);
  }
  static std::string shortened(const std::string& v) {
    return v.size() <= 40 ? v : v.substr(0, 40) + "...";
  }

  TForm& form_;
  std::string& errors_;
  std::unordered_multimap<std::string, Action> plain_;
  std::unordered_multimap<std::string, Action> grids_;
};

}  // namespace

namespace {

enum class Side { Main, Page };

// Registers what one row of the key list does at start-up. The start field chooses between a
// control and a variable; the value kind matters only for controls.
void addMainKey(Applier& a, const ConfigKey& c) {
  // The main window's control name is used where the row gives one; otherwise both forms use the
  // same name.
  const std::string name = c.main != nullptr ? c.main : c.page;
  switch (c.start) {
    case StartUse::Control:
      switch (c.value) {
        case ConfigValue::Item: a.radio(c.key, name); break;
        case ConfigValue::Mark:
        case ConfigValue::One: a.check(c.key, name); break;
        case ConfigValue::Text:
        case ConfigValue::Digits: a.text(c.key, name); break;
        case ConfigValue::Permittivity: a.velocity(c.key, name); break;
        case ConfigValue::MagGrid:
          // One list row becomes two file keys, one for each column of the grid.
          a.grid(std::string(c.key) + "0", name, 0);
          a.grid(std::string(c.key) + "1", name, 1);
          break;
        case ConfigValue::TermGrid:
          a.packedGrid(c.key, name, NamedControl<TStringGrid>(a.form(), name).ColCount());
          break;
        case ConfigValue::Realtime: break;  // taken from the last entry alone
      }
      // Adds a second action under the same key, so one entry fills both edits.
      if (c.pageAlso != nullptr) a.text(c.key, c.pageAlso);
      return;
    case StartUse::Flag: a.flag(c.key, configValues.*c.flag); return;
    case StartUse::LogAxis: a.flag(c.key, logFrequencyAxis); return;
    case StartUse::Count: a.count(c.key, *c.count, c.low, c.high); return;
    case StartUse::Scale: a.scale(c.key, configValues.*c.scale); return;
    case StartUse::Ignore: a.ignore(c.key); return;
    case StartUse::Unknown: return;
  }
}

// The page's counterpart of addMainKey. It pays no heed to the start field: a key that sets a
// variable at start-up fills its control here.
void addPageKey(Applier& a, TForm& page, const ConfigKey& c) {
  // Rows that exist only to write a line register nothing on the page.
  if (!c.pageReads) return;
  switch (c.value) {
    case ConfigValue::Item: a.radio(c.key, c.page); break;
    case ConfigValue::Mark:
    case ConfigValue::One: a.check(c.key, c.page); break;
    case ConfigValue::Text:
    case ConfigValue::Digits: a.text(c.key, c.page); break;
    case ConfigValue::Permittivity: a.velocity(c.key, c.page); break;
    case ConfigValue::MagGrid:
      a.grid(std::string(c.key) + "0", c.page, 0);
      a.grid(std::string(c.key) + "1", c.page, 1);
      break;
    case ConfigValue::TermGrid:
      a.packedGrid(c.key, c.page, NamedControl<TStringGrid>(page, c.page).ColCount());
      break;
    case ConfigValue::Realtime: break;
  }
  if (c.pageAlso != nullptr) a.text(c.key, c.pageAlso);
}

void buildTables(Applier& a, TForm& form, Side side) {
  for (const ConfigKey& c : ConfigKeys()) {
    if (side == Side::Main)
      addMainKey(a, c);
    else
      addPageKey(a, form, c);
  }
}

void emptyBelowHeader(TStringGrid& g, int columns) {
  for (int r = 1; r < g.RowCount(); ++r)
    for (int c = 0; c < columns; ++c) g.setCells(c, r, "");
}

}  // namespace

namespace {

// Needed because the file omits empty rows: without it, factory rows would remain between the rows
// the file supplies.
void emptyGrids(TForm& form) {
  // From here on the tables hold only what the file supplies.
  emptyBelowHeader(NamedControl<TStringGrid>(form, "MagGrid"), 2);
  for (const char* g : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"})
    emptyBelowHeader(NamedControl<TStringGrid>(form, g), terminationColumns);
}

// The page writes "allrts" last; only the file's last entry sets real-time updates.
std::optional<bool> lastRealtime(const ConfigText& parsed) {
  const std::vector<ConfigKey>& keys = ConfigKeys();
  const auto row = std::find_if(keys.begin(), keys.end(),
                                [](const ConfigKey& c) { return c.value == ConfigValue::Realtime; });
  // An "allrts" entry anywhere but at the end is ignored, and then nullopt leaves the setting
  // alone. Blank lines after it do no harm, as they never become entries.
  if (parsed.entries.empty() || row == keys.end() || parsed.entries.back().key != row->key)
    return std::nullopt;
  return ReadPlainInteger(parsed.entries.back().value) != 0;
}

}  // namespace

void ApplyConfigEntries(TForm& mainForm, const ConfigText& parsed, std::string& errors) {
  for (const std::string& p : parsed.problems) errors += "morvane.ini " + p + "\n";
  Applier applier(mainForm, errors);
  buildTables(applier, mainForm, Side::Main);
  // Has to precede the loop below, or it would wipe the cells just read.
  emptyGrids(mainForm);
  for (const ConfigEntry& e : parsed.entries) applier.apply(e);
  if (const std::optional<bool> on = lastRealtime(parsed)) realTimeUpdates = *on ? 1 : 0;
}

// Works like ApplyConfigEntries, but on the page's controls, and hands the real-time setting back
// to the caller instead of storing it.
std::optional<bool> ApplyConfigEntriesToPage(TForm& page, const ConfigText& parsed,
                                             std::string& errors) {
  for (const std::string& p : parsed.problems) errors += "morvane.ini " + p + "\n";
  Applier applier(page, errors);
  buildTables(applier, page, Side::Page);
  emptyGrids(page);
  for (const ConfigEntry& e : parsed.entries) applier.apply(e);
  return lastRealtime(parsed);
}

namespace {

// A value as one line: a line end inside it would start a line of its own.
std::string oneLine(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

bool rowHasText(const TStringGrid& g, int row, int columns) {
  for (int c = 0; c < columns; ++c)
    if (!g.Cells(c, row).empty()) return true;
  return false;
}

void line(std::string& out, const std::string& key, const std::string& value) {
  out += key;
  out += '=';
  out += oneLine(value);
  out += '\n';
}

std::string markValue(const TForm& page, const char* name) {
  return NamedControl<TCheckedControl>(page, name).Checked() ? "1" : "0";
}

}  // namespace

// Follows the order of ConfigKeys(), where the real-time row is last; lastRealtime depends on that
// position.
std::string ConfigurationFileText(const TForm& page, bool realTime) {
  std::string out;
  line(out, kConfigFirstKey, kConfigVersionText);
  for (const ConfigKey& c : ConfigKeys()) {
    if (!c.written) continue;
    switch (c.value) {
      case ConfigValue::Item:
        line(out, c.key, std::to_string(NamedControl<TRadioGroup>(page, c.page).ItemIndex()));
        break;
      case ConfigValue::Mark: line(out, c.key, markValue(page, c.page)); break;
      // Written as 1 whatever the control shows, unlike Mark.
      case ConfigValue::One: line(out, c.key, "1"); break;
      case ConfigValue::Text:
      case ConfigValue::Permittivity: line(out, c.key, NamedControl<TEdit>(page, c.page).Text()); break;
      case ConfigValue::Digits: {
        const int digits = ReadPlainInteger(NamedControl<TEdit>(page, c.page).Text());
        // Clamped so that the line stays within the limits: 25 in the edit is written as 20.
        line(out, c.key, std::to_string(std::clamp(digits, configDigitsLow, significantDigitsMax)));
        break;
      }
      case ConfigValue::MagGrid: {
        const TStringGrid& g = NamedControl<TStringGrid>(page, c.page);
        for (int r = configGridFirstRow; r < g.RowCount(); ++r) {
          // A row with text in any column is written with all its columns, empty ones included;
          // only a wholly empty row is left out.
          if (!rowHasText(g, r, 2)) continue;
          for (int col = 0; col < 2; ++col)
            line(out, std::string(c.key) + std::to_string(col) + "[" + std::to_string(r) + "]",
                 g.Cells(col, r));
        }
        break;
      }
      case ConfigValue::TermGrid: {
        const TStringGrid& g = NamedControl<TStringGrid>(page, c.page);
        for (int r = configGridFirstRow; r < g.RowCount(); ++r) {
          if (!rowHasText(g, r, g.ColCount())) continue;
          // The factor must equal the gridRowFactor used for reading, or cells would come back in
          // other places.
          for (int col = 0; col < g.ColCount(); ++col)
            line(out, std::string(c.key) + "[" + std::to_string(r * configGridRowFactor + col) + "]",
                 g.Cells(col, r));
        }
        break;
      }
      case ConfigValue::Realtime: line(out, c.key, realTime ? "1" : "0"); break;
    }
  }
  return out;
}

// Puts the list's default texts into the page's controls. Nothing is range-checked here, so the
// defaults in the list must suit their controls.
void ApplyConfigDefaults(TForm& page) {
  for (const ConfigKey& c : ConfigKeys()) {
    // A null default means that a reset leaves the control as it is.
    if (c.pageDefault == nullptr || !c.written) continue;
    const std::string value = c.pageDefault;
    switch (c.value) {
      case ConfigValue::Item:
        NamedControl<TRadioGroup>(page, c.page).setItemIndex(ReadPlainInteger(value));
        break;
      case ConfigValue::Mark:
      case ConfigValue::One:
      case ConfigValue::Realtime:
        NamedControl<TCheckedControl>(page, c.page).setChecked(ReadPlainInteger(value) != 0);
        break;
      case ConfigValue::Text:
      case ConfigValue::Digits:
      case ConfigValue::Permittivity:
        NamedControl<TEdit>(page, c.page).setText(value);
        break;
      case ConfigValue::MagGrid:
      case ConfigValue::TermGrid: break;
    }
    if (c.pageAlso != nullptr) NamedControl<TEdit>(page, c.pageAlso).setText(value);
  }
}
