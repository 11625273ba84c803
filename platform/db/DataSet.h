#pragma once
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
class DataSet;

// A refused data-set operation (wrong state, bad value, malformed filter…).
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A field name that the data set does not have.
class FieldNotFoundError : public std::out_of_range
{
public:
    FieldNotFoundError(const QString &fieldName, const QString &dataSetName);
    const QString &fieldName() const { return m_fieldName; }
    const QString &message() const { return m_message; }

private:
    QString m_fieldName;
    QString m_message;
};

// One column of a data set.
struct DataField {
    QString name;
    QString label;           // display label; the name when empty
    QMetaType type;          // values are converted to it on writing; invalid: any value
    int size = 0;            // characters of a text column, digits of a number (0 unknown)
    int precision = 0;       // decimals of a number (0 unknown)
    bool readOnly = false;   // not editable in views, never written by applyUpdates
    bool visible = true;     // shown as a column by views
    bool required = false;   // post refuses a NULL value
    bool calculated = false; // filled by code, never written by applyUpdates

    QString displayLabel() const { return label.isEmpty() ? name : label; }
};

// Read-only access to one row, handed to filter predicates.
class DataRow
{
public:
    QVariant value(int field) const;
    QVariant value(const QString &field) const; // throws FieldNotFoundError
    bool isNull(int field) const { return value(field).isNull(); }
    bool isNull(const QString &field) const { return value(field).isNull(); }
    const DataSet &dataSet() const { return *m_ds; }

private:
    friend class DataSet;
    DataRow(const DataSet *ds, const std::vector<QVariant> *values) : m_ds(ds), m_values(values) {}
    const DataSet *m_ds;
    const std::vector<QVariant> *m_values;
};

