// Basic value types of the toolkit layer: colours, points, rectangles, enumerations,
// event signatures and the helper that binds a member function to an event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// Supplies the plain value vocabulary that the controls and event handlers share. Colours travel
// as raw integers, which may hold a system index instead of channels, so they go through
// ColorToRGB before their channels are read. Points and rectangles are simple aggregates compared
// member by member. The unscoped enumerations and constants share one namespace and convert freely
// to integers, so the compiler does not catch a value from the wrong family. Event types take some
// arguments by reference, which lets a handler answer its caller, and Bind keeps those references
// intact.
class TObject;

// ---- colours ---------------------------------------------------------------------------
// 0x00BBGGRR; system colours are 0x80000000 | index (negative as a signed value). Colours are
// stored raw and resolved to RGB only when something is drawn (ColorToRGB).
using TColor = std::int32_t;

// Each channel keeps its low 8 bits, so 256 becomes 0 and -1 becomes 255 instead of spilling into
// a neighbour. RGB(255, 128, 0) is 0x0080FF. The top byte stays 0, so no result can equal a system
// colour, clNone or clDefault.
constexpr TColor RGB(int r, int g, int b) {
  return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The OR is done unsigned because the high bit does not fit a positive int32. SystemColor(15) has
// the bits 0x8000000F and reads as negative.
constexpr TColor SystemColor(int index) { return TColor(std::uint32_t(0x80000000u) | std::uint32_t(index)); }

inline constexpr TColor clBlack = 0x000000;
// Red is the low byte, the reverse of HTML notation: 0x000080 is a dark red and 0x800000 a dark
// blue.
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// Has bits above the 24 colour bits, so compare for it before splitting channels: the getters
// would read it as 255, 255, 255, the same as white.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
// The indexes are those of the Windows system colour table; the gaps are entries that have no
// constant here.
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInfoBk = SystemColor(24);

// The RGB value a colour draws with. System colours resolve to fixed values so that pictures
// are the same on every machine.
TColor ColorToRGB(TColor color);
// Expects a resolved colour. For clBtnFace the raw low byte is 15, the index, not an amount of
// red.
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// ---- geometry --------------------------------------------------------------------------
struct TPoint {
  int x = 0;
  int y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};
using POINT = TPoint;

// A rectangle excludes its right column and bottom row.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  // No + 1, since the right edge is excluded: Left 10 and Right 30 give 20, columns 10 to 29.
  // Swapped edges give a negative width; nothing normalises them.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
using RECT = TRect;
// Takes the four edges, not a position and a size.
constexpr TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
constexpr TPoint Point(int x, int y) { return TPoint(x, y); }

// ---- small sets and enumerations -------------------------------------------------------
using WORD = std::uint16_t;

// Same order as ssLeft, ssRight, ssMiddle, so ssLeft << button is the matching state bit: 8 << 2
// is 32, ssMiddle.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// TShiftState is a bit set of these values.
using TShiftState = unsigned;
// One bit each, to be joined with | and tested with &: Shift and Ctrl together are 1 | 4 = 5.
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;
inline constexpr TShiftState ssDouble = 1u << 6;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crHandPoint = -21;
// A registered cursor's picture, named by its resource ("HAND1", "GLASS").
using HCURSOR = std::string;
// Loads nothing: the name itself serves as the handle. A null resource becomes an empty name,
// because constructing a std::string from a null pointer is undefined.
inline HCURSOR LoadCursor(void* /*instance*/, const char* resource) { return resource ? resource : ""; }
inline void* HInstance = nullptr;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
// mrOk to mrNo carry the same numbers as the Windows dialog results IDOK to IDNO, so keep the
// values when adding others.
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
// These share the ss prefix with the shift-state bits and convert to unsigned silently: ssVertical
// passed as a TShiftState would mean ssAlt, as both are 2.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };
// The order matches the Windows SB_ scroll codes 0 to 8, so inserting a value in the middle would
// break that match.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TPrinterOrientation { poPortrait, poLandscape };

// Help commands.
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_CONTENTS = 3;
inline constexpr unsigned HELP_FINDER = 11;

// Virtual-key codes the program uses.
inline constexpr WORD VK_BACK = 8;
inline constexpr WORD VK_TAB = 9;
inline constexpr WORD VK_RETURN = 13;
inline constexpr WORD VK_SHIFT = 16;
inline constexpr WORD VK_CONTROL = 17;
inline constexpr WORD VK_ESCAPE = 27;
inline constexpr WORD VK_LEFT = 37;
inline constexpr WORD VK_UP = 38;
inline constexpr WORD VK_RIGHT = 39;
inline constexpr WORD VK_DOWN = 40;
// Key codes are not characters: 46 is also '.' in ASCII. Compare these with the WORD of a
// TKeyEvent, not the char of a TKeyPressEvent.
inline constexpr WORD VK_DELETE = 46;

// ---- events ----------------------------------------------------------------------------
// Events are plain std::function members (OnClick, OnChange ...). An empty one does nothing.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Bind(this, &TMain::FreqIClick) makes an event value that calls the member function.
template <class C, class B, class R, class... A>
auto Bind(C* object, R (B::*method)(A...)) {
  // Captures the bare pointer, so the object must outlive every copy of the event. A... comes from
  // the method's own signature, so a WORD& parameter stays a reference and a handler's change to
  // Key reaches the caller. B is separate from C so that a method inherited from a base can be
  // bound.
  return [object, method](A... args) -> R { return (object->*method)(std::forward<A>(args)...); };
}
