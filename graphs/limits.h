#pragma once
// The graph limits dialog: the minimum and maximum of up to three vertical axes (or of the two
// axes of a pole-zero plot) and the grid divisions, each beside its automatic value, and the
// "Freeze Limits" box that holds the limits for every graph of the same kind.
//
// ShowGraphLimits fills the dialog from a record, runs it modally and writes the entries back
// into the record (and, while the kind is held, into its held block). Typed text is never
// trusted: limits go through ParseEngValue (not a number reads as 0); O.K. refuses ends that
// are equal or not finite and keeps the dialog open; division counts are decimal integers
// kept to 1..20; ends that differ by less than the range floor the plotter divides by are
// pulled apart by it, so no typed value can make a paint loop or divide by zero.

#include <string>

#include "gui/gui.h"
#include "records/data.h"

class TLimits : public TForm {
 public:
  explicit TLimits(TComponent* Owner);
  std::string ClassName() const override { return "TLimits"; }

  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Max = nullptr;
  TLabel* Min = nullptr;
  TLabel* graf1label = nullptr;
  TLabel* graf2label = nullptr;
  TLabel* graf3label = nullptr;
  TEdit* graf1max = nullptr;
  TEdit* graf2max = nullptr;
  TEdit* graf3max = nullptr;
  TEdit* graf1min = nullptr;
  TEdit* graf2min = nullptr;
  TEdit* graf3min = nullptr;
  TLabel* graf1maxtxt = nullptr;
  TLabel* graf2maxtxt = nullptr;
  TLabel* graf3maxtxt = nullptr;
  TLabel* graf1mintxt = nullptr;
  TLabel* graf2mintxt = nullptr;
  TLabel* graf3mintxt = nullptr;
  TButton* res1def = nullptr;
  TButton* res2def = nullptr;
  TButton* res3def = nullptr;
  TLabel* divslabel = nullptr;
  TEdit* divs = nullptr;
  TLabel* divstxt = nullptr;
  TButton* resdivdef = nullptr;
  TLabel* divslabelx = nullptr;
  TEdit* divsx = nullptr;
  TLabel* divstxtx = nullptr;
  TButton* resdivdefx = nullptr;
  TCheckBox* Freeze = nullptr;
  TButton* Resall = nullptr;
  TButton* Regraf = nullptr;
  TButton* Cancel = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void RegrafClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void res1defClick(TObject* Sender);
  void res2defClick(TObject* Sender);
  void res3defClick(TObject* Sender);
  void resdivdefClick(TObject* Sender);
  void resdivdefxClick(TObject* Sender);
  void ResallClick(TObject* Sender);
};

// The dialog's form variable: it exists while ShowGraphLimits runs, and after a Cancel until
// the next call reuses it.
inline TLimits* Limits = nullptr;
// Set by "Cancel", cleared when the dialog is shown.
inline bool limitsCancelled = false;

// Fills, runs and applies the dialog for the record; returns when the dialog is closed.
void ShowGraphLimits(data& rec);

namespace morvane {
// A division count as the dialog reads it: a decimal integer after optional blanks and sign
// (0 when there are no digits), then kept to 1..20.
int ParseDivisionCount(const std::string& text);
// The smallest span the plotter divides by on an axis of the record: 1e-100 for the group
// delay of frequency records and for pole-zero axes, else 1e-10.
double AxisRangeFloor(const data& rec, int axis);
}  // namespace morvane