// The in-memory data set: rows of named, typed fields with a current row,
// the states Inactive / Browse / Edit / Insert, per-field change handlers,
// before-post validation, locate, filter, sort, footer sums, bookmarks and
// change tracking that applyUpdates writes back to one base table.
//
// Rows. recNo() is the 0-based position of the current row among the rows
// shown, i.e. those that pass the filter, in sort order (-1 when there is
// none). Rows keep their physical order (load order, with inserted rows placed
// before the row that was current); clearing the sort restores it. A filter
// and a sort are applied when they are set and by refresh(). A row whose post
// makes it fail the filter leaves the view at once; a posted row keeps its
// position until the sort is applied again (as with a client-side cursor).
//
// Writing. Values are written with setValue only in the Edit or Insert state;
// in any other state setValue throws DataSetError (there is no implicit edit).
// Written values are converted to the field's type; an empty text written to
// a non-text field stores NULL. NULL is a null QVariant (isNull()).
// Leaving a row that is being edited (navigation, insert, append, setting a
// filter or sort, locate, applyUpdates) posts it first when it was modified
// and cancels it otherwise; a refused post stops the move. edit() on an empty
// data set appends a row, as the document windows expect.
//
// Change handlers. onFieldChange(field, handler) sets the one handler of a
// field (an empty function removes it). It is called once for every write
// that changes the stored value, after the value is stored, and not when the
// same value is written again. A handler that writes other fields triggers
// their handlers unless they are detached with a DetachedHandlers guard.
// Handlers are kept by field name across reopening. Handlers nested deeper
// than 64 levels (handlers that keep writing each other's fields) are stopped
// with a DataSetError instead of exhausting the stack.
//
// Hooks. addHook(event, fn) adds a function called at a data-set event; a
// BeforePost or BeforeDelete hook refuses the operation by throwing (the row
// stays in its state). Hooks run also while controls are frozen. A
// SuspendedHooks guard switches the hooks of one event off for a while.
//
// Signals for views. While controls are frozen (disableControls) no view
// signal is emitted; freezing emits aboutToReset() and the last
// enableControls() emits reset() and currentChanged(). Otherwise:
//   aboutToReset()/reset()     around open, close, filter, sort, field layout;
//   rowAboutToBeInserted(r)/rowInserted(r), rowAboutToBeRemoved(r)/rowRemoved(r)
//                              around a row entering or leaving the view;
//   valueChanged(r, f)         a stored value changed (also by handlers);
//   rowChanged(r)              several values of row r changed at once (cancel);
//   currentChanged(r)          the current row moved;
//   stateChanged(state)        the state changed (also while frozen);
//   fieldChanged(f)            a field's label or flags changed.
//
// Change tracking. Loaded rows are Unchanged; appended rows are Inserted;
// posted changes make a row Modified and keep its original values; deleted
// rows are kept aside. applyUpdates writes them, commitUpdates forgets them.
//
// Main thread only.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum class RowStatus { Unchanged, Inserted, Modified };
    enum class Event {
        AfterOpen,
        AfterInsert,
        BeforePost,
        AfterPost,
        AfterCancel,
        BeforeDelete,
        AfterDelete,
        AfterScroll
    };
    enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using Bookmark = quint64; // 0 is no row
    using FieldChangeHandler = std::function<void(DataSet &, const DataField &)>;
    using Hook = std::function<void(DataSet &)>;
    using RowPredicate = std::function<bool(const DataRow &)>;

    struct SortKey {
        QString field;
        bool descending = false;
    };
    struct ApplyCounts {
        int inserted = 0;
        int updated = 0;
        int deleted = 0;
    };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // ---- Fields. Defined by hand only while Inactive; open() takes them from the query.
    void addField(const DataField &field);
    void addField(const QString &name, QMetaType type, int size = 0);
    void clearFields();
    int fieldCount() const { return int(m_fields.size()); }
    const std::vector<DataField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent; ignores case
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const DataField &field(const QString &name) const; // throws FieldNotFoundError
    const DataField &field(int index) const;
    void setFieldLabel(const QString &name, const QString &label);
    void setFieldVisible(const QString &name, bool visible);
    void setFieldReadOnly(const QString &name, bool readOnly);
    void setFieldRequired(const QString &name, bool required);

    // ---- Opening and closing.
    // Runs `sql` with bound `params` (forward-only) and loads every row. On an
    // error the data set keeps what it had and DbError is thrown. Reopening
    // discards a pending edit and the change tracking; field change handlers,
    // hooks, filter and sort stay (a filter text or sort key that no longer
    // fits the fields is dropped).
    void open(const QSqlDatabase &db, const QString &sql, const SqlParams &params = {});
    // Loads the rows of an executed query (fields from its record).
    void loadFrom(QSqlQuery &query);
    // Opens an empty data set on the fields defined by hand.
    void createDataSet();

    // ---- Loading in pages (tables too big to load at once).
    // Opens the first `pageSize` rows of `sql` in the order `order` (an
    // ORDER BY list written by the program, ending in a unique column so that
    // pages never overlap or skip rows). Each further page is one statement
    // (LIMIT/OFFSET) on the connection named like `db`: no cursor and no
    // transaction stays open between pages. While rows are missing a sort
    // (sortBy) runs the query again in that order on the server (ascending
    // NULLs first, descending last, as the local sort) and shows its first
    // page; once every row is loaded the data set sorts in memory as always.
    // open(), loadFrom(), createDataSet() and close() end the paged mode.
    void openPaged(const QSqlDatabase &db, const QString &sql, const SqlParams &params, const QString &order,
                   int pageSize);
    // True while rows of a paged query are still missing.
    bool canFetchMore() const { return m_paged.more; }
    // Appends the next page; returns the number of rows it added.
    int fetchMore();
    // Appends every row still missing, in one statement.
    void fetchAll();
    // Takes a trailing top-level "order by …" off `sql` and returns its list
    // (empty when the text has none).
    static QString takeOrderBy(QString &sql);
    // `sql` without its trailing top-level "order by …", for an aggregate
    // over its rows (order changes no count or sum). Unchanged when it has
    // none, when a limit, offset, fetch or lock follows the order or when
    // "distinct on" is used (the order then chooses the rows), and when the
    // text does not scan (an open quote, comment or parenthesis).
    static QString withoutTrailingOrderBy(const QString &sql);
    // Rows loaded so far (all rows, whatever the filter shows).
    int loadedCount() const { return int(m_rows.size()); }
    // Cancels a pending edit and drops every row (fields, handlers, hooks stay).
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // ---- Rows shown and navigation.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_recNo; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void moveTo(int row); // clamps to the rows shown

    // ---- Values of the current row (NULL when there is no row).
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    // The value as text: "" for NULL, dates "yyyy-MM-dd", date-times
    // "yyyy-MM-dd HH:mm:ss" (with ".zzz" when there are milliseconds).
    QString text(const QString &field) const { return valueText(value(field)); }
    static QString valueText(const QVariant &value);
    // Values of any row shown, without moving the current row.
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString &field) const;
    // The value the current row had when it was loaded or last applied.
    QVariant originalValue(const QString &field) const;

    void setValue(int field, const QVariant &value);
    void setValue(const QString &field, const QVariant &value);
    void clearValue(const QString &field) { setValue(field, QVariant()); }

    // ---- Editing.
    void append();    // a new row after the last one, state Insert
    void insert();    // a new row before the current one, state Insert
    void edit();      // state Edit on the current row (append on an empty data set)
    void post();      // BeforePost hooks and required fields, then Browse
    void cancel();    // undo the pending edit or drop the inserted row
    void deleteRow(); // the current row
    void deleteAll(); // every row shown
    bool isModified() const { return m_modified; } // the pending edit wrote something

    // ---- Field change handlers.
    void onFieldChange(const QString &field, FieldChangeHandler handler);
    bool hasFieldChangeHandler(const QString &field) const;
    bool isHandlerDetached(const QString &field) const;
    void clearFieldChangeHandlers();

    // ---- Hooks.
    int addHook(Event event, Hook hook); // returns an id for removeHook
    void removeHook(int id);

    // ---- Locate, filter, sort.
    // Moves to the first row shown whose fields equal the values; false (and
    // no move) when none does. Partial key: text starts with the value.
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    void setFilter(RowPredicate predicate);
    // "Field op literal" terms with = <> < > <= >=, literals numbers, 'text'
    // and Null, joined by AND / OR / NOT and parentheses; an empty text shows
    // every row. Throws DataSetError for a malformed text or an unknown field.
    void setFilterText(const QString &text);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    const QString &filterText() const { return m_filterText; }
    // Ascending keys put NULL first, descending ones last; texts ignore case.
    void sortBy(const QList<SortKey> &keys);
    void sortBy(const QString &keys); // "SerialNo, Amount desc"
    void clearSort();
    const QList<SortKey> &sortKeys() const { return m_sort; }
    // Applies filter and sort again to every row.
    void refresh();

    // ---- Footer aggregates over the rows shown (NULL values ignored).
    double sum(const QString &field) const;
    int count(const QString &field) const; // non-NULL values

    // ---- Bookmarks: a row's identity, kept through sort, filter and other rows' changes.
    Bookmark bookmark() const;
    Bookmark bookmarkAt(int row) const;   // of a row shown; 0 when out of range
    bool gotoBookmark(Bookmark bookmark); // false when the row is gone or hidden
    bool bookmarkValid(Bookmark bookmark) const;

    // ---- Frozen controls (nested).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_frozen > 0; }

    // ---- Change tracking and writing back.
    RowStatus rowStatus() const; // of the current row
    bool hasUpdates() const;
    int deletedCount() const { return int(m_deleted.size()); }
    // Writes deleted, changed and inserted rows to `table`, finding rows by
    // the ORIGINAL values of `keyFields`. Posts a pending edit first. Only
    // fields that the table also has (compared without regard to case) and
    // that are neither read-only nor calculated are written; an update writes
    // only the columns that changed; an insert leaves out NULL values so that
    // column defaults apply. An update or delete that matches no row (another
    // user changed the key or deleted the row) throws DbError.
    // Inside a transaction of the caller nothing is committed: after the
    // caller commits, call commitUpdates(). Without one, applyUpdates begins
    // and commits its own transaction and then calls commitUpdates() itself.
    // On any error nothing in the data set changes, so the user can retry.
    ApplyCounts applyUpdates(const QSqlDatabase &db, const QString &table, const QStringList &keyFields);
    // Marks every row Unchanged and forgets the deleted rows.
    void commitUpdates();

