// Forms: lifetime and ownership, creation order, modal loops, activation, geometry, flags,
// stay-on-top, the global cursor.
#include <functional>

#include "tests/gui/fixture.h"

namespace {

// One log for the whole file, since the handlers of TMainWin and TSecond have no access to a
// test's locals. It outlives each test, so a test that compares its content clears it first, and
// again wherever earlier events should not count.
std::vector<std::string> events;

// Logs the form events under a label.
void logEvents(TForm* f, const std::string& label) {
  // Each handler keeps its own copy of the label, because it runs long after this function has
  // returned. The assignments replace handlers set before, and the OnClose one leaves the close
  // action at its default. OnCreate and OnDestroy are not touched.
  f->OnShow = [label](TObject*) { events.push_back(label + ".show"); };
  f->OnActivate = [label](TObject*) { events.push_back(label + ".activate"); };
  f->OnDeactivate = [label](TObject*) { events.push_back(label + ".deactivate"); };
  f->OnClose = [label](TObject*, TCloseAction&) { events.push_back(label + ".close"); };
  f->OnResize = [label](TObject*) { events.push_back(label + ".resize"); };
  f->OnPaint = [label](TObject*) { events.push_back(label + ".paint"); };
  f->OnHide = [label](TObject*) { events.push_back(label + ".hide"); };
}

struct TMainWin;
// Stands in for the global form variable of a program. FormCreate compares it with this, so it
// must be declared ahead of the class. Tests set it back to null once the form is finished with,
// so that no later test finds a stale pointer.
TMainWin* MainWin = nullptr;

// A designed main window: visible, with a child control, OnCreate reads the global variable.
struct TMainWin : TForm {
  TEdit* Order;
  // The handler can't report to the test directly, so it stores what it saw in these two flags for
  // checking after CreateForm.
  bool sawVarInCreate = false;
  bool sawControlInCreate = false;
  // Only prepares the form: OnCreate runs later, when CreateForm has filled the variable. Setting
  // Visible here does not show the window yet, which is why the log has "main.create" before
  // "main.show".
  explicit TMainWin(TComponent* owner) : TForm(owner) {
    setDesignName("Main");
    Order = new TEdit(this);
    Order->setParent(this);
    Order->setText("5");
    logEvents(this, "main");
    OnCreate = Bind(this, &TMainWin::FormCreate);
    setVisible(true);
  }
  void FormCreate(TObject*) {
    events.push_back("main.create");
    sawVarInCreate = MainWin == this;
    sawControlInCreate = Order != nullptr && Order->Text() == "5";
    Order->setText("6");  // a handler triggered by OnCreate also sees the variable
  }
};

// Stays hidden, so CreateForm logs nothing but its creation. Its fixed design name lets the test
// create two and watch the second get a suffix.
struct TSecond : TForm {
  explicit TSecond(TComponent* owner) : TForm(owner) {
    setDesignName("Second");
    OnCreate = [](TObject*) { events.push_back("second.create"); };
  }
};

// Throws after the TForm base is complete, so the base destructor still runs and has to take the
// half-made form out of the toolkit again.
struct TBroken : TForm {
  explicit TBroken(TComponent* owner) : TForm(owner) { throw std::runtime_error("cannot build"); }
};

// Records its destruction in a shared list.
template <class Base>
struct Tracked : Base {
  // Not owned: the list has to outlive the tracked object, whose destructor writes to it.
  std::vector<std::string>* log;
  std::string label;
  Tracked(TComponent* owner, std::vector<std::string>* l, std::string n) : Base(owner), log(l), label(std::move(n)) {}
  // Runs before the destructor of Base, so the label is logged before Base begins to destroy
  // children and owned components. A container therefore comes ahead of its contents in the log.
  ~Tracked() override { log->push_back(label); }
};

}  // namespace

