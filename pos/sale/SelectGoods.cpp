/*
 * Shows a list of candidate goods and reports which one the cashier took. The caller fills the
 * grid through SetCandidates, runs the dialog and reads Chosen, an index into the vector it passed
 * in; this holds because row r is built from rows[r] and nothing sorts the grid. The button, a
 * double click and Enter all end in Choose, while Exit and Esc reject the dialog without touching
 * Chosen.
 */
#include "pos/sale/SelectGoods.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace till
{

TfrmSelectGoods::TfrmSelectGoods(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectGoods"));
    setWindowTitle(QStringLiteral("Select Goods"));
    auto *root = new QVBoxLayout(this);
    grdGoods = new QTableWidget(0, 6, this);
    grdGoods->setObjectName(QStringLiteral("grdGoods"));
    grdGoods->setHorizontalHeaderLabels({QStringLiteral("Goods Code"), QStringLiteral("Bar Code"),
                                         QStringLiteral("Goods Name"), QStringLiteral("Model"),
                                         QStringLiteral("Unit"), QStringLiteral("Price ")});
    grdGoods->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGoods->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGoods->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grdGoods, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnChoose = new QPushButton(QStringLiteral("Choose(Enter)"), this);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    btnExit = new QPushButton(QStringLiteral("Exit(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(btnChoose);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnChoose, &QPushButton::clicked, this, &TfrmSelectGoods::Choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdGoods, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });
    resize(720, 360);
}

void TfrmSelectGoods::SetCandidates(const std::vector<GoodsCandidate> &rows)
{
    grdGoods->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const GoodsCandidate &g = rows[size_t(r)];
        // The order of these six cells must match the header labels set in the constructor. The
        // 'g' format with 15 digits drops trailing zeros, so a price of 12.5 shows as 12.5 and not
        // 12.5000.
        const QString cells[] = {g.GoodsCode, g.BarCode,
                                 g.GoodsName, g.Model,
                                 g.BaseUnit,  QString::number(RoundAmount(g.SRefPrice, 4), 'g', 15)};
        for (int c = 0; c < 6; ++c)
            grdGoods->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    grdGoods->resizeColumnsToContents();
    // Selecting the first row also makes it the current one, so Enter takes it at once without an
    // arrow key or a click.
    if (!rows.empty())
        grdGoods->selectRow(0);
}

void TfrmSelectGoods::Choose()
{
    // currentRow is -1 when no row is current, and the first row is taken then. With an empty grid
    // Chosen stays -1 although the dialog is accepted, so a caller has to test Chosen and not just
    // the dialog result.
    Chosen = grdGoods->currentRow();
    if (Chosen < 0 && grdGoods->rowCount() > 0)
        Chosen = 0;
    accept();
}

void TfrmSelectGoods::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are two different keys in Qt. Both are handled before QDialog
    // sees them, because it would press its default button; Esc goes on to QDialog, which rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace till
