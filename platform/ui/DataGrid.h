#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <vector>

class DataGridEllipsisDelegate;
class DataGridFooter;
class DataGridFrozenView;
class QHeaderView;

// The grid's columns over a DataSetModel: one column per GridColumn, in the
// grid's own order, whatever fields the data set has or shows. Values are
// read from the data set (rows shown: filtered and sorted); edits go through
// the DataSetModel, which moves to the row, edits, writes and posts.
//
// Without a column list the model shows every visible field of the data set
// (automatic columns, Tag 0).
//
// A reset of the data set (open, filter, sort) reaches views as rows removed,
// inserted and changed rather than as a model reset, so that the grid keeps
// the widths, order and visibility the user gave its columns.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setSource(DataSetModel *source);
    DataSetModel *source() const { return m_source; }
    DataSet *dataSet() const;

    void setColumns(const GridColumns &columns); // empty: automatic columns
    bool automaticColumns() const { return m_auto; }
    const GridColumns &columns() const { return m_columns; }
    GridColumn &columnRef(int column) { return m_columns[column]; }
    int columnOfField(const QString &fieldName) const; // first column showing it; -1 when none
    int fieldOfColumn(int column) const;                // field index in the data set; -1 when absent

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Display formats of fields: "******" (any text without the digit marks
    // 0 and # that is no date format) shows every value as that text;
    // "0.###", "0.00", "#,##0.00" format numbers; "yyyy-MM-dd" and other Qt
    // date formats (holding "yy" or "dd") format dates and date-times.
    // Field names ignore case.
    void setDisplayFormat(const QString &fieldName, const QString &format);
    QString displayFormat(const QString &fieldName) const;
    bool isMasked(const QString &fieldName) const;
    QSet<QString> maskedFields() const; // case-folded field names

    // The text a cell shows (masked, formatted, dates as yyyy-MM-dd).
    QString cellText(int row, int column) const;
    QString textOf(const QString &fieldName, const QVariant &value) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Multi-row titles: a caption "Group|Title" shows "Title" (DisplayRole)
    // under "Group" (GroupTitleRole), which the grid's header draws once over
    // the adjacent columns sharing it. Off: captions show as they are.
    enum { GroupTitleRole = Qt::UserRole + 40 };
    void setMultiTitle(bool on);
    bool multiTitle() const { return m_multiTitle; }
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Sorts the data set by the column's field alone (column < 0: nothing).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A click on the column's title: without `add` the rows are sorted by
    // this column alone (turning its direction when it already is the only
    // sort column); with `add` the column joins the sort after the columns
    // already sorted by (or turns its direction when it is one of them).
    void sortByTitle(int column, bool add);
    // The marker a sorted column's title carries: "▲" ascending, "▼"
    // descending, followed by its place when the rows are sorted by several
    // columns ("▲1", "▼2"); empty for a column the rows are not sorted by.
    QString sortMarker(int column) const;
    // The data set's sort as "Field1 ASC, Field2 DESC"; empty when unsorted.
    QString sortText() const;

signals:
    // Rows, values or fields of the data set changed (footers recompute).
    void contentChanged();

private:
    void rebuildAutomatic();
    void mapFields();
    void onSourceReset();
    QStringList visibleFieldNames() const;

    QPointer<DataSetModel> m_source;
    GridColumns m_columns;
    std::vector<int> m_fieldOf; // column -> data-set field, -1 when absent
    bool m_auto = true;
    bool m_readOnly = false;
    bool m_multiTitle = false;
    int m_rows = 0; // rows the views know of
    QHash<QString, QString> m_formats; // case-folded field -> format
};

