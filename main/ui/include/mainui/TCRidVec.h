#pragma once
// The drive-vector editor "DriVec": one role character for every column of a data matrix,
// typed into the role grid. It starts from the main window's vector and stores its rows back
// there when it closes.
#include <QDialog>

#include "datafiles/DataMatrix.h"
#include "maincore/MainState.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace zx {

class TCRidVec : public QDialog {
  Q_OBJECT
 public:
  // mainVector: the main window's grid of the current drive vector.
  TCRidVec(TMainState& state, TDataMatrix& mainVector, QWidget* parent = nullptr);

  QTableWidget* StringGrid3() const { return grid_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* CloseButton() const { return close_; }
  // The role grid as the editor holds it (row 0 the header).
  const TDataMatrix& Roles() const { return roles_; }
  // The user changed the vector since the editor was last shown.
  bool Changed() const { return changed_; }

  // Rebuilds the role grid from the main window's vector (runs when the editor is shown).
  void FormActivate();
  // "NewData": the role grid for the columns of a data file the user picks.
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void done(int result) override;

 private:
  void ShowRoles();
  void SetRole(int row, const std::string& role);
  void SetCaptionFor(const char* prefix, const std::string& file);

  TMainState& state_;
  TDataMatrix& mainVector_;
  TDataMatrix roles_;                   // StringGrid3
  TDataMatrix sourceMatrix_, sourceLines_;  // the hidden StringGrid1 and StringGrid2
  QTableWidget* grid_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* close_ = nullptr;
  bool changed_ = false;
  bool badKey_ = false;
  bool accepted_ = false;
};

}  // namespace zx