// Follows a program from its first CreateForm to the end of Run: creation order, choice of the
// main form, unique names, a constructor that fails, and the final clean-up.
TEST_F(Toolkit, CreateFormOrderAndTheMainForm) {
  events.clear();
  Application->CreateForm(MainWin);
  ASSERT_NE(MainWin, nullptr);
  EXPECT_TRUE(MainWin->sawVarInCreate);
  EXPECT_TRUE(MainWin->sawControlInCreate);
  EXPECT_EQ(events, (std::vector<std::string>{"main.create", "main.show", "main.activate"}))
      << "a designed-visible form is shown and activated inside CreateForm";
  EXPECT_TRUE(MainWin->Visible());
  EXPECT_TRUE(MainWin->Active());
  // The first form made with CreateForm becomes the main form, and the check after the second one
  // shows that later forms do not replace it.
  EXPECT_EQ(Application->MainForm(), MainWin);
  EXPECT_EQ(MainWin->Name(), "Main");

  TSecond* second = nullptr;
  events.clear();
  Application->CreateForm(second);
  EXPECT_EQ(events, std::vector<std::string>{"second.create"}) << "a hidden form is only created";
  EXPECT_EQ(Application->MainForm(), MainWin);
  EXPECT_FALSE(second->Visible());
  TSecond* third = nullptr;
  Application->CreateForm(third);
  // Two forms with the design name "Second" under one owner: the first keeps it, the next gets
  // "_1" instead of an error.
  EXPECT_EQ(third->Name(), "Second_1");

  // A non-null marker that is never dereferenced. Starting from null, the test could not tell
  // whether CreateForm clears the variable after a failure.
  TBroken* broken = reinterpret_cast<TBroken*>(1);
  // The exception does not reach the caller: CreateForm turns it into a null variable and an entry
  // in the exception log.
  Application->CreateForm(broken);
  EXPECT_EQ(broken, nullptr);
  EXPECT_EQ(Application->ExceptionLog(), std::vector<std::string>{"cannot build"});

  // Run: headless there is no loop; the application's forms go, the last created first.
  std::vector<std::string> gone;
  // Made with plain new, so only its owner links it to the application. As the newest form it has
  // to go before "second".
  auto* owned = new Tracked<TForm>(Application, &gone, "late");
  (void)owned;
  // Writes to the local list through a reference, which is sound because Run destroys the form
  // while the list still exists.
  second->OnDestroy = [&](TObject*) { gone.push_back("second.OnDestroy"); };
  Application->Run();
  EXPECT_EQ(gone, (std::vector<std::string>{"late", "second.OnDestroy"}));
  EXPECT_EQ(Screen->FormCount(), 0);
  MainWin = nullptr;
}

// Ownership and parentage overlap here: all five components belong to the window, but only the
// panel is its visual child, and the check box is a child of the panel.
TEST_F(Toolkit, OwnerDestroysWhatItOwnsLastFirst) {
  std::vector<std::string> gone;
  auto* win = new Tracked<TForm>(Application, &gone, "circuit");
  new Tracked<TForm>(win, &gone, "impedance window");
  auto* img = new Tracked<TImage>(win, &gone, "temporary image");
  new Tracked<TPrintDialog>(win, &gone, "dialog");
  auto* panel = new Tracked<TPanel>(win, &gone, "panel");
  panel->setParent(win);
  auto* inPanel = new Tracked<TCheckBox>(win, &gone, "box in panel");
  inPanel->setParent(panel);
  EXPECT_EQ(win->ComponentCount(), 5);

  // If the image stayed in the owner's list, deleting the window would destroy it a second time.
  delete img;  // an owned one deleted early leaves its owner
  EXPECT_EQ(win->ComponentCount(), 4);
  gone.clear();
  // The check box is owned by the window but goes with the panel, its parent. What remains is the
  // dialog and the impedance window, destroyed in reverse order of creation; neither was given a
  // parent.
  delete win;
  // Each entry is logged as its destruction begins: the window, then its visual children with
  // their containers, then what it owns, the last owned first.
  EXPECT_EQ(gone, (std::vector<std::string>{"circuit", "panel", "box in panel", "dialog", "impedance window"}));
  EXPECT_EQ(Screen->FormCount(), 0);
}

