#pragma once
#include "core/windows/WindowRegistry.h"
#include "masterdata/lookup/SelectPickers.h"

#include <QStringList>

// The goods picker with multiple selection. The operator selects several
// rows (Ctrl/Shift+click); "Select", a double click or Enter hands each
// selected goods, in the order the rows were selected, to the window that
// opened the picker as a GoodsChosenEvent (sent synchronously; flag 1 while
// more follow, 2 on the last), then closes.
//
// intChangeTap tells the opener how the pick ended: 0 nothing picked (the
// picker was closed), 1 Enter in the grid, 2 the "Select" button or a double
// click.
class TfrmSelectGoods : public TfrmMasterDataSelect
{
    Q_OBJECT
    Q_PROPERTY(int intChangeTap MEMBER intChangeTap)
    // The names callers of the goods picker set its filter by (the goods
    // dialog's kit lines): the same values as WhereSelect, CodeFieldValue and
    // NameFieldValue.
    Q_PROPERTY(QString strWhereSelect MEMBER WhereSelect)
    Q_PROPERTY(QString strCodeFieldValue MEMBER CodeFieldValue)
    Q_PROPERTY(QString strNameFieldValue MEMBER NameFieldValue)
public:
    explicit TfrmSelectGoods(QWidget *parent = nullptr);
    ~TfrmSelectGoods() override;
    static WindowClass windowClass();
    static PickerSettings Settings();

    int intChangeTap = 0;

    // The keys of the selected rows in the order they were selected.
    const QStringList &SelectedKeys() const { return m_order; }

    void SelectClick() override;
    // Enter in the grid: the current row joins the selection and the pick
    // ends as with "Select", but intChangeTap is 1.
    void EnterPressed();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    QStringList m_order;
};
