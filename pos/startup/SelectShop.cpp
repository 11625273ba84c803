/*
 * Lets the user pick a free shop on the server and claims it for this till. A show reads the list
 * anew; Confirm then reads the chosen shop again, asks the user, and lets ClaimShop decide whether
 * it is still free. The list is only a snapshot, so a shop found gone or taken brings a message
 * and a fresh list, with the dialog still open. The server store must be open before the dialog is
 * shown.
 */
#include "pos/startup/SelectShop.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Stores.h"
#include "pos/startup/Startup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace till {

TfrmSelectShop::TfrmSelectShop(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectShop"));
    setWindowTitle(QStringLiteral("Choose Shop"));
    auto *caption = new QLabel(QStringLiteral("Shop"), this);
    caption->setObjectName(QStringLiteral("lblShop"));
    cbShop = new QComboBox(this);
    cbShop->setObjectName(QStringLiteral("cbShop"));
    cbShop->setMinimumWidth(240);
    caption->setBuddy(cbShop);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(cbShop, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelectShop::showEvent(QShowEvent *event)
{
    blnSelect = false;
    LoadShops();
    cbShop->setFocus();
    QDialog::showEvent(event);
}

// A null IsRegist counts as free, the same test ClaimShop makes in its update. The list is emptied
// before the query, so a failed read leaves no shops from an earlier one, and Confirm then answers
// with its hint.
void TfrmSelectShop::LoadShops()
{
    cbShop->clear();
    try {
        QSqlQuery q = Stores::instance().server().exec(
            QStringLiteral("select ShopNo, ShopName from QTShop where coalesce(IsRegist, 0) = 0 order by ShopCode, ShopNo"));
        while (q.next())
            cbShop->addItem(q.value(1).toString(), q.value(0).toString());
    } catch (const DbError &e) {
        ShowError(QStringLiteral("The shops cannot be read: ") + e.message());
    }
    cbShop->setCurrentIndex(cbShop->count() > 0 ? 0 : -1);
}

bool TfrmSelectShop::Confirm()
{
    const QString shopNo = cbShop->currentIndex() >= 0 ? cbShop->currentData().toString() : QString();
    if (shopNo.isEmpty()) {
        ShowHint(QStringLiteral("Please choose shop!"));
        return false;
    }
    QString shopName, storeNo, storeName;
    try {
        // A left join, so a shop whose warehouse has no JBStore row is still found; the warehouse
        // name then comes out empty between the brackets of the question.
        QSqlQuery q = Stores::instance().server().exec(
            QStringLiteral("select a.ShopNo, a.StoreNo, a.ShopCode, a.ShopName, b.StoreCode, b.StoreName"
                           " from QTShop a left join JBStore b on a.StoreNo = b.StoreNo where a.ShopNo = :no"),
            {{"no", shopNo}});
        if (!q.next()) {
            // No row means the shop has gone from the server since the list was read. Its name was
            // not fetched, so the list's own text names it.
            ShowHint(ShopTakenText(cbShop->currentText()));
            LoadShops();
            return false;
        }
        storeNo = q.value(1).toString();
        shopName = q.value(3).toString();
        storeName = q.value(5).toString();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("The shop cannot be read: ") + e.message());
        return false;
    }
    const QString question = QStringLiteral("You are choosing the shop[") + shopName + QStringLiteral("],")
                             + QStringLiteral(" it's warehouse is[") + storeName + QStringLiteral("]\nDo you confirm it?");
    if (MessageService::current().show(QStringLiteral("Hint"), question, MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;
    // Another till may claim the shop while the question is open, so the read above proves nothing
    // and only this result counts.
    switch (ClaimShop(shopNo, storeNo)) {
    case ShopClaim::Claimed:
        blnSelect = true;
        accept();
        return true;
    case ShopClaim::Taken:
        ShowHint(ShopTakenText(shopName));
        LoadShops();
        return false;
    // ClaimShop has already shown the reason, so nothing is added here; the list stays as it is
    // for another try.
    case ShopClaim::Failed:
        return false;
    }
    return false;
}

} // namespace till
