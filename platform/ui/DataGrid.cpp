/*
 * Shows a data set as a table that can be edited, sorted and totalled. The model maps each grid
 * column to a field by name, turns values into text, and passes edits and sorting on to the data
 * set. The grid lays a footer strip below the rows and a second table over its left edge for
 * frozen columns; that table shares the grid's model and selection. Changes in the data come back
 * as model signals, which also mark the footer texts as outdated. The current row is kept equal to
 * the data set's record in both directions, with a flag that stops the two from chasing each
 * other.
 */
#include "platform/ui/DataGrid.h"
#include "platform/db/ValueTypes.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

// ---------------------------------------------------------------------------
// DataGridModel

namespace
{
// Key under which display formats and ellipsis fields are stored, so that "Price" and "PRICE" name
// the same field. Lookups must fold the name the same way.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// A comma or a point alone does not make a number format; one of the two digit marks has to be
// present.
bool hasDigitMarks(const QString &format)
{
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

// A date format ("yyyy-MM-dd", "yyyy-MM-dd HH:mm") for date and date-time
// values.
bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1String("yy")) || format.contains(QLatin1String("dd"));
}

// A format that hides every value behind its own text ("******").
bool isMask(const QString &format)
{
    // An empty format would pass this test as well. That is why setDisplayFormat stores no empty
    // format and textOf tests for one before it asks for a mask.
    return !hasDigitMarks(format) && !isDateFormat(format);
}
} // namespace

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

DataSet *DataGridModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// Swaps the source inside one model reset, so that views never see new columns with old rows. The
// old source must still exist here, because its data set is asked for in order to drop the
// connections to it. A null source leaves a grid without rows.
void DataGridModel::setSource(DataSetModel *source)
{
    beginResetModel();
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        if (DataSet *old = m_source->dataSet())
            disconnect(old, nullptr, this, nullptr);
    }
    m_source = source;
    if (m_auto)
        rebuildAutomatic();
    mapFields();
    // This count is a copy which changes only together with the matching begin and end signals.
    // The data set may already hold other rows; views must still see the number announced to them.
    m_rows = m_source ? m_source->rowCount() : 0;
    endResetModel();
    emit contentChanged();
    if (!m_source)
        return;

    // Row structure follows the DataSetModel; values follow the data set
    // itself, so that fields the data set does not show still refresh.
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Both ends of the range are included: rows 3 to 5 add 5 - 3 + 1 = 3.
        m_rows += last - first + 1;
        endInsertRows();
        emit contentChanged();
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
        emit contentChanged();
    });
    // A reset of the source is not passed on as it is; onSourceReset turns it into smaller changes
    // where it can.
    connect(m_source, &QAbstractItemModel::modelReset, this, &DataGridModel::onSourceReset);
    if (DataSet *ds = m_source->dataSet()) {
        connect(ds, &DataSet::valueChanged, this, [this](int row, int field) {
            // A row outside the announced count has no valid index in this model, so there is
            // nothing to refresh for it.
            if (row < 0 || row >= m_rows)
                return;
            // The loop runs on after a match because two columns may show the same field.
            for (int c = 0; c < int(m_fieldOf.size()); ++c)
                if (m_fieldOf[c] == field)
                    emit dataChanged(index(row, c), index(row, c));
            // Sent also when no column shows the field or the row is not in view of the model's
            // columns, so that the footer is worked out again.
            emit contentChanged();
        });
        connect(ds, &DataSet::rowChanged, this, [this](int row) {
            if (row >= 0 && row < m_rows && !m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            emit contentChanged();
        });
        // A column without a caption takes its title from the field's label, so a changed field
        // may change the titles.
        connect(ds, &DataSet::fieldChanged, this, [this](int) {
            if (!m_columns.isEmpty())
                emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        });
    }
}

QStringList DataGridModel::visibleFieldNames() const
{
    QStringList names;
    if (const DataSet *ds = dataSet())
        for (const DataField &f : ds->fields())
            if (f.visible)
                names << f.name;
    return names;
}

// Fills in nothing but field names; captions, widths and footers start from their defaults. It
// must run inside a model reset and be followed by mapFields, as the field list would otherwise no
// longer match the columns.
void DataGridModel::rebuildAutomatic()
{
    m_columns.clear();
    for (const QString &name : visibleFieldNames()) {
        GridColumn c;
        c.fieldName = name;
        m_columns << c;
    }
}

void DataGridModel::mapFields()
{
    // One entry for each column, in the same order. An entry of -1 stands for a column without a
    // field: it shows no text, cannot be edited and does not sort.
    m_fieldOf.assign(m_columns.size(), -1);
    const DataSet *ds = dataSet();
    if (!ds)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        m_fieldOf[c] = ds->fieldIndex(m_columns[c].fieldName);
}

bool DataGridModel::canFetchMore(const QModelIndex &parent) const
{
    return m_source && m_source->canFetchMore(parent);
}

// Rows that the source adds in answer reach this model through the insert handlers connected in
// setSource, which also raise the row count.
void DataGridModel::fetchMore(const QModelIndex &parent)
{
    if (m_source)
        m_source->fetchMore(parent);
}

// Avoids a full model reset where the columns stay the same, since a reset would drop the view's
// selection and lay the columns out afresh. The difference in rows is announced at the end of the
// table instead, and then all cells are reported as changed.
void DataGridModel::onSourceReset()
{
    const int rows = m_source ? m_source->rowCount() : 0;
    if (m_auto) {
        QStringList shown;
        for (const GridColumn &c : std::as_const(m_columns))
            shown << c.fieldName;
        // The order of the names counts too, so fields that merely changed places also lead to a
        // reset.
        if (shown != visibleFieldNames()) {
            beginResetModel();
            rebuildAutomatic();
            mapFields();
            m_rows = rows;
            endResetModel();
            emit contentChanged();
            return;
        }
    }
    // The fields may have moved within the data set although the columns stayed, so the mapping is
    // renewed before views are told to read cells again.
    mapFields();
    // Going from 10 rows to 7 removes rows 7 to 9; going from 7 to 10 inserts rows 7 to 9. With
    // equal counts neither signal is sent.
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // The rows that stayed may hold other records now, which the insert and remove signals do not
    // say.
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit contentChanged();
}

