/*
 * Draws a transfer function as written-out fractions on a window, a printed page or a clipboard
 * picture. DrawTransferFunction makes one TransferPainter, which points the shared canvas at the
 * target, builds the columns, measures them, places them, draws them and adds the caption texts.
 * Measuring and drawing both go through DrawPolynomialLine, so the measured widths match the drawn
 * text. The shared canvas is pointed elsewhere along the way, so the painter keeps its target and
 * sets the handle again after such calls. Finish has to run last to let go of the target.
 */
#include "graphs/tfpainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/configfile.h"
#include "app/designcaption.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/coefformat.h"
#include "graphs/curves.h"
#include "gui/gui.h"
#include "records/recordtext.h"

namespace {

// Null while there is no graphics form; both public drawing routines return early in that case.
TCanvas* surface() { return graphics != nullptr ? graphics->Canvas() : nullptr; }

// A font size of the screen layout on the target, times the scale when it applies.
int FontSize(int base, double scale, bool scaled, bool toPrinter) {
  // The base size is converted for the target first and scaled after that, dropping the fraction:
  // a converted 12 at scale 1.3 gives 15. The clamp keeps the cast in range and the size at 1 or
  // more.
  const int size = HorizontalLength(base, toPrinter);
  const double s = scaled ? std::trunc(size * scale) : size;
  return std::max(1, static_cast<int>(std::clamp(s, 1.0, 10000.0)));
}

// The clipboard case also gets the window's client size, as there is no separate branch for it.
void TargetSize(TForm* window, bool toPrinter, int& W, int& H) {
  if (toPrinter) {
    W = Printer()->PageWidth();
    H = Printer()->PageHeight();
  } else {
    W = window->ClientWidth();
    H = window->ClientHeight();
  }
}

// A negative degree counts as zero, and the loop stops at the capacity even if the degree claims
// more.
bool IsZero(const polyl& p) {
  if (p.degree < 0) return true;
  for (int k = 0; k <= std::min(p.degree, polyl::capacity); ++k)
    if (p.c[k] != 0.0L) return false;
  return true;
}

}  // namespace

