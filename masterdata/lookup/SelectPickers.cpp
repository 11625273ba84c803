/*
 * Defines the master-data pick dialogs as rows of settings applied to one shared dialog class.
 * Registration gives each row a factory; opening a picker copies the row into the fields of the
 * TfrmSelect base, after which the caller may set its filter and start values. IniForm then
 * narrows the client list, LoadTypes fills the category tree, and CreateRootSetForm supplies the
 * edit dialog. Edit dialogs are found by class name in the WindowRegistry, so they must be
 * registered before a picker is created for its add and modify buttons to work.
 */
#include "masterdata/lookup/SelectPickers.h"

#include "core/framework/RootSet.h"
#include "core/framework/TypeTree.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"

#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// Fills the part every picker has. The tree fields keep their defaults, so a row that does not
// pass through withTree has no tree.
PickerSettings row(const char *cls, const char *caption, const char *mData, const char *addEdit, const char *right,
                   const char *key, const char *code, const char *name, const char *edit)
{
    PickerSettings s;
    s.className = QString::fromLatin1(cls);
    // Texts shown to the operator are decoded as UTF-8, while class, table and column names are
    // plain Latin-1.
    s.caption = QString::fromUtf8(caption);
    s.mDataSql = QString::fromLatin1(mData);
    s.addEditSql = QString::fromLatin1(addEdit);
    s.rightModuleNo = QString::fromLatin1(right);
    s.tableKey = QString::fromLatin1(key);
    s.codeField = QString::fromLatin1(code);
    s.nameField = QString::fromLatin1(name);
    s.editDialog = QString::fromLatin1(edit);
    return s;
}

// Takes the row by value and returns the changed copy, so it can be wrapped around a call of row.
PickerSettings withTree(PickerSettings s, const char *table, const char *key, const char *code, const char *name,
                        const char *rootText, PickerTreeFill fill)
{
    s.typeTable = QString::fromLatin1(table);
    s.typeKey = QString::fromLatin1(key);
    s.typeCode = QString::fromLatin1(code);
    s.typeName = QString::fromLatin1(name);
    s.typeRootText = QString::fromUtf8(rootText);
    s.treeFill = fill;
    return s;
}

QList<PickerSettings> buildSettings()
{
    using F = PickerTreeFill;
    PickerSettings employee = withTree(row("TfrmSelectEmployee", "Choose employee", "SQLSelectEmployee", "",
                                           "frmEmployeeInfo", "EmployeeNo", "EmployeeCode", "EmployeeName",
                                           "TfrmEmployeeEdit"),
                                       "JBDepartMent", "DepartmentNo", "DepartmentCode", "DepartmentName",
                                       "Department", F::ByParent);
    PickerSettings supplier = withTree(row("TfrmSelectSupplier", "Choose supplier", "SQLSelectSupplier",
                                           "SQLSupplier", "frmSupplierInfo", "SupplierNo", "SupplierCode",
                                           "SupplierName", "TfrmSupplierEdit"),
                                       "JBSupplierType", "SupplierTypeNo", "SupplierTypeCode", "SupplierTypeName",
                                       "Supplier type", F::ByAutoCode);
    PickerSettings client = withTree(row("TfrmSelectClient", "Choose client", "SQLSelectClient", "SQLClient",
                                         "frmClientInfo", "ClientNo", "ClientCode", "ClientName", "TfrmClientEdit"),
                                     "JBClientType", "TypeNo", "TypeCode", "TypeName", "Client type", F::ByAutoCode);
    // IniForm acts on this flag; no other row sets it.
    client.clientVisibility = true;
    PickerSettings rePay = row("TfrmSelectRePay", "Choose payment account", "SQLSelectRePay", "SQLRePayTypeInfo",
                               "frmRePayTypeInfo",
                               "AccSubjectNo", "AccSubjectCode", "AccSubjectName", "TfrmRePayEdit");
    PickerSettings store = row("TfrmSelectStore", "Choose warehouse", "SQLSelectStore", "", "frmStoreInfo", "StoreNo",
                               "StoreCode", "StoreName", "TfrmStoreEdit");
    PickerSettings expense = withTree(row("TfrmSelectExpense", "Choose Expense/Income", "SQLSelectExpense", "SQLExpense",
                                          "frmExpenseInfo", "ExpenseNo", "ExpenseCode", "ExpenseName",
                                          "TfrmExepenseEdit"),
                                      "JBExpenseType", "TypeNo", "TypeCode", "TypeName", "Type", F::ByParent);
    // Needs a row with a tree, because LoadTypes returns before it reads this flag when there is
    // none.
    expense.expenseBranch = true;
    PickerSettings goods = withTree(row("TfrmSelectGoodsOne", "Choose goods", "SQLSelectGoods", "SQLGoods", "",
                                        "GoodsNo", "GoodsCode", "GoodsName", "TfrmGoodsEdit"),
                                    "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", "GoodsTypeName", "Goods type",
                                    F::ByAutoCode);
    return {employee, supplier, client, rePay, store, expense, goods};
}

// Orders the children of `item`, and theirs, by key.
void sortChildrenByKey(QTreeWidgetItem *item)
{
    // The children are detached, sorted and put back. The item owns them again after addChildren,
    // and the list still points to them for the descent into the next level.
    QList<QTreeWidgetItem *> children = item->takeChildren();
    // A stable sort leaves nodes with equal keys in the order they were loaded.
    std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return NodeData(a).SonID < NodeData(b).SonID;
    });
    item->addChildren(children);
    for (QTreeWidgetItem *child : children)
        sortChildrenByKey(child);
}
} // namespace

