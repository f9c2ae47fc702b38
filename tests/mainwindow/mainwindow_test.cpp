// The main window as a user meets it at start: every control with its kind, parent, caption
// and start state, the creation's placement rules, the frame buttons, and a layout where no
// two visible controls cover each other whichever implementation is chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/aboutpage.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/webpages.h"
#include "circuitwindows/partsform.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/filterhandlers.h"
#include "os/host.h"
#include "tests/support/scratch.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

struct TableFile {
  std::vector<std::vector<std::string>> rows;
  int statedCount = -1;  // from the header's "# N lines." / "# N controls."
};

// Tab-separated lines; '#' lines are the header, whose count line says how many follow.
TableFile readTable(const std::string& name) {
  TableFile t;
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      // "# 272 lines." or "# 402 controls."
      std::istringstream words(line.substr(1));
      int n = 0;
      std::string unit;
      if (words >> n >> unit && (unit == "lines." || unit == "controls.")) t.statedCount = n;
      continue;
    }
    std::vector<std::string> fields;
    std::string field;
    std::istringstream split(line);
    while (std::getline(split, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    t.rows.push_back(fields);
  }
  return t;
}

std::string joinedItems(TStrings* items) {
  std::string s;
  for (int i = 0; i < items->Count(); ++i) s += (i ? "|" : "") + items->Strings(i);
  return s;
}

class MainWindow : public MainWindowFixture {
 protected:
  void TearDown() override {
    MainWindowFixture::TearDown();
    AboutPage = nullptr;
  }
  TControl* control(const std::string& name) {
    return dynamic_cast<TControl*>(Main->FindComponent(name));
  }
};

// ---- every control, as built ----

TEST_F(MainWindow, EveryControlHasItsKindParentAndCaption) {
  const TableFile table = readTable("controls.txt");
  ASSERT_EQ(int(table.rows.size()), table.statedCount) << "the table's header count";
  const std::map<std::string, TControlKind> kinds = {
      {"edit", TControlKind::Edit},       {"label", TControlKind::Label},
      {"check", TControlKind::CheckBox},  {"radio", TControlKind::RadioGroup},
      {"button", TControlKind::Button},   {"group", TControlKind::GroupBox},
      {"grid", TControlKind::StringGrid}, {"memo", TControlKind::Memo},
      {"image", TControlKind::Image},     {"link", TControlKind::Label}};
  std::set<std::string> listed;
  for (const auto& r : table.rows) {
    ASSERT_EQ(r.size(), 4u) << r[0];
    const std::string& name = r[0];
    SCOPED_TRACE(name);
    listed.insert(name);
    TControl* c = control(name);
    ASSERT_NE(c, nullptr) << "missing";
    ASSERT_TRUE(kinds.count(r[1])) << r[1];
    EXPECT_EQ(c->kind(), kinds.at(r[1]));
    // A link is a label that the pointer shows as a link.
    if (r[1] == "link") {
      EXPECT_EQ(c->Cursor(), crHandPoint);
    }
    ASSERT_NE(c->Parent(), nullptr);
    EXPECT_EQ(c->Parent() == Main ? std::string("form") : c->Parent()->Name(), r[2]);
    if (r[3] == "-") continue;  // none, or none fixed
    std::string caption;
    if (auto* radio = dynamic_cast<TRadioGroup*>(c))
      caption = radio->Caption();
    else
      caption = c->Caption();
    EXPECT_EQ(caption, r[3]);
  }
  // Nothing the table does not list: every named control of the window is in it.
  int built = 0;
  for (int i = 0; i < Main->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(Main->Components(i));
    if (c == nullptr) continue;
    ++built;
    EXPECT_TRUE(listed.count(c->Name())) << "not in the table: " << c->Name();
  }
  EXPECT_EQ(built, int(listed.size()));
}

