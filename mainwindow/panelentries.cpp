#include "mainwindow/panelentries.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool noneWord(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.size() != 3) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return lower(text[0]) == 'i' && lower(text[1]) == 'n' && lower(text[2]) == 'f';
}

// A number as the panels write it: a sign (or the leading r the parser takes for one),
// digits with at most one point, an exponent, then at most one word of letters (the prefix
// and the unit, "pF", "uM", "KHz") and blanks.
bool numberWithUnit(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && isBlank(text[i])) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-' || text[i] == 'r' || text[i] == 'R')) ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exponentDigits = 0;
    while (j < n && isDigit(text[j])) ++j, ++exponentDigits;
    if (exponentDigits > 0) i = j;  // else the e begins the unit word
  }
  while (i < n && isBlank(text[i])) ++i;
  while (i < n && isLetter(text[i])) ++i;
  while (i < n && isBlank(text[i])) ++i;
  return i == n;
}

// What a number of the edit may be beyond finite: most are sizes of parts (resistances,
// capacitances, losses, lengths, rates) and cannot be negative; the gains take either sign
// and refuse 0 in the words the active build uses; a permittivity of 0 or below has no
// medium; the terminations, the alias frequency and
// the switch rate have rules of their own further on, in their own words.
enum class Sign { NotNegative, Positive, OwnRule, Gain, ResistiveConstant };

struct PanelEdit {
  TEdit* TMain::*edit;
  TLabel* TMain::*label;
  bool takesInf = false;
  Sign sign = Sign::NotNegative;
  TLabel* TMain::*secondLabel = nullptr;  // a caption on two lines
};
constexpr bool kInf = true;

// In the order the panel shows them, top to bottom and left to right. The switch rate is
// also a design entry: the design's checks give its other refusals.
const std::initializer_list<PanelEdit>& editsOf(CircuitPanel panel) {
  static const std::initializer_list<PanelEdit> passive = {
      {&TMain::GenResistor, &TMain::GenResistortxt, false, Sign::OwnRule}, {&TMain::LoadResistor, &TMain::LoadResistortxt, false, Sign::OwnRule},
      {&TMain::Lqdef, &TMain::Lqdeftxt, kInf},             {&TMain::Cqdef, &TMain::Cqdeftxt, kInf}};
  static const std::initializer_list<PanelEdit> line = {
      {&TMain::ETRg, &TMain::Trgtxt},
      {&TMain::ETRl, &TMain::Trltxt},
      {&TMain::ETVo, &TMain::ETVotxt, false, Sign::Positive},
      {&TMain::ETnull, &TMain::ETnulltxt, false, Sign::OwnRule},
      {&TMain::ETSo, &TMain::ETSotxt},
      {&TMain::ETRo, &TMain::ETRotxt},
      {&TMain::ETGo, &TMain::ETGotxt},
      {&TMain::ETcq, &TMain::ETcqtxt, kInf},
      {&TMain::ETcs, &TMain::ETcstxt},
      {&TMain::ETcp, &TMain::ETcptxt, kInf},
      {&TMain::ETlq, &TMain::ETlqtxt, kInf},
      {&TMain::ETls, &TMain::ETlstxt},
      {&TMain::ETlp, &TMain::ETlptxt, kInf},
      {&TMain::Strip_Thick, &TMain::Strip_Thicktxt, false, Sign::NotNegative, &TMain::Strip_Thicktxt2},
      {&TMain::Diel_Height, &TMain::Dial_Heighttxt, false, Sign::NotNegative, &TMain::Dial_Heighttxt2}};
  static const std::initializer_list<PanelEdit> active = {
      {&TMain::Again, &TMain::Againtxt, false, Sign::Gain}, {&TMain::Arcon, &TMain::Arcontxt, false, Sign::ResistiveConstant}, {&TMain::Acomp, &TMain::Acomptxt},
      {&TMain::Orout, &TMain::Orouttxt}, {&TMain::Orin, &TMain::Orintxt, kInf},   {&TMain::Ocin, &TMain::Ocintxt},
      {&TMain::Ogain, &TMain::Ogaintxt, kInf}, {&TMain::Obw, &TMain::Obwtxt, kInf},     {&TMain::Oslew, &TMain::Oslewtxt, kInf},
      {&TMain::Oclip, &TMain::Ocliptxt, kInf}};
  static const std::initializer_list<PanelEdit> switched = {
      {&TMain::Sgain, &TMain::Sgaintxt, false, Sign::Gain},   {&TMain::Sccon, &TMain::Sccontxt, false, Sign::Positive},   {&TMain::SWrout, &TMain::SWrouttxt},
      {&TMain::SWrin, &TMain::SWrintxt, kInf},   {&TMain::SWcin, &TMain::SWcintxt},   {&TMain::SWgain, &TMain::SWgaintxt, kInf},
      {&TMain::SWslew, &TMain::SWslewtxt, kInf}, {&TMain::SWclip, &TMain::SWcliptxt, kInf},
      {&TMain::Srate, &TMain::Sratetxt, false, Sign::OwnRule}};
  switch (panel) {
    case CircuitPanel::Passive: return passive;
    case CircuitPanel::Line: return line;
    case CircuitPanel::Active: return active;
    case CircuitPanel::Switched: break;
  }
  return switched;
}

