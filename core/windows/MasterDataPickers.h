#pragma once
// The framework's seam to the master-data pickers. The advanced filter and
// (later) the query windows' quick search resolve typed values and pick type
// nodes through it; the master-data library fills it at start-up
// (RegisterMasterDataWindows), so the framework never links master data.
#include <QString>

#include <optional>

class DataSet;
class QWidget;

// The kinds of master data a lookup routine resolves.
enum class LookupKind {
    Employee,   // LookupEmployee
    Counterman, // LookupCounterman (salesmen only)
    Supplier,   // LookupSupplier
    Client,     // LookupClient (the operator's client visibility applies)
    Expense,    // LookupExpense
    Account,    // LookupAccount
    Store,      // LookupStore
    Goods,      // LookupGoods
    Card,       // LookupCard
    Shop,       // LookupShop
    Cashier,    // LookupCashier
};

// A node picked in a type-tree dialog.
struct PickedTypeNode {
    QString key;      // the node's key column
    QString autoCode; // its AutoCode (a branch is every row whose AutoCode begins with it)
    QString name;     // its name column
};

class MasterDataPickers
{
public:
    virtual ~MasterDataPickers() = default;

    // The lookup routine of `kind`: a row whose `fieldName` column equals
    // `value` is loaded into `dataSet` at once; otherwise the kind's pick
    // dialog opens filtered by `value` and the picked row is loaded. `fieldName`
    // must be one the kind allows (else std::invalid_argument); `where` is
    // program text only. False when the dialog was closed without a pick
    // (`dataSet` then open and empty).
    virtual bool lookup(LookupKind kind, const QString &fieldName, const QString &value,
                        const QString &where, DataSet &dataSet) = 0;

    // Shows the type-tree window `treeClass` ("TfrmGoodsType", "TfrmClientTpye",
    // "TfrmSupplierType", "TfrmExpenseType", "TfrmDepartMent") modally as a
    // picker; the node double-clicked, or nothing when none was chosen.
    virtual std::optional<PickedTypeNode> pickTypeNode(const QString &treeClass, QWidget *owner) = 0;
};

// The installed implementation; nullptr until master data registered it.
MasterDataPickers *masterDataPickers();
// Installs `pickers` (not owned; nullptr removes it). Returns the previous one.
MasterDataPickers *setMasterDataPickers(MasterDataPickers *pickers);
