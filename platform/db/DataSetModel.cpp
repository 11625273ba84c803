/*
 * Shows the visible fields and the filtered, sorted rows of a DataSet as a Qt table model. Cells
 * are read from the data set on demand; the model itself keeps only the two-way mapping between
 * columns and fields, rebuilt at each reset. Signals of the data set are turned into the begin/end
 * notifications Qt expects, so a change made elsewhere reaches the views too. An edit in a view
 * takes the opposite path, through the data set's own edit, setValue and post, and its refusals
 * come back as editRefused.
 */
#include "platform/db/DataSetModel.h"

#include "platform/db/DataSet.h"

#include <exception>

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet)
{
    rebuildColumns();
    if (!m_ds)
        return;
    connect(m_ds, &DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    connect(m_ds, &DataSet::reset, this, &DataSetModel::onReset);
    connect(m_ds, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &DataSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &DataSet::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(m_ds, &DataSet::rowsAppended, this, [this](int, int) { endInsertRows(); });
    connect(m_ds, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &DataSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    // A hidden field has no column, so a change of its value notifies no view.
    connect(m_ds, &DataSet::valueChanged, this, [this](int row, int field) {
        const int col = columnOfField(field);
        if (col >= 0 && row >= 0 && row < rowCount()) {
            const QModelIndex i = index(row, col);
            emit dataChanged(i, i);
        }
    });
    connect(m_ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(m_ds, &DataSet::fieldChanged, this, [this](int field) {
        const int col = columnOfField(field);
        if (col >= 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
    });
    connect(m_ds, &QObject::destroyed, this, [this] {
        if (!m_resetting) // a data set destroyed while frozen has begun the reset already
            beginResetModel();
        m_resetting = false;
        m_columns.clear();
        m_fieldColumn.clear();
        endResetModel();
    });
}

// Freezing the controls announces a reset long before the last enableControls() completes it. The
// flag keeps a repeated announcement from opening a second model reset, because each
// beginResetModel() needs exactly one endResetModel().
void DataSetModel::onAboutToReset()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DataSetModel::onReset()
{
    // The mapping must be current before endResetModel(), as views ask for the new columns at
    // once.
    rebuildColumns();
    if (!m_resetting)
        beginResetModel();
    m_resetting = false;
    endResetModel();
}

// With fields A, B (hidden) and C, m_columns becomes {0, 2} and m_fieldColumn {0, -1, 1}.
void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    m_fieldColumn.clear();
    if (!m_ds)
        return;
    const auto &fields = m_ds->fields();
    m_fieldColumn.assign(fields.size(), -1);
    for (int i = 0; i < int(fields.size()); ++i) {
        if (!fields[i].visible)
            continue;
        m_fieldColumn[i] = int(m_columns.size());
        m_columns.push_back(i);
    }
}

int DataSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[column] : -1;
}

int DataSetModel::columnOfField(int field) const
{
    return field >= 0 && field < int(m_fieldColumn.size()) ? m_fieldColumn[field] : -1;
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    return m_ds ? columnOfField(m_ds->fieldIndex(fieldName)) : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isActive())
        return 0;
    return m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int field = m_columns[index.column()];
    // The mapping is rebuilt only at construction and on reset, so a stored index is checked
    // against the present field count.
    if (field >= m_ds->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant v = m_ds->valueAt(index.row(), field);
        // A typed NULL is handed out as an invalid QVariant, so a view shows an empty cell and not
        // a default such as 0.
        return v.isNull() ? QVariant() : v;
    }
    case Qt::TextAlignmentRole: {
        // Alignment follows the declared field type, so a NULL cell aligns like the rest of its
        // column.
        switch (m_ds->field(field).type.id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int field = fieldOfColumn(section);
    if (field < 0 || !m_ds || field >= m_ds->fieldCount())
        return {};
    return m_ds->field(field).displayLabel();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_ds)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldOfColumn(index.column());
    if (!m_readOnly && field >= 0 && field < m_ds->fieldCount() && !m_ds->field(field).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns false when the value was not stored, and true once it was, even if the post that follows
// is refused.
bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_ds || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = fieldOfColumn(index.column());
    DataSet &ds = *m_ds;
    bool began = false;
    try {
        // The row is found by its identity: leaving the row being edited may
        // drop an untouched new row and shift the rows after it.
        const DataSet::Bookmark target = ds.bookmarkAt(index.row());
        // Moving to another row posts or cancels the edit pending on the old one; a refused post
        // throws and ends up in the handler below.
        if (ds.bookmark() != target && !ds.gotoBookmark(target))
            throw DataSetError(QStringLiteral("The row to edit is no longer shown."));
        // Taken after the move, which may itself have ended an earlier edit. An edit already
        // running on this row leaves it false, so a refused value does not cancel the other values
        // pending there.
        began = ds.state() == DataSet::State::Browse;
        ds.edit();
        ds.setValue(field, value);
    } catch (const std::exception &e) {
        if (began && m_ds && m_ds->state() == DataSet::State::Edit)
            m_ds->cancel();
        emit editRefused(QString::fromUtf8(e.what()));
        return false;
    }
    // A refused post leaves the row in its editing state with the new value, so the user can
    // correct it or cancel.
    try {
        ds.post();
    } catch (const std::exception &e) {
        emit editRefused(QString::fromUtf8(e.what()));
    }
    return true;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->canFetchMore();
}

// The new rows are announced by the data set's rowsAboutToBeAppended and rowsAppended signals, so
// no begin/end calls belong here.
void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_ds || !m_ds->canFetchMore())
        return;
    // Called from the view's scrolling: an error must not leave the event
    // loop; the rows stay as they are and the next scroll tries again.
    try {
        m_ds->fetchMore();
    } catch (const std::exception &e) {
        qWarning("Fetching more rows failed: %s", e.what());
    }
}