// An empty list switches to automatic columns, which are taken from the visible fields and follow
// them on later resets. A list with entries switches that off. The row count stays as it is.
void DataGridModel::setColumns(const GridColumns &columns)
{
    beginResetModel();
    m_auto = columns.isEmpty();
    if (m_auto)
        rebuildAutomatic();
    else
        m_columns = columns;
    mapFields();
    endResetModel();
    emit contentChanged();
}

// With several columns on one field the first in model order is found, whatever its place on the
// screen.
int DataGridModel::columnOfField(const QString &fieldName) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Accepts any number and answers -1 outside the range, so callers can test range and mapping with
// one comparison.
int DataGridModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_fieldOf.size()) ? m_fieldOf[column] : -1;
}

// An empty format removes the entry and brings back the default text. The footer is reported as
// changed too, because a sum takes its mask and its thousands grouping from this format.
void DataGridModel::setDisplayFormat(const QString &fieldName, const QString &format)
{
    if (format.isEmpty())
        m_formats.remove(folded(fieldName));
    else
        m_formats.insert(folded(fieldName), format);
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    emit contentChanged();
}

QString DataGridModel::displayFormat(const QString &fieldName) const
{
    return m_formats.value(folded(fieldName));
}

bool DataGridModel::isMasked(const QString &fieldName) const
{
    const auto it = m_formats.constFind(folded(fieldName));
    return it != m_formats.constEnd() && isMask(*it);
}

// The names come back in their folded form and not as they were first given, so compare them with
// folded names.
QSet<QString> DataGridModel::maskedFields() const
{
    QSet<QString> masked;
    for (auto it = m_formats.constBegin(); it != m_formats.constEnd(); ++it)
        if (isMask(it.value()))
            masked.insert(it.key());
    return masked;
}

// Turns a value into its display text. Null comes first, so an empty cell stays empty even in a
// masked column; the mask comes next, so it covers values of any type. A format that does not suit
// the value's type is passed over and the default text is used. For example 1234.5 with "#,##0.00"
// gives "1,234.50".
QString DataGridModel::textOf(const QString &fieldName, const QVariant &value) const
{
    // This returns a null string and not merely an empty one; data() tells the two apart.
    if (value.isNull())
        return {};
    const QString format = displayFormat(fieldName);
    if (!format.isEmpty()) {
        if (isMask(format))
            return format;
        if (isNumericMetaType(value.typeId()) && hasDigitMarks(format))
            return DataGrid::formatNumber(value.toDouble(), format);
        if (isDateFormat(format) && value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(format);
        if (isDateFormat(format) && value.typeId() == QMetaType::QDate)
            return value.toDate().toString(format);
    }
    if (value.typeId() == QMetaType::QDateTime) {
        // A date without a time of day shows as a date; times to the second.
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return DataSet::valueText(value);
}

// The row is checked against the data set's own count and not against the announced one, so a call
// between a change and its signal reads no missing record.
QString DataGridModel::cellText(int row, int column) const
{
    const DataSet *ds = dataSet();
    const int field = fieldOfColumn(column);
    if (!ds || !ds->isActive() || field < 0 || row < 0 || row >= ds->recordCount())
        return {};
    return textOf(m_columns[column].fieldName, ds->valueAt(row, field));
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const DataSet *ds = dataSet();
    const int field = fieldOfColumn(index.column());
    // Between a reset of the data set and its signal the rows may differ.
    if (!ds || !ds->isActive() || field < 0 || index.row() >= ds->recordCount())
        return {};
    const GridColumn &col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = textOf(col.fieldName, ds->valueAt(index.row(), field));
        // Null text becomes "no value", while an empty text from a record is passed on as text.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::EditRole: {
        // The edit role would hand out the stored value in full, so a masked column gives nothing
        // here either.
        if (isMasked(col.fieldName))
            return {};
        const QVariant v = ds->valueAt(index.row(), field);
        if (v.isNull())
            return {};
        // Text, so that editors neither round numbers nor reformat dates.
        return v.typeId() == QMetaType::Bool ? v : QVariant(DataSet::valueText(v));
    }
    case Qt::TextAlignmentRole:
        // Decided by the field's declared type and not by the value, so that null cells line up
        // with the rest of their column.
        if (isNumericMetaType(ds->field(field).type.id()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

// Picks the title in three steps: the column's caption, the field's label, then the bare field
// name. With multi-row titles the first bar splits it: "Amount|Net" has the group title "Amount"
// and the title "Net", and "A|B|C" gives "A" and "B|C". With that mode off the bar stays in the
// text.
QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole && role != GroupTitleRole)
        return {};
    const GridColumn &col = m_columns[section];
    QString title = col.caption;
    const DataSet *ds = dataSet();
    const int field = fieldOfColumn(section);
    if (title.isEmpty())
        title = ds && field >= 0 ? ds->field(field).displayLabel() : col.fieldName;
    const int bar = m_multiTitle ? int(title.indexOf(QLatin1Char('|'))) : -1;
    if (role == GroupTitleRole)
        return bar < 0 ? QString() : title.left(bar).trimmed();
    if (bar >= 0)
        title = title.mid(bar + 1).trimmed();
    // Added after the split, so the marker stands in the column's own title and never in the group
    // title, which several columns may share.
    const QString marker = sortMarker(section);
    return marker.isEmpty() ? title : title + QLatin1Char(' ') + marker;
}

void DataGridModel::setMultiTitle(bool on)
{
    if (m_multiTitle == on)
        return;
    m_multiTitle = on;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

// A cell can be edited if the grid, the column and the mask do not forbid it and the source model
// agrees. The source has its own column numbers, so the way leads from grid column to field to
// source column.
Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldOfColumn(index.column());
    if (m_readOnly || !m_source || field < 0)
        return f;
    const GridColumn &col = m_columns[index.column()];
    if (col.readOnly || isMasked(col.fieldName))
        return f;
    const int sourceColumn = m_source->columnOfField(field);
    if (sourceColumn < 0)
        return f; // a field the data set does not show cannot be edited through it
    if (m_source->flags(m_source->index(index.row(), sourceColumn)) & Qt::ItemIsEditable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Asking flags() again also makes sure of what the lines below rely on: the source is set and
    // the field has a column in it.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An editor left empty on a cell that holds nothing changes nothing (an
    // empty text is no new value: no change handler may start).
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
        const DataSet *ds = dataSet();
        const int field = fieldOfColumn(index.column());
        // Answers true although nothing is written: the input counts as accepted. Empty text on a
        // cell that does hold a value goes on to the source like any other input.
        if (ds && field >= 0 && ds->valueAt(index.row(), field).isNull())
            return true;
    }
    const int sourceColumn = m_source->columnOfField(fieldOfColumn(index.column()));
    return m_source->setData(m_source->index(index.row(), sourceColumn), value, role);
}

namespace
{
// Sorts the data set; a row being edited that cannot be posted keeps the
// order as it was and is reported.
void applySort(DataSet *ds, const QList<DataSet::SortKey> &keys)
{
    try {
        ds->sortBy(keys);
    } catch (const std::exception &e) {
        MessageService::current().show(QStringLiteral("Error!"), QString::fromUtf8(e.what()),
                                       MsgIcon::Information, MsgButtons::Ok);
    }
}

int sortPlace(const QList<DataSet::SortKey> &keys, const QString &fieldName)
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

// Replaces the whole sort order by this one column. Clicks on titles take the way through
// sortByTitle, which can also extend the order.
void DataGridModel::sort(int column, Qt::SortOrder order)
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || fieldOfColumn(column) < 0)
        return;
    applySort(ds, {{m_columns[column].fieldName, order == Qt::DescendingOrder}});
}

// Without add, the field becomes the single sort key, ascending; if it was the single key already,
// its direction turns. With add, a field already in the order turns in its place, and a new one
// goes to the end. From "A ASC, B ASC" a plain call for B gives "B ASC", and the next one "B
// DESC".
void DataGridModel::sortByTitle(int column, bool add)
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || fieldOfColumn(column) < 0)
        return;
    const QString field = m_columns[column].fieldName;
    QList<DataSet::SortKey> keys = ds->sortKeys();
    const int place = sortPlace(keys, field);
    if (add) {
        if (place >= 0)
            keys[place].descending = !keys[place].descending;
        else
            keys.append({field, false});
    } else {
        // The first key may be read in the next line only if there is one, and this condition
        // makes sure of it. The old direction is read before the list is overwritten.
        const bool turn = place == 0 && keys.size() == 1;
        keys = {{field, turn && !keys[0].descending}};
    }
    applySort(ds, keys);
}