TEST_F(MainWindow, WithNoConfigurationEveryControlShowsItsStartState) {
  const TableFile table = readTable("start_states.txt");
  ASSERT_EQ(int(table.rows.size()), table.statedCount) << "the table's header count";
  for (const auto& r : table.rows) {
    ASSERT_EQ(r.size(), 3u) << r[0];
    const std::string& name = r[0];
    const std::string& property = r[1];
    const std::string& want = r[2];
    SCOPED_TRACE(name + " " + property);
    TControl* c = control(name);
    ASSERT_NE(c, nullptr) << "missing";
    if (property == "visible") {
      EXPECT_EQ(c->Visible(), want == "1");
    } else if (property == "checked") {
      auto* box = dynamic_cast<TCheckBox*>(c);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->Checked(), want == "1");
    } else if (property == "item" || property == "items") {
      auto* group = dynamic_cast<TRadioGroup*>(c);
      ASSERT_NE(group, nullptr);
      if (property == "item") {
        EXPECT_EQ(group->ItemIndex(), std::stoi(want));
      } else {
        EXPECT_EQ(joinedItems(group->Items()), want);
      }
    } else if (property == "text") {
      if (auto* edit = dynamic_cast<TEdit*>(c)) {
        EXPECT_EQ(edit->Text(), want);
      } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
        EXPECT_EQ(memo->Text(), want);
      } else {
        EXPECT_EQ(c->Caption(), want);
      }
    } else {
      ADD_FAILURE() << "unknown property";
    }
  }
}

// ---- the creation's placement rules ----

TEST_F(MainWindow, CreationPlacesTheWindowPanelsAndBoxesByTheirRules) {
  TMain& m = *Main;
  EXPECT_EQ(m.Left(), 0);
  EXPECT_EQ(m.Top(), 0);
  EXPECT_EQ(m.ClientWidth(), m.Ideal->Left() + m.Ideal->Width() + m.FilType->Left());
  EXPECT_EQ(m.ClientHeight(), m.Open->Top() + m.Open->Height() + m.FilType->Top());
  for (TGroupBox* panel : {m.DigBox, m.Active, m.Switch, m.Passive, m.Trans}) {
    SCOPED_TRACE(panel->Name());
    EXPECT_EQ(panel->Left(), m.Ideal->Left());
    EXPECT_EQ(panel->Top(), m.Ideal->Top());
    EXPECT_TRUE(panel->Visible());
  }
  // The termination box spans the selection groups and the attributes.
  EXPECT_EQ(m.Zbox->BoundsRect(),
            TRect(m.FilType->Left(), m.FilType->Top(), m.FilAttBox->Left() + m.FilAttBox->Width(),
                  m.HiLoPass->Top() + m.HiLoPass->Height()));
  EXPECT_EQ(m.DataBox->BoundsRect(), m.FilAttBox->BoundsRect());
  for (TGroupBox* box : {m.CustomBox, m.MagBox}) {
    EXPECT_EQ(box->Left(), m.FilAttBox->Left());
    EXPECT_EQ(box->Top(), m.FilAttBox->Top());
  }
  EXPECT_EQ(m.Custom->Left(), m.HiLoPass->Left());
  EXPECT_EQ(m.Custom->Top(), m.HiLoPass->Top());
  // Implementation list: five columns, 57/128 of five times the span from the stop-band group
  // to the parts buttons' right edge (plus 6), its right edge on theirs.
  const int partsRight = m.Parts1But->Left() + m.Parts1But->Width();
  const int span = partsRight - m.StopBand->Left() + 6;
  EXPECT_EQ(m.FilImp->Width(), (5 * span * 57) / 128);
  EXPECT_EQ(m.FilImp->Left() + m.FilImp->Width(), partsRight);
  EXPECT_EQ(m.FilImp->Columns(), 5);
  EXPECT_FALSE(m.print->Visible());
  EXPECT_EQ(Screen->Cursors(-23), "HAND1");
  EXPECT_EQ(Screen->Cursors(-24), "GLASS");
  // The factory colours while no scheme is installed.
  EXPECT_EQ(m.Color(), TMain::kFactoryBackColour);
  for (TControl* c : {static_cast<TControl*>(m.FilAttBox), static_cast<TControl*>(m.Logdef),
                      static_cast<TControl*>(m.Custom), static_cast<TControl*>(m.MagBox)}) {
    EXPECT_EQ(c->Color(), TMain::kFactoryBoxColour) << c->Name();
  }
}

