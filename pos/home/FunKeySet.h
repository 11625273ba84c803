#pragma once
#include "pos/home/TillForm.h"

#include <QKeyCombination>
#include <QStringList>

class QPushButton;
class QTableWidget;

namespace till {

// "自定义按键": the sale screen's functions (FuncKeySet of the local store)
// with their default keys and the keys chosen on this till. A key pressed
// on a row of the grid becomes that row's chosen key (its KeyComboName);
// "恢复默认" empties every chosen key; "确定" saves the changed rows in one
// transaction ("保存成功！" / "保存失败！"); "取消" closes without saving.
// The chosen keys are descriptions: the sale screen keeps its fixed keys.
class TfrmFunKeySet : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmFunKeySet(QWidget *parent = nullptr);

    QTableWidget *grdKeys; // "功能描述", "默认键", "自定义键", "备注"
    QPushButton *btnOK, *btnDefault, *btnCancel;

    // Reads the rows; false (the error shown) when that failed.
    bool Load();
    // A key on the current row: its name becomes the row's chosen key.
    void KeyPressed(QKeyCombination key, bool keypad = false);
    void RestoreDefaults();
    bool Save();

    QString ChosenKey(int row) const;
    void FormShow() override { Load(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_names;  // FunName of each row
    QStringList m_stored; // NewKeyString as read
};

} // namespace till
