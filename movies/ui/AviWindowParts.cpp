/*
 * Holds what the AVI creator windows share: their folders and scale, tool bar, GL start-up, label
 * style and the loading of a molecule. ReadAviMolecule picks a reader by the file's format and
 * turns the result into a MoleculeText; the other functions are independent helpers.
 */
#include "moviesui/AviWindowParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "datafiles/TextHelpers.h"
#include "moviesscene/AviScene.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"

namespace zx::movies {

// The folders are joined as plain text, so dataRoot has to end with a slash: "/z/" and "Movies"
// give "/z/Data/Movies/". The scale is relative to a screen 600 pixels high, so 1080 gives 1.8.
AviCreatorSetup::AviCreatorSetup(const TNOkoArgs& args)
    : helpFile_(args.helpFile),
      dataRoot_(args.dataRoot),
      installRoot_(args.installRoot),
      aviName_(args.aviFolder),
      moleculeFolder_(args.moleculeFolder),
      frameRoot_(args.dataRoot + "Data/" + args.aviFolder + "/"),
      openFolder_(args.dataRoot + "Data/" + args.moleculeFolder + "/"),
      winVersionCode_(args.winVersionCode),
      printAllowed_(args.printAllowed),
      scale_(PrimaryScreenHeight() / 600.0) {
  SetApplicationHelpFile(helpFile_);
}

QIcon AviGlyph(const QString& text, bool frameMode) {
  // Texts of three or more characters get the smaller size, 8 instead of 11.
  return ToolGlyph(text, text.size() > 2 ? 8 : 11, frameMode ? QColor(255, 220, 200) : QColor(225, 232, 240));
}

QToolBar* MakeAviToolBar(QWidget* parent, std::span<const AviButtonDef> defs, std::span<QToolButton*> buttons) {
  auto* bar = new QToolBar(parent);
  bar->setIconSize(QSize(24, 24));
  AddToolButtons(bar, defs, buttons, [](const QString& text) { return AviGlyph(text, false); });
  return bar;
}

FileDialogRequest AviOpenRequest(const std::string& folder) {
  return kit::StructureOpenRequest(folder, "*.mol");
}

// Checks that the view has a valid context but does not make it current; the caller has to do
// that.
bool InitAviView(QOpenGLWidget& view, SceneRenderer& renderer, const TViewState& state, const std::string& prefix) {
  const QOpenGLContext* ctx = view.context();
  if (!ctx || !ctx->isValid()) {
    ShowError(prefix + "Cant create a GL rendering context");
    return false;
  }
  // GL counts device pixels: a view 400 wide at a ratio of 1.5 needs a width of 600.
  const qreal r = view.devicePixelRatio();
  InitAviGLContext(renderer, state, static_cast<int>(view.width() * r), static_cast<int>(view.height() * r));
  return true;
}

void StyleBitmapLabel(QLabel* label) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(27);
  f.setBold(true);
  label->setFont(f);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, Qt::red);
  label->setPalette(pal);
}

bool BlankEdit(const QLineEdit* e) { return StripBlanks(e->text().toStdString()).empty(); }
std::string CleanedEdit(const QLineEdit* e) { return StripBlanks(e->text().toStdString()); }

std::optional<kit::MoleculeText> ReadAviMolecule(const std::string& path, const kit::ElementTable& table, std::string& lastFile,
                                  bool& converted) {
  const kit::MoleculeFormatEntry* format = kit::MoleculeFormatOf(path);
  // Unknown formats and Gaussian logs are refused with a message.
  if (!format || format->format == kit::MoleculeFormat::GaussianLog) {
    ShowError(kit::kNotAcceptableFormat);
    return std::nullopt;
  }
  // A mol file needs no conversion, so converted and lastFile keep the caller's values.
  if (format->format == kit::MoleculeFormat::Mol) return kit::MolBufferFromText(kit::ReadWholeFile(path));
  // Set before reading, so it stays true even if the read fails; lastFile changes after a
  // successful read.
  converted = true;
  kit::ReadResult read;
  if (format->format == kit::MoleculeFormat::Mol2)
    read = kit::ReadMol2File(path);
  else if (format->format == kit::MoleculeFormat::Pdb)
    read = kit::ReadPdbFile(path, table);
  else
    read = kit::ReadXyzFixedColumns(path, table);
  // The remaining branch above reads every other format as fixed-column XYZ, so a new format needs
  // its own case.
  if (!read.ok) return std::nullopt;
  // Cut to 255 characters, the most a short string can hold.
  lastFile = read.saveName.substr(0, 255);
  return std::move(read.text);
}

}  // namespace zx::movies