TEST_F(MainWindow, ABorderThatSizesWhenTheScreenIsNarrowerThanTheWindow) {
  EXPECT_EQ(Main->BorderStyle(), bsSingle) << "screen " << Screen->Width();
  Application->Reset();
  Main = nullptr;
  Screen->setSize(800, 600);
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->BorderStyle(), bsSizeable);
  EXPECT_EQ(Main->ClientWidth(),
            Main->Ideal->Left() + Main->Ideal->Width() + Main->FilType->Left());
}

// The settings files the creation reads: the window's place (clamped to the screen) and the
// dialogs' folders; it writes none, and closing the window keeps its place for the next run.
TEST(MainWindowSettings, CreationReadsThePlaceAndFoldersAndClosingKeepsThePlace) {
  Application->Reset();
  const std::filesystem::path saved = settingsFolder;
  char pattern[] = "/tmp/morvane-main-XXXXXX";
  settingsFolder = mkdtemp(pattern);
  auto write = [](const char* name, const char* text) {
    std::ofstream(settingsFolder / name) << text;
  };
  // A folder is taken only while it exists.
  char folders[] = "/tmp/morvane-folders-XXXXXX";
  const std::filesystem::path base = mkdtemp(folders);
  const std::string circuits = (base / "circuits").string();
  const std::string tables = (base / "tables").string();
  const std::string vectors = (base / "vectors").string();
  for (const std::string& folder : {circuits, tables, vectors})
    std::filesystem::create_directory(folder);
  write("pos.ini", "5000\n120\n");
  write("cirdirectory.ini", (circuits + "\n").c_str());
  write("datadirectory.ini", (tables + "\n").c_str());
  write("vecdirectory.ini", (vectors + "\n").c_str());
  auto listing = [] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(settingsFolder))
      names.insert(e.path().filename().string() + " " + std::to_string(e.file_size()));
    return names;
  };
  const std::set<std::string> before = listing();
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->Top(), Screen->Height() - Main->Height()) << "the whole window on the screen";
  EXPECT_EQ(Main->Left(), 120);
  for (TOpenDialog* d :
       {static_cast<TOpenDialog*>(Main->OpenDial), static_cast<TOpenDialog*>(Main->SaveDial),
        static_cast<TOpenDialog*>(Main->SaveCir)})
    EXPECT_EQ(d->InitialDir(), circuits) << d->Name();
  for (TOpenDialog* d :
       {static_cast<TOpenDialog*>(Main->DataDial), static_cast<TOpenDialog*>(Main->SaveData)})
    EXPECT_EQ(d->InitialDir(), tables) << d->Name();
  EXPECT_EQ(Main->SaveVec->InitialDir(), vectors);
  EXPECT_EQ(listing(), before) << "the creation wrote a settings file";

  Main->setTop(30);
  Main->setLeft(40);
  Main->Close();
  int top = 0, left = 0;
  ASSERT_TRUE(ReadWindowPosition(Screen->Width(), Screen->Height(), top, left));
  EXPECT_EQ(top, 30);
  EXPECT_EQ(left, 40);
  Application->Reset();
  Main = nullptr;
  std::filesystem::remove_all(settingsFolder);
  std::filesystem::remove_all(base);
  settingsFolder = saved;
}

