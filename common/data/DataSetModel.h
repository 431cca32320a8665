#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>

#include <vector>

// A grid's view of a data set: one row per visible row of the data set, one column per visible
// field (in field order), titles from the fields' display labels. Read-only; follows the data
// set through its link, and reports the data set's current row.
class DataSetModel : public QAbstractTableModel, private TDataLink
{
    Q_OBJECT
public:
    // The raw field value (money as 1/10000) under this role.
    static constexpr int FieldValueRole = Qt::UserRole + 1;
    // The field name under this role (in headerData).
    static constexpr int FieldNameRole = Qt::UserRole + 2;

    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return TDataLink::DataSet(); }

    TField *fieldAt(int column) const;  // nullptr for a column that does not exist
    int columnOfField(const QString &fieldName) const;  // -1 when not shown

    // The data set's current row as a model row (-1 without one); setting it moves the cursor.
    int currentRow() const;
    void setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Sorts the data set on the column's field (by initials for an in-memory data set).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void currentRowChanged(int row);

private:
    void DataEvent(TDataEvent event) override;
    void rebuildColumns();
    bool usable() const;

    std::vector<int> m_columns;  // field index per column
};