// Writes the polynomial from x on and leaves x just past the text, so the caller reads the width
// from x. With draw false the same steps run without output, which is how measure() works. y
// enters as the top of the line and comes back as a text height. If there is no canvas or window,
// x and y stay unchanged.
void DrawPolynomialLine(int& x, int& y, const polyl& p, TForm* window, const param& snapshot,
                        bool scaledFonts, double& scale, const char* letter, bool draw,
                        bool parentheses, bool toPrinter, bool toClipboard, bool leading) {
  TCanvas* c = surface();
  if (c == nullptr || window == nullptr) return;
  if (toPrinter) {
    c->setHandle(Printer()->Canvas()->Handle());
    // scale is the caller's own variable, so this limit reaches the caller too; measure() and
    // line() pass a local copy for that reason.
    scale = std::min(scale, 2.0);
  } else if (!toClipboard) {
    // For the clipboard no handle is set here: the caller must already have pointed the canvas at
    // the picture.
    c->setHandle(window->Canvas()->Handle());
  }
  const bool scaled = toPrinter || scaledFonts;
  const int lineSize = FontSize(12, scale, scaled, toPrinter);
  const int powerSize = FontSize(8, scale, scaled, toPrinter);
  param format = snapshot;
  // The saturation test reads numeratorScale, so a line that is not leading puts the denominator's
  // scale in that field of its own copy. This covers denominators and the later cascade numerators
  // alike.
  if (!leading) format.numeratorScale = snapshot.denominatorScale;
  const int fmt = format.digitalFormat;
  // In formats 1 and 3 the signed value goes to FormatCoefficient, so the terms are always joined
  // by a plus. In the others the sign is written between the terms and the coefficient without it.
  const bool signedText = fmt == 1 || fmt == 3;
  const TColor fontColour = c->Font()->Color();
  bool saturated = false;

  c->Font()->setSize(lineSize);
  // x advances whether or not anything is drawn, which keeps measured and drawn widths equal.
  const auto piece = [&](const std::string& s) {
    if (draw) c->TextOut(x, y, s);
    x += c->TextWidth(s);
  };
  if (parentheses) piece("(");
  const int top = std::min(p.degree, polyl::capacity);
  std::vector<int> terms;
  // Terms run from the highest power down and zero coefficients are left out, so a zero polynomial
  // writes nothing but its parentheses, if it has them.
  for (int k = top; k >= 0; --k)
    if (p.c[k] != 0.0L) terms.push_back(k);
  if (!terms.empty() && !signedText && p.c[terms.front()] < 0.0L) piece("-");
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const int k = terms[t];
    const long double ck = p.c[k];
    // The constant term is written even when it is 1. A coefficient of -1 is no unit either: it
    // appears as a minus sign and a written 1.
    const bool unit = fmt == 0 && std::fabs(ck - 1.0L) <= 1e-5L && k > 0;
    // The top coefficient of a line that is not leading is never written, so such a line reads
    // correctly only if that coefficient is 1. In format 0 the coefficients 1, -3 and 2 come out
    // as S squared, minus 3*S, plus 2.
    const bool omitted = !leading && k == p.degree;
    const bool written = !unit && !omitted;
    if (written) {
      const std::string text = FormatCoefficient(signedText ? ck : std::fabs(ck), format);
      const bool sat = CoefficientSaturates(ck, fmt, format.digits, format.numeratorScale);
      if (sat) {
        // Noted while measuring as well, but the colour and the mark below depend on draw.
        saturated = true;
        if (draw) c->Font()->setColor(TColor(colourScheme.changecolor));
      }
      piece(text);
      if (sat) c->Font()->setColor(fontColour);
      if (k > 0) piece("*");
    }
    if (k > 0) piece(letter);
    if (k >= 2) {
      c->Font()->setSize(powerSize);
      const std::string power = std::to_string(k);
      // The power is raised by half its own height. The line size must be set again before the
      // next piece, because text widths follow the current font.
      const int raise = c->TextHeight(power) / 2;
      if (draw) c->TextOut(x, y - raise, power);
      x += c->TextWidth(power);
      c->Font()->setSize(lineSize);
    }
    // Writes the sign of the next term, whose coefficient then appears as an absolute value unless
    // the format is a signed one.
    if (t + 1 < terms.size()) piece(p.c[terms[t + 1]] > 0.0L || signedText ? " + " : " - ");
  }
  if (parentheses) piece(")");
  // From here on y is a height, not a position; the painter uses it to space the rows and
  // annotations.
  y = c->TextHeight("H");
  if (draw && saturated) {
    // The mark is placed by the target's size and not by x, so several saturated lines at one
    // scale write it on the same spot.
    int W = 0, H = 0;
    TargetSize(window, toPrinter, W, H);
    const std::string mark = "Saturated";
    c->Font()->setColor(TColor(colourScheme.changecolor));
    c->TextOut(W / 2 - c->TextWidth(mark) / 2, H - VerticalLength(140, toPrinter), mark);
    c->Font()->setColor(fontColour);
  }
}

namespace {

// One column of the picture (standard and parallel forms), or one factor (cascade).
struct Column {
  bool hasNumerator = false;
  bool hasDenominator = false;
  polyl numerator;
  polyl denominator;
  param numeratorSnapshot;
  // Kept apart from the numerator's snapshot because the denominators of a FIR design are always
  // written in format 0.
  param denominatorSnapshot;
  // True if the line writes its top coefficient and uses the numerator's scale.
  bool numeratorLeading = true;
  bool numeratorParentheses = false;
  bool denominatorParentheses = false;
  int section = 0;  // 0 for K
  int numeratorWidth = 0;
  int denominatorWidth = 0;
  int denominatorHeight = 0;
  int width() const { return std::max(numeratorWidth, denominatorWidth); }
};

std::string Labelled(const char* label, long double v, int digits) {
  return std::string(label) + FormatSignificant(v, digits);
}

// The parts of one transfer-function picture: the target, the columns (or factors) and
// their measures, the drawn lines with their annotations, and the caption area; with what
// they pass on to each other.
class TransferPainter {
 public:
  // The members are initialised in the order of their declaration, and that order matters: form
  // needs snap and discrete, and TerminationGain() reads both of them. Form 1 is one fraction,
  // form 2 a cascade, any other value a parallel sum. Printing always fits the picture to the
  // page.
  TransferPainter(const polyml& functions, TForm* drawnOn, TScrollBar* bar, bool printing, bool copying)
      : set(functions), window(drawnOn), scrollBar(bar), toPrinter(printing), toClipboard(copying),
        snap(functions.factored.design), discrete(snap.discrete), letter(discrete ? "Z" : "S"),
        form(discrete ? snap.discreteForm : snap.continuousForm), cascade(form == 2),
        parallelForm(form != 1 && form != 2), fit(snap.fit || toPrinter), onScreen(!toPrinter && !toClipboard),
        g(TerminationGain()) {}