// The arrow points up for ascending and down for descending. With more than one sort key the place
// in the order follows, counted from 1, so the second key sorted descending ends in 2.
QString DataGridModel::sortMarker(int column) const
{
    const DataSet *ds = dataSet();
    if (!ds || column < 0 || column >= m_columns.size())
        return {};
    const QList<DataSet::SortKey> &keys = ds->sortKeys();
    const int place = sortPlace(keys, m_columns[column].fieldName);
    if (place < 0)
        return {};
    QString marker = keys[place].descending ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2");
    if (keys.size() > 1)
        marker += QString::number(place + 1);
    return marker;
}

// Lists the keys in order of precedence, for example "Name ASC, Date DESC". An empty order gives
// an empty text.
QString DataGridModel::sortText() const
{
    const DataSet *ds = dataSet();
    if (!ds)
        return {};
    QStringList parts;
    for (const DataSet::SortKey &k : ds->sortKeys())
        parts << k.field + (k.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    return parts.join(QLatin1String(", "));
}

// ---------------------------------------------------------------------------
// Footer

class DataGridFooter : public QWidget
{
public:
    // A direct child of the grid that no layout manages: placeFooter sets its position and size,
    // and the grid asks for a repaint when columns move, scroll or change width.
    explicit DataGridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }
    // One line of text and 8 pixels for the top line and spacing. placeFooter keeps exactly this
    // much free below the rows.
    int preferredHeight() const { return fontMetrics().height() + 8; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor line = palette().color(QPalette::Mid);
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        const QHeaderView *header = m_grid->horizontalHeader();
        // Both rectangles are in the grid's coordinates, so the difference is where the first cell
        // starts within the footer. With the viewport at 41 and the footer at 1, cells start at
        // 40, right of the space below the row numbers.
        const int left = m_grid->viewport()->geometry().left() - geometry().left();
        const int frozen = m_grid->frozenWidth();
        // The scrolling cells right of the frozen ones, then the frozen cells
        // at the place the frozen columns keep.
        p.setClipRect(QRect(left + frozen, 0, width() - left - frozen, height()));
        // Goes by the order on the screen. The section positions already include the horizontal
        // scrolling, and the clip keeps cells that slid to the left from painting over the frozen
        // ones.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical) && !m_grid->isFrozenColumn(logical))
                paintCell(p, logical, left + header->sectionViewportPosition(logical),
                          header->sectionSize(logical));
        }
        p.setClipRect(QRect(left, 0, frozen, height()));
        // The frozen cells are lined up by adding widths and not by section positions, because
        // those move with the scroll bar and frozen columns do not.
        int x = left;
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (m_grid->isFrozenColumn(logical)) {
                paintCell(p, logical, x, header->sectionSize(logical));
                x += header->sectionSize(logical);
            }
        }
    }

private:
    void paintCell(QPainter &p, int logical, int x, int width)
    {
        const QRect cell(x, 1, width, height() - 1);
        // Cells scrolled out of the footer are skipped before any text is fetched or drawn.
        if (cell.right() < 0 || cell.left() > this->width())
            return;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        const QString text = m_grid->footerText(logical);
        if (text.isEmpty())
            return;
        const GridFooterKind kind = m_grid->m_model->columns().at(logical).footer;
        // Fixed texts stand on the left; sums and counts stand on the right, as numbers do in the
        // cells.
        const Qt::Alignment align =
            Qt::AlignVCenter | (kind == GridFooterKind::Text ? Qt::AlignLeft : Qt::AlignRight);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(3, 0, -4, 0), int(align), text);
    }

    DataGrid *m_grid;
};

