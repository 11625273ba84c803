/*
 * Lets the operator pick one row of a data source and hands its key, code and name back to the
 * caller. Showing the dialog builds the select text and a starting filter from the caller's
 * values, opens the rows and then fills the category tree. Starting filter, search box and tree
 * meet in openSelect, which puts one condition on the shared text and remembers it for Requery.
 * Adding and changing go through a cached edit dialog, after which the rows are read again and the
 * edited one is looked up. Searching, picking and editing wait for m_ready, set once a first query
 * has run.
 */
#include "core/framework/RootSelect.h"

#include "common/Messages.h"
#include "core/framework/GridMenu.h"
#include "core/framework/RootSet.h"
#include "core/framework/TypeTree.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
const char *const NotAuthorized = "You are not authorized to use this function!";
const char *const NoOrgCode = "请在本单位信息中设置机构标志号！";
const char *const SystemDataNotModified = "System administrator's data can not be modified!";

// The values are the positions of the entries in suicmbSelectType, so the order in the
// constructor's addItems must match them.
enum { CodeFilter = 0, NameFilter = 1 };

} // namespace

TfrmSelect::TfrmSelect(const QString &name, QWidget *parent) : TfrmRootDialog(name, parent)
{
    dtsSelect = new DataSet(this);
    dtsSelect->setObjectName(QStringLiteral("dtsSelect"));

    lblKeyWords = new QLabel(QStringLiteral("Key words"), this);
    lblKeyWords->setObjectName(QStringLiteral("lblKeyWords"));
    suiCodeWhere = new QLineEdit(this);
    suiCodeWhere->setObjectName(QStringLiteral("suiCodeWhere"));
    lblKeyWords->setBuddy(suiCodeWhere);
    suicmbSelectType = new QComboBox(this);
    suicmbSelectType->setObjectName(QStringLiteral("suicmbSelectType"));
    suicmbSelectType->addItems({QStringLiteral("Code Filter"), QStringLiteral("Name Filter")});
    suicmbSelectType->setCurrentIndex(CodeFilter);
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));

    suiTreeSelect = new QTreeWidget(this);
    suiTreeSelect->setObjectName(QStringLiteral("suiTreeSelect"));
    suiTreeSelect->setHeaderHidden(true);
    suiTreeSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suiTreeSelect->setVisible(false);

    dbgSelect = new DataGrid(this, QStringLiteral("dbgSelect"));
    dbgSelect->setChoiceList();
    dbgSelect->setSortingEnabled(true);
    dbgSelect->setDataSet(dtsSelect);
    FirstFocus = dbgSelect;
    // strMDataSQL goes in by address because a concrete picker sets it in its own constructor,
    // which runs after this one.
    const TGridMenu gridMenu = AddGridMenu(this, dbgSelect, &strMDataSQL);
    pmGrid = gridMenu.menu;
    miSaveInterface = gridMenu.saveInterface;
    miSetColumns = gridMenu.setColumns;
    // The print drop-down holds only the layout save.
    suiPrintMenu->clear();
    miSaveLayout = suiPrintMenu->addAction(QStringLiteral("保存界面"));
    miSaveLayout->setObjectName(QStringLiteral("miSaveLayout"));

    btnSelect = new QPushButton(QStringLiteral("Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnModify = new QPushButton(QStringLiteral("Modify"), this);
    // The object name differs from the member's: bEdit is also the right that ModifyClick tests,
    // as bAdd is for AddClick.
    btnModify->setObjectName(QStringLiteral("bEdit"));
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnAdd->setObjectName(QStringLiteral("bAdd"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblKeyWords);
    top->addWidget(suiCodeWhere, 1);
    top->addWidget(suicmbSelectType);
    top->addWidget(btnSearch);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(suiTreeSelect);
    splitter->addWidget(dbgSelect);
    splitter->setStretchFactor(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSelect);
    bottom->addWidget(btnModify);
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(640, 420);

    connect(btnSearch, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { ModifyClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(dbgSelect, &QAbstractItemView::doubleClicked, this, [this] { SelectClick(); });
    // The print drop-down's layout save is the grid menu's "Save interface".
    connect(miSaveLayout, &QAction::triggered, miSaveInterface, &QAction::trigger);
    connect(suiTreeSelect, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TypeNodeClick(item); });
}

TfrmSelect::~TfrmSelect() = default;

// Keeps the dialog in RootSetForm after first use, so one that a picker has set itself wins over
// CreateRootSetForm. The result is null when neither supplies one, and callers have to test for
// that.
TfrmRootSet *TfrmSelect::EditDialog()
{
    if (!RootSetForm)
        RootSetForm = CreateRootSetForm();
    return RootSetForm;
}

void TfrmSelect::LoadUserRights()
{
    OpNoViewRight = 0;
}

void TfrmSelect::FormShow()
{
    // Only the dialog's own initialisation: no rights check, no log line.
    BorderWidth = LoginContext.DialogBorderFlag == 1 ? 0 : 2;
    LoadUserRights();
    IniForm();
    LoadTypes();
}

void TfrmSelect::FormClose()
{
}

// The column is cast to text so that ilike also works on a numeric one. The value is bound under
// the given name: param pickCode yields the placeholder :pickCode. The two backslashes of the C++
// literal are one in SQL, and that character must be the one sqlContainsPattern escapes with.
// Conditions joined by orWith need different names, or both would share one value.
SqlCondition TfrmSelect::ContainsCondition(const QString &column, const QString &value, const QString &param)
{
    return SqlCondition(QStringLiteral("cast(%1 as text) ilike :%2 escape '\\'").arg(sqlName(column), param),
                        {{param, sqlContainsPattern(value)}});
}

// An early return, for a data source without text or a table without a key, leaves m_ready false.
// The dialog is then still shown, but searching, picking and editing do nothing.
void TfrmSelect::IniForm()
{
    TfrmRootDialog::IniForm();
    m_ready = false;
    SelectFlag = false;
    if (WhereSelect.trimmed().isEmpty())
        WhereSelect = QStringLiteral(" 1=1");
    const TModuleSql sql = GetModuleSql(strMDataSQL, SqlCondition(WhereSelect, WhereSelectParams));
    SelectSQl = sql.Sql;
    if (SelectSQl.isEmpty())
        return;
    WhereSelectParams = sql.Params;
    if (TableKey.isEmpty())
        TableKey = GetModuleKeyField(strMDataSQL);
    if (TableKey.isEmpty())
        return;
    // The conditions below follow with "and".
    static const QRegularExpression whereWord(QStringLiteral("\\bwhere\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!SelectSQl.contains(whereWord))
        SelectSQl += QStringLiteral(" where 1=1 ");

    SqlCondition initial;
    const QString code = CodeFieldValue;
    const QString name = NameFieldValue;
    // With both values given, either may match: code 12 and name pen find rows whose code contains
    // 12 or whose name contains pen. The box then shows just 12 with the code filter, so pressing
    // Search narrows the rows to the code.
    if (!code.isEmpty() && !name.isEmpty()) {
        initial = ContainsCondition(CodeFieldName, code, QStringLiteral("pickCode"))
                      .orWith(ContainsCondition(NameFieldName, name, QStringLiteral("pickName")));
        suiCodeWhere->setText(code);
        suicmbSelectType->setCurrentIndex(CodeFilter);
    } else if (!code.isEmpty()) {
        initial = ContainsCondition(CodeFieldName, code, QStringLiteral("pickCode"));
        suiCodeWhere->setText(code);
        suicmbSelectType->setCurrentIndex(CodeFilter);
    } else if (!name.isEmpty()) {
        initial = ContainsCondition(NameFieldName, name, QStringLiteral("pickName"));
        suiCodeWhere->setText(name);
        suicmbSelectType->setCurrentIndex(NameFilter);
    } else {
        suiCodeWhere->clear();
        suicmbSelectType->setCurrentIndex(CodeFilter);
    }
    if (!openSelect(initial))
        return;
    m_ready = true;
    initDbGrid(dbgSelect, strMDataSQL);
    if (dbgSelect->gridColumnCount() > 0)
        DrawGridNoTitle(dbgSelect, 0);
    SelectFlag = false;
}

void TfrmSelect::LoadTypes()
{
    if (strTypeTableName.isEmpty() || strBTypeNo.isEmpty() || strBTypeName.isEmpty()) {
        suiTreeSelect->setVisible(false);
        return;
    }
    suiTreeSelect->setVisible(true);
    ShowTypeTree(suiTreeSelect, windowTitle(),
                 TypeTableColumns{strTypeTableName, strBTypeNo, strBTypeName, strParentFieldName});
}

// Works on a copy of SelectSQl, so a new condition replaces the last one instead of adding to it:
// a search after a click in the tree covers the whole data source again, not just the chosen
// branch.
bool TfrmSelect::openSelect(const SqlCondition &condition)
{
    QString sql = SelectSQl;
    // The order by has to come off first, because a condition appended behind it would not be
    // valid SQL.
    QString order = DataSet::takeOrderBy(sql);
    SqlParams params = WhereSelectParams;
    if (!condition.isEmpty()) {
        sql += QStringLiteral(" and (") + condition.text() + QLatin1Char(')');
        params += condition.params();
    }
    // The first screen from a bounded query, the rest as the grid scrolls;
    // errors reach the program's error handler.
    order = order.isEmpty() ? sqlName(TableKey) : order + QStringLiteral(", ") + sqlName(TableKey);
    // The key closes the sort order so that rows with equal sort values keep a fixed sequence from
    // page to page; an order of Name becomes Name, then the key.
    dtsSelect->openPaged(DMFM.PADOConnetion1(), sql, params, order, PageRows);
    // Set after the open, so that a query that throws leaves the former condition for Requery.
    m_current = condition;
    dtsSelect->first();
    return true;
}

bool TfrmSelect::Requery()
{
    if (!m_ready)
        return false;
    return openSelect(m_current);
}

// Tries the loaded rows before fetching the rest. After a requery the first page has up to 200
// rows, so a row at place 350 turns up in the second attempt. False means the row is not among
// those of the current condition, for example after an edit that took it out of the search.
bool TfrmSelect::locateRow(const QVariant &key)
{
    if (dtsSelect->locate(TableKey, key))
        return true;
    if (!dtsSelect->canFetchMore())
        return false;
    dtsSelect->fetchAll();
    return dtsSelect->locate(TableKey, key);
}

void TfrmSelect::SearchClick()
{
    if (!m_ready)
        return;
    const QString text = suiCodeWhere->text().trimmed();
    SqlCondition condition;
    switch (suicmbSelectType->currentIndex()) {
    case CodeFilter:
        condition = ContainsCondition(CodeFieldName, text, QStringLiteral("pickCode"));
        break;
    case NameFilter:
        condition = ContainsCondition(NameFieldName, text, QStringLiteral("pickName"));
        break;
    // Covers an index outside the two filters by looking in both columns. An empty text leaves the
    // condition empty here, so openSelect adds nothing to the select text.
    default:
        if (!text.isEmpty())
            condition = ContainsCondition(CodeFieldName, text, QStringLiteral("pickCode"))
                            .orWith(ContainsCondition(NameFieldName, text, QStringLiteral("pickName")));
        break;
    }
    openSelect(condition);
}

void TfrmSelect::TypeNodeClick(QTreeWidgetItem *item)
{
    if (!item || !m_ready)
        return;
    if (!HasNodeData(item))
        openSelect(SqlCondition::always());
    else
        openSelect(AutoCodeBranchCondition(QStringLiteral("AutoCode"), NodeData(item).AutoValue));
}

void TfrmSelect::SelectClick()
{
    if (!m_ready || !dtsSelect->isActive() || dtsSelect->isEmpty() || dtsSelect->recNo() < 0)
        return;
    RKeyValue = dtsSelect->text(TableKey);
    CodeValue = dtsSelect->hasField(CodeFieldName) ? dtsSelect->text(CodeFieldName) : QString();
    NameValue = dtsSelect->hasField(NameFieldName) ? dtsSelect->text(NameFieldName) : QString();
    // Set before accept, because the caller reads it once the modal dialog has closed.
    SelectFlag = true;
    accept();
}

void TfrmSelect::ExecEditDialog(TfrmRootSet *dialog)
{
    dialog->ShowModal();
}

// TfrmRootSet::IniForm appends its row condition to BaseSQL with "and", so a text handed over here
// must already have a where clause. False means that GetModuleSql gave no text, and the callers
// then do not show the dialog.
bool TfrmSelect::prepareEditDialog(TfrmRootSet *dialog, int editFlag)
{
    dialog->TableName = ExtractTableName(SelectSQl);
    dialog->TableKey = TableKey;
    if (!AddEditSQL.isEmpty()) {
        // 1=2 gives an add no rows; 1=1 leaves the choice of the row to the key condition that the
        // dialog appends.
        const TModuleSql sql = GetModuleSql(
            AddEditSQL, SqlCondition(editFlag == TfrmRootSet::efAdd ? QStringLiteral("1=2") : QStringLiteral("1=1")));
        if (sql.isEmpty())
            return false;
        dialog->BaseSQL = sql.Sql;
    } else if (WhereSelectParams.isEmpty()) {
        dialog->BaseSQL = SelectSQl;
    } else {
        // The dialog runs its text without our bound values: it opens the
        // data source without the caller's fixed condition.
        const TModuleSql sql = GetModuleSql(strMDataSQL, SqlCondition::always());
        if (sql.isEmpty())
            return false;
        dialog->BaseSQL = sql.Sql;
    }
    dialog->setEditFlag(editFlag);
    return true;
}

void TfrmSelect::AddClick()
{
    if (!HasRight(LoginContext.UserNo, RightModuleNo, QStringLiteral("bAdd"))) {
        ShowHint(QString::fromUtf8(NotAuthorized));
        return;
    }
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QString::fromUtf8(NoOrgCode));
        return;
    }
    TfrmRootSet *dialog = EditDialog();
    if (!dialog || !m_ready)
        return;
    if (!prepareEditDialog(dialog, TfrmRootSet::efAdd))
        return;
    dialog->KeyValue.clear();
    dialog->TypeNoValue.clear();
    dialog->TypeNameValue.clear();
    ExecEditDialog(dialog);
    // ExecEditDialog returns no result, so the dialog's data set is asked for the key. If it is
    // closed or has no current row the key is null, and the cursor stays on the first row.
    const QVariant key = dialog->dtsBaseInfo->isActive() && dialog->dtsBaseInfo->recNo() >= 0
                             ? dialog->dtsBaseInfo->value(dialog->TableKey)
                             : QVariant();
    // Runs after a cancelled dialog too, because "Go on adding" may have saved rows before the
    // cancel.
    Requery();
    if (!key.isNull())
        locateRow(key);
}

void TfrmSelect::ModifyClick()
{
    if (!HasRight(LoginContext.UserNo, RightModuleNo, QStringLiteral("bEdit"))) {
        ShowHint(QString::fromUtf8(NotAuthorized));
        return;
    }
    TfrmRootSet *dialog = EditDialog();
    if (!dialog || !m_ready || !dtsSelect->isActive() || dtsSelect->isEmpty())
        return;
    // Taken before the dialog opens, since Requery goes back to the first row and would lose the
    // chosen one.
    const QVariant key = dtsSelect->value(TableKey);
    if (key.isNull())
        return;
    if (dtsSelect->hasField(QStringLiteral("SysFlag")) && dtsSelect->value(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowError(QString::fromUtf8(SystemDataNotModified));
        return;
    }
    if (!prepareEditDialog(dialog, TfrmRootSet::efChange))
        return;
    dialog->KeyValue = DataSet::valueText(key);
    ExecEditDialog(dialog);
    Requery();
    locateRow(key);
}

bool TfrmSelect::eventFilter(QObject *watched, QEvent *event)
{
    // The key press may arrive at the grid or at its viewport, so both are accepted. Returning
    // true ends its handling here, before the dialog could treat Enter as a press of its default
    // button.
    if (event->type() == QEvent::KeyPress && (watched == dbgSelect || watched == dbgSelect->viewport())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectClick();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}