// A place in "pos.ini" that would put the window off the screen puts all of it on the screen,
// or, on a screen smaller than the window, its top-left corner with the title bar.
TEST(MainWindowSettings, AHostilePlaceKeepsTheWholeWindowOnTheScreen) {
  const std::filesystem::path saved = settingsFolder;
  char pattern[] = "/tmp/morvane-pos-XXXXXX";
  settingsFolder = mkdtemp(pattern);
  struct Case {
    const char* file;
    int screenWidth, screenHeight;
  };
  const Case cases[] = {{"99999999999999999999\n-123456\n", 1920, 1080},
                        {"-123456\n99999999999999999999\n", 1920, 1080},
                        {"2000\n3000\n", 1280, 1024},
                        {"400\n500\n", 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Application->Reset();
    Screen->setSize(c.screenWidth, c.screenHeight);
    std::ofstream(settingsFolder / "pos.ini") << c.file;
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    EXPECT_GE(Main->Left(), 0);
    EXPECT_GE(Main->Top(), 0);
    if (Main->Width() <= c.screenWidth) EXPECT_LE(Main->Left() + Main->Width(), c.screenWidth);
    else EXPECT_EQ(Main->Left(), 0);
    if (Main->Height() <= c.screenHeight) EXPECT_LE(Main->Top() + Main->Height(), c.screenHeight);
    else EXPECT_EQ(Main->Top(), 0);
    Main = nullptr;
  }
  Application->Reset();
  std::filesystem::remove_all(settingsFolder);
  settingsFolder = saved;
}

// The whole start-up on the real window: the factory values, then the configuration file
// of the settings folder, whose bad lines leave the factory value.
TEST(MainWindowCreation, AppliesTheConfigurationFileOverTheFactoryValues) {
  Application->Reset();
  const std::filesystem::path saved = settingsFolder;
  char pattern[] = "/tmp/morvane-config-XXXXXX";
  settingsFolder = mkdtemp(pattern);
  std::ofstream(settingsFolder / "morvane.ini") << "Order=5\nMinFreq=0.5\nFilterType=99\nnot a line";
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->Order->Text(), "5");
  EXPECT_EQ(Main->Minf->Text(), "0.5");
  EXPECT_EQ(Main->FilType->ItemIndex(), 2) << "an index past the items keeps the factory value";
  Application->Reset();
  Main = nullptr;
  std::filesystem::remove_all(settingsFolder);
  settingsFolder = saved;
}

// The real window built over a configuration file in a scratch settings folder; the toolkit
// and the folder are put back afterwards.
class ConfiguredStart : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    saved_ = settingsFolder;
    settingsFolder = folder_.path();
  }
  void TearDown() override {
    Application->Reset();
    Main = nullptr;
    settingsFolder = saved_;
  }
  void start(const std::string& configuration) {
    std::ofstream(settingsFolder / "morvane.ini") << configuration;
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
  }

 private:
  morvane::test::TempFolder folder_;
  std::filesystem::path saved_;
};

// Start-up runs from the creation to the first activation, which follows it at once: the
// band handlers the start values fire meet it set (and so leave the stop-band zeros alone),
// and the first activation's refreshes take the rise time of a matched design as the
// configuration file gave it. Afterwards the same handler acts.
TEST_F(ConfiguredStart, StartUpLastsFromTheCreationToTheFirstActivation) {
  std::vector<int> duringBandHandlers;
  SetFilterHandlerTrace([&](std::string_view name) {
    if (name == "F1Change") duringBandHandlers.push_back(startupInProgress);
  });
  int zeroRestores = 0;
  SetStopBandZerosRestore([&] { ++zeroRestores; });
  stopBandZeroCount = 1;
  startupInProgress = 0;
  start("FilterType=9\nF1val=0.123456\n");  // "Matched", a rise time of 0.123456 s
  SetFilterHandlerTrace({});
  ASSERT_FALSE(duringBandHandlers.empty());
  EXPECT_EQ(duringBandHandlers, std::vector<int>(duringBandHandlers.size(), 1));
  EXPECT_EQ(zeroRestores, 0) << "no stop-band zero is re-stored during start-up";
  EXPECT_EQ(startupInProgress, 0) << "the first activation ends start-up";
  EXPECT_EQ(Main->FilType->ItemIndex(), 9);
  EXPECT_EQ(Main->F1->Text(), "0.123456") << "the rise time stands as the file gave it";
  EXPECT_NEAR(passBandFrequency, 2.0 * std::numbers::pi / 0.123456, 1e-9);

  Main->F1->userTextEdited("0.25");
  EXPECT_EQ(zeroRestores, 1) << "after start-up a new pass band re-stores the zeros";
  SetStopBandZerosRestore({});
  stopBandZeroCount = 0;
}

