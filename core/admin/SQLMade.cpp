/*
 * Maintains the SQL dictionary: data sources in XTSqlData, and the columns of each one in
 * XTSqlField. dtsData and dtsField work as master and detail; opening or scrolling the first makes
 * listFields load the second, and m_fieldsOf remembers whose columns are loaded. Edits collect in
 * the two data sets until SaveClick writes both in one transaction, whereas DeleteClick goes to
 * the database at once. Leaving the SQL memo with a changed text offers to rebuild the columns
 * from the statement. FormShow has to run first, because it sets m_admitted, which listing,
 * editing, saving and deleting all test.
 */
#include "core/admin/SQLMade.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/framework/DataBinding.h"
#include "core/framework/RootSelect.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// Kept as plain UTF-8 literals, so each use converts them with fromUtf8; fromLatin1 would garble
// the Chinese text.
const char *const SyntaxError = "SQL语句有语法错!";
const char *const SaveFailed = "保存数据失败！";
const char *const DeleteFailed = "删除数据失败！";
const char *const GenerateQuestion = "是否自动生成明细？";
const char *const DeleteQuestion = "是否删除当前数据源及其全部明细？";

const char *const DataColumns = "DataNo, Name, DataType, DataSql, ClientUseFlag";
// The last three columns have no place in the grid but must be selected, because SaveClick sets
// them in dtsField.
const char *const FieldColumns =
    "DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag,"
    " FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag";

// Fills both the filter and the type box of the editor. These strings are stored in DataType and
// compared in ListDataSources, so a changed wording no longer finds rows saved under the old one.
QStringList dataTypes()
{
    return {QStringLiteral("Bill"), QStringLiteral("Basic Data"), QStringLiteral("Report"),
            QStringLiteral("Choose Data")};
}

// Any answer other than Yes counts as no, so closing the question without an answer does nothing.
bool askYes(const char *question)
{
    return MessageService::current().show(QStringLiteral("Hint"), QString::fromUtf8(question),
                                          MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}
} // namespace

