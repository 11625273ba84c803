#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

class QLineEdit;

// The client-level list (no tree); the base adds, changes and deletes.
class TfrmClientLevelInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmClientLevelInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The client-level edit dialog: level code and name, both required.
class TfrmClientLevelEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmClientLevelEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
};
