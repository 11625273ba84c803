#pragma once
#include "queries/base/QueryWindow.h"

// The goods price grid: a query window over "SqlSetGoodsPrice" whose grid is
// editable where the key's field dictionary allows (ReadFlag false); "Save"
// writes those columns of the changed rows back to JBGoods.
class TfrmSetGoodsPrice : public TfrmQueryWindow
{
    Q_OBJECT
public:
    TfrmSetGoodsPrice(const TQueryRow &row, QWidget *parent = nullptr);

    // "Save": with the edit right, the changed editable columns of every
    // changed row, found by GoodsNo, in one transaction; each saved goods
    // gets a new DownLogNo so the tills take its prices. True when saved.
    bool tbCClick();
    // The dictionary's editable columns of the result.
    QStringList EditableColumns() const;
    // A double-click on the grid does nothing.
    void ShowDrillDown(int ViewFormType) override;

protected:
    void FormShow() override;

private:
    QStringList m_editable;
};

// The window of a catalogue row: the price grid for its row, the plain
// query window for every other.
TfrmQueryWindow *CreateQueryWindow(const TQueryRow &row, QWidget *owner);