TfrmSQLMade::TfrmSQLMade(QWidget *parent) : TfrmRoot(QStringLiteral("frmSQLMade"), parent)
{
    setWindowTitle(QStringLiteral("SQL语句编辑器"));
    dtsData = new DataSet(this);
    dtsData->setObjectName(QStringLiteral("dtsData"));
    dtsField = new DataSet(this);
    dtsField->setObjectName(QStringLiteral("dtsField"));

    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->addItems(dataTypes());
    lblSearch = new QLabel(QStringLiteral("标志或名称"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    lblSearch->setBuddy(edtSearch);
    btnQuery = AdminButton(this, "btnQuery", "查询");
    btnAdd = AdminButton(this, "btnAdd", "新  增");
    btnDelete = AdminButton(this, "btnDelete", "删  除");
    btnDeleteLine = AdminButton(this, "btnDeleteLine", "删除行");
    btnSave = AdminButton(this, "btnSave", "保 存");
    btnCancel = AdminButton(this, "btnCancel", "取 消");

    auto *top = new QHBoxLayout;
    top->addWidget(cmbType);
    top->addSpacing(12);
    top->addWidget(lblSearch);
    top->addWidget(edtSearch, 1);
    top->addWidget(btnQuery);
    top->addSpacing(12);
    for (QPushButton *b : {btnAdd, btnDelete, btnDeleteLine, btnSave, btnCancel})
        top->addWidget(b);

    dbgData = new DataGrid(this, QStringLiteral("dbgData"));
    dbgData->setChoiceList();
    dbgData->setDataSet(dtsData);
    dbgData->setColumns({AdminGridColumn("Name", "名称", 180)});
    dbgData->horizontalHeader()->setStretchLastSection(true);

    dbeDataNo = new QLineEdit(this);
    dbeDataNo->setObjectName(QStringLiteral("dbeDataNo"));
    dbeName = new QLineEdit(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbcDataType = new QComboBox(this);
    dbcDataType->setObjectName(QStringLiteral("dbcDataType"));
    dbcDataType->addItems(dataTypes());
    dbchkClientUse = new QCheckBox(QStringLiteral("允许用户设置列"), this);
    dbchkClientUse->setObjectName(QStringLiteral("dbchkClientUse"));
    memSql = new QPlainTextEdit(this);
    memSql->setObjectName(QStringLiteral("memSql"));
    memSql->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Ties the entry controls to columns of dtsData. The names must appear in DataColumns, since
    // the data set is opened with that list.
    m_binding = new DataBinding(dtsData, this);
    m_binding->bind(dbeDataNo, QStringLiteral("DataNo"));
    m_binding->bind(dbeName, QStringLiteral("Name"));
    m_binding->bind(dbcDataType, QStringLiteral("DataType"));
    m_binding->bind(dbchkClientUse, QStringLiteral("ClientUseFlag"));
    m_binding->bind(memSql, QStringLiteral("DataSql"));

    dbgField = new DataGrid(this, QStringLiteral("dbgField"));
    dbgField->setFooterVisible(false);
    dbgField->setDataSet(dtsField);
    dbgField->setColumns(
        {AdminGridColumn("SerialNo", "序号", 50), AdminGridColumn("SqFieldName", "字段名", 130),
         AdminGridColumn("SqCFieldName", "中文名", 130), AdminGridColumn("FieldWidth", "宽度", 60),
         AdminGridColumn("ReadFlag", "只读", 50), AdminGridColumn("VisibleFlag", "可见", 50),
         AdminGridColumn("FixFlag", "固定", 50), AdminGridColumn("KeyFlag", "主键", 50)});

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("标志"), dbeDataNo);
    fields->addRow(QStringLiteral("名称"), dbeName);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(dbcDataType, 1);
    typeRow->addWidget(dbchkClientUse);
    fields->addRow(QStringLiteral("类型"), typeRow);

    auto *editor = new QWidget(this);
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addLayout(fields);
    auto *textAndColumns = new QSplitter(Qt::Vertical, editor);
    textAndColumns->addWidget(memSql);
    textAndColumns->addWidget(dbgField);
    // Index 1 is the column grid: it takes the extra height when the window grows, while the SQL
    // memo keeps its share.
    textAndColumns->setStretchFactor(1, 1);
    editorLayout->addWidget(textAndColumns, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(dbgData);
    body->addWidget(editor);
    body->setStretchFactor(1, 1);
    body->setSizes({220, 680});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    resize(960, 620);

    // Connected after the combo was filled, so building the window runs no query. A change of type
    // lists without a search text, whatever stands in the search box.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { ListDataSources(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btnDeleteLine, &QPushButton::clicked, this, [this] { DeleteLineClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    // Moving to another data source loads its columns; listFields decides by the bookmark whether
    // that is needed.
    dtsData->addHook(DataSet::Event::AfterScroll, [this](DataSet &) { listFields(); });
    // A bookmark remembered from the former result says nothing about the new one. Setting it back
    // to 0 keeps listFields from taking the old columns for those of the new current row.
    dtsData->addHook(DataSet::Event::AfterOpen, [this](DataSet &) {
        m_fieldsOf = 0;
        listFields();
    });
}

TfrmSQLMade::~TfrmSQLMade() = default;

WindowClass TfrmSQLMade::windowClass()
{
    return MakeWindowClass<TfrmSQLMade>(QStringLiteral("TfrmSQLMade"), QStringLiteral("SQL语句编辑器"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

// The editor's own show handler: no module rights, no log line; the gate.
void TfrmSQLMade::FormShow()
{
    // The answer is kept because the window can still receive clicks and keys until the close
    // takes effect, and the other methods test it.
    m_admitted = AdministratorMayUse();
    if (!m_admitted) {
        requestClose();
        return;
    }
    ListDataSources();
}

// Empty like FormShow is short: the window has nothing to do on closing and does not call the base
// handler.
void TfrmSQLMade::FormClose() {}

QString TfrmSQLMade::chosenType() const
{
    return cmbType->currentText().trimmed();
}

// Reads the sources of the chosen type again. With a search text a row must have that type and
// also contain the text in DataNo or in Name. Opening dtsData sets off the AfterOpen hook, so the
// columns of the current source follow.
void TfrmSQLMade::ListDataSources(const QString &search)
{
    if (!m_admitted)
        return;
    SqlCondition where(QStringLiteral("DataType = :DataType"), {{QStringLiteral("DataType"), chosenType()}});
    if (!search.isEmpty())
        where = where.andWith(
            TfrmSelect::ContainsCondition(QStringLiteral("DataNo"), search, QStringLiteral("no"))
                .orWith(
                    TfrmSelect::ContainsCondition(QStringLiteral("Name"), search, QStringLiteral("name"))));
    try {
        // Both place markers are filled in a single pass by the two-argument arg(), so a percent
        // sign in the condition is not taken for a marker. The values themselves travel as
        // parameters.
        dtsData->open(DMFM.PADOConnetion1(),
                      QStringLiteral("select %1 from XTSqlData where %2 order by DataNo")
                          .arg(QLatin1String(DataColumns), where.text()),
                      where.params());
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
}

// Loads the columns of the current data source unless they are loaded already. A needless reload
// would throw away column edits that have not been saved.
void TfrmSQLMade::listFields()
{
    const quint64 current = dtsData->bookmark();
    // Writing into the current data source (its DataNo too) keeps its columns.
    if (current == m_fieldsOf && dtsField->isActive())
        return;
    // The row is told by its bookmark and not by DataNo, since DataNo can be retyped while the row
    // stays the same.
    m_fieldsOf = current;
    // The stored statement becomes the base for comparison, so moving to another source does not
    // look like an edit of the SQL text.
    m_sqlAtEnter = dtsData->text(QStringLiteral("DataSql"));
    try {
        // Opened even if no column is found: GenerateFields needs an active data set, and an empty
        // one will do.
        dtsField->open(DMFM.PADOConnetion1(),
                       QStringLiteral("select %1 from XTSqlField where DataNo = :DataNo order by SerialNo")
                           .arg(QLatin1String(FieldColumns)),
                       {{QStringLiteral("DataNo"), dtsData->value(QStringLiteral("DataNo"))}});
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
}

// With an empty search box this lists the whole chosen type again.
void TfrmSQLMade::QueryClick()
{
    ListDataSources(edtSearch->text());
}

// Appends a row to the data set; the database learns of it in SaveClick.
void TfrmSQLMade::AddClick()
{
    if (!m_admitted || !dtsData->isActive())
        return;
    try {
        dtsData->append();
        // The new source takes the type shown in the filter, so the list for that type finds it
        // after saving.
        dtsData->setValue(QStringLiteral("DataType"), chosenType());
        dtsData->setValue(QStringLiteral("ClientUseFlag"), false);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // DataNo is the key, and it is left for the operator to enter, so the focus goes there.
    dbeDataNo->setFocus();
}

// Asks whether to rebuild the column list, but only if the text differs from m_sqlAtEnter. Called
// from eventFilter when the focus leaves the memo.
void TfrmSQLMade::SqlMemoExit()
{
    const QString text = memSql->toPlainText();
    if (text == m_sqlAtEnter)
        return;
    // Remembered before the question is put, so a refused text is not asked about again until it
    // changes.
    m_sqlAtEnter = text;
    if (!m_admitted || !askYes(GenerateQuestion))
        return;
    GenerateFields(text);
}

// Replaces the column list by the result columns of the statement. The change stays in dtsField
// until SaveClick; false means that the statement could not be resolved or the data set refused a
// step.
bool TfrmSQLMade::GenerateFields(const QString &sql)
{
    if (!m_admitted || !dtsField->isActive())
        return false;
    QStringList columns;
    try {
        // The columns are found before the old ones are deleted, so a statement with an error
        // leaves the present list intact.
        columns = DictionaryResultColumns(DMFM.PADOConnetion1(), sql);
    } catch (const DbError &e) {
        ShowAdminDbError(e, QString::fromUtf8(SyntaxError));
        return false;
    }
    try {
        const QVariant dataNo = dtsData->value(QStringLiteral("DataNo"));
        // The list is replaced, not merged: captions, widths and flags set by hand go with the old
        // rows.
        dtsField->deleteAll();
        for (int i = 0; i < columns.size(); ++i) {
            dtsField->append();
            dtsField->setValue(QStringLiteral("DataNo"), dataNo);
            // Numbers start at 1, so three result columns get 1, 2 and 3. listFields sorts by this
            // number, which keeps the order of the statement.
            dtsField->setValue(QStringLiteral("SerialNo"), i + 1);
            dtsField->setValue(QStringLiteral("SqFieldName"), columns[i]);
            // The field name serves as caption until the operator enters a better one.
            dtsField->setValue(QStringLiteral("SqCFieldName"), columns[i]);
            dtsField->setValue(QStringLiteral("FieldWidth"), 0);
            dtsField->setValue(QStringLiteral("ReadFlag"), false);
            dtsField->setValue(QStringLiteral("VisibleFlag"), true);
            dtsField->setValue(QStringLiteral("FixFlag"), false);
            dtsField->setValue(QStringLiteral("KeyFlag"), false);
            // Each row is posted before the next append, so it is complete when the cursor leaves
            // it.
            dtsField->post();
        }
        dtsField->first();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Removes the row from dtsField; XTSqlField follows when SaveClick applies the updates. The other
// rows are not renumbered: deleting 2 from 1, 2, 3 leaves 1 and 3.
void TfrmSQLMade::DeleteLineClick()
{
    if (!m_admitted || !dtsField->isActive() || dtsField->isEmpty())
        return;
    try {
        dtsField->deleteRow();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Posts the open edit, completes the column rows and writes both tables. The two data sets must be
// open, as source and columns are saved together.
bool TfrmSQLMade::SaveClick()
{
    if (!m_admitted || !dtsData->isActive() || !dtsField->isActive())
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    QString dataNo;
    try {
        // An edit still open would be missing from the updates, and DataNo, read just below, might
        // not be the final one.
        if (dtsData->state() != DataSet::State::Browse)
            dtsData->post();
        dataNo = dtsData->text(QStringLiteral("DataNo"));
        Transaction transaction(db);
        // The editor's save makes the design the user settings as well.
        const DataSet::Bookmark at = dtsField->bookmark();
        for (int row = 0; row < dtsField->recordCount(); ++row) {
            dtsField->moveTo(row);
            dtsField->edit();
            // Every column row gets the current key. Rows generated before DataNo was entered, or
            // before it was retyped, would otherwise belong to another source or to none.
            dtsField->setValue(QStringLiteral("DataNo"), dataNo);
            dtsField->setValue(QStringLiteral("CClientName"),
                               dtsField->value(QStringLiteral("SqCFieldName")));
            // A FieldWidth of 80 becomes a ClientWidth of 80, whatever width stood there before;
            // caption and visibility are treated alike.
            dtsField->setValue(QStringLiteral("ClientWidth"), dtsField->value(QStringLiteral("FieldWidth")));
            dtsField->setValue(QStringLiteral("ClientVisibleFlag"),
                               dtsField->value(QStringLiteral("VisibleFlag")));
            dtsField->post();
        }
        // The loop moved the cursor through all rows; this puts it back where the operator had it.
        dtsField->gotoBookmark(at);
        // The source is written before its columns. The lists name the key of each table: DataNo
        // alone for a source, DataNo with SerialNo for a column.
        dtsData->applyUpdates(db, QStringLiteral("XTSqlData"), {QStringLiteral("DataNo")});
        dtsField->applyUpdates(db, QStringLiteral("XTSqlField"),
                               {QStringLiteral("DataNo"), QStringLiteral("SerialNo")});
        transaction.commit();
        // Comes after the database commit. If a write throws, this is not reached, and the data
        // sets do not count changes as saved that the tables never received.
        dtsData->commitUpdates();
        dtsField->commitUpdates();
    } catch (const DbError &e) {
        ShowAdminDbError(e, QString::fromUtf8(SaveFailed));
        return false;
    } catch (const std::exception &) {
        ShowError(QString::fromUtf8(SaveFailed));
        return false;
    }
    // Logged after the commit, so the log names completed saves.
    WriteUserLog(LoginContext.UserName, QStringLiteral("Save SQL Dictionary ") + dataNo);
    return true;
}

// Deletes the current source with its columns directly in the database, without waiting for
// SaveClick. The key is the original value: a source stored as A1 and retyped to A2 is deleted as
// A1. An inserted row has no stored key, so its present DataNo is used.
bool TfrmSQLMade::DeleteClick()
{
    if (!m_admitted || !dtsData->isActive() || dtsData->isEmpty())
        return false;
    // A source whose key was retyped is deleted under the key it is stored with.
    const QVariant stored = dtsData->rowStatus() == DataSet::RowStatus::Inserted
                                ? dtsData->value(QStringLiteral("DataNo"))
                                : dtsData->originalValue(QStringLiteral("DataNo"));
    if (!askYes(DeleteQuestion))
        return false;
    bool deleted = false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        Transaction transaction(db);
        // The columns go first and the source second, in one transaction, so no columns are left
        // without their source.
        sqlExec(db, QStringLiteral("delete from XTSqlField where DataNo = :DataNo"),
                {{QStringLiteral("DataNo"), stored}});
        sqlExec(db, QStringLiteral("delete from XTSqlData where DataNo = :DataNo"),
                {{QStringLiteral("DataNo"), stored}});
        transaction.commit();
        // Set after the commit, so the log entry and the return value stand for a completed
        // deletion.
        deleted = true;
    } catch (const DbError &e) {
        ShowAdminDbError(e, QString::fromUtf8(DeleteFailed));
    }
    if (deleted)
        WriteUserLog(LoginContext.UserName,
                     QStringLiteral("Delete SQL Dictionary ") + DataSet::valueText(stored));
    // Runs after a failure too, so the list shows what the database holds. It passes no search
    // text and therefore lists the whole type.
    ListDataSources();
    return deleted;
}

// Applies nothing to the database. The checks for an open data set matter when the window was
// refused, since FormShow then opens neither.
void TfrmSQLMade::CancelClick()
{
    if (dtsData->isActive())
        dtsData->cancel();
    if (dtsField->isActive())
        dtsField->cancel();
    closeForm();
}

bool TfrmSQLMade::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter of the number pad carries KeypadModifier, which is masked out so that it starts
    // the query as well. Enter with Ctrl, Shift or Alt does not match and goes on below.
    if (enter && control == edtSearch && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QueryClick();
        return true;
    }
    // The editor is open already.
    if (KeyActionFor(control, event->key(), event->modifiers()) == KeyAction::OpenSqlEditor)
        return true;
    // Keys not used here, Enter in other controls among them, keep the behaviour common to the
    // other windows.
    return TfrmRoot::FormKeyDown(control, event);
}

bool TfrmSQLMade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memSql) {
        if (event->type() == QEvent::FocusIn) {
            // Taken when the memo gains the focus, so SqlMemoExit compares with the text as it was
            // before typing began.
            m_sqlAtEnter = memSql->toPlainText();
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            // Only when the focus moves on inside the window, not when the
            // window itself loses it (a message box, another window).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The question in SqlMemoExit takes the focus itself, with a window reason; without
            // this test such losses would count as leaving the memo. A click on another source
            // gives up the focus before the row changes, so the text still belongs to the source
            // being left.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                SqlMemoExit();
        }
    }
    // The memo's focus events are passed on as well, so the base class and the memo still handle
    // them.
    return TfrmRoot::eventFilter(watched, event);
}
