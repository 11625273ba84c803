#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/windows/WindowRegistry.h"

class QLineEdit;
class QPushButton;

// The goods list: goods beside the goods-type tree (a type lists its goods and
// those of its sub-types), a quick search by code and name, cost prices
// masked for operators without the right to see them, and a delete that
// takes the goods' kit rows, extra bar codes and empty stock rows with it.
class TfrmGoodsInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmGoodsInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QAction *bQuickSearch; // "Quickly Search": shows or hides pnlQuickSearch
    QWidget *pnlQuickSearch;
    QLineEdit *edtCode, *edtName;
    QPushButton *btnQuickSearch;

    // Lists the goods whose code and name contain what the edits hold (an
    // empty edit puts no condition; both empty list every goods).
    void QuickSearchClick();
    // Deletes the current goods with its kit rows, extra bar codes and stock
    // rows without quantity, in one transaction; refused (and nothing
    // deleted) while other rows still need the goods.
    void DeleteClick() override;
    void IniForm() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;
    void FormShow() override;
};
