#pragma once
#include "core/windows/WindowRegistry.h"
#include "masterdata/records/PartnerEdit.h"

// The client list: the clients the operator may see (the base adds the
// operator's client visibility to every condition of "frmClientInfo"),
// beside the client-type tree, with the "Quickly Search" panel.
class TfrmClientInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmClientInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QuickSearchPanel *pnlQuickSearch;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The client edit dialog: the partner dialog with the legal person, the
// "New Client" flag and the "Detail Info" page of classifications. A new
// client is saved together with its creator's visibility mark.
class TfrmClientEdit : public TfrmPartnerEdit
{
    Q_OBJECT
public:
    explicit TfrmClientEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QWidget *tsDetail;
    QLineEdit *suidbLegMan;
    QCheckBox *chkNew;
    QComboBox *cmbClientLevel, *cmbSource, *cmbStatus, *cmbCredit, *cmbClientKind, *cmbIndustry;
    QPlainTextEdit *suidbDemand;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    // Refills the six classification lists (an empty entry first). A list
    // whose table the account set does not hold stays empty.
    void OpenClassifications();
};
