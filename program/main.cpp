// The program. The process-wide design objects are constructed before main runs (static
// construction, in their declaration order) and destroyed when the program ends, in reverse.
// The program creates the application's forms in their start order, runs the event loop
// until the main window closes, and the application then destroys its forms, the last
// created first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/configfile.h"
#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "gui/qt/backend.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "os/host.h"

namespace {

// The design computations nest deeply and keep large records on the stack (a section set
// is about 0.3 MB), more than the main thread's stack, which is sized when the process
// starts. The program therefore runs on a thread with a stack of this size (see main); the
// threads it starts get the same.
constexpr std::size_t stackWanted = std::size_t{256} << 20;

bool nonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt aborts without a display; say what is missing instead. The offscreen and minimal
// platforms need none.
bool haveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0))
    return true;
  return nonEmpty("DISPLAY") || nonEmpty("WAYLAND_DISPLAY");
}

// For the start-up benchmark: with MORVANE_EXIT_AFTER_FIRST_PAINT set, the program closes
// its main window once the window has painted for the first time.
void exitAfterFirstPaintWhenAsked() {
  if (!nonEmpty("MORVANE_EXIT_AFTER_FIRST_PAINT")) return;
  TNotifyEvent paint = Main->OnPaint;
  Main->OnPaint = [paint](TObject* sender) {
    if (paint) paint(sender);
    Application->Terminate();
  };
}

int runProgram(int argc, char** argv) {
  if (!haveDisplay()) {
    std::fputs("morvane needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set\n", stderr);
    return 1;
  }
  morvane::qt::installBackend(argc, argv);
  ChooseSettingsFolder(argv[0]);

  Application->Initialize();
  Application->setTitle("Morvane");
  Application->setHelpFile("Morvane.hlp");
  Application->CreateForm(Main);
  // The initial-settings page waits for its first use: the main window shows without it.
  if (Main != nullptr) CreateStartForms(SettingsPageCreation::OnFirstUse);
  // An exception that escaped start-up has been shown in the exception box; a failed
  // start ends with a failure status, so that scripts see it.
  if (Main == nullptr || !Application->ExceptionLog().empty()) return 1;
  startupInProgress = 0;
  exitAfterFirstPaintWhenAsked();
  Application->Run();
  return 0;
}

}  // namespace

// The whole program runs on the large-stack thread: the toolkit takes the first thread that
// uses it for its main thread, so it is that one from the start, and the process ends there.
int main(int argc, char** argv) {
  morvane::os::runOnLargeStackAndExit(stackWanted, [argc, argv] { return runProgram(argc, argv); });
}
