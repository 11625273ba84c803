/*
 * Resolves typed master data to rows. A lookup picks its kind's row from the static table, turns
 * the request into a parameterised query and returns at once when a row matches; otherwise it
 * opens the kind's pick dialog with the same filter and loads the picked row by key. Type-tree
 * picks go another way: the tree window runs modally and hands its node back through the shared
 * LoginContext, which is cleared before the window opens. Pick dialogs and tree windows must be in
 * the WindowRegistry before they are asked for, or the routines throw.
 */
#include "masterdata/lookup/Lookup.h"

#include "core/framework/RootSelect.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QPointer>
#include <QSqlQuery>

#include <stdexcept>

namespace
{
// Builds one table row from plain literals. There is no argument for clientVisibility: it is
// derived from the kind, so only the Client row gets true.
LookupKindDef def(LookupKind kind, const char *routine, const char *table, const char *alias, const char *stop,
                  bool emptyCompared, const char *picker, const char *key, const char *code, const char *name)
{
    return LookupKindDef{kind,
                         QString::fromLatin1(routine),
                         QString::fromLatin1(table),
                         QString::fromLatin1(alias),
                         QString::fromLatin1(stop),
                         emptyCompared,
                         kind == LookupKind::Client,
                         QString::fromLatin1(picker),
                         QString::fromLatin1(key),
                         QString::fromLatin1(code),
                         QString::fromLatin1(name)};
}

// The kinds, in the order of LookupKind.
const QList<LookupKindDef> &kinds()
{
    using K = LookupKind;
    // Built on the first call and kept until the program ends, so references into it stay valid. A
    // filter on an aliased table must carry the alias ("a.StopFlag=0"), because the same text goes
    // into the direct query and to the picker. Employee and Counterman share table, picker and
    // columns and differ only in the filter.
    static const QList<LookupKindDef> list = {
        def(K::Employee, "LookupEmployee", "JBEmployee", "", "StopFlag=0", true, "TfrmSelectEmployee", "EmployeeNo",
            "EmployeeCode", "EmployeeName"),
        def(K::Counterman, "LookupCounterman", "JBEmployee", "", "StopFlag=0 And CountermanFlag=1", true,
            "TfrmSelectEmployee", "EmployeeNo", "EmployeeCode", "EmployeeName"),
        def(K::Supplier, "LookupSupplier", "JBSupplier", "a", "a.StopFlag=0", false, "TfrmSelectSupplier",
            "SupplierNo", "SupplierCode", "SupplierName"),
        def(K::Client, "LookupClient", "JBClient", "a", "a.StopFlag=0", false, "TfrmSelectClient", "ClientNo",
            "ClientCode", "ClientName"),
        def(K::Expense, "LookupExpense", "JBExpense", "", "", true, "TfrmSelectExpense", "ExpenseNo", "ExpenseCode",
            "ExpenseName"),
        def(K::Account, "LookupAccount", "JBAccountDetail", "", "", true, "TfrmSelectRePay", "AccSubjectNo",
            "AccSubjectCode", "AccSubjectName"),
        def(K::Store, "LookupStore", "JBStore", "a", "a.StopFlag=0", false, "TfrmSelectStore", "StoreNo",
            "StoreCode", "StoreName"),
        def(K::Goods, "LookupGoods", "JBGoods", "a", "a.StopFlag=0", false, "TfrmSelectGoodsOne", "GoodsNo",
            "GoodsCode", "GoodsName"),
        def(K::Card, "LookupCard", "QTCards", "", "StopFlag=0", true, "TfrmSelectCards", "CardNo", "CardsCode",
            "HolderNAme"),
        def(K::Shop, "LookupShop", "QTShop", "", "", true, "TfrmSelectQTShop", "ShopNo", "ShopCode", "ShopName"),
        def(K::Cashier, "LookupCashier", "QTCashier", "", "", true, "TfrmSelectCashier", "CashierNo",
            "CashierCode", "CashierName"),
    };
    return list;
}

// The tree windows a node can be picked from, with the table behind each.
struct TreeDef {
    const char *windowClass;
    const char *table, *key, *name;
};
// The class name is compared exactly, letter case included, so each spelling here must equal the
// registered one.
const TreeDef trees[] = {
    {"TfrmGoodsType", "JBGoodsType", "GoodsTypeNo", "GoodsTypeName"},
    {"TfrmClientTpye", "JBClientType", "TypeNo", "TypeName"},
    {"TfrmSupplierType", "JBSupplierType", "SupplierTypeNo", "SupplierTypeName"},
    {"TfrmExpenseType", "JBExpenseType", "TypeNo", "TypeName"},
    {"TfrmDepartMent", "JBDepartMent", "DepartmentNo", "DepartmentName"},
};

// Opens a window class modally whatever mode it was registered with (a tree
// window is also a menu window that opens once, not modally).
QWidget *openModally(const QString &className, QWidget *owner, const std::function<void(QWidget *)> &prepare)
{
    WindowRegistry &registry = WindowRegistry::instance();
    const WindowClass *found = registry.find(className);
    if (!found)
        return nullptr;
    if (found->mode == WindowOpenMode::Dialog)
        return registry.open(className, owner, prepare);
    // Works on a copy under a different class name, so the menu window's own registration keeps
    // its mode.
    WindowClass modal = *found;
    modal.className = QStringLiteral("Pick:") + found->className;
    // Without a form name the class name minus its first letter serves: "TfrmGoodsType" gives
    // "Pick:frmGoodsType".
    modal.formName = QStringLiteral("Pick:") + (found->formName.isEmpty() ? found->className.mid(1) : found->formName);
    modal.kind = WindowKind::Dialog;
    modal.mode = WindowOpenMode::Dialog;
    const std::function<QWidget *(QWidget *)> factory = found->factory;
    const QString formName = found->formName.isEmpty() ? found->className.mid(1) : found->formName;
    // The lambda holds copies of the factory and the plain form name, so it does not depend on the
    // registry entry. A window that its factory left unnamed gets the name without "Pick:", the
    // same one the menu window's entry stands for.
    modal.factory = [factory, formName](QWidget *parent) -> QWidget * {
        QWidget *w = factory(parent);
        if (w && w->objectName().isEmpty())
            w->setObjectName(formName);
        return w;
    };
    // The temporary entry must stay alive across the open call below, which finds the window by
    // this name.
    ScopedWindowClass scoped(modal);
    if (!scoped.added())
        throw std::runtime_error("The window " + className.toStdString() + " cannot be opened as a picker.");
    return registry.open(modal.className, owner, prepare);
}

// Opens `dataSet` afresh on the shared connection.
void reopen(DataSet &dataSet, const QString &sql, const SqlParams &params)
{
    // An active data set is closed first, so callers may hand in one that still shows an earlier
    // result.
    if (dataSet.isActive())
        dataSet.close();
    dataSet.open(DMFM.PADOConnetion1(), sql, params);
}

// The columns a lookup reads: every column of the table but a stored
// password (cashiers and member cards carry one), which no window that
// receives a looked-up row may hold. `prefix` qualifies them ("a." or "").
QString lookupColumns(const QString &table, const QString &prefix)
{
    QStringList columns;
    // The table name is lowered because PostgreSQL folds unquoted identifiers to lower case in its
    // catalogue; for the same reason the column is compared as "password".
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select column_name::text from information_schema.columns"
                                         " where table_schema = current_schema() and table_name = lower(:t)"
                                         " order by ordinal_position"),
                          {{QStringLiteral("t"), table}});
    while (q.next())
        columns << q.value(0).toString();
    // Without such a column the short form is enough: prefix "a." gives "a.*".
    if (!columns.contains(QStringLiteral("password")))
        return prefix + QStringLiteral("*");
    QStringList kept;
    // Otherwise every remaining column is named in table order, each with the prefix, for example
    // "a.x, a.y".
    for (const QString &c : columns)
        if (c != QLatin1String("password"))
            kept << prefix + sqlName(c);
    return kept.join(QStringLiteral(", "));
}