// The inductor and capacitor Q of the passive panel are taken from their edits at start-up,
// as every other edit is: with unequal terminations "Q Comp" is offered once either is
// finite. "Inf", the factory text, is a lossless part (0).
TEST_F(ConfiguredStart, TheDefaultQValuesComeFromTheirEdits) {
  const struct {
    const char* lines;
    double inductorQ, capacitorQ;
  } cases[] = {{"Lqdef=100\nCqdef=1K\n", 100.0, 1000.0}, {"", 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Application->Reset();
    defaultInductorQ = defaultCapacitorQ = 5.0;
    start(std::string(c.lines) + "LoadResis=2\n");
    EXPECT_EQ(defaultInductorQ, c.inductorQ);
    EXPECT_EQ(defaultCapacitorQ, c.capacitorQ);
    EXPECT_EQ(Main->Qcomp->Visible(), c.inductorQ != 0.0);
  }
}

// ---- frame buttons ----

// Everything a user can see of the controls, to tell whether a click changed anything.
std::string visibleState(TMain* m) {
  std::ostringstream out;
  for (int i = 0; i < m->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(m->Components(i));
    if (c == nullptr) continue;
    out << c->Name() << ' ' << c->Visible() << c->Enabled() << ' ' << c->BoundsRect().Left << ','
        << c->BoundsRect().Top << ' ' << c->Caption();
    if (auto* e = dynamic_cast<TEdit*>(c)) out << " [" << e->Text() << ']';
    if (auto* b = dynamic_cast<TCheckBox*>(c)) out << " [" << b->Checked() << ']';
    if (auto* g = dynamic_cast<TRadioGroup*>(c))
      out << " [" << g->ItemIndex() << joinedItems(g->Items()) << ']';
    out << '\n';
  }
  return out.str();
}

// Every button whose work is still to come shows the error box saying so, and changes
// nothing else; the hidden "Find Order" button too, when its handler runs.
TEST_F(MainWindow, ButtonsOfUnbuiltPagesSayTheyAreNotAvailable) {
  std::vector<std::string> shown;
  Application->OnModalLoop = [&](TForm* f) {
    auto* box = dynamic_cast<TError*>(f);
    if (box == nullptr) return;
    shown.push_back(box->Text1->Caption() + "|" + box->Text2->Caption() + "|" +
                    (box->Text3->Visible() ? box->Text3->Caption() : std::string("-")));
    box->OK->userClick();
  };
  for (TButton* b : {Main->Save, Main->Open, Main->FindOrder}) {
    SCOPED_TRACE(b->Name());
    morvane::ClearErrorBoxReports();
    shown.clear();
    const std::string before = visibleState(Main);
    if (b->Visible()) b->userClick();
    else b->OnClick(b);
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Not available yet");
    EXPECT_FALSE(morvane::ErrorBoxReports()[0].line2.has_value());
    EXPECT_EQ(shown, std::vector<std::string>{"Error|Not available yet|-"});
    EXPECT_EQ(visibleState(Main), before);
  }
  EXPECT_FALSE(Main->FindOrder->Visible());
  Application->OnModalLoop = nullptr;
}

// The three parts buttons share one window, created by the first and kept: each shows its
// own list under its own caption. Without a settings folder every list is its default one.
TEST_F(MainWindow, PartsButtonsShowTheirListsInOneWindow) {
  PartsForm = nullptr;
  TButton* buttons[] = {Main->Parts1But, Main->Parts2But, Main->Parts3But};
  TPartsForm* first = nullptr;
  for (int d : {1, 0, 2}) {
    SCOPED_TRACE(d);
    morvane::ClearErrorBoxReports();
    buttons[d]->OnClick(buttons[d]);
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    ASSERT_NE(PartsForm, nullptr);
    if (first == nullptr) first = PartsForm;
    EXPECT_EQ(PartsForm, first) << "one window for the three lists";
    EXPECT_TRUE(PartsForm->Visible());
    EXPECT_EQ(PartsForm->Caption(), "Standard Parts List " + std::to_string(d + 1));
    EXPECT_EQ(PartsForm->currentList, d);
    EXPECT_EQ(PartsForm->Memo->Lines()->Strings(0), "%Default Parts List " + std::to_string(d + 1));
    EXPECT_EQ(PartsForm->Memo->Lines()->Strings(2), "R 100 mOhm");
  }
  delete PartsForm;
  PartsForm = nullptr;
}

TEST_F(MainWindow, AboutShowsTheVersionModally) {
  bool shown = false;
  Application->OnModalLoop = [&](TForm* f) {
    shown = f == AboutPage && AboutPage->Text2->Caption() == "Version 10.0.28";
    AboutPage->OK->userClick();
  };
  Main->About->userClick();
  EXPECT_TRUE(shown);
  // A second click reuses the page.
  TAboutPage* first = AboutPage;
  Main->About->userClick();
  EXPECT_EQ(AboutPage, first);
}

TEST_F(MainWindow, HelpStartsTheOpenerWithTheHelpDocument) {
  char pattern[] = "/tmp/morvane-help-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  const std::filesystem::path opener = folder / "opener";
  const std::filesystem::path seen = folder / "seen";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string saved = morvane::os::pageOpener();
  morvane::os::setPageOpener(opener.string());
  programFolder = MORVANE_PROGRAM_FOLDER;
  Main->Help->userClick();
  morvane::os::setPageOpener(saved);
  programFolder.clear();
  std::string arg;
  for (int i = 0; i < 200 && arg.empty(); ++i) {
    std::ifstream in(seen);
    std::getline(in, arg);
    if (arg.empty()) usleep(10000);
  }
  EXPECT_EQ(arg, std::string(MORVANE_PROGRAM_FOLDER) + "/help/index.html");
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  std::filesystem::remove_all(folder);
}

TEST_F(MainWindow, StartFormsAreHiddenWithTheirNamesAndCaptions) {
  CreateStartForms();
  const struct {
    TForm* form;
    const char* name;
    const char* className;
    const char* caption;
  } cases[] = {{graphics, "graphics", "Tgraphics", "Monitor Graph"},
               {AddZeros, "AddZeros", "TAddZeros", "Add Stop Band Zeros"},
               {Initialize, "Initialize", "TInitialize", "Initialize Morvane"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.form, nullptr) << c.name;
    EXPECT_EQ(c.form->Name(), c.name);
    EXPECT_EQ(c.form->ClassName(), c.className);
    EXPECT_EQ(c.form->Caption(), c.caption);
    EXPECT_FALSE(c.form->Visible()) << c.name;
  }
  graphics = nullptr;
  AddZeros = nullptr;
  Initialize = nullptr;
}

TEST_F(MainWindow, ASettingsPageLeftToFirstUseComesWithInitializeStyledLikeTheOthers) {
  CreateStartForms(SettingsPageCreation::OnFirstUse);
  EXPECT_NE(graphics, nullptr);
  EXPECT_NE(AddZeros, nullptr);
  EXPECT_EQ(Initialize, nullptr);
  // A resize of the shown main window restyles the secondary windows that exist.
  Main->Show();
  Main->setWidth(Main->Width() + 10);
  ASSERT_EQ(AddZeros->FormStyle(), fsStayOnTop);
  Main->Init->userClick();
  ASSERT_NE(Initialize, nullptr);
  EXPECT_TRUE(Initialize->Visible());
  EXPECT_EQ(Initialize->Name(), "Initialize");
  EXPECT_EQ(Initialize->Caption(), "Initialize Morvane");
  EXPECT_EQ(Initialize->FormStyle(), AddZeros->FormStyle());
  TInitialize* first = Initialize;
  Initialize->Close();
  Main->Init->userClick();
  EXPECT_EQ(Initialize, first);
  EXPECT_TRUE(Initialize->Visible());
  graphics = nullptr;
  AddZeros = nullptr;
  Initialize = nullptr;
}

// ---- layout ----

bool isContainer(const TControl* c) {
  return dynamic_cast<const TWinControl*>(c) != nullptr && c->kind() != TControlKind::Edit &&
         c->kind() != TControlKind::Memo && c->kind() != TControlKind::StringGrid &&
         c->kind() != TControlKind::RadioGroup;
}

// The visible children a user sees: of containers stacked exactly in one place (pages), only
// the frontmost.
std::vector<TControl*> seenChildren(TWinControl* parent) {
  std::vector<TControl*> seen;
  for (int i = parent->ControlCount() - 1; i >= 0; --i) {  // front first
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    bool covered = false;
    for (TControl* front : seen)
      covered = covered ||
                (isContainer(c) && isContainer(front) && front->BoundsRect() == c->BoundsRect());
    if (!covered) seen.push_back(c);
  }
  return seen;
}

bool intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void checkLayout(TWinControl* parent, std::vector<std::string>& faults) {
  const std::vector<TControl*> seen = seenChildren(parent);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const TRect r = seen[i]->BoundsRect();
    if (r.Left < 0 || r.Top < 0 || r.Right > parent->ClientWidth() ||
        r.Bottom > parent->ClientHeight())
      faults.push_back(seen[i]->Name() + " outside " + parent->Name());
    for (std::size_t j = i + 1; j < seen.size(); ++j)
      if (intersects(r, seen[j]->BoundsRect()))
        faults.push_back(seen[i]->Name() + " overlaps " + seen[j]->Name());
    if (auto* inner = dynamic_cast<TWinControl*>(seen[i]); inner != nullptr && isContainer(inner))
      checkLayout(inner, faults);
  }
}