  // The window's chrome, the clipboard picture and the surface canvas pointed at the target.
  void PrepareTarget(TCanvas* surfaceCanvas);
  // Too many coefficients to show: a message in place of the picture.
  void DrawTooLargeMessage();
  void DrawPicture();
  // The notes, the title, the transform line, the design caption, the date and the hints.
  void DrawCaptionArea(bool drawn);
  void Finish();

 private:
  double TerminationGain() const;
  void clearBackground() const;
  void buildColumns();
  // One measuring pass at a scale: widths into the columns, the content width back.
  int measure(double scale, bool scaledFonts);
  void place();
  int line(Column& col, bool numerator, int x, int y, double drawScale) const;
  void annotateDenominator(const Column& col, int left, int hPrime, int annotationSize) const;
  void drawCascade(double drawScale);
  void drawColumns(double drawScale);

  const polyml& set;
  TForm* window;
  TScrollBar* scrollBar;
  const bool toPrinter;
  const bool toClipboard;
  const param& snap;
  const bool discrete;
  const char* letter;
  const int form;
  const bool cascade;
  const bool parallelForm;
  const bool fit;
  const bool onScreen;
  const double g;  // the termination gain of the drawn numerators
  TCanvas* c = nullptr;
  TCanvas* target = nullptr;
  TImage* monClip = nullptr;
  TColor ink = clBlack;
  int W = 0, H = 0;
  std::vector<Column> columns;
  int contentWidth = 0;  // C
  int columnsWidth = 0;  // A
  int gap = 0;
  // Text height of the last line measured; the rows are set off from the fraction line in halves
  // of it.
  int h = 0;
  // Widths of the two cascade rows with their gaps; they stay 0 in the other forms.
  int numeratorRow = 0, denominatorRow = 0;
  int x0 = 0, xn = 0, xd = 0, ym = 0;
};

double TransferPainter::TerminationGain() const {
  double gain = 1.0;
  double source = 0.0;
  // The gain is the divider of load and source: 50 and 50 give 0.5. A zero load resistance leaves
  // it at 1, which also avoids dividing by zero when both are zero.
  if (snap.displayKind == 2 && snap.loadResistance != 0.0) {
    gain = snap.loadResistance / (snap.sourceResistance + snap.loadResistance);
    source = snap.sourceResistance;
  } else if (snap.displayKind == 3 && snap.lineLoadResistance != 0.0) {
    gain = snap.lineLoadResistance / (snap.lineSourceResistance + snap.lineLoadResistance);
    source = snap.lineSourceResistance;
  }
  // Discrete designs and prototypes are shown without the divider.
  const bool gainApplies = includeSourceBias && !discrete && !snap.prototype && source != 0.0;
  return gainApplies ? gain : 1.0;
}

void TransferPainter::PrepareTarget(TCanvas* surfaceCanvas) {
  c = surfaceCanvas;
  TargetSize(window, toPrinter, W, H);
  // Zero means that no picture has set a width yet, so the window's width stands in.
  if (transferContentWidth == 0) transferContentWidth = W;

  window->HorzScrollBar()->setVisible(false);
  window->VertScrollBar()->setVisible(false);
  if (onScreen && scrollBar != nullptr) {
    scrollBar->setMax(500);
    scrollBar->setLargeChange(100);
    scrollBar->setSmallChange(2);
    // The position is brought within the maximum of 500, and the page size is kept within 1 to
    // 499, so place() can divide by it.
    scrollBar->setPosition(std::min(scrollBar->Position(), 500));
    scrollBar->setTabStop(false);
    scrollBar->setBounds(0, H - scrollBar->Height(), W, scrollBar->Height());
    scrollBar->setPageSize(std::clamp(scrollBar->PageSize(), 1, 499));
  }
  monClip = graphics->MonClip;
  if (toClipboard) {
    monClip->Picture()->Assign(static_cast<const TPicture*>(nullptr));
    // The picture gets its size before this drawing is measured, so its width comes from the last
    // picture drawn, and is never less than the window's. The toolbar's height is left out.
    monClip->setBounds(0, 0, std::max(transferContentWidth, window->ClientWidth()),
                       std::max(1, window->ClientHeight() - toolbarHeight));
  }

  c->setHandle(nullptr);
  // The target is remembered because later calls point the shared canvas elsewhere, and the handle
  // must then be set again.
  target = toPrinter ? Printer()->Canvas() : toClipboard ? monClip->Canvas() : window->Canvas();
  c->setHandle(target->Handle());
  c->Font()->setName("Arial");
  ink = toPrinter ? clBlack : clWindowText;
  c->Font()->setColor(ink);
  c->Pen()->setColor(ink);
  // The pen grows with the page: 4960 dots give a width of 4, and a narrow page still gets 1.
  c->Pen()->setWidth(toPrinter ? std::max(1, Printer()->PageWidth() / 1024) : 1);
  c->Pen()->setStyle(psSolid);
  c->Brush()->setColor(toPrinter ? clWhite : clWindow);
  c->Brush()->setStyle(bsSolid);
}

void TransferPainter::clearBackground() const {
  // The strip under the toolbar's height is left alone, and a printed page is not filled at all.
  if (onScreen) c->FillRect(TRect(0, toolbarHeight, W, H));
  else if (toClipboard) c->FillRect(TRect(0, 0, monClip->Width(), monClip->Height()));
}

// Nothing is measured here, so the content widths stay 0 when DrawCaptionArea works out its scroll
// offset.
void TransferPainter::DrawTooLargeMessage() {
  clearBackground();
  c->Font()->setSize(HorizontalLength(16, toPrinter));
  const std::string message = "Use VEC Button to View Transfer Function";
  c->TextOut((W - c->TextWidth(message)) / 2, H / 2, message);
}

void TransferPainter::buildColumns() {
  const param denSnap = [&] {
    param d = snap;
    if (snap.fir) d.digitalFormat = 0;
    return d;
  }();
  const int n = std::min(set.count, polyml::capacity);
  const long double k = set.overallConstant;
  // The constant of a parallel sum becomes a column of its own with no denominator; a zero
  // constant adds no column.
  if (parallelForm && k != 0.0L) {
    Column col;
    col.hasNumerator = true;
    col.numerator = polyl(k * static_cast<long double>(g));
    col.numeratorSnapshot = snap;
    columns.push_back(col);
  }
  int numeratorsOfDegree = 0;
  for (int i = 1; i <= n; ++i)
    if (set.section[i].numerator.degree >= 1) ++numeratorsOfDegree;
  // K is left out when it is 1 to within 1e-12, except when no section has a numerator of degree 1
  // or more: then K is the only thing to stand above the fraction line.
  const bool writeK = std::fabs(k - 1.0L) > 1e-12L || numeratorsOfDegree == 0;
  // The cascade starts at 0, the K factor. Form 1 makes exactly one column, whatever the number of
  // sections.
  for (int i = cascade ? 0 : 1; i <= (form == 1 ? 1 : n); ++i) {
    Column col;
    col.section = i;
    col.numeratorSnapshot = snap;
    col.denominatorSnapshot = denSnap;
    if (form == 1) {
      col.numerator = set.factored.numerator;
      col.denominator = set.factored.denominator;
      col.numerator *= static_cast<long double>(g);
    } else {
      col.numerator = ToPolyl(set.section[i].numerator);
      col.denominator = ToPolyl(set.section[i].denominator);
      // Each term of a sum has to be multiplied by the gain, while a product takes it in one
      // factor, here factor 0.
      if (parallelForm || i == 0) col.numerator *= static_cast<long double>(g);
    }
    col.hasDenominator = i >= 1;
    col.denominatorParentheses = cascade && n > 1;
    if (cascade) {
      col.numeratorLeading = i == 0;
      // A cascade numerator that is a mere constant is not shown as a factor.
      col.hasNumerator = i == 0 ? writeK : set.section[i].numerator.degree >= 1;
      // Parentheses are needed only when the row holds more than one factor: K = 5 with one
      // quadratic gives 5 followed by the quadratic in parentheses, while the quadratic alone has
      // none.
      col.numeratorParentheses =
          i > 0 && (numeratorsOfDegree > 1 || (numeratorsOfDegree == 1 && writeK));
    } else {
      col.hasNumerator = true;
    }
    columns.push_back(col);
  }
}

// Draws nothing: it stores each line's width in its column and the line height in h. gap must be
// set before the call, as it is part of the returned width.
int TransferPainter::measure(double scale, bool scaledFonts) {
  for (Column& col : columns) {
    double s = scale;
    int x = 0, y = 0;
    col.numeratorWidth = col.denominatorWidth = 0;
    if (col.hasNumerator) {
      DrawPolynomialLine(x, y, col.numerator, window, col.numeratorSnapshot, scaledFonts, s, letter,
                         false, col.numeratorParentheses, toPrinter, toClipboard, col.numeratorLeading);
      col.numeratorWidth = x;
      h = y;
    }
    if (col.hasDenominator) {
      x = 0;
      s = scale;
      DrawPolynomialLine(x, y, col.denominator, window, col.denominatorSnapshot, scaledFonts, s,
                         letter, false, col.denominatorParentheses, toPrinter, toClipboard, false);
      col.denominatorWidth = IsZero(col.denominator) && !col.denominatorParentheses ? 0 : x;
      col.denominatorHeight = y;
      h = y;
    }
  }
  if (cascade) {
    numeratorRow = denominatorRow = 0;
    int nums = 0, dens = 0;
    for (const Column& col : columns) {
      if (col.hasNumerator) {
        numeratorRow += col.numeratorWidth;
        ++nums;
      }
      if (col.hasDenominator) {
        denominatorRow += col.denominatorWidth;
        ++dens;
      }
    }
    // The max keeps an empty row at width 0 instead of minus one gap.
    numeratorRow += std::max(nums - 1, 0) * gap;
    denominatorRow += std::max(dens - 1, 0) * gap;
    return std::max(numeratorRow, denominatorRow);
  }
  int total = 0;
  for (const Column& col : columns) total += col.width();
  // Columns of 100, 60 and 80 with a gap of 40 give 240 + 80 = 320.
  return total + std::max(int(columns.size()) - 1, 0) * gap;
}

// The content's left edge, the numerator and denominator rows' (cascade) and the fraction
// line's height.
void TransferPainter::place() {
  const bool scrolled = onScreen && scrollBar != nullptr && scrollBar->Visible();
  // The page size is the window's share of 500, so this turns the position into pixels of content:
  // with a window of 800, content of 1600 and a page size of 250, position 100 gives 800 * 100 /
  // 250 = 320.
  const int offset = scrolled ? W * scrollBar->Position() / std::max(1, scrollBar->PageSize()) : 0;
  x0 = (W - contentWidth) / 2;
  xn = (W - numeratorRow) / 2;
  xd = (W - denominatorRow) / 2;
  ym = H / 2 - VerticalLength(25, toPrinter) - (onScreen ? 10 : VerticalLength(controlHeight + 10, toPrinter)) +
       (discrete ? VerticalLength(20, toPrinter) : 0);
  if (!fit) {
    // Content wider than the window would start left of it, so everything moves right to a margin
    // of 50: a window of 800 and content of 1000 give x0 = -100 and a shift of 150. Both rows take
    // the same shift and stay centred on each other.
    const int shift = std::max(0, 50 - x0);
    x0 += shift;
    xn += shift;
    xd += shift;
  }
  // The scroll offset comes after the shift, so the margin scrolls along with the content.
  x0 -= offset;
  xn -= offset;
  xd -= offset;
}

int TransferPainter::line(Column& col, bool numerator, int x, int y, double drawScale) const {
  // Local copies take what DrawPolynomialLine changes, so every line starts from the same scale.
  // The text height is returned for placing annotations.
  double s = drawScale;
  int yy = y;
  DrawPolynomialLine(x, yy, numerator ? col.numerator : col.denominator, window,
                     numerator ? col.numeratorSnapshot : col.denominatorSnapshot, snap.fit, s, letter, true,
                     numerator ? col.numeratorParentheses : col.denominatorParentheses, toPrinter, toClipboard,
                     numerator ? col.numeratorLeading : false);
  // DrawPolynomialLine may have set the window's or printer's handle, so the canvas goes back to
  // the painter's target before anything else is drawn.
  c->setHandle(target->Handle());
  return yy;
}

void TransferPainter::annotateDenominator(const Column& col, int left, int hPrime, int annotationSize) const {
  // Frequency and Q belong to single sections of a continuous design, so the single fraction of
  // form 1 and the K column get none.
  if (discrete || form == 1 || col.section < 1) return;
  const int degree = col.denominator.degree;
  if (degree < 2) return;
  const int digits = std::clamp(snap.digits, 1, 20);
  c->Font()->setSize(annotationSize);
  // Clears the denominator's text: with h and hPrime at 20 on screen, the text covers 10 to 30
  // below the line and the first label starts at 50.
  const int rowTop = ym + h / 2 + (toPrinter ? 3 : 2) * hPrime;
  const auto centred = [&](const std::string& s, int cx, int top) {
    c->TextOut(cx - c->TextWidth(s) / 2, top, s);
  };
  const int i = col.section;
  // A denominator of degree 3 or more carries two sets of labels, the first centred at three
  // quarters of its width and the second at one quarter, so they do not share a centre.
  const int cx = left + (degree >= 3 ? 3 * col.denominatorWidth / 4 : col.denominatorWidth / 2);
  centred(Labelled("Wo = ", set.poleFrequency[i], digits), cx, rowTop);
  if (set.poleQ[i] != 0.0L) centred(Labelled("Q = ", set.poleQ[i], digits), cx, rowTop + hPrime);
  if (degree >= 3) {
    const int cx2 = left + col.denominatorWidth / 4;
    centred(Labelled("Wo = ", set.secondPoleFrequency[i], digits), cx2, rowTop);
    if (set.secondPoleQ[i] > 0.0L) centred(Labelled("Q = ", set.secondPoleQ[i], digits), cx2, rowTop + hPrime);
  }
}

// The factors' numerators in one row above one fraction line, their denominators below.
void TransferPainter::drawCascade(double drawScale) {
  const int annotationSize = FontSize(10, drawScale, true, toPrinter);
  const int digits = std::clamp(snap.digits, 1, 20);
  int x = xn;
  for (Column& col : columns) {
    if (!col.hasNumerator) continue;
    // The text starts one and a half lines above the fraction line and so ends half a line above
    // it; the denominators start half a line below.
    const int hPrime = line(col, true, x, ym - 3 * h / 2, drawScale);
    if (!discrete && col.section > 0 && col.numerator.degree == 2) {
      // For a numerator of S squared plus a constant, the frequency is the root of the constant: 4
      // gives 2. It counts on a leading coefficient of 1, and a zero constant gets no label.
      const long double wn = col.numerator.c[0] == 0.0L ? 0.0L : std::sqrt(std::fabs(col.numerator.c[0]));
      if (wn != 0.0L) {
        c->Font()->setSize(annotationSize);
        const std::string s = Labelled("Wn = ", wn, digits);
        c->TextOut(x + col.numeratorWidth / 2 - c->TextWidth(s) / 2, ym + h / 2 - (toPrinter ? 5 : 4) * hPrime, s);
      }
    }
    // The step is the measured width plus the gap, the same sum measure() used for the row, so the
    // row ends where place() assumed.
    x += col.numeratorWidth + gap;
  }
  x = xd;
  for (Column& col : columns) {
    if (!col.hasDenominator) continue;
    const int hPrime = line(col, false, x, ym + h / 2, drawScale);
    annotateDenominator(col, x, hPrime, annotationSize);
    x += col.denominatorWidth + gap;
  }
  // One line serves all the factors and spans the wider of the two rows.
  c->MoveTo(x0, ym);
  c->LineTo(x0 + contentWidth, ym);
}

// One fraction per column, joined by "+" in the parallel form.
void TransferPainter::drawColumns(double drawScale) {
  const int annotationSize = FontSize(10, drawScale, true, toPrinter);
  int x = x0;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    Column& col = columns[j];
    const int w = col.width();
    if (!col.hasDenominator) {
      // With no denominator there is no fraction line, and the constant is centred on the height
      // where the other columns have theirs.
      line(col, true, x + (w - col.numeratorWidth) / 2, ym - h / 2, drawScale);
    } else {
      line(col, true, x + (w - col.numeratorWidth) / 2, ym - 3 * h / 2, drawScale);
      const int hPrime = line(col, false, x + (w - col.denominatorWidth) / 2, ym + h / 2, drawScale);
      c->MoveTo(x, ym);
      c->LineTo(x + w, ym);
      annotateDenominator(col, x + (w - col.denominatorWidth) / 2, hPrime, annotationSize);
    }
    if (parallelForm && j + 1 < columns.size()) {
      c->Font()->setSize(FontSize(14, drawScale, true, toPrinter));
      const int pw = c->TextWidth("+"), ph = c->TextHeight("+");
      // The sign is centred in the gap between two columns, and at the height of the fraction
      // lines.
      c->TextOut(x + w + gap / 2 - pw / 2, ym - ph / 2, "+");
    }
    x += w + gap;
  }
}