signals:
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void valueChanged(int row, int field);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(DataSet::State state);
    void fieldChanged(int field);
    // Rows first..last (view positions) were appended at the end by a page.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);

private:
    struct Row;
    friend class DataRow;
    friend class DetachedHandlers;
    friend class SuspendedHooks;

    void checkActive() const;
    void checkEditing() const;
    int checkedField(const QString &name) const;
    QString prefix() const;
    QVariant coerce(const DataField &field, const QVariant &value) const;
    Row *currentRow() const;
    void checkBrowseMode();
    void setState(State state);
    void setCurrent(int recNo, bool bof, bool eof);
    void rebuildFieldIndex();
    // Reads every row of an active query (from its current row when it is on
    // one) as the new contents; a fetch error throws DbError (judged on `db`).
    void loadRows(QSqlQuery &query, const QSqlDatabase &db);
    QSqlQuery runPage(int offset, int limit) const;
    void appendPage(QSqlQuery &query, int limit);
    QString pagedOrder() const;
    void replaceRows(std::vector<std::unique_ptr<Row>> rows, std::vector<DataField> fields);
    void rebuildView();
    bool passesFilter(const Row &row) const;
    void sortView();
    void insertRowAt(int viewPos, bool atEnd);
    void removeFromView(int viewPos);
    void dropRow(Row *row, bool keepAsDeleted);
    void runHooks(Event event);
    void fireHandler(int field);
    int viewIndexOf(Bookmark bookmark) const;
    bool notifying() const { return m_frozen == 0; }
    void beginReset();
    void endReset();

    QString folded(const QString &name) const { return name.toCaseFolded(); }

    std::vector<DataField> m_fields;
    QHash<QString, int> m_fieldIndex; // case-folded name -> index

    std::vector<std::unique_ptr<Row>> m_rows;    // physical order
    std::vector<Row *> m_view;                   // rows shown, in view order
    std::vector<std::unique_ptr<Row>> m_deleted; // deleted rows that exist in the database
    quint64 m_nextId = 0;

    State m_state = State::Inactive;
    int m_recNo = -1;
    bool m_bof = true;
    bool m_eof = true;
    Row *m_scrollRow = nullptr; // row at the last AfterScroll
    std::vector<QVariant> m_editBackup;
    bool m_modified = false;
    int m_frozen = 0;

    struct PagedSource {
        QString connection;
        QString sql;
        SqlParams params;
        QString order;     // the program's order, ending in a unique column
        int pageSize = 0;
        bool more = false; // rows are missing
        bool serverOrder = false; // rows stand in the server's order of m_sort
    };
    PagedSource m_paged;

    RowPredicate m_filter;
    QString m_filterText;
    QList<SortKey> m_sort;

    struct HandlerSlot {
        FieldChangeHandler handler;
        int detached = 0;
    };
    QHash<QString, HandlerSlot> m_handlers; // case-folded name
    int m_handlerDepth = 0;

    struct HookEntry {
        int id;
        Event event;
        Hook hook;
    };
    std::vector<HookEntry> m_hooks;
    int m_nextHookId = 0;
    QHash<int, int> m_suspendedHooks; // event -> count
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

