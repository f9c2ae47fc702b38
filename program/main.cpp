// The program. The process-wide design objects are constructed before main runs (static
// construction, in their declaration order) and destroyed after it returns, in reverse.
// main creates the application's forms in their start order, runs the event loop until the
// main window closes, and the application then destroys its forms, the last created first.
#include <sys/resource.h>
#include <unistd.h>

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

namespace {

// The design computations nest deeply and keep large records on the stack (a section set
// is about 0.3 MB). The main thread's stack is sized when the process starts, so the
// program raises its limit and starts itself once more. It does so before the static
// construction of the design objects (the earliest constructor priority; the C library
// hands constructors the program's arguments), so that the first start costs only the
// loading of the libraries.
constexpr rlim_t stackWanted = rlim_t{256} << 20;
constexpr const char* stackMark = "MORVANE_STACK_RAISED";

void ensureLargeStack(char** argv) {
  if (std::getenv(stackMark) != nullptr) {
    unsetenv(stackMark);  // programs started from here get the usual environment
    return;
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= stackWanted) return;
  rlim_t wanted = stackWanted;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
  if (wanted <= limit.rlim_cur) return;
  limit.rlim_cur = wanted;
  if (setrlimit(RLIMIT_STACK, &limit) != 0) return;
  if (setenv(stackMark, "1", 1) != 0) return;
  execv("/proc/self/exe", argv);
  // The program could not start itself again: go on with the stack there is.
  unsetenv(stackMark);
}

__attribute__((constructor(101))) void ensureLargeStackEarly(int, char** argv, char**) {
  ensureLargeStack(argv);
}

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

}  // namespace

int main(int argc, char** argv) {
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
  if (Main != nullptr) CreateStartForms();
  // An exception that escaped start-up has been shown in the exception box; a failed
  // start ends with a failure status, so that scripts see it.
  if (Main == nullptr || !Application->ExceptionLog().empty()) return 1;
  startupInProgress = 0;
  exitAfterFirstPaintWhenAsked();
  Application->Run();
  return 0;
}
