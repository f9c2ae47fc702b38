/*
 * Carries out the model's requests to its user interface with Qt. Calls about controls and forms
 * go to a shared QtBackendImpl, which holds the widgets, the running modal loops, the printer and
 * the interactive flag. Drawing goes to devices created here, and a print job runs from
 * printerBeginDoc through printerNewPage to printerEndDoc on one kept device. The dialogs open
 * only in interactive mode and otherwise return -1 at once. installBackend has to run first, since
 * it creates the QApplication that the widgets, the clipboard and the event loop need.
 */
#include "os/host.h"
#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include <clocale>
#include <cstdio>

#include "gui/clipbrd.h"
#include "gui/dialogs.h"
#include "gui/forms.h"
#include "gui/printers.h"
#include "gui/qt/device.h"
#include "gui/qt/keytiming.h"
#include "gui/qt/mirror.h"

namespace morvane::qt {

namespace {
// Set once by installBackend. The destructor clears it only for the instance it points to, so
// destroying another QtBackend leaves the installed one in place.
QtBackend* g_backend = nullptr;
}

QtBackend::QtBackend() : impl_(std::make_unique<QtBackendImpl>(this)) {}
QtBackend::~QtBackend() {
  if (g_backend == this) g_backend = nullptr;
}

QWidget* QtBackend::widgetOf(const TControl* control) const { return impl_->widgetOf(control); }
void QtBackend::setInteractive(bool interactive) { impl_->interactive = interactive; }
bool QtBackend::interactive() const { return impl_->interactive; }
// Also forgets a printer picked in the print dialog, so preparePrinter writes a PDF even when path
// is empty; the file name then comes from the job's title.
void QtBackend::setPdfOutput(const std::string& path) {
  impl_->pdfOutput = path;
  impl_->printerChosen = false;
}
QPrinter& QtBackend::printer() { return impl_->thePrinter(); }

// ---- lifetime and mirror ----

void QtBackend::formCreated(TForm* form) { impl_->ensureWidget(form); }

// A control that already has a widget is attached again and has all its properties synced, instead
// of getting a second widget.
void QtBackend::controlCreated(TControl* control) {
  if (QWidget* w = impl_->widgetOf(control)) {
    (void)w;
    impl_->attach(control);
    impl_->syncAll(control);
    return;
  }
  impl_->ensureWidget(control);
}

void QtBackend::controlDestroyed(TControl* control) { impl_->forget(control); }

void QtBackend::changed(TControl* control, Prop prop) {
  // Tested before the widget lookup: a dying control whose widget is already gone would otherwise
  // reach ensureWidget below and be given a new one.
  if (control->Destroying()) return;
  if (!impl_->widgetOf(control)) {
    // Not announced yet (no parent so far): mirrored when it joins one.
    if (!control->Parent() && !dynamic_cast<TForm*>(control)) return;
    impl_->ensureWidget(control);
    return;
  }
  impl_->sync(control, prop);
}

// ---- forms ----

void QtBackend::raiseForm(TForm* form) {
  if (QWidget* w = impl_->widgetOf(form)) {
    impl_->showForm(form);
    w->raise();
  }
}

void QtBackend::activateForm(TForm* form) {
  // A hidden window is not activated, and a form without a widget is ignored.
  if (QWidget* w = impl_->widgetOf(form))
    if (w->isVisible()) impl_->requestActivation(w);
}

void QtBackend::invalidate(TForm* form) { impl_->schedulePaint(form); }

void QtBackend::repaintNow(TForm* form) {
  // The cast relies on forms being mirrored as FormWindow; a plain control's widget must not come
  // through here.
  if (auto* w = static_cast<FormWindow*>(impl_->widgetOf(form)))
    if (w->isVisible()) {
      w->updateQueued = false;  // this repaint shows the drawing so far
      w->repaintSurface();
    }
}

// Blocks in a nested event loop until endModal or quit stops it. False means the form has no
// widget and nothing was shown.
bool QtBackend::runModal(TForm* form) {
  QWidget* w = impl_->widgetOf(form);
  if (!w) return false;
  if (w->windowModality() != Qt::ApplicationModal) {
    // Modality applies when a window is shown: show it again as modal.
    const bool shown = w->isVisible();
    if (shown) w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    if (shown || form->Visible()) impl_->showForm(form);
  }
  // Covers a window that was application-modal already, and so skipped the block above, but is
  // hidden at the moment.
  if (!w->isVisible() && form->Visible()) impl_->showForm(form);
  QEventLoop loop;
  // Registered before the loop starts, so that endModal and quit can find it from handlers running
  // inside exec().
  impl_->modalLoops[form] = &loop;
  // A result that is already set skips the loop. quit() on a loop that is not running yet has no
  // effect, so exec() would wait for an end that has already been asked for.
  if (form->ModalResult() == mrNone) loop.exec(QEventLoop::DialogExec);
  // The map holds the address of a local variable, so the entry must go before this function
  // returns.
  impl_->modalLoops.erase(form);
  return true;  // the model hides the form next, which also drops its modality
}

// Only tells the loop to stop. runModal returns once the handlers and any inner loops above it on
// the stack have returned. A form without a running loop is ignored.
void QtBackend::endModal(TForm* form) {
  auto it = impl_->modalLoops.find(form);
  if (it != impl_->modalLoops.end() && it->second) it->second->quit();
}

bool QtBackend::printForm(TForm* form) {
  QWidget* w = impl_->widgetOf(form);
  if (!w) return false;
  // The client image: the drawing and the child controls.
  const QImage image = w->grab().toImage();
  QPrinter& printer = impl_->thePrinter();
  // Hands the printer's current orientation back to it, so the page layout stays as it is while
  // the document name and output target are set from the window title.
  impl_->preparePrinter(printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape
                                                                                  : poPortrait,
                        fromQString(w->windowTitle()));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // Treats the image as 96 pixels per inch. At 600 dpi the scale is 6.25, so a form 800 pixels
  // wide covers 5000 printer dots.
  const double scale = printer.resolution() / 96.0;
  painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
  painter.end();
  return true;
}

// ---- application ----

bool QtBackend::runEventLoop() {
  impl_->quitRequested = false;  // the model does not start a loop it has already ended
  impl_->inEventLoop = true;
  QApplication::exec();
  impl_->inEventLoop = false;
  return true;
}

void QtBackend::quit() {
  impl_->quitRequested = true;
  // quit() only marks each loop, so the map does not change during this walk; each runModal erases
  // its own entry later, as the stack unwinds.
  for (auto& [form, loop] : impl_->modalLoops)
    if (loop) loop->quit();
  // exit(), not quit(): quit() first asks every window to close, and ours refuse (the
  // model decides about closing).
  QCoreApplication::exit(0);
}

// False means no box was shown because nobody is there to close it. Otherwise the call blocks
// until the user has pressed OK.
bool QtBackend::showException(const std::string& caption, const std::string& text) {
  if (!impl_->interactive) return false;
  QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return true;
}

void QtBackend::beep() { QApplication::beep(); }

bool QtBackend::help(unsigned command, const std::string& helpFile) {
  if (command == HELP_QUIT) return true;  // the viewer is the user's own program
  // Other help commands are reported as not handled, whether interactive or not.
  if (command != HELP_FINDER && command != HELP_CONTENTS) return false;
  if (!impl_->interactive) return false;
  // The same opener as every web page: xdg-open started with an argument vector.
  return morvane::os::openPage(helpFile);
}

void QtBackend::cursorChanged(TCursor cursor) { impl_->globalCursor.request(cursor); }

long QtBackend::globalCursorChanges() const { return impl_->globalCursor.changesShown(); }

bool QtBackend::cursorPos(TPoint& p) {
  const QPoint pos = QCursor::pos();
  p = TPoint(pos.x(), pos.y());
  return true;
}

// ---- drawing ----

TCanvasDevice* QtBackend::createDevice(Surface surface, TComponent* holder, int w, int h) {
  // The caller receives a bare pointer and no copy is kept here. A white surface costs no pixel
  // memory until something is drawn on it.
  auto* device = new QImageDevice(w, h, Qt::white);
  QtBackendImpl* impl = impl_.get();
  auto* control = dynamic_cast<TControl*>(holder);
  // Surfaces held by neither a control nor a form get no callback. The callback keeps bare
  // pointers to the implementation and the holder, so both must still exist whenever the device
  // flushes.
  if (control || surface == Surface::Form) {
    // Drawing shows at once: the widget showing the surface updates after each call.
    device->onFlush = [impl, holder] { impl->surfaceDrawn(static_cast<TControl*>(holder)); };
  }
  return device;
}

bool QtBackend::textMetrics(const TFontState& font, const std::string& text, int& width,
                            int& height) {
  // Goes through the same fontSpec conversion as the devices' drawing, but needs no device.
  const FontSpec style = fontSpec(font);
  width = screenFonts().textWidth(style, toQString(text));
  height = screenFonts().textHeight(style);
  return true;
}

// ---- printer ----

QPrinter& QtBackendImpl::thePrinter() {
  // Created at first use and then kept, so what the user sets in the print dialog still holds for
  // later jobs.
  if (!printer) {
    // A fixed resolution, so that page sizes and pen widths repeat.
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(600);
    // Width, height and origin then refer to the printable area inside the margins, not to the
    // whole sheet.
    printer->setFullPage(false);
  }
  return *printer;
}

// Sets up the next job for both printForm and printerBeginDoc, and must run before a painter
// begins on the printer.
void QtBackendImpl::preparePrinter(TPrinterOrientation orientation, const std::string& title) {
  QPrinter& p = thePrinter();
  p.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  p.setDocName(toQString(title));
  // The latest choice wins: executePrint sets printerChosen and clears pdfOutput, while
  // setPdfOutput does the reverse.
  if (!printerChosen || !pdfOutput.empty()) {
    // No printer chosen: the job becomes a PDF file.
    QString path = toQString(pdfOutput);
    if (path.isEmpty()) {
      QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      if (folder.isEmpty()) folder = QDir::homePath();
      QString name = toQString(title.empty() ? std::string("Morvane") : title);
      // A slash in the title would be read as a folder: "Sales 3/4" becomes "Sales 3_4.pdf".
      name.replace(QLatin1Char('/'), QLatin1Char('_'));
      path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    }
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(path);
  }
}

bool QtBackend::printerPage(TPrinterOrientation orientation, int& w, int& h, int& dpi) {
  QPrinter& p = impl_->thePrinter();
  // printerEndDoc keeps the device object, so its existence alone does not mean that a job is
  // running; an active painter does.
  if (impl_->printerDevice && p.isValid() && impl_->printerDevice->painter().active()) {
    // Inside a job the page is fixed.
    w = p.width();
    h = p.height();
  } else {
    p.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Without a chosen printer the job will become a PDF, so the page is measured in that format
    // too.
    if (!impl_->printerChosen) p.setOutputFormat(QPrinter::PdfFormat);
    w = p.width();
    h = p.height();
  }
  dpi = p.resolution();
  return w > 0 && h > 0;
}

TCanvasDevice* QtBackend::printerBeginDoc(TPrinter* printer) {
  impl_->preparePrinter(printer->Orientation(), printer->Title());
  // The assignment destroys the device of an earlier job, whose destructor ends that job, before
  // begin() opens the new one.
  impl_->printerDevice = std::make_unique<PrinterDevice>(&impl_->thePrinter());
  if (!impl_->printerDevice->begin()) {
    std::fprintf(stderr, "morvane: the printer could not be opened\n");
    // With no device left, later printerNewPage and printerEndDoc calls do nothing.
    impl_->printerDevice.reset();
    return nullptr;
  }
  // The implementation keeps ownership; the pointer is good until the next printerBeginDoc.
  return impl_->printerDevice.get();
}

void QtBackend::printerNewPage(TPrinter*) {
  if (impl_->printerDevice) impl_->printerDevice->newPage();
}

void QtBackend::printerEndDoc(TPrinter*) {
  // Ends the job but keeps the object, so the pointer given out by printerBeginDoc does not
  // dangle.
  if (impl_->printerDevice) impl_->printerDevice->end();
}

// ---- clipboard ----

bool QtBackend::clipboardSetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(toQString(text));
  return true;
}

