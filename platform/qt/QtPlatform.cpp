/*
 * Puts message boxes, file, colour and font dialogs, the clipboard, the settings store and the
 * help window on Qt. Dialog and clipboard text is turned from cp1250 to QString on the way in and
 * back on the way out, while settings keys and values pass as UTF-8. InstallQtPlatform registers
 * the objects kept here and needs the QApplication to exist, since it connects to the clipboard
 * and to the application's quit signal. The help viewer is withdrawn and destroyed at that signal,
 * while the application can still delete widgets.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include <cstring>

#include "platform/BusyCursor.h"
#include "platform/Cp1250.h"

namespace zx {

QString FromCp1250(std::string_view bytes) {
  return QString::fromStdString(Cp1250ToUtf8(bytes));
}

std::string ToCp1250(const QString& text) { return Utf8ToCp1250(text.toStdString()); }

int PrimaryScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size().height() : 600;
}

namespace {

// Turns pairs of label and patterns into Qt's filter text: "Data|*.dat;*.txt|All|*.*" becomes
// "Data (*.dat *.txt);;All (*.*)". Qt separates patterns by blanks, hence the replaced semicolons.
// A last label without patterns is dropped.
QString QtFilter(const std::string& filter) {
  const QStringList parts = FromCp1250(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A label that already ends in its patterns ("Zuba Data (*.dat)") is shown as it is.
    const QString tail = " (" + patterns + ")";
    out << (parts[i].endsWith(tail) ? parts[i] : parts[i] + tail);
  }
  return out.join(";;");
}

QString StartPath(const FileDialogRequest& r) {
  QString name = FromCp1250(r.fileName);
  if (name.contains('*')) name = QFileInfo(name).path();
  if (!name.isEmpty() && QFileInfo(name).isAbsolute()) return name;
  QString dir = FromCp1250(r.initialDir);
  return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

// A box's icon and the title it has without a caption.
struct IconLook {
  QMessageBox::Icon icon;
  const char* title;
};

IconLook LookOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error: return {QMessageBox::Critical, "Error"};
    case MsgIcon::Warning: return {QMessageBox::Warning, "Warning"};
    case MsgIcon::Information: return {QMessageBox::Information, "Information"};
    case MsgIcon::Question: return {QMessageBox::Question, "Confirm"};
    case MsgIcon::None: break;
  }
  return {QMessageBox::NoIcon, ""};
}

}  // namespace

MsgAnswer QtMessages::Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                           std::string_view caption) {
  QMessageBox box(QApplication::activeWindow());
  // A '\r' in the text is a line break to its callers, but Qt breaks lines at '\n'.
  box.setText(FromCp1250(text).replace('\r', '\n'));
  const IconLook look = LookOf(icon);
  box.setIcon(look.icon);
  QString title = FromCp1250(caption);
  // The title is the caption, else the icon's own title, else the application's name, which is
  // reached only for a box without an icon.
  if (title.isEmpty()) title = QString::fromLatin1(look.title);
  box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MsgButtons::Yes: box.setStandardButtons(QMessageBox::Yes); break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return buttons == MsgButtons::Ok ? MsgAnswer::Ok
                    : buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                    : buttons == MsgButtons::Yes     ? MsgAnswer::Yes
                                                     : MsgAnswer::No;
  }
}

namespace {

// Strips the leading stars and dots, so "*.dat" and ".dat" both give "dat"; "*.*" gives an empty
// suffix, which adds nothing to a name.
QString Suffix(const std::string& ext) {
  QString e = FromCp1250(ext);
  while (e.startsWith('*') || e.startsWith('.')) e.remove(0, 1);
  return e;
}

void SelectFilter(QFileDialog& dialog, const FileDialogRequest& r) {
  const QStringList filters = dialog.nameFilters();
  // The request counts filters from 1 and Qt's list from 0. An index of 0, or one past the end,
  // leaves the first filter chosen.
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[r.filterIndex - 1]);
}

// A filter chosen in the save dialog gives the typed name its extension ("*.*" keeps it), or
// the request's own type-change handler names the file.
void FollowFilterInName(QFileDialog& dialog, const FileDialogRequest& r) {
  // The handler holds the dialog and the request by reference; both live in or above SaveFileName
  // until its exec returns, and the connection ends with the dialog.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &r](const QString& f) {
    if (r.typeChanged) {
      const QStringList chosen = dialog.selectedFiles();
      const QString name = chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).fileName();
      // The position in the list is from 0, so 1 is added to give the handler the index it
      // expects. When it returns nothing, the name in the box stays.
      const auto renamed =
          r.typeChanged(static_cast<int>(dialog.nameFilters().indexOf(f)) + 1, ToCp1250(name));
      if (renamed) dialog.selectFile(FromCp1250(*renamed));
      return;
    }
    const int star = f.indexOf("*.");
    if (star < 0) return;
    // Takes the first extension of the filter: from "Pictures (*.jpg *.jpeg)" the text after "*."
    // is "jpg *.jpeg)", cut at the blank to "jpg". The name "curve.dat" then becomes "curve.jpg".
    // For "*.*" the result is "*", and the name is left alone.
    const QString ext = f.mid(star + 2).section(QRegularExpression("[ ;)]"), 0, 0);
    if (ext.isEmpty() || ext.contains('*')) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) {
      QString name = QFileInfo(chosen.front()).fileName();
      const int dot = name.indexOf('.');
      if (dot >= 0) name.truncate(dot);
      if (!name.isEmpty()) dialog.selectFile(name + "." + ext);
    }
    // The suffix follows the filter even when no name is typed yet, so a name entered later
    // without an extension gets the new one, not the one set before the dialog opened.
    dialog.setDefaultSuffix(ext);
  });
}

}  // namespace

std::optional<std::string> QtMessages::OpenFileName(const FileDialogRequest& r) {
  QFileDialog dialog(QApplication::activeWindow(), FromCp1250(r.title), StartPath(r),
                     QtFilter(r.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SelectFilter(dialog, r);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToCp1250(dialog.selectedFiles().front());
}

std::optional<std::string> QtMessages::SaveFileName(const FileDialogRequest& r) {
  QFileDialog dialog(QApplication::activeWindow(), FromCp1250(r.title), StartPath(r),
                     QtFilter(r.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!r.defaultExt.empty()) dialog.setDefaultSuffix(Suffix(r.defaultExt));
  SelectFilter(dialog, r);
  FollowFilterInName(dialog, r);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToCp1250(dialog.selectedFiles().front());
}

std::optional<std::uint32_t> QtMessages::ChooseColour(std::uint32_t initial) {
  // The value holds red in the lowest byte, then green, then blue: 0xFF8040 opens the dialog at
  // red 0x40, green 0x80, blue 0xFF. The top byte is ignored and comes back as 0. A cancelled
  // dialog returns an invalid colour.
  const QColor c = QColorDialog::getColor(
      QColor(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
             static_cast<int>((initial >> 16) & 0xFF)),
      QApplication::activeWindow());
  if (!c.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

namespace {
QFont ToQFont(const FontChoice& start) {
  QFont font(FromCp1250(start.name), start.size);
  font.setBold(start.bold);
  font.setItalic(start.italic);
  font.setUnderline(start.underline);
  font.setStrikeOut(start.strikeOut);
  return font;
}
FontChoice FromQFont(const QFont& chosen, const FontChoice& start) {
  // Starting from the old choice keeps its colour, which a QFont does not carry. The size is also
  // kept when the font is measured in pixels, because pointSize is then -1.
  FontChoice c = start;
  c.name = ToCp1250(chosen.family());
  c.size = chosen.pointSize() > 0 ? chosen.pointSize() : start.size;
  c.bold = chosen.bold();
  c.italic = chosen.italic();
  c.underline = chosen.underline();
  c.strikeOut = chosen.strikeOut();
  return c;
}
}  // namespace

std::optional<FontChoice> QtMessages::ChooseFont(const FontChoice& start) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToQFont(start), QApplication::activeWindow());
  if (!ok) return std::nullopt;
  return FromQFont(chosen, start);
}

std::optional<FontChoice> QtMessages::ChooseFontWithApply(
    const FontChoice& start, const std::function<void(const FontChoice&)>& apply) {
  QFontDialog dialog(ToQFont(start), QApplication::activeWindow());
  // The Apply button is added to the button box inside Qt's own dialog; a native dialog would
  // offer no such child to find.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* button = buttons->addButton(QDialogButtonBox::Apply);
    // Each press hands over the font shown at that moment and leaves the dialog open. The captured
    // references hold because the dialog, start and apply all outlive exec. Cancelling later does
    // not take back what was applied.
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&] { apply(FromQFont(dialog.currentFont(), start)); });
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQFont(dialog.selectedFont(), start);
}

bool QtClipboard::HasText() {
  return QGuiApplication::clipboard()->mimeData() &&
         QGuiApplication::clipboard()->mimeData()->hasText();
}
std::string QtClipboard::Text() { return ToCp1250(QGuiApplication::clipboard()->text()); }
void QtClipboard::SetText(std::string_view text) {
  QGuiApplication::clipboard()->setText(FromCp1250(text));
}
void QtClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

namespace {
// The rgb bytes must hold width * 3 * height values. Rows are copied one by one because QImage
// aligns each row to 4 bytes: a picture 5 pixels wide has 15 bytes a row here but 16 in the image.
QImage ToQImage(const ClipboardPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  const auto row = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(image.scanLine(y), picture.rgb.data() + row * static_cast<std::size_t>(y), row);
  return image;
}
}  // namespace

bool QtClipboard::HasPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasImage();
}
ClipboardPicture QtClipboard::Picture() {
  const QImage image = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888);
  ClipboardPicture picture;
  // With no picture on the clipboard the image is null, and the caller gets a picture without size
  // or bytes.
  if (image.isNull()) return picture;
  picture.width = image.width();
  picture.height = image.height();
  const auto row = static_cast<std::size_t>(picture.width) * 3;
  picture.rgb.resize(row * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.rgb.data() + row * static_cast<std::size_t>(y), image.constScanLine(y), row);
  return picture;
}
void QtClipboard::SetPicture(const ClipboardPicture& picture) {
  // An empty picture empties the whole clipboard, text included.
  if (picture.Empty()) {
    Clear();
    return;
  }
  QGuiApplication::clipboard()->setImage(ToQImage(picture));
}
void QtClipboard::SetTextAndPicture(std::string_view text, const ClipboardPicture& picture) {
  // Both forms go into one data object because each setting of the clipboard replaces what it
  // held; setText followed by setImage would lose the text. The clipboard takes ownership of the
  // object. An empty picture leaves just the text.
  auto* data = new QMimeData;
  data->setText(FromCp1250(text));
  if (!picture.Empty()) data->setImageData(ToQImage(picture));
  QGuiApplication::clipboard()->setMimeData(data);
}
void QtClipboard::Connect() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A repeated call for the same clipboard does nothing; a second connection would report every
  // change twice. The connection captures this object, so it has to outlive the clipboard's
  // signals, as the static one below does.
  if (!clipboard || connected_ == clipboard) return;
  connected_ = clipboard;
  QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] { NotifyChanged(); });
}

namespace {

// The settings file and group of a registry key; null when the key is no "\Software\..." path.
std::unique_ptr<QSettings> OpenKey(std::string_view key) {
  // The second and third parts become the organisation and application of QSettings, the rest its
  // group: "\Software\A\B\C\D" opens A and B with the group "C/D". Blank parts are skipped, so the
  // leading backslash does not matter. The group stays open in the returned object, so callers use
  // bare value names.
  const QStringList parts =
      QString::fromStdString(std::string(key)).split('\\', Qt::SkipEmptyParts);
  if (parts.size() < 2 || parts[0].compare("Software", Qt::CaseInsensitive) != 0) return nullptr;
  auto s = std::make_unique<QSettings>(parts[1], parts.size() > 2 ? parts[2] : QString());
  const QString group = parts.mid(3).join('/');
  if (!group.isEmpty()) s->beginGroup(group);
  return s;
}

QString ValueName(std::string_view name) {
  // QSettings takes no empty value name, so the key's default value is kept under "Default", the
  // entry CreateKey writes too.
  return name.empty() ? QStringLiteral("Default") : QString::fromStdString(std::string(name));
}

}  // namespace

bool QtSettingsStore::KeyExists(std::string_view key) {
  const auto s = OpenKey(key);
  return s && (!s->childKeys().isEmpty() || s->contains("Key/Created") ||
               QFileInfo::exists(s->fileName()));
}

bool QtSettingsStore::CreateKey(std::string_view key) {
  const auto s = OpenKey(key);
  if (!s) return false;
  // QSettings stores values, not bare groups, so a key without values gets an empty default to
  // make it exist. A key that has values is left as it is.
  if (s->childKeys().isEmpty()) s->setValue("Default", QString());
  // Writing out at once lets status report a file that cannot be written, which would otherwise
  // show up only after the answer was given.
  s->sync();
  return s->status() == QSettings::NoError;
}

std::optional<std::string> QtSettingsStore::ReadString(std::string_view key,
                                                       std::string_view name) {
  const auto s = OpenKey(key);
  if (!s) return std::nullopt;
  const QVariant v = s->value(ValueName(name));
  // A missing value is an invalid QVariant, which tells it apart from a stored empty string.
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

bool QtSettingsStore::WriteString(std::string_view key, std::string_view name,
                                  std::string_view value) {
  const auto s = OpenKey(key);
  if (!s) return false;
  s->setValue(ValueName(name), QString::fromStdString(std::string(value)));
  s->sync();
  return s->status() == QSettings::NoError;
}

QString HelpPageFor(const std::string& helpFile, std::int32_t context) {
  // The pages lie in a help folder beside the help file: for "/app/x.chm" and context 12 the page
  // is "/app/help/12.html", then "/app/help/index.html". An empty result means neither exists.
  QDir dir = QFileInfo(FromCp1250(helpFile)).dir();
  const QString page = dir.filePath(QStringLiteral("help/%1.html").arg(context));
  if (QFileInfo::exists(page)) return page;
  const QString index = dir.filePath(QStringLiteral("help/index.html"));
  if (QFileInfo::exists(index)) return index;
  return {};
}

QtHelpViewer::QtHelpViewer() = default;
QtHelpViewer::~QtHelpViewer() {
  // Widgets go only while the application is there (a viewer made for the process outlives it).
  if (QCoreApplication::instance()) delete browser_.data();
}

QWidget* QtHelpViewer::window() const { return browser_.data(); }

void QtHelpViewer::HtmlHelp(const std::string& helpFile, unsigned command, std::int32_t data) {
  if (command != kHhHelpContext) return;
  lastPage_ = HelpPageFor(helpFile, data);
  if (lastPage_.isEmpty()) {
    ShowWarning("No help is found for topic " + std::to_string(data) + ".");
    return;
  }
  // The help belongs to the window it was asked from: above it, and not blocked while that
  // window is modal. F1 in the help window itself keeps its owner.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  if (browser_ && owner && owner->window() == browser_.data()) owner = browser_->parentWidget();
  if (!browser_) {
    browser_ = new QTextBrowser(owner);
    browser_->setWindowFlags(Qt::Window);
    browser_->setObjectName(QStringLiteral("HelpWindow"));
    browser_->setWindowTitle(QStringLiteral("Zelvix Help"));
    browser_->setOpenLinks(true);
    browser_->resize(720, 560);
    // Closing hides the window without deleting it, so the next call shows the same browser again.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), browser_.data());
    QObject::connect(close, &QShortcut::activated, browser_.data(), &QWidget::close);
  } else if (browser_->parentWidget() != owner) {
    // Changing the parent hides a window and can move it, so its place is saved and set again;
    // show below brings it back.
    const QRect place = browser_->geometry();
    browser_->setParent(owner, Qt::Window);
    browser_->setGeometry(place);
  }
  browser_->setSource(QUrl::fromLocalFile(lastPage_));
  browser_->show();
  browser_->raise();
  browser_->activateWindow();
}

namespace {
QtMessages gQtMessages;
QtClipboard gQtClipboard;
// Held by pointer, unlike the two objects above, so that it can be destroyed at quit and made
// anew.
std::unique_ptr<QtHelpViewer> gQtHelp;

// Qt keeps override cursors on a stack, so each BeginBusy needs its own EndBusy; nested pairs show
// the wait cursor until the outermost ends.
void BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void EndBusy() { QApplication::restoreOverrideCursor(); }
}  // namespace

void InstallQtPlatform() {
  SetMessages(&gQtMessages);
  gQtClipboard.Connect();
  SetClipboard(&gQtClipboard);
  // Later calls keep the viewer and so do not connect to the quit signal again.
  if (!gQtHelp) {
    gQtHelp = std::make_unique<QtHelpViewer>();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      // The viewer is unregistered before it is destroyed; the other way round, HelpViewer would
      // for a moment refer to a dead object.
      SetHelpViewer(nullptr);
      gQtHelp.reset();
    });
  }
  SetHelpViewer(gQtHelp.get());
  SetBusyCursorHooks({&BeginBusy, &EndBusy});
}

void InstallQtPlatformOnce() {
  // The flag lasts for the whole process, so later calls leave in place any messages or clipboard
  // set since the first.
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallQtPlatform();
}

}  // namespace zx