// Detaches the change handlers of `fields` while it lives; they are attached
// again when it is destroyed, also when an exception passes through. Guards
// nest: a field stays detached until its last guard ends. Fields the data set
// lacks are ignored.
class DetachedHandlers
{
public:
    DetachedHandlers(DataSet &ds, const QStringList &fields);
    ~DetachedHandlers();
    DetachedHandlers(const DetachedHandlers &) = delete;
    DetachedHandlers &operator=(const DetachedHandlers &) = delete;

private:
    QPointer<DataSet> m_ds;
    QStringList m_keys;
};

// Freezes the data set's controls while it lives (nested, exception-safe).
class FrozenControls
{
public:
    explicit FrozenControls(DataSet &ds) : m_ds(&ds) { ds.disableControls(); }
    ~FrozenControls()
    {
        if (m_ds)
            m_ds->enableControls();
    }
    FrozenControls(const FrozenControls &) = delete;
    FrozenControls &operator=(const FrozenControls &) = delete;

private:
    QPointer<DataSet> m_ds;
};

// Switches off the hooks of one event while it lives (nested, exception-safe).
class SuspendedHooks
{
public:
    SuspendedHooks(DataSet &ds, DataSet::Event event);
    ~SuspendedHooks();
    SuspendedHooks(const SuspendedHooks &) = delete;
    SuspendedHooks &operator=(const SuspendedHooks &) = delete;

private:
    QPointer<DataSet> m_ds;
    DataSet::Event m_event;
};