std::string labelOf(const TMain& m, const PanelEdit& e) {
  const TLabel* first = m.*e.label;
  std::string text = first != nullptr ? first->Caption() : std::string();
  if (e.secondLabel != nullptr && m.*e.secondLabel != nullptr) text += " " + (m.*e.secondLabel)->Caption();
  return text;
}

}  // namespace

PanelEntryReading ReadingOfPanelEntry(std::string_view text, bool takesInf) {
  if (takesInf && noneWord(text)) return PanelEntryReading::Number;
  if (!numberWithUnit(text)) return PanelEntryReading::NotANumber;
  return std::isfinite(ParseEngValue(text)) ? PanelEntryReading::Number : PanelEntryReading::NotFinite;
}

bool PanelEntryStorable(std::string_view text, bool takesInf) {
  return ReadingOfPanelEntry(text, takesInf) == PanelEntryReading::Number;
}

namespace {

// The box of a number the edit does not take, if any.
bool refusedValue(const TMain& m, const PanelEdit& e, long double v) {
  if (e.sign == Sign::Gain && v == 0.0L) {
    ShowErrorBox("Default Gain", "Cannot be Zero.");
    return true;
  }
  if (e.sign == Sign::ResistiveConstant && v == 0.0L) {
    ShowErrorBox("Default Resistive Constant", "Cannot Zero.");
    return true;
  }
  if (e.sign == Sign::Positive && v <= 0.0L) {
    ShowErrorBox("ERROR!", labelOf(m, e) + " Must be Greater Than 0.");
    return true;
  }
  if ((e.sign == Sign::NotNegative || e.sign == Sign::ResistiveConstant) && v < 0.0L) {
    ShowErrorBox("ERROR!", labelOf(m, e) + " Cannot be Less Than 0.");
    return true;
  }
  return false;
}

}  // namespace

bool RefuseUnreadablePanelEntry(TMain& m, CircuitPanel panel) {
  for (const PanelEdit& e : editsOf(panel)) {
    const TEdit* edit = m.*e.edit;
    if (edit == nullptr || !morvane::handlers::Shown(edit)) continue;
    const PanelEntryReading reading = ReadingOfPanelEntry(edit->Text(), e.takesInf);
    if (reading == PanelEntryReading::Number) continue;
    ShowErrorBox("ERROR!", reading == PanelEntryReading::NotANumber ? "Not a Number:" : "Not a Finite Number:",
                 labelOf(m, e) + " \"" + edit->Text() + "\"");
    return true;
  }
  for (const PanelEdit& e : editsOf(panel)) {
    const TEdit* edit = m.*e.edit;
    if (edit != nullptr && morvane::handlers::Shown(edit) && refusedValue(m, e, ParseEngValue(edit->Text())))
      return true;
  }
  return false;
}
