/*
 * Turns the general record list and partner dialog into the supplier windows by configuration
 * alone. The list constructor fills inherited members with table, key and type-tree names, the
 * dialog constructor passes one constant record to its base, and CreateRootSetForm links the two
 * by creating the dialog for the list.
 */
#include "masterdata/records/SupplierInfo.h"

namespace
{
// The strings are matched to PartnerKind's members by position. Swapping two of them still
// compiles, so a new member has to be added at the same place here and in the struct.
const PartnerKind SupplierKind{
    "frmSupplierEdit",
    "Supplier Edit",
    "SupplierCode",
    "SupplierName",
    "SupplierTypeNo",
    "SupplierTypeName",
    "Supplier Type",
    "TfrmSupplierType",
    "NeedPay",
    "PDayMax",
    "PAmountMax",
    "Purchase price ",
    "  Address 2",
    "Initial Payable",
    "BuyCount",
    "Purchase times",
    "BuyAmount",
    "Purchase Amount",
    "The name of supplier can not be empty",
    "The code of supplier can not be empty",
    true,
};
} // namespace

TfrmSupplierInfo::TfrmSupplierInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmSupplierInfo"), parent)
{
    setWindowTitle(QStringLiteral("Supplier"));
    strMDataSQL = QStringLiteral("SQLSupplier");
    strMTableName = QStringLiteral("JBSupplier");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("SupplierNo");
    TypeTableName = QStringLiteral("JBSupplierType");
    BTypeNo = QStringLiteral("SupplierTypeNo");
    BTypeCode = QStringLiteral("SupplierTypeCode");
    BTypeName = QStringLiteral("SupplierTypeName");
    ParentFieldName = QStringLiteral("ParentNo");
    TypeAutoCodeField = QStringLiteral("t.AutoCode");
    pnlQuickSearch = new QuickSearchPanel(this, QStringLiteral("a.SupplierCode"), QStringLiteral("a.SupplierName"));
}

TfrmRootSet *TfrmSupplierInfo::CreateRootSetForm()
{
    // The dialog gets this list as its parent, which ties it to the list's lifetime.
    return new TfrmSupplierEdit(this);
}

WindowClass TfrmSupplierInfo::windowClass()
{
    return MakeWindowClass<TfrmSupplierInfo>(QStringLiteral("TfrmSupplierInfo"), QStringLiteral("Supplier"), WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmSupplierEdit::TfrmSupplierEdit(QWidget *parent) : TfrmPartnerEdit(SupplierKind, parent)
{
}

WindowClass TfrmSupplierEdit::windowClass()
{
    return MakeWindowClass<TfrmSupplierEdit>(QStringLiteral("TfrmSupplierEdit"), QStringLiteral("Supplier Edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
