// The keystroke with every window open, typed by the user through the display server:
//   keystroke_window order|passband [keys]
// opens every window a user can have for the order-20 low pass (tests/support/every_window.h) with
// real-time updates on and results kept, as the program runs, gives the keyboard to the
// edit ("Order" or "Pass Band Freq"), its cursor after the character the keys retype (the
// first of "Order", the last of "Pass Band Freq"), prints "ready <main window id>" and runs
// the event loop until its standard input closes. With MORVANE_KEY_PAINT_LOG set (the
// program sets it when it is not), each key's time from the key to its last paint goes to
// the standard error. bench/keystroke_peer.py types the keys with xdotool under Xvfb.
// Given a number of keys, the program types them itself (a key event at the edit for each,
// the edit's selection set before it) and ends: two runs that differ only in that number,
// under callgrind, give the instructions of one keystroke on any platform.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "tests/support/every_window.h"
#include "bench/main_window.h"
#include "bench/qt_support.h"
#include "poly/recentresults.h"

namespace {

// Types `keys` digits into the edit as the keys a user types do, each over the character
// before the cursor: the first of "Order" (10 and 20), the last of "Pass Band Freq".
void TypeKeys(QLineEdit* line, bool order, int keys) {
  for (int n = 0; n < keys; ++n) TypeDigitOver(line, line->cursorPosition() - 1, order ? "12"[n % 2] : "21"[n % 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const bool order = argc >= 2 && std::strcmp(argv[1], "order") == 0;
  const int keys = argc == 3 ? std::atoi(argv[2]) : -1;
  if (argc < 2 || argc > 3 || (!order && std::strcmp(argv[1], "passband") != 0) || keys == 0) {
    std::fprintf(stderr, "usage: keystroke_window order|passband [keys]\n");
    return 2;
  }
  setenv("MORVANE_KEY_PAINT_LOG", "1", 0);
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  SetResultKeeping(true);
  TMain* m = benchmain::MakeMainWindow();
  morvane::test::LowPass20(*m, 2);
  frequencyPointCount = 500;
  timePointCount = 500;
  if (!morvane::test::OpenEveryWindowAUserCanHave(*m)) {
    std::fprintf(stderr, "keystroke_window: not every window opened\n");
    return 1;
  }
  drain();
  realTimeUpdates = 1;
  QWidget* main = morvane::qt::backend()->widgetOf(m);
  auto* line = qobject_cast<QLineEdit*>(morvane::qt::backend()->widgetOf(order ? m->Order : m->F1));
  if (main == nullptr || line == nullptr) {
    std::fprintf(stderr, "keystroke_window: no Qt widgets\n");
    return 1;
  }
  // The caret does not blink: its paints half a second after a key would be taken for the
  // key's last.
  QApplication::setCursorFlashTime(0);
  main->raise();
  main->activateWindow();
  line->setFocus();
  line->setCursorPosition(order ? 1 : static_cast<int>(line->text().size()));
  drain();
  if (keys > 0) {
    TypeKeys(line, order, keys);
  } else {
    std::printf("ready %llu\n", static_cast<unsigned long long>(main->winId()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
      char buffer[256];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
        input.setEnabled(false);
        QCoreApplication::exit(0);
      }
    });
    QApplication::exec();
  }
  realTimeUpdates = 0;
  benchmain::DropMainWindow(m, drain);
  morvane::SetBackend(nullptr);
  return 0;
}
