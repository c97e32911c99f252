#pragma once
// What the rotation and movie windows share: their tool-bar glyphs and buttons, the edits'
// blank test, and the molecule read of their open button.
#include <QIcon>
#include <QString>

#include <array>
#include <optional>
#include <string>

#include "platform/Messages.h"
#include "viewercommon/ToolArgs.h"
#include "viewercommon/ToolGlyph.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

class QLabel;
class QOpenGLWidget;
class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace zx::movies {

// The entry's arguments as both windows keep them: the folders (ending with '/'), the frame
// folder root data root + "Data/" + Avi + "/", the open dialog's first folder and the window
// scale (screen height / 600). Makes the help file the application's.
struct AviCreatorSetup {
  explicit AviCreatorSetup(const TNOkoArgs& args);
  std::string helpFile_, dataRoot_, installRoot_, aviName_, moleculeFolder_, frameRoot_;
  std::string openFolder_;
  int winVersionCode_ = 0;
  bool printAllowed_ = true;
  double scale_ = 1;
};

// A tool-bar glyph: the text on a rounded square, reddish while frames are made.
QIcon AviGlyph(const QString& text, bool frameMode);

using AviButtonDef = ToolButtonDef;
// The buttons on a new tool bar with their glyphs, named "ToolButton" + number, into
// buttons[number].
QToolBar* MakeAviToolBar(QWidget* parent, std::span<const AviButtonDef> defs, std::span<QToolButton*> buttons);

// The open button's dialog, starting in the folder.
FileDialogRequest AviOpenRequest(const std::string& folder);
// The view's GL state for the scene at its device pixels (InitAviGLContext); without a valid
// context false, after prefix + "Cant create a GL rendering context".
bool InitAviView(QOpenGLWidget& view, SceneRenderer& renderer, const TViewState& state, const std::string& prefix);

// The label of the frame mode ("Creation of Bitmaps"): Arial, 27 pixels, bold, red.
void StyleBitmapLabel(QLabel* label);

bool BlankEdit(const QLineEdit* edit);
// The edit's text without blanks.
std::string CleanedEdit(const QLineEdit* edit);

// The open button's read: a .mol file as it stands, .mol2, .pdb and fixed-column .xyz through
// their converters (converted set, lastFile the name to save under). Nothing when the
// file was refused, with its message shown ("Not acceptable format" for other extensions).
std::optional<kit::MoleculeText> ReadAviMolecule(const std::string& path, const kit::ElementTable& table, std::string& lastFile,
                                  bool& converted);

}  // namespace zx::movies
