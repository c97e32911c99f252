#pragma once
// A picture-model table shown in a grid view: the view asks only for the cells it paints, so
// a table of any row count opens at once.
#include <QAbstractTableModel>

#include "presentation/TextGrid.h"

namespace zx {

class TextGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TextGridModel(const TextGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // After the table changed its counts or cells.
  void Refresh();

 private:
  const TextGrid& grid_;
};

}  // namespace zx