void TransferPainter::DrawPicture() {
  buildColumns();
  gap = HorizontalLength(cascade ? 10 : 40, toPrinter);
  // This first pass runs at the unscaled size; it gives the natural width from which the scroll
  // range or the fitting scale follows.
  const int firstWidth = measure(1.0, false);
  clearBackground();
  double scale = 1.0;
  // A fitted picture counts as wide as the window, which keeps the scroll bar hidden. Otherwise
  // the 100 is a margin of 50 on each side.
  transferContentWidth = fit ? W : 100 + firstWidth;
  if (onScreen && scrollBar != nullptr) {
    scrollBar->setVisible(W < transferContentWidth);
    scrollBar->setPageSize(std::clamp(W * 500 / std::max(1, transferContentWidth), 1, 499));
  }
  contentWidth = firstWidth;
  if (fit) {
    c->Font()->setSize(HorizontalLength(14, toPrinter));
    const int tenLines = 10 * c->TextHeight("H");
    // The smaller of two limits wins: one keeps the letters moderate for short functions, the
    // other makes the width fit between the margins. A width of 1000 and content of 1800 allow at
    // most 900 / 1800 = 0.5.
    scale = std::min(double(W / 2) / std::max(1, tenLines), double(W - 100) / std::max(1, firstWidth));
    // Paper draws the lines at most twice their size; every item keeps to that scale so
    // that signs and labels stay with their terms.
    if (toPrinter) scale = std::min(scale, 2.0);
    gap = static_cast<int>(std::trunc(gap * scale));
    // Measured again because font sizes are whole numbers, so the widths do not follow the scale
    // exactly. The gap is scaled first, since the measure includes it.
    contentWidth = measure(scale, true);
  }
  const double drawScale = fit ? scale : 1.0;
  columnsWidth = contentWidth;
  // Must follow the final measure and the scroll bar's settings, as it uses the content width, the
  // row widths and the page size.
  place();
  c->Pen()->setColor(ink);
  if (cascade)
    drawCascade(drawScale);
  else
    drawColumns(drawScale);
}

