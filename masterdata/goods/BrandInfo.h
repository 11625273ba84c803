#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The brand list.
class TfrmBrandInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmBrandInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The brand edit dialog: code and name are required; a code that exists
// already refuses the save and the operator stays in the dialog.
class TfrmBrandEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmBrandEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *suidbProduceArea, *suidbProducerName, *suidbTelephone, *suidbFax,
        *suidbLegName, *suidbEmail, *suidbUrl;
    QPlainTextEdit *suidbMemo;
    QCheckBox *chkStop;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
};
