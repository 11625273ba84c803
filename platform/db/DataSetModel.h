#pragma once
#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class DataSet;

// Shows a DataSet to Qt item views: one column per visible field (header:
// the display label), one row per row shown (filtered, sorted). Every change
// of the data set appears at once: values written by code or by change
// handlers (dataChanged of that cell), rows inserted and removed, resets by
// open/filter/sort/field layout, and the single reset after frozen controls
// are enabled again.
//
// setData moves the data set to the row (posting the row that was being
// edited), begins editing, writes the value (so change handlers run) and
// posts. When the post is refused by a before-post check the row stays in
// edit state with the value written; the refusal is reported by editRefused
// and setData still returns true, since the value is stored. When the write
// itself fails (a value that does not fit the field, a handler's error) the
// edit that setData began is cancelled, editRefused reports it and setData
// returns false. Read-only fields and a read-only model are not editable.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Field index shown in a column, and the column of a field (-1 when hidden).
    int fieldOfColumn(int column) const;
    int columnOfField(int field) const;
    int columnOf(const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Pages of a data set opened in pages, fetched as the view scrolls.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void editRefused(const QString &message);

private:
    void rebuildColumns();
    void onAboutToReset();
    void onReset();

    QPointer<DataSet> m_ds;
    std::vector<int> m_columns;     // column -> field
    std::vector<int> m_fieldColumn; // field -> column or -1
    bool m_readOnly = false;
    bool m_resetting = false;
};