void TransferPainter::DrawCaptionArea(bool drawn) {
  // The scroll bar as this paint has left it: a drawing that has just grown wider than the
  // window keeps its notes, date and hints above the bar already on this paint.
  const bool scrollVisible = onScreen && scrollBar != nullptr && scrollBar->Visible();
  const int scrollHeight = scrollVisible ? scrollBar->Height() : 0;
  const int scrollPos = scrollVisible ? scrollBar->Position() : 0;
  const int pageSize = scrollVisible ? scrollBar->PageSize() : 1;
  // The title, the transform line, the design caption and the date move with the scrolled drawing,
  // while the notes and hints keep their place at the left. Without a visible bar the offset is 0.
  const int clampedOffset =
      scrollVisible ? std::clamp(W * scrollPos / std::max(1, pageSize), 0,
                                 std::max(0, 100 + columnsWidth + contentWidth - W))
                    : 0;
  c->Font()->setColor(ink);
  c->Font()->setSize(HorizontalLength(8, toPrinter));
  const std::string note1(RecordText(set.factored.note1)), note2(RecordText(set.factored.note2));
  const int hb = toClipboard ? window->ClientHeight() - toolbarHeight : H - scrollHeight;
  if (!note1.empty() || !note2.empty()) {
    // The first note sits on the bottom row when it is alone, and moves up by 12 when the second
    // takes that row.
    c->TextOut(HorizontalLength(10, toPrinter), hb - VerticalLength(note2.empty() ? 20 : 32, toPrinter), note1);
    if (!note2.empty()) c->TextOut(HorizontalLength(10, toPrinter), hb - VerticalLength(20, toPrinter), note2);
  }
  // The clipboard picture has no toolbar, so its title starts at 30 - 18 = 12, while a drawn
  // window or page adds the control height. With the message in place of a picture the title
  // starts at 30.
  const int titleTop = drawn ? (toClipboard ? -18 : controlHeight - 18) : 0;
  c->Font()->setSize(HorizontalLength(18, toPrinter));
  const std::string title(RecordText(set.factored.name));
  const int titleLeft = W / 2 - c->TextWidth(title) / 2 - (onScreen ? clampedOffset : 0);
  c->TextOut(titleLeft, VerticalLength(titleTop + 30, toPrinter), title);
  c->Font()->setSize(HorizontalLength(10, toPrinter));
  if (discrete) DrawTransformLine(snap, titleLeft, VerticalLength(60, toPrinter), toPrinter);
  const int hc = toClipboard ? monClip->Height() : H;
  const int captionTop = hc - VerticalLength(140, toPrinter) + (toPrinter ? 0 : 20);
  const int captionX = W / 2 - (onScreen ? clampedOffset : 0);
  DrawSpecCaption(captionX, captionTop, snap, false, 'C', toPrinter);
  // The handle and the font are set again so that the date and hints do not depend on what
  // DrawSpecCaption left on the canvas.
  c->setHandle(target->Handle());
  c->Font()->setName("Arial");
  c->Font()->setColor(ink);
  c->Font()->setSize(HorizontalLength(8, toPrinter));
  const std::string date(RecordText(set.factored.date));
  const int dateTop = toClipboard ? monClip->Height() - 20 : H - scrollHeight - VerticalLength(20, toPrinter);
  c->TextOut(W - c->TextWidth(date) - HorizontalLength(40, toPrinter) - (scrollVisible ? clampedOffset : 0),
             dateTop, date);
  if (onScreen && hintsEnabled && discrete) {
    const int y0 = H - 50 - scrollHeight;
    c->TextOut(10, y0 + 15, "Hint: Filter Accuracy and Stability are Affected by");
    c->TextOut(10, y0 + 30, "Significant Digits and Form Selection");
  }
}

