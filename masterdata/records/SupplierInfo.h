#pragma once
#include "core/windows/WindowRegistry.h"
#include "masterdata/records/PartnerEdit.h"

// The supplier list: suppliers beside the supplier-type tree (AutoCode
// order), with the "Quickly Search" panel.
class TfrmSupplierInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmSupplierInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QuickSearchPanel *pnlQuickSearch;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The supplier edit dialog.
class TfrmSupplierEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmSupplierEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();
};