// ---------------------------------------------------------------------------
// Frozen columns: a table over the grid's model and selection, laid over the
// grid's left edge, showing only the frozen columns.

// The grid's title row: a plain header, or with multi-row titles two rows,
// each group title drawn once over the adjacent visible columns sharing it
// (every column paints its own slice of the group's cell).
class DataGridHeader : public QHeaderView
{
public:
    explicit DataGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}
    // The size hint depends on this flag, so the layout has to be told as well; a repaint alone
    // would press two rows into the old height.
    void setMulti(bool on)
    {
        m_multi = on;
        updateGeometry();
        viewport()->update();
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (m_multi)
            s.setHeight(s.height() * 2);
        return s;
    }

protected:
    // Paints the column's own title in the lower half and its slice of the group title in the
    // upper half. A column without a group keeps the full height for its title.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        const QString group = groupOf(logical);
        if (!m_multi || group.isEmpty()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const int half = rect.height() / 2;
        QHeaderView::paintSection(painter, rect.adjusted(0, half, 0, 0), logical);
        int first = visualIndex(logical);
        int last = first;
        // Neighbours are looked up by their place on the screen, so a group follows columns that
        // the user has moved. A hidden column has no group and therefore ends the run.
        while (first > 0 && groupOf(logicalIndex(first - 1)) == group)
            --first;
        while (last + 1 < count() && groupOf(logicalIndex(last + 1)) == group)
            ++last;
        const int lastLogical = logicalIndex(last);
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        // The cell spans the whole run. With columns of 80 and 100 pixels starting at 50, both
        // compute a cell from 50 to 230, so the centred text falls on the same place whichever of
        // them paints.
        opt.rect = QRect(left, rect.top(), right - left, half);
        opt.section = logical;
        opt.text = group;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        painter->save();
        // Limits the painting to this column's slice, as a section may be repainted alone.
        // Intersecting keeps the clip that the painter already had.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half), Qt::IntersectClip);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

private:
    QString groupOf(int logical) const
    {
        if (logical < 0 || isSectionHidden(logical) || !model())
            return QString();
        return model()->headerData(logical, Qt::Horizontal, DataGridModel::GroupTitleRole).toString();
    }
    bool m_multi = false;
};

// Hides its own row numbers and scroll bars since the grid's serve both. Order, widths and
// visibility of its columns are set by syncFrozenView, its place by placeFrozenView.
class DataGridFrozenView : public QTableView
{
public:
    explicit DataGridFrozenView(DataGrid *grid) : QTableView(grid)
    {
        setObjectName(QStringLiteral("frozenColumns"));
        // Must come before the header settings below, which would otherwise go to the header that
        // is replaced here.
        setHorizontalHeader(new DataGridHeader(this));
        // Keys go to the grid, which shares the current cell.
        setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(grid);
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // The column order is copied from the grid, so a move made here would be undone by the
        // next sync.
        horizontalHeader()->setSectionsMovable(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSortIndicatorShown(false);
        // The request is raised as a signal, which createFrozenView passes on in the grid's
        // coordinates.
        setContextMenuPolicy(Qt::CustomContextMenu);
    }
    // Opens an editor here for a cell the grid was asked to edit.
    bool editCell(const QModelIndex &index, EditTrigger trigger, QEvent *event)
    {
        // The base method is protected; this gives the grid a way to call it.
        return QTableView::edit(index, trigger, event);
    }
};

// ---------------------------------------------------------------------------
// Ellipsis buttons: drawn over the right edge of the current cell of a column
// that has one; a click released on the button signals the grid. Serves the
// grid and its frozen view alike.

class DataGridEllipsisDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridEllipsisDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // As wide as the cell is high, but at most 20 pixels. For a cell 24 high whose right() is 99
    // the button covers 80 to 99; the + 1 is there because right() is the last pixel inside.
    // Painting, click test and DataGrid::ellipsisButtonRect share this rule.
    static QRect buttonRect(const QRect &cell)
    {
        const int width = qMin(cell.height(), 20);
        return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
    }