void TransferPainter::Finish() {
  if (toClipboard) {
    // Pointing the canvas away flushes the drawing into the picture, so this has to come before
    // the picture is copied to the clipboard.
    c->setHandle(window->Canvas()->Handle());
    Clipboard()->Assign(monClip->Picture());
  }
  // Let go of the target: the shared canvas left on this window's surface would flush it
  // when the next painter points it elsewhere, and Qt would paint the whole window again.
  c->setHandle(nullptr);
}

}  // namespace

void DrawTransferFunction(const polyml& set, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                          bool toClipboard) {
  // A call made while the flag is set returns at once and draws nothing.
  if (paintingBusy) return;
  TCanvas* c = surface();
  if (c == nullptr || window == nullptr) return;
  TransferPainter painter(set, window, scrollBar, toPrinter, toClipboard);
  painter.PrepareTarget(c);
  const param& snap = set.factored.design;
  // A FIR design of degree 199 is still drawn; from 200 on the message takes its place, and the
  // caption texts follow in both cases.
  const bool drawn = !(snap.fir && snap.firDegree >= 200);
  if (drawn)
    painter.DrawPicture();
  else
    painter.DrawTooLargeMessage();
  painter.DrawCaptionArea(drawn);
  painter.Finish();
  paintingBusy = false;
}
