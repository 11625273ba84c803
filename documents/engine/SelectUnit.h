#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/LineCalculator.h"

#include <optional>

class DataGrid;
class DataSet;

// The unit chooser "Choose unit": lists a goods item's units (basic, small,
// packing; empty names left out) in the one-column grid dbgSelectUnit
// ("Name"). A double-click on a row or Enter in the grid chooses that row's
// unit (blnSelect 1, strSelectValue the name) and closes; closing any other
// way leaves blnSelect 0. Each dialog starts from an empty list.
class TfrmSelectUnit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectUnit(QWidget *parent = nullptr);
    ~TfrmSelectUnit() override;

    static WindowClass windowClass();

    DataSet *dtsSelectUnit; // one field, UnitName
    DataGrid *dbgSelectUnit;
    int blnSelect = 0;
    QString strSelectValue;

    // Lists the units of `goods`, replacing what was listed.
    void ListUnits(const LineGoods &goods);
    // The units listed, in order.
    QStringList Units() const;
    // Chooses row `row` (the current row when -1) and closes; nothing when
    // there is no such row.
    void ChooseRow(int row = -1);

    void LoadUserRights() override; // nothing to load: part of the document window

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Opens the unit chooser (through the window registry when the class is
// registered) on the units of `goods`, owned by `owner`; the unit chosen, or
// none when the operator closed it without choosing.
std::optional<QString> ChooseUnit(const LineGoods &goods, QWidget *owner = nullptr);