    // The current cell is asked from the view being painted. The frozen view shares the grid's
    // selection model, so both give the same answer.
    bool showsButton(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        return m_grid->showsEllipsisButton(index.column()) && view && view->currentIndex() == index;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is painted first so that the button lies on top of its text.
        QStyledItemDelegate::paint(painter, option, index);
        if (!showsButton(option, index))
            return;
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("\u2026");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : m_grid->style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && showsButton(option, index)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
                // The signal carries just the column. The row needs no mention, as the button
                // appears in no cell but the current one.
                emit m_grid->editButtonClicked(index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget *parent, const QString &name) : QTableView(parent)
{
    setObjectName(name);
    m_model = new DataGridModel(this);
    // The header has to be replaced before the code below takes its pointer and connects to it,
    // and before watchTitleClicks changes the connections that Qt makes in this call.
    setHorizontalHeader(new DataGridHeader(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);

    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultSectionSize(GridColumn::DefaultWidth);
    header->setHighlightSections(false);
    // Titles sort the data set (sortByTitle); the markers are part of the
    // titles, so the header's own single indicator stays hidden.
    header->setSortIndicatorShown(false);
    watchTitleClicks(this);

    m_footer = new DataGridFooter(this);
    m_ellipsis = new DataGridEllipsisDelegate(this);
    setItemDelegate(m_ellipsis);
    connect(m_model, &DataGridModel::contentChanged, this, &DataGrid::footerChanged);
    // While the columns are replaced the header's sections are laid out
    // afresh; their sizes then belong to the old columns.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_applyingLayout = true; });
    // Also ends the state begun just before the reset: applyColumnGeometry clears the flag once
    // the new widths are in place.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnGeometry);
    auto repaintFooter = [this] { m_footer->update(); };
    connect(header, &QHeaderView::sectionResized, m_footer, repaintFooter);
    // A column keeps the last width it was shown with, also while hidden.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // A size of 0 comes from hiding a column and must not overwrite the width it will be shown
        // with again.
        if (!m_applyingLayout && newSize > 0 && logical >= 0 && logical < m_model->columnCount())
            m_model->columnRef(logical).width = newSize;
    });
    connect(header, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    // The frozen columns follow the grid's order, widths and hidden columns.
    connect(header, &QHeaderView::sectionResized, this, [this](int, int, int newSize) {
        syncFrozenView();
        // A section being hidden reports its size 0 before it counts as hidden.
        if (newSize == 0 && m_frozen)
            QMetaObject::invokeMethod(
                this, [this] { syncFrozenView(); }, Qt::QueuedConnection);
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] { syncFrozenView(); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { syncFrozenView(); });
    // Without this a row made higher in the grid would no longer line up with its frozen part.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (m_frozen)
            m_frozen->setRowHeight(row, size);
    });
    connect(header, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);

    // The corner cell above the row numbers carries the row-number title.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

DataGrid::~DataGrid()
{
    // The headers, the footer and the frozen view outlive this body: sections
    // they resize while Qt destroys them must not reach this grid's handlers.
    horizontalHeader()->disconnect(this);
    verticalHeader()->disconnect(this);
    if (m_footer)
        horizontalHeader()->disconnect(m_footer);
    if (m_frozen) {
        m_frozen->horizontalHeader()->disconnect(this);
        if (m_footer)
            m_frozen->horizontalHeader()->disconnect(m_footer);
        m_frozen->disconnect(this);
    }
}

// The model goes first, since the headers ask it for group titles when they paint. The taller
// header then needs a new layout. A frozen view created later takes the setting over in
// createFrozenView.
void DataGrid::setUseMultiTitle(bool on)
{
    m_model->setMultiTitle(on);
    for (QTableView *view : {static_cast<QTableView *>(this), static_cast<QTableView *>(m_frozen)})
        if (auto *header = view ? dynamic_cast<DataGridHeader *>(view->horizontalHeader()) : nullptr)
            header->setMulti(on);
    updateGeometries();
    syncFrozenView();
}

// The grid owns the DataSetModel it makes here, while the data set itself stays with the caller.
// Null empties the grid.
void DataGrid::setDataSet(DataSet *dataSet)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    DataSetModel *old = m_dsModel;
    m_ds = dataSet;
    m_dsModel = dataSet ? new DataSetModel(dataSet, this) : nullptr;
    if (m_dsModel) {
        connect(m_dsModel, &DataSetModel::editRefused, this, [this](const QString &message) {
            MessageService::current().show(QStringLiteral("Error!"), message, MsgIcon::Information,
                                           MsgButtons::Ok);
            emit editRefused(message);
        });
    }
    m_model->setSource(m_dsModel);
    // Deleted only after setSource has let go of it, because setSource still reads the old source.
    delete old;
    if (m_ds) {
        connect(m_ds, &DataSet::currentChanged, this, &DataGrid::syncCurrentFromDataSet);
        connect(m_ds, &DataSet::reset, this, &DataGrid::syncCurrentFromDataSet);
    }
    syncCurrentFromDataSet();
}

DataSet *DataGrid::dataSet() const
{
    return m_ds;
}

void DataGrid::setColumns(const GridColumns &columns)
{
    m_model->setColumns(columns);
}

// Brings width and visibility from the column list to the header after each model reset. The flag
// keeps the sizes reported meanwhile from being written back into that list as if the user had set
// them.
void DataGrid::applyColumnGeometry()
{
    m_applyingLayout = true;
    const GridColumns &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        setColumnHidden(c, !cols[c].visible);
        // Hidden columns get their width as well; the header keeps it and uses it when the column
        // is shown.
        horizontalHeader()->resizeSection(c, cols[c].effectiveWidth());
    }
    m_applyingLayout = false;
    syncFrozenView();
    footerChanged();
}

GridColumns DataGrid::columns() const
{
    GridColumns cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        cols[c].visible = !isColumnHidden(c);
        // A hidden column measures 0 on the screen, so its stored width is returned instead.
        cols[c].width = cols[c].visible ? columnWidth(c) : cols[c].effectiveWidth();
    }
    return cols;
}

// Returns the same columns as columns(), but in the order on the screen and with hidden ones
// included. If the third of A, B, C was dragged to the front, the result is C, A, B.
GridColumns DataGrid::currentColumns() const
{
    const GridColumns cols = columns();
    GridColumns ordered;
    const QHeaderView *header = horizontalHeader();
    for (int v = 0; v < cols.size(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical >= 0 && logical < cols.size())
            ordered << cols[logical];
    }
    return ordered;
}

int DataGrid::gridColumnCount() const
{
    return m_model->columnCount();
}

int DataGrid::columnOfField(const QString &fieldName) const
{
    return m_model->columnOfField(fieldName);
}

void DataGrid::setColumnFooter(int column, GridFooterKind kind, const QString &text)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    GridColumn &c = m_model->columnRef(column);
    c.footer = kind;
    c.footerText = text;
    // Writing through columnRef sends no signal, so the footer has to be marked as outdated here.
    footerChanged();
}

void DataGrid::setColumnTag(int column, int tag)
{
    if (column >= 0 && column < m_model->columnCount())
        m_model->columnRef(column).tag = tag;
}

void DataGrid::setGridReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

bool DataGrid::isGridReadOnly() const
{
    return m_model->isReadOnly();
}

void DataGrid::setEllipsisButton(const QString &fieldName, bool on)
{
    // Kept by field name and not by column number, so the setting outlasts a new set of columns.
    if (on)
        m_ellipsisFields.insert(folded(fieldName));
    else
        m_ellipsisFields.remove(folded(fieldName));
    viewport()->update();
}

bool DataGrid::hasEllipsisButton(const QString &fieldName) const
{
    return m_ellipsisFields.contains(folded(fieldName));
}

