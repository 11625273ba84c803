#pragma once
#include "pos/sale/Pricing.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

namespace till
{

// The pick list "Select Goods" of several goods found for one text: Enter
// in the grid, a double click or "Choose(Enter)" takes the current row;
// "Exit(Esc)" closes with none (Chosen -1).
class TfrmSelectGoods : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectGoods(QWidget *parent = nullptr);
    void SetCandidates(const std::vector<GoodsCandidate> &rows);
    // Takes the current row and closes.
    void Choose();

    int Chosen = -1;
    QTableWidget *grdGoods;
    QPushButton *btnChoose, *btnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace till