// A text the driver binds as '' rather than as NULL.
QString boundText(const QString &value)
{
    // In SQL a comparison with NULL is never true, so a null QString bound as NULL could not match
    // a row whose code is an empty string.
    return value.isNull() ? QStringLiteral("") : value;
}

// Adapts the free functions to the framework's interface. It has no state, so one instance can
// serve every caller.
class Engine : public MasterDataPickers
{
public:
    bool lookup(LookupKind kind, const QString &fieldName, const QString &value, const QString &where,
                DataSet &dataSet) override
    {
        return Lookup(kind, fieldName, value, where, dataSet);
    }
    std::optional<PickedTypeNode> pickTypeNode(const QString &treeClass, QWidget *owner) override
    {
        return PickTypeNode(treeClass, owner);
    }
};
} // namespace

// Returns the table's own spelling rather than the caller's, so "suppliercode" becomes
// "SupplierCode" and the caller's text never becomes part of a statement.
QString LookupKindDef::allowedField(const QString &fieldName) const
{
    for (const QString *column : {&key, &code, &name})
        if (column->compare(fieldName, Qt::CaseInsensitive) == 0)
            return *column;
    return {};
}

// The reference points into the static list and may be kept. A new LookupKind needs a row there,
// or this throws.
const LookupKindDef &LookupKindOf(LookupKind kind)
{
    for (const LookupKindDef &d : kinds())
        if (d.kind == kind)
            return d;
    throw std::invalid_argument("unknown lookup kind");
}