bool DataGrid::showsEllipsisButton(int column) const
{
    if (column < 0 || column >= m_model->columnCount() || m_model->isReadOnly())
        return false;
    const GridColumn &c = m_model->columns().at(column);
    return !c.readOnly && hasEllipsisButton(c.fieldName);
}

// The rectangle belongs to the viewport of the view that shows the cell: the frozen view for a
// frozen column, otherwise the grid. It is empty for any cell but the current one.
QRect DataGrid::ellipsisButtonRect(const QModelIndex &index) const
{
    if (!index.isValid() || !showsEllipsisButton(index.column()) || currentIndex() != index)
        return {};
    const QTableView *view = isFrozenColumn(index.column()) && m_frozen && m_frozen->isVisible()
                                 ? static_cast<const QTableView *>(m_frozen)
                                 : this;
    return DataGridEllipsisDelegate::buttonRect(view->visualRect(index));
}

void DataGrid::setDisplayFormat(const QString &fieldName, const QString &format)
{
    m_model->setDisplayFormat(fieldName, format);
}

QString DataGrid::displayFormat(const QString &fieldName) const
{
    return m_model->displayFormat(fieldName);
}

// The mask is stored as the field's display format and takes the place of an earlier one;
// unmasking leaves the field with the default text. Unmasking a field that is not masked does
// nothing, so a number format is not lost by it.
void DataGrid::setFieldMasked(const QString &fieldName, bool masked)
{
    if (masked)
        m_model->setDisplayFormat(fieldName, QString::fromLatin1(MaskText));
    else if (m_model->isMasked(fieldName))
        m_model->setDisplayFormat(fieldName, QString());
}

bool DataGrid::isMasked(const QString &fieldName) const
{
    return m_model->isMasked(fieldName);
}

QSet<QString> DataGrid::maskedFields() const
{
    return m_model->maskedFields();
}

QString DataGrid::cellText(int row, int column) const
{
    return m_model->cellText(row, column);
}

void DataGrid::setFooterVisible(bool visible)
{
    if (m_footerVisible == visible)
        return;
    m_footerVisible = visible;
    updateGeometries();
}

// Marks the texts as outdated and asks for a repaint. The totals are worked out when a text is
// next requested, so a series of changes costs one calculation and not one for each change.
void DataGrid::footerChanged()
{
    m_footerDirty = true;
    if (m_footer)
        m_footer->update();
}

QString DataGrid::footerText(int column) const
{
    // All columns are computed in one go and kept until footerChanged is called. The list has one
    // entry for each column, empty ones included, so it can be read by column number.
    if (m_footerDirty) {
        m_footerTexts.clear();
        const GridColumns &cols = m_model->columns();
        const DataSet *ds = m_ds;
        const bool rows = ds && ds->isActive();
        for (int c = 0; c < cols.size(); ++c) {
            const GridColumn &col = cols[c];
            QString text;
            switch (col.footer) {
            case GridFooterKind::None:
                break;
            case GridFooterKind::Text:
                text = col.footerText;
                break;
            case GridFooterKind::Sum:
                if (!rows || !ds->hasField(col.fieldName))
                    break;
                // A total could tell something about the hidden values, so the mask stands in its
                // place.
                if (m_model->isMasked(col.fieldName)) {
                    text = QString::fromLatin1(MaskText);
                } else {
                    // Totals keep a fixed number of decimals whatever the
                    // cells show ("0.###" cells still total "6.30").
                    const double total = ds->sum(col.fieldName);
                    const int decimals = qMax(0, col.footerDecimals);
                    QString format = m_model->displayFormat(col.fieldName).contains(QLatin1Char(','))
                                         ? QStringLiteral("#,##0")
                                         : QStringLiteral("0");
                    // With two decimals and a comma in the cell format this becomes "#,##0.00",
                    // and a sum of 1234.5 reads "1,234.50". Without the comma it is "0.00" and
                    // gives "1234.50".
                    if (decimals > 0)
                        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
                    text = formatNumber(total, format);
                }
                break;
            case GridFooterKind::Count:
                if (rows && ds->hasField(col.fieldName))
                    text = QString::number(ds->count(col.fieldName));
                break;
            }
            m_footerTexts << text;
        }
        m_footerDirty = false;
    }
    return column >= 0 && column < m_footerTexts.size() ? m_footerTexts[column] : QString();
}

void DataGrid::setRowNumberTitle(const QString &title)
{
    m_rowNumberTitle = title;
    fitRowNumberTitle();
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->update();
}

