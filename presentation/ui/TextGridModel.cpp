/*
 * Feeds grid_ to Qt views, converting cells from code page 1250 on request.
 */
#include "presentationui/TextGridModel.h"

#include "platform/qt/QtPlatform.h"

namespace zx {

int TextGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.RowCount();
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Cell takes column before row, unlike Qt's index.
  return FromCp1250(grid_.Cell(index.column(), index.row()));
}

void TextGridModel::Refresh() {
  // An empty reset makes views reread sizes and cells, losing their selection.
  beginResetModel();
  endResetModel();
}

}  // namespace zx
