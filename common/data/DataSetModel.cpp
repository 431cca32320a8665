/*
 * Adapts a data set to Qt's table model. Model columns are mapped to field indexes through
 * m_columns, which is rebuilt when the data set is replaced or its layout changes, while rows and
 * values are read live from the data set. Control runs both ways: views move the cursor through
 * setCurrentRow, and data set events come back through DataEvent as resets, dataChanged or
 * currentRowChanged. Cell access needs an open data set, but columns and titles need only an
 * attached one.
 */
#include "DataSetModel.h"

#include "InetMemoryData.h"

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSet(TDataSet *dataSet)
{
    // The link and the column map change inside one reset, so views do not see the new data set
    // with the old columns.
    beginResetModel();
    TDataLink::SetDataSet(dataSet);
    rebuildColumns();
    endResetModel();
}

bool DataSetModel::usable() const
{
    return dataSet() && dataSet()->Active();
}

void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    TDataSet *ds = dataSet();
    if (!ds)
        return;
    // Invisible fields leave gaps: with fields 0, 1, 2 and field 1 hidden, m_columns is {0, 2}, so
    // model column 1 is field 2.
    for (int i = 0; i < ds->FieldCount(); ++i) {
        if (ds->Fields(i)->Visible())
            m_columns.push_back(i);
    }
}

TField *DataSetModel::fieldAt(int column) const
{
    if (!dataSet() || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return dataSet()->Fields(m_columns[size_t(column)]);
}

int DataSetModel::columnOfField(const QString &fieldName) const
{
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (fieldAt(c)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int DataSetModel::currentRow() const
{
    if (!usable() || dataSet()->IsEmpty())
        return -1;
    // RecNo counts from 1 and model rows from 0, so record 1 is row 0; setCurrentRow adds the one
    // back.
    return dataSet()->RecNo() - 1;
}

void DataSetModel::setCurrentRow(int row)
{
    // Skipping the row that is already current also stops a loop when a view answers
    // currentRowChanged by calling this again.
    if (usable() && row >= 0 && row < dataSet()->VisibleCount() && row != currentRow())
        dataSet()->SetRecNo(row + 1);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no children.
    return parent.isValid() || !usable() ? 0 : dataSet()->VisibleCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!usable() || !index.isValid() || index.row() >= dataSet()->VisibleCount())
        return QVariant();
    const TField *field = fieldAt(index.column());
    if (!field)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case FieldValueRole: {
        TDataSet *ds = dataSet();
        const int row = ds->PhysicalRow(index.row());
        // The row being edited shows its edit buffer.
        const bool edited = ds->State() == dsEdit && row == ds->CurrentPhysicalRow();
        // Field values come from the current record, so they suit only the row being edited; other
        // rows are read by physical row number.
        const QVariant value = edited ? field->Value() : ds->CellValue(field->Index(), row);
        if (role == FieldValueRole)
            return value;
        // Display and edit roles give text, so a money value of 12500 reads 1.25 here but stays
        // 12500 under FieldValueRole.
        return ValueAsString(field->DataType(), value);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field->Alignment());
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const TField *field = fieldAt(section);
        if (!field)
            return QVariant();
        if (role == Qt::DisplayRole)
            return field->DisplayLabel();
        if (role == FieldNameRole)
            return field->FieldName();
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    const TField *field = fieldAt(column);
    if (!usable() || !field)
        return;
    // Sorting moves records to other row numbers, so the cursor is restored by bookmark and not by
    // row.
    const TBookmark bookmark = dataSet()->GetBookmark();
    dataSet()->DisableControls();
    try {
        if (auto *memory = dynamic_cast<TCustomInetMemoryData *>(dataSet())) {
            // The field's existing sort info is read first and only the active flag and direction
            // are changed, which keeps its other settings.
            TFieldInfoExt info = GetSortInfo(*memory, field->FieldName());
            info.Active = true;
            info.Descending = order == Qt::DescendingOrder;
            SetSortInfo(*memory, field->FieldName(), info);
            ApplySort(*memory);
        } else {
            dataSet()->SortOnField(field->FieldName(), false, order == Qt::DescendingOrder);
        }
    } catch (...) {
        // DisableControls must be paired with EnableControls on the error path too, before the
        // exception goes on to the caller.
        dataSet()->EnableControls();
        throw;
    }
    dataSet()->EnableControls();
    dataSet()->GotoBookmark(bookmark);
}

void DataSetModel::DataEvent(TDataEvent event)
{
    switch (event) {
    case deLayoutChange:
        beginResetModel();
        rebuildColumns();
        endResetModel();
        break;
    case deDataSetChange:
        beginResetModel();
        endResetModel();
        // Sent after the reset, since a reset makes views drop their current index and they need
        // the row again.
        emit currentRowChanged(currentRow());
        break;
    case deDataSetDestroyed:
        beginResetModel();
        // Only the column map is touched here, as the data set is going away; the model then has
        // no columns.
        m_columns.clear();
        endResetModel();
        break;
    case deDataSetScroll:
        emit currentRowChanged(currentRow());
        break;
    case deRecordChange:
    case deFieldChange:
        // Without a current record or a shown column there is no valid index range to report.
        if (currentRow() >= 0 && !m_columns.empty())
            emit dataChanged(index(currentRow(), 0), index(currentRow(), columnCount() - 1));
        break;
    case deUpdateState:
        break;
    }
}