void DataGrid::fitRowNumberTitle()
{
    // The row numbers' column is at least as wide as its title.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Text width, the style's margin on both sides and 4 pixels: a title of 40 with a margin of 4
    // needs 52. Without a title the minimum goes back to 0.
    verticalHeader()->setMinimumWidth(
        m_rowNumberTitle.isEmpty() ? 0 : verticalHeader()->fontMetrics().horizontalAdvance(m_rowNumberTitle) + 2 * margin + 4);
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowNumberTitle();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The keys held when a title is pressed decide how its click sorts.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the event before the header does, and the header sends sectionClicked
        // while it handles the release. The handler in watchTitleClicks therefore finds the keys
        // stored here.
        if (watched == horizontalHeader()->viewport() ||
            (m_frozen && watched == m_frozen->horizontalHeader()->viewport()))
            m_titlePressModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    }
    if (event->type() == QEvent::Paint && !m_rowNumberTitle.isEmpty()) {
        if (auto *corner = qobject_cast<QAbstractButton *>(watched)) {
            // Drawn as a header section that carries the title.
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.state |= QStyle::State_Raised;
            opt.rect = corner->rect();
            opt.position = QStyleOptionHeader::OnlyOneSection;
            opt.text = m_rowNumberTitle;
            opt.textAlignment = Qt::AlignCenter;
            QPainter painter(corner);
            corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
            // Reports the event as handled, so the button does not paint itself over the title.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// The order matters: the base class sets the margins for the headers, the footer then takes its
// strip from the viewport, and the frozen view is fitted to the viewport that remains.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
    placeFrozenView();
}

void DataGrid::placeFooter()
{
    if (!m_footer)
        return;
    // The footer takes a strip below the rows, inside the scroll area, as
    // the headers do above and left of them. The table view resets the
    // margins on every layout; setting the bottom one again lays the
    // viewport out once more, and the nested layout then keeps it.
    const int height = m_footerVisible ? m_footer->preferredHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    m_footer->setVisible(height > 0);
    if (height > 0) {
        const QRect vg = viewport()->geometry();
        const int left = contentsRect().left();
        // Starts below the row numbers and ends with the viewport. Since bottom() and right() name
        // the last pixel inside, 1 is added to reach the next line and the full width.
        m_footer->setGeometry(left, vg.bottom() + 1, vg.right() + 1 - left, height);
        m_footer->raise();
    }
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Leaves the data set alone when the change came from it, which the syncing flag tells, and
    // when just the column changed within the same row.
    if (m_syncing || !m_ds || !m_ds->isActive() || !current.isValid() || current.row() == m_ds->recNo())
        return;
    try {
        m_ds->moveTo(current.row());
    } catch (const std::exception &e) {
        // The row being edited was refused: the data set stays on it.
        const QString message = QString::fromUtf8(e.what());
        MessageService::current().show(QStringLiteral("Error!"), message, MsgIcon::Information,
                                       MsgButtons::Ok);
        emit editRefused(message);
        // The selection model is still in the middle of its change here, so the way back to the
        // data set's row waits until control returns to the event loop.
        QTimer::singleShot(0, this, &DataGrid::syncCurrentFromDataSet);
    }
}

// Moves the grid's current cell to the data set's record and keeps the column. If there is no
// current column or it is hidden, the leftmost visible one is taken.
void DataGrid::syncCurrentFromDataSet()
{
    if (!m_ds || !m_ds->isActive())
        return;
    const int row = m_ds->recNo();
    // The data set may already stand on a row that the model has not announced yet; such a row has
    // no index to move to.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        const QHeaderView *header = horizontalHeader();
        for (int v = 0; v < header->count(); ++v)
            if (!header->isSectionHidden(header->logicalIndex(v))) {
                column = header->logicalIndex(v);
                break;
            }
    }
    const QModelIndex target = m_model->index(row, column);
    if (currentIndex() == target)
        return;
    // Set around the next call because it runs currentChanged at once, which would otherwise ask
    // the data set to move.
    m_syncing = true;
    // The highlighted row is the selected row, so a list that takes its
    // selected rows takes it without a click; in a list whose clicks toggle
    // rows it stays a highlight (a click elsewhere must not add to it).
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == QAbstractItemView::SelectRows && selectionMode() != QAbstractItemView::MultiSelection)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(target, flags);
    m_syncing = false;
}

// Example: -1234.5 with "T #,##0.0#". The prefix is "T ", one to two decimals are allowed, the
// digits "1234.50" lose the last zero, grouping gives "1,234.5" and the result is "T -1,234.5".
// The minus sign stands after the prefix.
QString DataGrid::formatNumber(double value, const QString &format)
{
    if (!hasDigitMarks(format))
        return format;
    // Literal text before the first and after the last digit mark stays.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        // The text around the number must be free of these four characters, since the pattern
        // reaches from the first of them to the last. Other characters in between are not shown.
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString pattern = format.mid(first, last - first + 1);
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    // Zeros demand digits and number signs merely allow them. In the integer part the latter set
    // no limit, so large numbers are never cut; "0.0##" stands for one to three decimals.
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minDec = int(fracPattern.count(QLatin1Char('0')));
    const int maxDec = minDec + int(fracPattern.count(QLatin1Char('#')));

    // Infinity and not-a-number have no digits to arrange, so they keep their plain text between
    // prefix and suffix.
    if (!std::isfinite(value))
        return prefix + QString::number(value) + suffix;
    // Rounds to the most decimals allowed. The sign is left out so that padding and grouping deal
    // with digits alone, and is put back at the end.
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString intPart = digits;
    QString fracPart;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        intPart = digits.left(point);
        fracPart = digits.mid(point + 1);
    }
    // Drops zeros that the pattern does not demand: with "0.###" the digits "6.300" become "6.3",
    // and "6.000" becomes "6" without a point.
    while (fracPart.size() > minDec && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // Without a zero in the integer part no leading zero is shown: 0.5 with "#.##" gives ".5", and
    // a plain 0 gives an empty number.
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes "1234,567" and then "1,234,567".
    if (grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    QString text = intPart;
    if (!fracPart.isEmpty())
        text += QLatin1Char('.') + fracPart;
    // Tested on the finished text, because a small value may have been rounded to zero: -0.004
    // with "0.00" shows "0.00" and no minus sign.
    const bool zero =
        std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return ch >= QLatin1Char('1') && ch <= QLatin1Char('9'); });
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return prefix + text + suffix;
}

QWidget *DataGrid::footerWidget() const
{
    return m_footer;
}

// Sets up the grid for picking a row. Since whole rows are selected here, syncCurrentFromDataSet
// selects the data set's row without a click.
void DataGrid::setChoiceList()
{
    setGridReadOnly(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFooterVisible(false);
}

// ---------------------------------------------------------------------------
// Sorting by titles

void DataGrid::watchTitleClicks(QTableView *view)
{
    // A pressed title selects no column: titles sort.
    QHeaderView *header = view->horizontalHeader();
    // Qt connects these signals to the selection of columns when a header is set, so this method
    // must run after setHorizontalHeader.
    disconnect(header, &QHeaderView::sectionPressed, view, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, view, nullptr);
    // A header created by hand is not clickable by default and would send no sectionClicked.
    header->setSectionsClickable(true);
    header->viewport()->installEventFilter(this);
    // Used for both views: they share one model, so the logical number means the same column in
    // either header.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_titleSorting)
            sortByTitle(logical, m_titlePressModifiers & Qt::ControlModifier);
    });
}

// Takes the place of the table view's method of this name and sets nothing but a flag. Qt's own
// sorting stays off, as it would sort by its single indicator.
void DataGrid::setSortingEnabled(bool enabled)
{
    m_titleSorting = enabled;
}