const QList<PickerSettings> &LookupPickerSettings()
{
    // Built once and never changed, so the pointers given out by FindPickerSettings stay valid.
    static const QList<PickerSettings> settings = buildSettings();
    return settings;
}

const PickerSettings *FindPickerSettings(const QString &className)
{
    for (const PickerSettings &s : LookupPickerSettings())
        if (s.className == className)
            return &s;
    return nullptr;
}

// The form name is the class name without its first letter: "TfrmSelectClient" gives
// "frmSelectClient". The row is copied, so the argument need not outlive the call.
TfrmMasterDataSelect::TfrmMasterDataSelect(const PickerSettings &settings, QWidget *parent)
    : TfrmSelect(settings.className.mid(1), parent), m_settings(settings)
{
    setWindowTitle(settings.caption);
    strMDataSQL = settings.mDataSql;
    RightModuleNo = settings.rightModuleNo;
    TableKey = settings.tableKey;
    CodeFieldName = settings.codeField;
    NameFieldName = settings.nameField;
    strTypeTableName = settings.typeTable;
    strBTypeNo = settings.typeKey;
    strBTypeCode = settings.typeCode;
    strBTypeName = settings.typeName;
    AddEditSQL = settings.addEditSql;
    // Decided once, at creation: an edit dialog registered later does not switch the buttons on
    // for a picker that already exists.
    m_canEdit = !settings.editDialog.isEmpty() && WindowRegistry::instance().contains(settings.editDialog);
    btnAdd->setEnabled(m_canEdit);
    btnModify->setEnabled(m_canEdit);
}

void TfrmMasterDataSelect::IniForm()
{
    // The client list never shows a client the operator may not see, whoever
    // opened the picker and with whatever fixed condition.
    if (m_settings.clientVisibility && !m_visibilityApplied) {
        const QString fixed = WhereSelect.trimmed().isEmpty() ? QStringLiteral(" 1=1") : WhereSelect;
        // The caller's parameters go in with the text, so that its placeholders keep their values
        // in the combined condition.
        const SqlCondition visible = SqlCondition(fixed, WhereSelectParams).andWith(ClientRightCondition());
        WhereSelect = visible.text();
        WhereSelectParams = visible.params();
        // WhereSelect now contains the rights condition, so a second IniForm must not add it
        // again.
        m_visibilityApplied = true;
    }
    TfrmSelect::IniForm();
}

void TfrmMasterDataSelect::LoadTypes()
{
    if (m_settings.treeFill == PickerTreeFill::None) {
        suiTreeSelect->setVisible(false);
        return;
    }
    suiTreeSelect->setVisible(true);
    // The parent column is not part of the settings row; it comes from the base class.
    const TypeTableColumns columns{strTypeTableName, strBTypeNo, strBTypeName, strParentFieldName};
    QTreeWidgetItem *root = nullptr;
    if (m_settings.treeFill == PickerTreeFill::ByAutoCode) {
        root = ShowTypeTree(suiTreeSelect, m_settings.typeRootText, columns);
    } else {
        suiTreeSelect->clear();
        root = new QTreeWidgetItem(suiTreeSelect, QStringList{m_settings.typeRootText});
        // Loading starts at parent key 0, the top level, and hangs the nodes below the root made
        // here.
        AddChildTypeNodes(suiTreeSelect, root, 0, columns);
        sortChildrenByKey(root);
        // Expanding has to follow the sort, since detaching items from the tree loses their
        // expanded state.
        suiTreeSelect->expandAll();
        suiTreeSelect->setCurrentItem(root);
    }
    if (!m_settings.expenseBranch)
        return;
    // Income items hang below the first top-level type, expense items below
    // the second: the picker opens on the branch its caller asked for.
    const int branch = LoginContext.ExpenseSelectMode ? 0 : 1;
    // With a single top-level type and branch 1 there is no such child; the tree then stays as it
    // was loaded.
    if (root->childCount() <= branch)
        return;
    QTreeWidgetItem *start = root->child(branch);
    suiTreeSelect->setFocus();
    suiTreeSelect->setCurrentItem(start);
    // Setting the current item does not emit a click, so the click handler is called directly to
    // act on the branch.
    TypeNodeClick(start);
}

TfrmRootSet *TfrmMasterDataSelect::CreateRootSetForm()
{
    if (!m_canEdit)
        return nullptr;
    const WindowClass *cls = WindowRegistry::instance().find(m_settings.editDialog);
    if (!cls || !cls->factory)
        return nullptr;
    // The picker becomes the parent of the edit dialog.
    QWidget *w = cls->factory(this);
    if (auto *dialog = qobject_cast<TfrmRootSet *>(w))
        return dialog;
    // The factory made a window that is no TfrmRootSet, or none at all; deleting a null pointer
    // does nothing.
    delete w;
    return nullptr;
}

QStringList RegisterLookupPickers()
{
    QStringList added;
    for (const PickerSettings &s : LookupPickerSettings()) {
        WindowClass cls;
        cls.className = s.className;
        cls.caption = s.caption;
        cls.kind = WindowKind::Dialog;
        cls.mode = WindowOpenMode::Dialog;
        // The row is captured by value, and each call of the factory creates a new dialog.
        cls.factory = [s](QWidget *owner) -> QWidget * { return new TfrmMasterDataSelect(s, owner); };
        // A class the registry does not accept is left out of the returned names.
        if (WindowRegistry::instance().add(cls))
            added << s.className;
    }
    return added;
}