bool QtBackend::clipboardGetText(std::string& text) {
  text = fromQString(QGuiApplication::clipboard()->text());
  return true;
}

bool QtBackend::clipboardSetPicture(const TBitmap& bitmap) {
  auto* device = dynamic_cast<QImageDevice*>(bitmap.device());
  if (!device) return false;
  // A deep copy: the surface's painter keeps writing into its own pixels.
  QGuiApplication::clipboard()->setImage(device->image().copy());
  return true;
}

bool QtBackend::clipboardGetPicture(TBitmap& out) {
  const QImage image = clipboardImage();
  // Leaves the bitmap untouched when the clipboard holds no picture. Past this point it has been
  // resized, even if the result is still false.
  if (image.isNull()) return false;
  out.setSize(image.width(), image.height());
  if (auto* device = dynamic_cast<QImageDevice*>(out.device())) {
    device->setImage(image);
    return true;
  }
  return false;
}

QImage QtBackend::clipboardImage() const { return QGuiApplication::clipboard()->image(); }

// ---- dialogs ----

// Windows' "*.*" matches every name, Qt's only names with a point: it becomes "*".
QStringList nameFilters(const TOpenDialog& dialog) {
  QStringList filters;
  for (const auto& [description, masks] : dialog.FilterEntries()) {
    QStringList qtMasks;
    for (const std::string& mask : masks) qtMasks << (mask == "*.*" ? QStringLiteral("*") : toQString(mask));
    QString text = toQString(description);
    // Qt reads the masks from the last parentheses: drop a description's own list.
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    // With open at 0 the description is nothing but a list in parentheses, and cutting it would
    // leave no text. "Text (*.txt)" with the mask *.txt is cut to "Text" and ends as "Text
    // (*.txt)".
    if (open > 0 && text.endsWith(QLatin1Char(')'))) text = text.left(open).trimmed();
    filters << text + QStringLiteral(" (") + qtMasks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

namespace {

// Returns 1 when a file was accepted and 0 when the user cancelled; the model's dialog is changed
// only in the first case.
int runFileDialog(TOpenDialog* dialog, bool save) {
  QFileDialog box(QApplication::activeWindow(), toQString(dialog->Title()));
  box.setOption(QFileDialog::DontUseNativeDialog, true);
  // In save mode an existing file is accepted without Qt's question about replacing it.
  box.setOption(QFileDialog::DontConfirmOverwrite, true);
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!dialog->DefaultExt().empty()) box.setDefaultSuffix(toQString(dialog->DefaultExt()));
  const QStringList filters = nameFilters(*dialog);
  if (!filters.isEmpty()) {
    box.setNameFilters(filters);
    // FilterIndex counts from 1 and Qt's list from 0. With three filters, 0 gives the first and 7
    // the last. The isEmpty test above also keeps the clamp's upper bound from falling below 1.
    const int index = std::clamp(dialog->FilterIndex(), 1, int(filters.size())) - 1;
    box.selectNameFilter(filters.at(index));
  }
  if (!dialog->InitialDir().empty()) box.setDirectory(toQString(dialog->InitialDir()));
  // Comes after setDirectory: a bare name is then looked up in the initial folder, while a full
  // path moves the dialog to its own folder.
  if (!dialog->FileName().empty()) box.selectFile(toQString(dialog->FileName()));
  box.setWindowModality(Qt::ApplicationModal);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return 0;
  dialog->setFileName(fromQString(QDir::toNativeSeparators(box.selectedFiles().first())));
  // Found by its text, so of two identical filters the first is reported. If none matches,
  // FilterIndex keeps its value.
  const qsizetype chosen = filters.indexOf(box.selectedNameFilter());
  if (chosen >= 0) dialog->setFilterIndex(int(chosen) + 1);
  return 1;
}

}  // namespace

int QtBackend::executeOpen(TOpenDialog* dialog) {
  return impl_->interactive ? runFileDialog(dialog, false) : -1;
}

int QtBackend::executeSave(TSaveDialog* dialog) {
  return impl_->interactive ? runFileDialog(dialog, true) : -1;
}

int QtBackend::executePrint(TPrintDialog*) {
  if (!impl_->interactive) return -1;
  QPrinter& printer = impl_->thePrinter();
  // Works on the shared printer itself, so accepted settings apply to the following jobs without
  // being copied.
  QPrintDialog box(&printer, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  if (box.exec() != QDialog::Accepted) return 0;
  // The dialog configured the printer (or a file); the resolution stays fixed.
  printer.setResolution(600);
  impl_->printerChosen = true;
  // A path left here would make preparePrinter send the job to that PDF despite the user's choice.
  impl_->pdfOutput.clear();
  return 1;
}

int QtBackend::executeColor(TColorDialog* dialog) {
  if (!impl_->interactive) return -1;
  // Custom colours 0..15 are the entries ColorA..ColorP, hex 0xBBGGRR.
  TStrings* custom = dialog->CustomColors();
  // Qt's custom colours are static and shared by all colour dialogs, so they can be loaded before
  // the box exists and read after it closes. Empty or unreadable entries leave Qt's slot as it
  // was.
  for (int i = 0; i < 16; ++i) {
    const std::string key = std::string("Color") + char('A' + i);
    const std::string value = custom->Values(key);
    if (value.empty()) continue;
    bool ok = false;
    const uint hex = toQString(value).toUInt(&ok, 16);
    if (ok) QColorDialog::setCustomColor(i, resolveColor(TColor(hex & 0xFFFFFF)));
  }
  QColorDialog box(resolveColor(dialog->Color()), QApplication::activeWindow());
  box.setOption(QColorDialog::DontUseNativeDialog, true);
  box.setWindowModality(Qt::ApplicationModal);
  if (box.exec() != QDialog::Accepted) return 0;
  custom->BeginUpdate();
  // Writes back all 16 slots, including those the model had no entry for. A cancelled dialog never
  // gets here, so the model's list stays unchanged.
  for (int i = 0; i < 16; ++i) {
    char hex[8];
    // The mask limits the number to six digits, which with the closing zero take 7 of the 8 bytes.
    // Pure red is written as 0000FF.
    std::snprintf(hex, sizeof hex, "%06X", unsigned(toTColor(QColorDialog::customColor(i))) & 0xFFFFFFu);
    custom->setValues(std::string("Color") + char('A' + i), hex);
  }
  custom->EndUpdate();
  dialog->setColor(toTColor(box.selectedColor()));
  return 1;
}

// ---- installation ----

QtBackend* installBackend(int& argc, char** argv) {
  if (!QApplication::instance()) {
    // Qt keeps using argc and argv, so both must live as long as the application object, which is
    // not deleted here.
    new QApplication(argc, argv);
    // QApplication set the user's locale: numbers are written and read with a point.
    std::setlocale(LC_NUMERIC, "C");
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the model ends the program
  // A repeated call makes no second backend and no second connection, but still refreshes the
  // screen size and installs the backend again.
  if (!g_backend) {
    g_backend = new QtBackend;
    // Forms released by a handler are freed when the main loop waits again, with no
    // handler on the stack (not inside a modal loop, which runs inside a handler).
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, [] {
                       // The main loop counts as level 1. A runModal loop inside it makes the
                       // level 2, and the releases wait until that loop has ended.
                       if (Application && QThread::currentThread()->loopLevel() <= 1)
                         Application->ProcessReleases();
                     });
  }
  if (Screen)
    if (QScreen* screen = QGuiApplication::primaryScreen())
    {
      Screen->setSize(screen->size().width(), screen->size().height());
      const QRect a = screen->availableGeometry();
      // The right and bottom edges lie one past the last pixel. QRect::right() would give 1919 for
      // a 1920-pixel screen starting at 0; the sum gives 1920.
      Screen->setWorkArea(TRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height()));
    }
  InstallKeyToPaintLogFromEnvironment();
  morvane::SetBackend(g_backend);
  return g_backend;
}

QtBackend* backend() { return g_backend; }

}  // namespace morvane::qt