// Two ways to name a component: setName refuses a name already taken under the same owner, while
// setDesignName makes it unique by adding a number.
TEST_F(Toolkit, ComponentNames) {
  auto* f = new TForm(Application);
  auto* a = new TButton(f);
  a->setName("print");
  auto* b = new TButton(f);
  EXPECT_THROW(b->setName("print"), EComponentError);
  b->setName("Print");  // names compare exactly
  EXPECT_EQ(f->FindComponent("print"), a);
  auto* g1 = new TForm(Application);
  auto* g2 = new TForm(Application);
  auto* g3 = new TForm(Application);
  g1->setDesignName("FreqGraf");
  g2->setDesignName("FreqGraf");
  g3->setDesignName("FreqGraf");
  EXPECT_EQ(g2->Name(), "FreqGraf_1");
  EXPECT_EQ(g3->Name(), "FreqGraf_2");
  // A rename also has to change what the owner finds, not just what Name returns.
  g2->setName("GSfreq");
  EXPECT_EQ(Application->FindComponent("GSfreq"), g2);
  EXPECT_EQ(a->Owner(), f);
}

// There is no real message loop here. ShowModal calls OnModalLoop once the dialog is up, and the
// hook plays the user. If the hook gives no answer, the result is mrCancel, so a test cannot hang.
TEST_F(Toolkit, ModalLoopAnsweredByTheTest) {
  events.clear();
  auto* main = new TForm(Application);
  logEvents(main, "main");
  main->Show();
  auto* dlg = new TForm(main);
  logEvents(dlg, "dlg");
  auto* ok = new TButton(dlg);
  ok->setParent(dlg);
  // A button with a modal result passes it to its form when clicked, so the button needs no
  // OnClick handler to close the dialog.
  ok->setModalResult(mrOk);

  struct Answer {
    const char* what;
    // Runs inside ShowModal and receives the modal form.
    std::function<void(TForm*)> hook;
    TModalResult result;
  };
  const Answer answers[] = {
      {"OK button", [&](TForm*) { ok->userClick(); }, mrOk},
      {"ModalResult set", [](TForm* f) { f->setModalResult(mrYes); }, mrYes},
      {"Close inside", [](TForm* f) { f->Close(); }, mrCancel},
      {"title-bar close box", [](TForm* f) { f->userClose(); }, mrCancel},
      {"no answer", [](TForm*) {}, mrCancel},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.what);
    events.clear();
    // Set inside the hook and checked after ShowModal has returned.
    bool sawActive = false, othersBlocked = false;
    // Assigned anew in each round because it holds references to locals of that round.
    Application->OnModalLoop = [&](TForm* f) {
      events.push_back("loop");
      sawActive = f->Active() && f->Modal();
      othersBlocked = !main->Active();
      a.hook(f);
    };
    EXPECT_EQ(dlg->ShowModal(), a.result);
    EXPECT_TRUE(sawActive);
    EXPECT_TRUE(othersBlocked);
    // The same sequence for all five answers, so OnClose fires however the dialog ends. The old
    // window is deactivated between the dialog's show and its activation, and it becomes active
    // again last, after the dialog is hidden.
    EXPECT_EQ(events, (std::vector<std::string>{"dlg.show", "main.deactivate", "dlg.activate", "loop", "dlg.close",
                                                "dlg.hide", "dlg.deactivate", "main.activate"}));
    // Closing a modal form only hides it, which lets the same dialog serve every round.
    EXPECT_FALSE(dlg->Visible());
    EXPECT_FALSE(dlg->Modal());
    EXPECT_TRUE(main->Active());
  }
  // While the loop runs, the other windows take no user input.
  auto* mainButton = new TButton(main);
  mainButton->setParent(main);
  int mainClicks = 0;
  mainButton->OnClick = [&](TObject*) { ++mainClicks; };
  // Tries a click, a mouse press, an activation and a close on the blocked window. None may get
  // through: the dialog stays active, no click is counted and the program is not terminated.
  Application->OnModalLoop = [&](TForm* f) {
    mainButton->userClick();
    main->userMouseDown(mbLeft, ssLeft, 1, 1);
    main->userActivate();
    main->userClose();
    EXPECT_TRUE(f->Active());
    f->setModalResult(mrOk);
  };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(mainClicks, 0);
  EXPECT_FALSE(Application->Terminated());
  mainButton->userClick();
  EXPECT_EQ(mainClicks, 1) << "and take it again after";

  // OnClose may refuse (caNone): the loop goes on until it lets the form close.
  int rounds = 0;
  // Replaces the logging handler. Calls 1 and 2 refuse, and call 3 leaves the action alone, so the
  // form closes.
  dlg->OnClose = [&](TObject*, TCloseAction& a) {
    if (++rounds < 3) a = caNone;
  };
  int asked = 0;
  // Must set the result again on every call, as a refused close sends control back to the loop.
  // Three close attempts therefore need three calls, and both counters end at 3.
  Application->OnModalLoop = [&](TForm* f) {
    ++asked;
    f->setModalResult(mrOk);
  };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(dlg->Visible());

  // Only a hidden form can be made modal.
  dlg->Show();
  // The plain Show just before has made the dialog visible, which is what ShowModal rejects.
  EXPECT_THROW(dlg->ShowModal(), EInvalidOperation);
}

