/*
 * Shows a matrix whose row 0 and column 0 hold names as a Qt table of its data cells, with the
 * names as headers. Model indexes are therefore one less than the grid's, and text is converted
 * between code page 1250 and Qt strings on the way.
 */
#include "dataeditui/MatrixModel.h"

#include <algorithm>

#include "platform/qt/QtPlatform.h"

namespace zx {

int MatrixModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int MatrixModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(grid_.ColCount() - 1, 0);
}

QVariant MatrixModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return FromCp1250(grid_.Cell(index.column() + 1, index.row() + 1));
}

bool MatrixModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const std::string text = ToCp1250(value.toString());
  // Leaving an editor without a new text succeeds but does not report an edit.
  if (text == grid_.Cell(index.column() + 1, index.row() + 1)) return true;
  grid_.SetCell(index.column() + 1, index.row() + 1, text);
  emit dataChanged(index, index);
  if (onEdited_) onEdited_();
  return true;
}

QVariant MatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? FromCp1250(grid_.Cell(section + 1, 0))
                                       : FromCp1250(grid_.Cell(0, section + 1));
}

Qt::ItemFlags MatrixModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_) f |= Qt::ItemIsEditable;
  return f;
}

// Needed when the grid's size changed; refresh is enough for new contents.
void MatrixModel::reload() {
  beginResetModel();
  endResetModel();
}

void MatrixModel::refresh() {
  // An empty table has no last cell to name in the signal.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

}  // namespace zx