// The grid every window uses: a table over a DataSet with columns from a list
// of GridColumns, live edits, a footer row (labels, sums and counts over the
// rows shown, refreshed on every change), the row-number title cell, sorting
// by titles (a click sorts the data set by that column, Ctrl+click adds the
// column to the sort; titles show direction and place, "▲1 ▼2"), frozen
// columns, movable and resizable columns, and masked fields that show
// "******".
//
// Frozen columns: the first N visible columns (in the order the user sees
// them) stay in place while the grid scrolls sideways. They are shown by a
// second table over the same model and selection, laid over the left edge of
// the grid; clicks, double-clicks, edits, the pop-up menu and title clicks
// there act as on the grid itself.
//
// Ellipsis buttons: a column whose field is given one shows a small "…"
// button at the right edge of its current cell while the grid is editable;
// clicking it signals editButtonClicked with the column (the window decides
// what the button does, typically opening a picker for that cell).
//
// The grid follows the data set's current row and moves it when the user
// selects another row. An edit the data set refuses is reported in the
// "Error!" box and signalled by editRefused.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    static constexpr const char *MaskText = "******";

    explicit DataGrid(QWidget *parent = nullptr, const QString &name = QString());
    ~DataGrid() override;

    // The data set shown (not owned); nullptr shows nothing.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    DataSetModel *dataSetModel() const { return m_dsModel; }
    DataGridModel *gridModel() const { return m_model; }

    // ---- Columns.
    // Replaces the columns (empty: every visible field of the data set).
    void setColumns(const GridColumns &columns);
    // The columns in definition order, with their current widths and visibility.
    GridColumns columns() const;
    // The columns in the order the user sees them, with their current widths
    // and visibility (what a saved layout stores).
    GridColumns currentColumns() const;
    int gridColumnCount() const;
    int columnOfField(const QString &fieldName) const;
    void setColumnFooter(int column, GridFooterKind kind, const QString &text = QString());
    void setColumnTag(int column, int tag);
    void setGridReadOnly(bool readOnly);
    bool isGridReadOnly() const;

    // ---- Display formats and masking (see DataGridModel).
    void setDisplayFormat(const QString &fieldName, const QString &format);
    QString displayFormat(const QString &fieldName) const;
    void setFieldMasked(const QString &fieldName, bool masked);
    bool isMasked(const QString &fieldName) const;
    QSet<QString> maskedFields() const;
    QString cellText(int row, int column) const;

    // ---- Footer.
    void setFooterVisible(bool visible);
    // A list to choose one row from: read-only, whole rows, one at a time,
    // no footer.
    void setChoiceList();
    bool isFooterVisible() const { return m_footerVisible; }
    // The text of a column's footer cell ("" for None).
    QString footerText(int column) const;
    QWidget *footerWidget() const;

    // ---- Multi-row titles (see DataGridModel::setMultiTitle): the header
    // grows to two title rows, also over the frozen columns.
    void setUseMultiTitle(bool on);
    bool useMultiTitle() const { return m_model->multiTitle(); }

    // ---- The title cell above the row numbers ("No.").
    void setRowNumberTitle(const QString &title);
    QString rowNumberTitle() const { return m_rowNumberTitle; }

    // ---- Sorting by titles (see DataGridModel::sortByTitle). On unless
    // switched off (then a title sorts nothing, the sort in place stays);
    // hides QTableView's own single-column sorting. sortText() is the sort
    // the markers show, "Field1 ASC, Field2 DESC" in marking order.
    void setSortingEnabled(bool enabled);
    bool isSortingEnabled() const { return m_titleSorting; }
    void sortByTitle(int column, bool add);
    QString sortMarker(int column) const;
    QString sortText() const;

    // ---- Frozen columns: how many of the first visible columns stay in
    // place while the grid scrolls sideways (0: none).
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // True when the column (model index) is one of the frozen ones now.
    bool isFrozenColumn(int column) const;
    // The width in pixels the frozen columns take at the grid's left edge.
    int frozenWidth() const;

    // ---- Ellipsis buttons, by field name (letter case ignored), so they
    // survive replacing the columns.
    void setEllipsisButton(const QString &fieldName, bool on);
    bool hasEllipsisButton(const QString &fieldName) const;
    // True when column `column` shows the button now: its field has one and
    // neither the grid nor the column is read-only.
    bool showsEllipsisButton(int column) const;
    // Where the button of a cell is drawn, in viewport coordinates of the
    // view showing the cell; empty when the cell shows none.
    QRect ellipsisButtonRect(const QModelIndex &index) const;

    // Brings a cell into view; a column that would rest under the frozen
    // ones is scrolled out from under them.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    using QTableView::edit;

    // A number in a display format ("0.###", "0.00", "#,##0.00"); a format
    // without the digit marks 0 and # is shown as it stands ("******").
    static QString formatNumber(double value, const QString &format);

signals:
    void editRefused(const QString &message);
    // The ellipsis button of a cell of `column` (model index) was clicked.
    void editButtonClicked(int column);

protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitRowNumberTitle();
    friend class DataGridFooter;
    friend class DataGridEllipsisDelegate;
    void syncCurrentFromDataSet();
    void applyColumnGeometry();
    void footerChanged();
    void placeFooter();
    void watchTitleClicks(QTableView *view);
    void createFrozenView();
    void syncFrozenView();
    void placeFrozenView();

    DataGridModel *m_model = nullptr;
    DataSetModel *m_dsModel = nullptr;
    QPointer<DataSet> m_ds;
    DataGridFooter *m_footer = nullptr;
    bool m_footerVisible = true;
    mutable bool m_footerDirty = true;
    mutable QStringList m_footerTexts;
    QString m_rowNumberTitle;
    bool m_syncing = false;
    bool m_applyingLayout = false;
    bool m_titleSorting = true;
    Qt::KeyboardModifiers m_titlePressModifiers;
    DataGridFrozenView *m_frozen = nullptr; // made when columns are first frozen
    int m_frozenCount = 0;
    QList<int> m_frozenColumns; // model columns shown frozen now
    bool m_syncingFrozen = false;
    DataGridEllipsisDelegate *m_ellipsis = nullptr;
    QSet<QString> m_ellipsisFields; // case-folded field names
};