// Runs in two stages: a direct query, then the pick dialog if that finds nothing. For a supplier
// with no field and the value "S01", the query asks for a.SupplierCode equal to it or
// a.SupplierName equal to it without trailing blanks, among rows with a.StopFlag=0. Inside the
// body DataSet means the parameter, which hides the type of that name.
bool Lookup(LookupKind kind, const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    const LookupKindDef &k = LookupKindOf(kind);
    // No column named: the value is compared with the code, then the name.
    const bool codeOrName = FieldName.isEmpty();
    const QString column = codeOrName ? k.code : k.allowedField(FieldName);
    // Every kind has a code column, so only a field name that allowedField refused ends here.
    if (column.isEmpty())
        throw std::invalid_argument(k.routine.toStdString() + ": the column \"" + FieldName.toStdString()
                                    + "\" cannot be looked up; use " + k.key.toStdString() + ", "
                                    + k.code.toStdString() + " or " + k.name.toStdString() + ".");
    // Checked before any query, so a missing dialog shows up even when the value would have
    // matched directly.
    if (!WindowRegistry::instance().contains(k.picker))
        throw std::runtime_error(k.routine.toStdString() + ": its pick dialog " + k.picker.toStdString()
                                 + " is not available.");

    // The caller's condition and the stop filter, each parenthesised, so an
    // "or" in the caller's text never lets a stopped row through.
    SqlCondition condition(Where.trimmed().isEmpty() ? QStringLiteral(" 1=1 ") : Where);
    if (!k.stopFilter.isEmpty())
        condition = condition.andWith(SqlCondition(k.stopFilter));
    // From here two conditions exist. The direct query adds the client rights itself, while the
    // picker gets the version without them, since the client picker adds them in its IniForm;
    // putting them in both would apply them twice.
    SqlCondition direct = condition;
    if (k.clientVisibility)
        direct = direct.andWith(ClientRightCondition());

    const QString table = sqlName(k.table);
    const QString from = k.alias.isEmpty() ? table : table + QLatin1Char(' ') + k.alias;
    // Once a table has an alias, PostgreSQL accepts only the alias as qualifier, so columns go
    // through here: "a." plus the column for suppliers, the bare column for employees.
    const auto qualify = [&k](const QString &c) {
        return k.alias.isEmpty() ? sqlName(c) : k.alias + QLatin1Char('.') + sqlName(c);
    };
    const QString qualified = qualify(column);

    // An empty value for a supplier, client, store or goods skips the query and goes straight to
    // the dialog; for the other kinds it is compared like any text.
    if (k.emptyCompared || !Value.isEmpty()) {
        SqlCondition compared(qualified + QStringLiteral(" = :LookupValue"),
                              {{QStringLiteral("LookupValue"), boundText(Value)}});
        QString order;
        if (codeOrName) {
            // A name matches without its trailing blanks; a code match comes first.
            compared = compared.orWith(SqlCondition(
                QStringLiteral("rtrim(%1) = rtrim(:LookupName)").arg(qualify(k.name)),
                {{QStringLiteral("LookupName"), boundText(Value)}}));
            // If "100" is the code of one row and the name of another, the code row sorts as 0 and
            // the name row as 1, so the code row becomes current. The key settles the order among
            // equals.
            order = QStringLiteral(" order by case when %1 = :LookupFirst then 0 else 1 end, %2")
                        .arg(qualified, qualify(k.key));
        }
        const SqlCondition match = direct.andWith(compared);
        SqlParams params = match.params();
        // This placeholder stands in the order clause, outside the condition that carries its own
        // parameters, so its value has to be added by hand, and only when that clause exists.
        if (codeOrName)
            params += SqlParams{{QStringLiteral("LookupFirst"), boundText(Value)}};
        // The four texts are put in by a single arg call. Chained calls would also replace a "%1"
        // that happens to stand inside the condition, as in a like pattern.
        reopen(DataSet,
               QStringLiteral("select %1 from %2 where %3%4")
                   .arg(lookupColumns(k.table, k.alias.isEmpty() ? QString() : k.alias + QLatin1Char('.')), from,
                        match.text(), order),
               params);
        // A match ends the lookup without a dialog; with no row, control goes on to the picker.
        if (!DataSet.isEmpty()) {
            DataSet.first();
            return true;
        }
    }

    // A guarded pointer, because the dialog may be destroyed while it is open; it then turns null
    // and the reads after the call are skipped.
    QPointer<TfrmSelect> picker;
    const auto prepare = [&](QWidget *w) {
        // A window that is no TfrmSelect leaves the pointer null, and the lookup then ends as if
        // nothing had been picked.
        picker = qobject_cast<TfrmSelect *>(w);
        if (!picker)
            return;
        picker->CodeFieldValue = Value;
        picker->NameFieldValue = Value;
        // Text and parameters belong together, as the text may hold placeholders. The typed value
        // is not part of this condition; it reaches the dialog only through the two fields above.
        picker->WhereSelect = condition.text();
        picker->WhereSelectParams = condition.params();
    };
    bool picked = false;
    QString tableKey = k.key;
    QString keyValue;
    try {
        WindowRegistry::instance().open(k.picker, nullptr, prepare);
    } catch (...) {
        // When opening fails after the window was created, the form is released here before the
        // error goes on to the caller.
        if (picker)
            picker->deleteLater();
        throw;
    }
    if (picker) {
        picked = picker->SelectFlag;
        // The dialog may name another key column than the kind's; the picked value must be
        // compared with that one.
        if (!picker->TableKey.isEmpty())
            tableKey = picker->TableKey;
        keyValue = picker->RKeyValue;
        // The filter belongs to this call only, so it is taken off the form once the result has
        // been read.
        picker->WhereSelect.clear();
        picker->WhereSelectParams.clear();
    }

    // The picked row, by key, with every column of the table; no row when
    // nothing was picked.
    if (picked)
        reopen(DataSet,
               QStringLiteral("select %1 from %2 where %3 = :LookupKey")
                   .arg(lookupColumns(k.table, QString()), table, sqlName(tableKey)),
               {{QStringLiteral("LookupKey"), keyValue}});
    else
        reopen(DataSet, QStringLiteral("select %1 from %2 where 1=0").arg(lookupColumns(k.table, QString()), table),
               {});
    // Both branches leave the data set open: "where 1=0" gives the columns without a row, so
    // callers find the same fields either way.
    DataSet.first();
    return picked;
}

