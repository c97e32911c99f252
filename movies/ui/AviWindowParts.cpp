#include "moviesui/AviWindowParts.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "datafiles/TextHelpers.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"

namespace zx::movies {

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
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(frameMode ? QColor(255, 220, 200) : QColor(225, 232, 240));
  p.setPen(QColor(90, 100, 120));
  p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  QFont f = p.font();
  f.setPixelSize(text.size() > 2 ? 8 : 11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  return QIcon(pm);
}

QToolBar* MakeAviToolBar(QWidget* parent, const AviButtonDef* defs, std::size_t count, QToolButton** buttons,
                         std::size_t capacity) {
  auto* bar = new QToolBar(parent);
  bar->setIconSize(QSize(24, 24));
  for (std::size_t k = 0; k < count; ++k) {
    const AviButtonDef& d = defs[k];
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(d.number));
    b->setIcon(AviGlyph(QString::fromUtf8(d.glyph), false));
    b->setToolTip(QString::fromUtf8(d.hint));
    b->setCheckable(d.check);
    bar->addWidget(b);
    if (static_cast<std::size_t>(d.number) < capacity) buttons[d.number] = b;
  }
  return bar;
}

bool BlankEdit(const QLineEdit* e) { return StripBlanks(e->text().toStdString()).empty(); }
std::string CleanedEdit(const QLineEdit* e) { return StripBlanks(e->text().toStdString()); }

std::optional<kit::MoleculeText> ReadAviMolecule(const std::string& path, const kit::ElementTable& table, std::string& lastFile,
                                  bool& converted) {
  const kit::MoleculeFormatEntry* format = kit::MoleculeFormatOf(path);
  if (!format || format->format == kit::MoleculeFormat::GaussianLog) {
    ShowError(kit::kNotAcceptableFormat);
    return std::nullopt;
  }
  if (format->format == kit::MoleculeFormat::Mol) return kit::MolBufferFromText(kit::ReadWholeFile(path));
  converted = true;
  kit::ReadResult read;
  if (format->format == kit::MoleculeFormat::Mol2)
    read = kit::ReadMol2File(path);
  else if (format->format == kit::MoleculeFormat::Pdb)
    read = kit::ReadPdbFile(path, table);
  else
    read = kit::ReadXyzFixedColumns(path, table);
  if (!read.ok) return std::nullopt;
  lastFile = read.saveName.substr(0, 255);
  return std::move(read.text);
}

}  // namespace zx::movies