void DataGrid::sortByTitle(int column, bool add)
{
    if (!m_titleSorting)
        return;
    m_model->sortByTitle(column, add);
}

QString DataGrid::sortMarker(int column) const
{
    return m_model->sortMarker(column);
}

QString DataGrid::sortText() const
{
    return m_model->sortText();
}

// ---------------------------------------------------------------------------
// Frozen columns

void DataGrid::setFrozenColumns(int count)
{
    count = qMax(0, count);
    if (count == m_frozenCount)
        return;
    m_frozenCount = count;
    // The second view is made when first needed and then kept; with a count of 0 syncFrozenView
    // finds no frozen column and hides it.
    if (count > 0 && !m_frozen)
        createFrozenView();
    // Scrolling by pixels lets a column slide under the frozen ones.
    if (count > 0)
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    syncFrozenView();
    footerChanged();
}

void DataGrid::createFrozenView()
{
    m_frozen = new DataGridFrozenView(this);
    static_cast<DataGridHeader *>(m_frozen->horizontalHeader())->setMulti(m_model->multiTitle());
    m_frozen->setModel(m_model);
    // A delegate of its own: a view answers the closeEditor and commitData
    // signals of every editor its delegate made, so a shared one would send
    // the grid's editors to the frozen view too, and back.
    m_frozen->setItemDelegate(new DataGridEllipsisDelegate(this));
    // A selection model has to belong to the view's model, so setModel comes first. Sharing it
    // gives both views the same current cell and selection.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both views must scroll in the same unit, because the scroll bars below exchange their plain
    // values.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    watchTitleClicks(m_frozen);

    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections form a circle that ends by itself: a scroll bar set to the value it
    // already has sends no signal.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    // A frozen title resized by the user resizes the grid's column.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // Sizes set by syncFrozenView came from the grid and must not go back. A size of 0
                // means a column hidden in this view, which is still visible in the grid.
                if (!m_syncingFrozen && size > 0)
                    horizontalHeader()->resizeSection(logical, size);
            });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            [this] { m_footer->update(); });
    // What happens in the frozen columns happens in the grid.
    connect(m_frozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(m_frozen, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(m_frozen, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            emit customContextMenuRequested(
                viewport()->mapFromGlobal(m_frozen->viewport()->mapToGlobal(pos)));
    });
}

// Copies the view settings, the column order, the visibility and the widths from the grid. Moving
// and resizing sections here sends signals that lead back to this method, and the flag stops that.
void DataGrid::syncFrozenView()
{
    if (!m_frozen || m_syncingFrozen)
        return;
    m_syncingFrozen = true;
    QHeaderView *header = horizontalHeader();
    QHeaderView *frozenHeader = m_frozen->horizontalHeader();
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setShowGrid(showGrid());
    m_frozen->setAlternatingRowColors(alternatingRowColors());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // The same order as the grid's; only the first visible columns show.
    m_frozenColumns.clear();
    // While columns are being replaced the two headers may briefly disagree on their number, so
    // the loop stops at the shorter one.
    for (int v = 0; v < header->count() && v < frozenHeader->count(); ++v) {
        const int logical = header->logicalIndex(v);
        const int at = frozenHeader->visualIndex(logical);
        // Places before v are settled already and are not disturbed by the move. To reach C, A, B
        // from A, B, C the first step brings C from 2 to 0, and the rest then fits.
        if (at != v)
            frozenHeader->moveSection(at, v);
        // Hidden columns use up no frozen place: with a count of 2 and the order A (hidden), B, C,
        // D, the frozen ones are B and C.
        const bool frozen = !header->isSectionHidden(logical) && m_frozenColumns.size() < m_frozenCount;
        frozenHeader->setSectionHidden(logical, !frozen);
        if (frozen) {
            m_frozenColumns << logical;
            frozenHeader->resizeSection(logical, header->sectionSize(logical));
        }
    }
    m_frozen->setVisible(!m_frozenColumns.isEmpty());
    m_syncingFrozen = false;
    placeFrozenView();
    m_footer->update();
}

void DataGrid::placeFrozenView()
{
    if (!m_frozen || m_frozenColumns.isEmpty())
        return;
    const QRect vg = viewport()->geometry();
    const QRect hg = horizontalHeader()->geometry();
    m_frozen->horizontalHeader()->setFixedHeight(hg.height());
    const int top = horizontalHeader()->isHidden() ? vg.top() : hg.top();
    if (horizontalHeader()->isHidden())
        m_frozen->horizontalHeader()->hide();
    else
        m_frozen->horizontalHeader()->show();
    // Covers the grid's header and rows from the top of the header to the last line of the
    // viewport, so it ends above the footer. It is never wider than the viewport, even if the
    // frozen columns are.
    m_frozen->setGeometry(vg.left(), top, qMin(frozenWidth(), vg.width()), vg.bottom() + 1 - top);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->raise();
}

bool DataGrid::isFrozenColumn(int column) const
{
    return m_frozen && m_frozenColumns.contains(column);
}

// Adds up the widths in the grid's header, which are the ones that frozen titles resized by the
// user are passed on to.
int DataGrid::frozenWidth() const
{
    int width = 0;
    if (m_frozen)
        for (int logical : m_frozenColumns)
            width += horizontalHeader()->sectionSize(logical);
    return width;
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_frozen || m_frozenColumns.isEmpty() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    // The base class does not know that frozen columns are always visible and may scroll sideways
    // to reach one; the old position is kept to undo that.
    const int across = bar->value();
    QTableView::scrollTo(index, hint);
    if (isFrozenColumn(index.column())) {
        bar->setValue(across); // always in view; only rows scroll
        return;
    }
    // A column that came to rest under the frozen ones is brought out.
    const int hidden = frozenWidth() - columnViewportPosition(index.column());
    if (hidden > 0)
        bar->setValue(bar->value() - hidden);
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The grid's own cell lies under the frozen columns: edit it there.
    if (index.isValid() && isFrozenColumn(index.column()) && m_frozen->isVisible())
        return m_frozen->editCell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}
