#pragma once
// A table model over the editor's matrix: the data cells are the model's cells, the row and
// column names its header texts. It reads the matrix as it is drawn, so any count costs
// nothing until it is shown.
#include <QAbstractTableModel>

#include <functional>

#include "datafiles/DataMatrix.h"

namespace zx {

class MatrixModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit MatrixModel(TDataMatrix& grid, QObject* parent = nullptr)
      : QAbstractTableModel(parent), grid_(grid) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void setEditable(bool editable) { editable_ = editable; }
  // Called after a cell was typed into.
  void setOnEdited(std::function<void()> f) { onEdited_ = std::move(f); }
  // After the matrix changed under the model: counts and cells are read again.
  void reload();
  // After names or cells changed, the counts being the same.
  void refresh();

 private:
  TDataMatrix& grid_;
  bool editable_ = true;
  std::function<void()> onEdited_;
};

}  // namespace zx
