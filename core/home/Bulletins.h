#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

class QDateEdit;
class QTimeEdit;
class QLineEdit;
class QCheckBox;
class QPlainTextEdit;

// The bulletin board: notices every operator and every till reads. Anybody
// posts; only the poster, or a system user, changes or deletes a bulletin,
// checked against the stored row when the list's button is used, and again
// when the change is saved.
class TfrmAfficheInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmAfficheInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    void ModifyClick() override;
    void DeleteClick() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// Whether the logged-in operator may change or delete the bulletin `key`:
// a system user always, anybody else only his own. False for a bulletin
// that is gone.
bool MayChangeBulletin(const QString &key);

class TfrmAfficheEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmAfficheEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbAfficheSubject;
    QPlainTextEdit *suidbAfficheContent;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;

protected:
    void SaveRefused() override;
};

// The personal memorandum: each operator's own dated reminders.
class TfrmFZMemory : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmFZMemory(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    // Only the logged-in operator's memos, his name bound.
    SqlCondition ExtraBaseCondition() const override;
    TfrmRootSet *CreateRootSetForm() override;
};

class TfrmFZMemoryEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmFZMemoryEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QDateEdit *dtMemoryDate, *dtExcutDate;
    QTimeEdit *dtMemoryTime, *dtExcutTime;
    QPlainTextEdit *suidbMemoryContent;
    QCheckBox *suidbchkExcut;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;

protected:
    void SaveRefused() override;
};

QStringList RegisterBulletinWindows();