// Checks that at most one form is active, and in which order the old and the new one are told.
TEST_F(Toolkit, ActivationFollowsShowFocusClicksAndHides) {
  events.clear();
  auto* a = new TForm(Application);
  auto* b = new TForm(Application);
  logEvents(a, "a");
  logEvents(b, "b");
  b->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("b.mousedown"); };
  a->Show();
  b->Show();
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  // Drops the events from the two Show calls, so the next comparison sees only those of SetFocus.
  events.clear();
  a->SetFocus();
  a->SetFocus();  // already active: nothing
  EXPECT_EQ(events, (std::vector<std::string>{"b.deactivate", "a.activate"}));
  events.clear();
  b->userMouseDown(mbLeft, ssLeft, 5, 5);  // a press on an inactive form activates it first
  EXPECT_EQ(events, (std::vector<std::string>{"a.deactivate", "b.activate", "b.mousedown"}));
  events.clear();
  b->Hide();  // the window active before takes over
  // The form is told that it is hidden before it is told that it is inactive; only then does the
  // other window become active.
  EXPECT_EQ(events, (std::vector<std::string>{"b.hide", "b.deactivate", "a.activate"}));
  EXPECT_TRUE(a->Active());
  // SetFocus on a hidden form is ignored and logged.
  std::size_t logged = Application->Messages().size();
  // Compares with the message count taken before, so messages logged earlier don't matter.
  b->SetFocus();
  EXPECT_TRUE(a->Active());
  EXPECT_EQ(Application->Messages().size(), logged + 1);
}

// Covers the close actions side by side: the default hides, caFree destroys later, caNone keeps
// the form open. Only closing the main form ends the program.
TEST_F(Toolkit, CloseHidesSecondaryFormsAndEndsTheProgramOnTheMain) {
  TMainWin* mainWin = nullptr;
  events.clear();
  Application->CreateForm(mainWin);
  // Set after CreateForm has returned, so FormCreate saw a null global this time. This test does
  // not look at those flags.
  MainWin = mainWin;
  auto* page = new TForm(Application);
  page->Show();
  page->Close();
  EXPECT_FALSE(page->Visible());
  EXPECT_NE(Screen->FormCount(), 0);
  auto* freed = new TForm(Application);
  freed->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  freed->Show();
  freed->Close();
  // The three are the main form, the hidden page and the freed form. Destroying it inside Close
  // would pull the object away while its own code is still running.
  EXPECT_EQ(Screen->FormCount(), 3) << "a freed form goes when the loop comes back";
  Application->ProcessReleases();
  EXPECT_EQ(Screen->FormCount(), 2);
  auto* kept = new TForm(Application);
  kept->OnClose = [](TObject*, TCloseAction& a) { a = caNone; };
  kept->Show();
  kept->Close();
  EXPECT_TRUE(kept->Visible());
  EXPECT_FALSE(Application->Terminated());
  mainWin->Close();
  EXPECT_TRUE(Application->Terminated());
  MainWin = nullptr;
}

