// The start-up benchmark's peer: a Qt 6 Widgets program that opens one empty window and
// ends once that window has painted for the first time, as the program does when the
// benchmark asks it to. What it takes is what any Qt program pays before its first paint.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class EmptyWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), palette().window());
    if (!painted_) QTimer::singleShot(0, qApp, &QApplication::quit);
    painted_ = true;
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  EmptyWindow window;
  window.resize(644, 480);
  window.show();
  return application.exec();
}
