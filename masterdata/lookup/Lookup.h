#pragma once
// The lookup routines: a typed code, name or key of master data is resolved
// to its row, or the kind's pick dialog opens filtered by it and the picked
// row is loaded. One engine serves every kind; the kinds differ only by the
// rows of a table (LookupKindOf).
//
// Every routine takes (FieldName, Value, Where, DataSet):
//   FieldName  the column compared with Value; one of the kind's key, code
//              and name columns (anything else: std::invalid_argument);
//              empty: the code, or else the name without trailing blanks;
//   Value      the typed value, only ever bound;
//   Where      an extra condition written by the calling program (never
//              typed by the operator); empty for none;
//   DataSet    owned by the caller; on return open on every column of the
//              matching or picked rows (several matches: all of them, the
//              first current), or on no row.
// The result is false when the operator closed the pick dialog without
// picking. Stopped rows never match and are never listed; the client lookup
// and picker hold only the clients the operator may see. Database errors
// reach the caller; the pick dialog is released in every case.
#include "core/windows/MasterDataPickers.h"

#include <QString>
#include <QStringList>

#include <optional>

class DataSet;
class QWidget;

// One kind of master data as the engine resolves it.
struct LookupKindDef {
    LookupKind kind;
    QString routine;    // "LookupSupplier"
    QString table;      // "JBSupplier"
    QString alias;      // alias of the table in the direct query; empty for none
    QString stopFilter; // condition that leaves out stopped rows; empty for none
    bool emptyCompared; // an empty value is looked up like any other (else the picker opens at once)
    bool clientVisibility;
    QString picker;     // window class of the pick dialog
    QString key, code, name;
    // The FieldName spelled as the kind's column, or empty when the kind does
    // not allow it (letter case ignored).
    QString allowedField(const QString &fieldName) const;
};

const LookupKindDef &LookupKindOf(LookupKind kind);

// The engine behind every routine.
bool Lookup(LookupKind kind, const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);

bool LookupEmployee(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
// Salesmen only (CountermanFlag 1).
bool LookupCounterman(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupSupplier(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupClient(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupExpense(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupAccount(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupStore(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupGoods(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupCard(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupShop(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);
bool LookupCashier(const QString &FieldName, const QString &Value, const QString &Where, DataSet &DataSet);

// Shows the department tree; a picked department is loaded into DataSet (all
// columns of JBDepartMent). Without a pick DataSet is left as it was.
void PickDepartment(DataSet &DataSet);

// Opens the type-tree window class `treeClass` modally as a picker (owned by
// `owner`) and returns the double-clicked node with its AutoCode read from
// the tree's table; nothing when none was picked. An unknown tree class is
// refused (std::invalid_argument), a known one whose window is not
// registered too (std::runtime_error).
std::optional<PickedTypeNode> PickTypeNode(const QString &treeClass, QWidget *owner = nullptr);

// The engine as the framework's seam; RegisterLookupWindows installs it.
MasterDataPickers &LookupEngine();