// Visible and Enabled return a control's own flag, while Showing and EnabledInParents also take
// its containers into account. Changing a panel must leave the flags of its children alone.
TEST_F(Toolkit, OwnFlagsOfVisibleAndEnabled) {
  auto* f = new TForm(Application);
  auto* panel = new TPanel(f);
  panel->setParent(f);
  auto* box = new TCheckBox(f);
  box->setParent(panel);
  auto* group = new TRadioGroup(f);
  group->setParent(f);
  // The item has to exist before index 0 can be selected.
  group->Items()->Add("a");
  group->setItemIndex(0);

  EXPECT_TRUE(box->Visible());
  EXPECT_FALSE(box->Showing()) << "the form is hidden";
  f->Show();
  EXPECT_TRUE(box->Showing());
  panel->setVisible(false);
  EXPECT_TRUE(box->Visible()) << "own flag inside a hidden panel";
  EXPECT_FALSE(box->Showing());
  panel->setVisible(true);
  panel->setEnabled(false);
  EXPECT_TRUE(box->Enabled()) << "own flag inside a disabled panel";
  EXPECT_FALSE(box->EnabledInParents());
  group->setEnabled(false);
  EXPECT_EQ(group->ItemIndex(), 0) << "a disabled group keeps its selection";
  f->setWindowState(wsMinimized);
  EXPECT_TRUE(f->Visible()) << "still visible while minimised";

  // SetFocus on a hidden or disabled control is ignored, not an error.
  std::size_t logged = Application->Messages().size();
  // The panel is still disabled here, so the box can't take the focus although its own flag is on.
  box->SetFocus();
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(Application->Messages().size(), logged + 1);
  // Enabling the panel is enough, as the box was never disabled itself. It takes the focus even
  // though the form is minimised.
  panel->setEnabled(true);
  box->SetFocus();
  EXPECT_EQ(f->ActiveControl(), box);
  EXPECT_TRUE(box->Focused());
}