TEST_F(MainWindow, NoTwoVisibleControlsOverlapWhicheverImplementationIsInFront) {
  TMain& m = *Main;
  const struct {
    const char* implementation;
    TGroupBox* panel;
  } fronts[] = {{"Passive", m.Passive},
                {"Tx Line", m.Trans},
                {"Active", m.Active},
                {"Sw Cap", m.Switch},
                {"Digital", m.DigBox}};
  ASSERT_EQ(m.FilImp->Items()->Count(), int(std::size(fronts)));
  for (int i = 0; i < int(std::size(fronts)); ++i) {
    SCOPED_TRACE(fronts[i].implementation);
    EXPECT_EQ(m.FilImp->Items()->Strings(i), fronts[i].implementation);
    fronts[i].panel->BringToFront();
    std::vector<std::string> faults;
    checkLayout(&m, faults);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // The panel in front is the one the user sees at the response box's place.
    const std::vector<TControl*> seen = seenChildren(&m);
    EXPECT_NE(std::find(seen.begin(), seen.end(), fronts[i].panel), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), m.Ideal), seen.end());
  }  // Hidden or not, every control lies inside its parent, so the refresh can show any of them.
  for (int i = 0; i < m.ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(m.Components(i));
    if (c == nullptr) continue;
    const TRect r = c->BoundsRect();
    const TControl* p = c->Parent();
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= p->ClientWidth() &&
                r.Bottom <= p->ClientHeight())
        << c->Name() << " outside " << p->Name();
  }
}

}  // namespace