// This and the wrappers down to LookupCashier only fix the kind; rules for values, errors and the
// result are those of Lookup.
bool LookupEmployee(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Employee, FieldName, Value, Where, DataSet);
}
bool LookupCounterman(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Counterman, FieldName, Value, Where, DataSet);
}
bool LookupSupplier(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Supplier, FieldName, Value, Where, DataSet);
}
bool LookupClient(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Client, FieldName, Value, Where, DataSet);
}
bool LookupExpense(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Expense, FieldName, Value, Where, DataSet);
}
// Accounts are read from JBAccountDetail but picked in the TfrmSelectRePay dialog.
bool LookupAccount(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Account, FieldName, Value, Where, DataSet);
}
bool LookupStore(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Store, FieldName, Value, Where, DataSet);
}
bool LookupGoods(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Goods, FieldName, Value, Where, DataSet);
}
bool LookupCard(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Card, FieldName, Value, Where, DataSet);
}
bool LookupShop(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Shop, FieldName, Value, Where, DataSet);
}
bool LookupCashier(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet)
{
    return Lookup(LookupKind::Cashier, FieldName, Value, Where, DataSet);
}

// The result travels through LoginContext rather than a return value of the window, so picks must
// not overlap.
std::optional<PickedTypeNode> PickTypeNode(const QString &treeClass, QWidget *owner)
{
    const TreeDef *tree = nullptr;
    for (const TreeDef &t : trees)
        if (treeClass == QLatin1String(t.windowClass))
            tree = &t;
    if (!tree)
        throw std::invalid_argument("No type tree is named " + treeClass.toStdString() + ".");
    if (!WindowRegistry::instance().contains(treeClass))
        throw std::runtime_error("The type tree " + treeClass.toStdString() + " is not available.");

    // The tree window clears the hand-over when it is created; clearing it here
    // too keeps a value left by an earlier pick from leaking in when the
    // window cannot be created.
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
    // The returned pointer is of no use here: the outcome is read from LoginContext after the
    // window has closed.
    openModally(treeClass, owner, {});
    const QString key = LoginContext.ReturnTypeNo;
    if (key.isEmpty())
        return std::nullopt;

    const QString table = QString::fromLatin1(tree->table);
    // The AutoCode and name are read afresh by key; the name the window left in LoginContext is
    // not used.
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select AutoCode, %1 from %2 where %3 = :key")
                              .arg(sqlName(QString::fromLatin1(tree->name)), sqlName(table),
                                   sqlName(QString::fromLatin1(tree->key))),
                          {{QStringLiteral("key"), key}});
    // A key without a row in the table counts as no pick.
    if (!q.next())
        return std::nullopt;
    return PickedTypeNode{key, q.value(0).toString(), q.value(1).toString().trimmed()};
}

void PickDepartment(DataSet &DataSet)
{
    const std::optional<PickedTypeNode> node = PickTypeNode(QStringLiteral("TfrmDepartMent"));
    // Leaving before reopen is what keeps the caller's data set untouched when nothing was picked.
    if (!node)
        return;
    reopen(DataSet, QStringLiteral("select * from JBDepartMent where DepartmentNo = :key"),
           {{QStringLiteral("key"), node->key}});
    DataSet.first();
}

MasterDataPickers &LookupEngine()
{
    // Lives until the program ends, so the pointer that RegisterLookupWindows hands to the
    // framework stays valid.
    static Engine engine;
    return engine;
}