// A control reads colour and font through its parent until it gets its own. The panel sets
// neither, so changes to the form reach the label through it.
TEST_F(Toolkit, ColourAndFontFollowTheParentUntilSet) {
  RecordingBackend backend;
  morvane::SetBackend(&backend);
  auto* f = new TForm(Application);
  auto* panel = new TPanel(f);
  panel->setParent(f);
  auto* label = new TLabel(f);
  label->setParent(panel);
  label->setCaption("Order");
  EXPECT_EQ(label->Color(), clBtnFace);
  f->setColor(clWhite);
  EXPECT_EQ(label->Color(), clWhite);
  EXPECT_EQ(label->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(label->Font()->Height(), 11);
  int w = label->Width();
  f->Font()->setSize(12);
  // Size is in points and Height in pixels: 12 * 96 / 72 = 16, and 8 points give 10.67, rounded to
  // 11.
  EXPECT_EQ(label->Font()->Height(), 16);
  EXPECT_GT(label->Width(), w) << "an auto-sized label follows its font";
  // Changing one property detaches the whole font. It starts from the values followed so far, so
  // the height stays 16 and later changes to the form's font no longer reach the label.
  label->Font()->setStyle(fsBold);
  EXPECT_FALSE(label->ParentFont());
  EXPECT_EQ(label->Font()->Height(), 16) << "the followed size stays when the font becomes its own";
  f->Font()->setSize(8);
  EXPECT_EQ(label->Font()->Height(), 16) << "its own font now";
  auto* other = new TLabel(f);
  other->setParent(panel);
  f->Font()->setName("Arial");
  // Detaching has to copy the parent's font at this moment. The label keeps Arial, and the change
  // to Courier comes too late to affect it.
  other->setParentFont(false);  // without touching Font() first
  f->Font()->setName("Courier");
  EXPECT_EQ(other->Font()->Name(), "Arial");

  // Setting a colour a control already has does nothing (no repaint, no paint loop).
  label->setColor(clRed);
  // The first call gave the label its own red, a real change. Clearing the record leaves only what
  // the repeated calls report.
  backend.changes.clear();
  label->setColor(clRed);
  // Setting the inherited colour must not turn it into the panel's own, or the panel would stop
  // following the form.
  panel->setColor(clWhite);  // same as the inherited one
  EXPECT_EQ(backend.countFor(label), 0);
  EXPECT_EQ(backend.countFor(panel), 0);
  EXPECT_TRUE(panel->ParentColor());
}

TEST_F(Toolkit, FormGeometryWithFrameExtents) {
  auto* f = new TForm(Application);
  events.clear();
  logEvents(f, "f");
  f->setBounds(10, 20, 400, 300);
  // The fields are the thickness of the frame on each side, not the corners of a rectangle, so
  // they are added and subtracted.
  TRect fr = f->FrameExtents();
  EXPECT_EQ(f->ClientWidth(), 400 - fr.Left - fr.Right);
  EXPECT_EQ(f->ClientHeight(), 300 - fr.Top - fr.Bottom);
  f->setClientWidth(500);
  EXPECT_EQ(f->Width(), 500 + fr.Left + fr.Right);
  EXPECT_EQ(f->ClientWidth(), 500);
  // One for setBounds and one for setClientWidth. The handlers were attached before both.
  EXPECT_EQ(std::count(events.begin(), events.end(), "f.resize"), 2) << "hidden forms resize too";
  events.clear();
  f->setClientWidth(500);
  f->setLeft(30);
  EXPECT_TRUE(events.empty()) << "no resize when the size stays";

  // The arguments are left, top, right and bottom: the width differs by 1 + 1 = 2 and the height
  // by 24 + 1 = 25.
  f->setFrameExtents(1, 24, 1, 1);  // the real window's frame, once shown
  EXPECT_EQ(f->Width() - f->ClientWidth(), 2);
  EXPECT_EQ(f->Height() - f->ClientHeight(), 25);
  EXPECT_EQ(f->surface()->width(), f->ClientWidth()) << "the drawing surface is the client area";
  // Without a border the frame has no thickness, so outer and client size become equal and the
  // surface follows.
  f->setBorderStyle(bsNone);
  EXPECT_EQ(f->Width(), f->ClientWidth());
  EXPECT_EQ(f->Height(), f->ClientHeight());
  EXPECT_EQ(f->surface()->height(), f->ClientHeight());
}

TEST_F(Toolkit, StayOnTopSwitchedOnHiddenFormsFiresNothing) {
  RecordingBackend backend;
  morvane::SetBackend(&backend);
  auto* main = new TForm(Application);
  main->Show();
  auto* hidden = new TForm(Application);
  auto* shown = new TForm(Application);
  shown->Show();
  // Gives the activation back to the main form, so any activation caused by the style changes
  // would show.
  main->SetFocus();
  hidden->setBounds(5, 6, 300, 200);
  events.clear();
  logEvents(hidden, "hidden");
  logEvents(shown, "shown");
  backend.changes.clear();
  backend.calls.clear();
  // Each step differs from the style before it, so every call is a real change: 3 styles on 2
  // forms give the 6 notifications expected below.
  for (TFormStyle s : {fsStayOnTop, fsNormal, fsStayOnTop}) {
    hidden->setFormStyle(s);
    shown->setFormStyle(s);
  }
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(backend.calls.empty()) << "no raise, no activation";
  EXPECT_EQ(backend.changes.size(), 6u);
  for (auto& [c, p] : backend.changes) EXPECT_EQ(p, TBackend::Prop::FormStyle);
  EXPECT_FALSE(hidden->Visible());
  // Right and bottom are 5 + 300 = 305 and 6 + 200 = 206: changing the style has not moved or
  // resized the form.
  EXPECT_EQ(hidden->BoundsRect(), TRect(5, 6, 305, 206));
  EXPECT_TRUE(main->Active());
  EXPECT_EQ(hidden->FormStyle(), fsStayOnTop);
}

// While the screen cursor is not crDefault it wins over every control's own cursor; crDefault lets
// the own ones through again.
TEST_F(Toolkit, OneGlobalCursorOverridesOwnCursors) {
  RecordingBackend backend;
  morvane::SetBackend(&backend);
  auto* f = new TForm(Application);
  auto* link = new TLabel(f);
  link->setParent(f);
  link->setCursor(crHandPoint);
  f->setCursor(-23);
  // Fills the table entry for -23, the number the form already uses as its cursor.
  Screen->setCursors(-23, LoadCursor(HInstance, "HAND1"));
  EXPECT_EQ(Screen->Cursors(-23), "HAND1");

  // The global cursor to set, then the cursor expected over the label and over the form.
  struct Step {
    TCursor set;
    TCursor link, form;
  };
  const Step steps[] = {
      {crHourGlass, crHourGlass, crHourGlass},
      {crHourGlass, crHourGlass, crHourGlass},  // set twice ...
      {crDefault, crHandPoint, -23},            // ... undone once: not a stack
      {crArrow, crArrow, crArrow},
      {crDefault, crHandPoint, -23},
  };
  // Five steps cause only four notifications, because setting the hourglass a second time changes
  // nothing.
  for (const Step& s : steps) {
    Screen->setCursor(s.set);
    EXPECT_EQ(Screen->EffectiveCursor(link), s.link);
    EXPECT_EQ(Screen->EffectiveCursor(f), s.form);
  }
  // The window system hears of each change at once, while the handler goes on computing.
  EXPECT_EQ(backend.cursors, (std::vector<TCursor>{crHourGlass, crDefault, crArrow, crDefault}));
}

// Without a backend the screen keeps its own bounded log of cursor changes; with one, the backend
// is told instead.
TEST_F(Toolkit, HeadlessCursorLogKeepsEachChangeUpToItsCapacity) {
  Screen->setCursor(crHourGlass);
  Screen->setCursor(crHourGlass);  // no change, no entry
  Screen->setCursor(crDefault);
  EXPECT_EQ(std::vector<TCursor>(Screen->CursorLog().begin(), Screen->CursorLog().end()),
            (std::vector<TCursor>{crHourGlass, crDefault}));
  // Past its capacity the log lets the oldest go and counts them.
  for (std::size_t i = 0; i < TScreen::cursorLogCapacity + 3; ++i) Screen->setCursor(i % 2 ? crDefault : crArrow);
  // The loop alternates two cursors, so each pass is a change. With the 2 entries from before,
  // that makes capacity + 5 changes, of which 5 are dropped. The last index, capacity + 2, is even
  // for an even capacity, hence the arrow at the end.
  EXPECT_EQ(Screen->CursorLog().size(), TScreen::cursorLogCapacity);
  EXPECT_EQ(Screen->CursorLogDropped(), 5u);
  EXPECT_EQ(Screen->CursorLog().back(), crArrow);
  Application->Reset();
  EXPECT_TRUE(Screen->CursorLog().empty());
  EXPECT_EQ(Screen->CursorLogDropped(), 0u);
  // With a window system the backend hears of the changes; nothing is logged here.
  RecordingBackend backend;
  morvane::SetBackend(&backend);
  Screen->setCursor(crHourGlass);
  Screen->setCursor(crDefault);
  morvane::SetBackend(nullptr);
  EXPECT_TRUE(Screen->CursorLog().empty());
  EXPECT_EQ(backend.cursors, (std::vector<TCursor>{crHourGlass, crDefault}));
}

// Painting from the loop is deferred and merged, while Repaint does it on the spot. The recording
// device shows which drawing calls arrived and in which order.
TEST_F(Toolkit, RepaintErasesThenPaintsAndInvalidateDefers) {
  auto* f = new TForm(Application);
  f->setColor(clAqua);
  int paints = 0;
  f->OnPaint = [&](TObject*) {
    ++paints;
    f->Canvas()->MoveTo(0, 0);
    f->Canvas()->LineTo(10, 10);
  };
  f->Show();
  EXPECT_EQ(paints, 0) << "the first paint comes from the loop";
  Application->HandlePaints();
  EXPECT_EQ(paints, 1);
  // Removes the records of the first paint, so exactly one erase and one line can follow.
  f->recording()->clearRecords();
  f->Repaint();
  EXPECT_EQ(paints, 2) << "Repaint paints before it returns";
  const auto& r = f->recording()->records();
  // The handler's MoveTo draws nothing and leaves no record, so the two are the background fill
  // and the line. The fill must come first or it would cover the drawing.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].op, TRecordingDevice::Op::FillRect);
  EXPECT_EQ(r[0].brush.color, clAqua);
  EXPECT_EQ(r[0].rect, f->ClientRect());
  EXPECT_EQ(r[1].op, TRecordingDevice::Op::Line);
  f->Invalidate();
  f->Invalidate();
  EXPECT_EQ(paints, 2);
  Application->HandlePaints();
  EXPECT_EQ(paints, 3) << "two invalidations, one paint";
}

TEST_F(Toolkit, KeysGoToTheFocusedControlElseToTheForm) {
  auto* f = new TForm(Application);
  auto* edit = new TEdit(f);
  edit->setParent(f);
  std::vector<std::string> seen;
  f->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { seen.push_back("form " + std::to_string(k)); };
  edit->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { seen.push_back("edit " + std::to_string(k)); };
  f->Show();
  // Nothing has the focus yet, so the form's own handler gets the key; 'C' is code 67.
  f->userKeyDown('C', ssCtrl);
  edit->SetFocus();
  // Sent to the form again but delivered to the edit alone: the form's handler does not see it as
  // well.
  f->userKeyDown('C', 0);
  f->userKeyPress('7');
  EXPECT_EQ(seen, (std::vector<std::string>{"form 67", "edit 67"}));
  EXPECT_EQ(edit->Text(), "7") << "the key still reaches the control";
}

TEST_F(Toolkit, ZOrderAmongSiblings) {
  auto* f = new TForm(Application);
  auto* p1 = new TPanel(f);
  auto* p2 = new TPanel(f);
  auto* label = new TLabel(f);
  auto* image = new TImage(f);
  // The list type is spelled out because the pointers are of different classes and share only the
  // base TControl.
  for (TControl* c : std::initializer_list<TControl*>{p1, label, p2, image}) c->setParent(f);
  // The last created lies on top; non-windowed ones paint beneath the windowed.
  EXPECT_EQ(f->paintOrder(), (std::vector<TControl*>{label, image, p1, p2}));
  // Both calls move a control to the top of its own layer only: the label passes the image but
  // stays beneath the panels. The list runs from bottom to top.
  p1->BringToFront();
  label->BringToFront();
  EXPECT_EQ(f->paintOrder(), (std::vector<TControl*>{image, label, p2, p1}));
  // Likewise, the back of the windowed layer is still above the label and the image.
  p1->SendToBack();
  EXPECT_EQ(f->paintOrder(), (std::vector<TControl*>{image, label, p1, p2}));
  EXPECT_TRUE(p1->Visible() && p2->Visible()) << "stacked panels all stay visible";
}
