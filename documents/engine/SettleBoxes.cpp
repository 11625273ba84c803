/*
 * Turns a click or a stored flag into an Outcome, a plain list of changes, without touching a
 * control or a dataset. Click and Collate test the right first and then let Effects append to the
 * Outcome in order. That order matters, because a later entry for the same column or control
 * overrides an earlier one.
 */
#include "documents/engine/SettleBoxes.h"

namespace SettleBoxes
{
namespace
{
const QString SettleTypeFlag = QStringLiteral("SettleTypeFlag");
const QString RePayType = QStringLiteral("RePayType");
const QString RePayName = QStringLiteral("RePayName");
const QString PreAmount = QStringLiteral("PreAmount");

// Collects the changes of one click in the Outcome it refers to, so it must not outlive that
// Outcome. With columns false the header writes are dropped, while the control changes are still
// recorded.
struct Effects {
    Outcome &out;
    bool columns; // the header has the column the effects belong to

    void write(const QString &column, const QVariant &value)
    {
        if (columns)
            out.writes << qMakePair(column, value);
    }
    void enable(const QStringList &controls, bool on)
    {
        for (const QString &c : controls)
            out.enabled << qMakePair(c, on);
    }
    void clearAccount()
    {
        // An invalid QVariant counts as NULL, which clears the column.
        write(RePayType, QVariant());
        write(RePayName, QVariant());
    }
    // The advance label and edit, the edit emptied.
    void preAmount(bool on)
    {
        enable(PreAmountControls, on);
        out.emptied << PreAmountEdit;
        write(PreAmount, QVariant());
    }

    void check(Box box)
    {
        switch (box) {
        case Store:
            preAmount(false);
            enable(AccountControls, false);
            clearAccount();
            break;
        case Pay:
            // Checking this box also empties the advance edit and its column, so the amount starts
            // blank even though the controls are now enabled.
            preAmount(true);
            enable(AccountControls, true);
            break;
        case PayNStore:
            preAmount(false);
            enable(AccountControls, true);
            break;
        }
        // Comes after the 0 that uncheck may have written. Going from Pay to Store records
        // SettleTypeFlag 0 and then 1, and the 1 stands.
        write(SettleTypeFlag, boxFlag(box));
    }
    void uncheck(Box box)
    {
        switch (box) {
        case Store:
            break;
        case Pay:
            preAmount(false);
            enable(AccountControls, false);
            clearAccount();
            break;
        case PayNStore:
            enable(AccountControls, false);
            clearAccount();
            break;
        }
        write(SettleTypeFlag, 0);
    }
};
} // namespace

QString boxName(Box box)
{
    static const QString names[BoxCount] = {QStringLiteral("chkSelectStore"), QStringLiteral("chkSelectPay"),
                                            QStringLiteral("chkSelectPayNStore")};
    return names[box];
}

QString boxRight(Box box)
{
    static const QString rights[BoxCount] = {QStringLiteral("bGoods"), QStringLiteral("bMoney"),
                                             QStringLiteral("bGoodsNMoney")};
    return rights[box];
}

int boxFlag(Box box)
{
    // The shift by one keeps 0 free for "no box checked": Store gives 1, Pay 2, PayNStore 3.
    return int(box) + 1;
}

QString SettleRefusedHint()
{
    return QStringLiteral("You are not authorized to use this function!");
}

QString CollateRefusedHint()
{
    return QStringLiteral("对不起，你没有权限使用改功能!");
}

Checks BoxesOfFlag(const QVariant &settleTypeFlag)
{
    Checks checks{};
    bool ok = false;
    // NULL leaves ok false, as does text that is no number, so no box is checked. A flag of 2
    // checks Pay alone; 0 or 7 matches no box.
    const int flag = settleTypeFlag.isNull() ? 0 : settleTypeFlag.toInt(&ok);
    if (ok)
        for (int b = 0; b < BoxCount; ++b)
            checks[b] = flag == boxFlag(Box(b));
    return checks;
}

Outcome Click(const Checks &now, Box box, bool hasRight, bool hasFlagColumn)
{
    Outcome out;
    out.checked = now;
    if (!hasRight) {
        out.refused = true;
        out.hint = SettleRefusedHint();
        // `now` already contains the click, so negating the box restores its state before the
        // click.
        out.checked[box] = !now[box];
        return out;
    }
    Effects effects{out, hasFlagColumn};
    if (!now[box]) {
        effects.uncheck(box);
        return out;
    }
    // The old box must be unchecked before the new one is checked, since they share controls. From
    // Pay to PayNStore, the account controls are first disabled and then enabled; the reverse
    // order would leave them disabled.
    for (int other = 0; other < BoxCount; ++other) {
        if (other == box || !now[other])
            continue;
        out.checked[other] = false;
        effects.uncheck(Box(other));
    }
    effects.check(box);
    return out;
}

Outcome Collate(const CollateClick &click)
{
    Outcome out;
    // The right matters only while the bill is edited. Otherwise the box merely follows the bill
    // shown, and its controls must follow too.
    if (click.editing && !click.hasRight) {
        out.refused = true;
        out.hint = CollateRefusedHint();
        return out;
    }
    // Passes true because the presence of the columns is tested one by one below.
    Effects effects{out, true};
    effects.enable(AccountControls + PayAmountControls, click.checked);
    // With lines totalling 120, checking writes a paid amount of 120 and unchecking writes 0.
    // Outside editing the stored amount is left alone.
    if (click.hasPatchAmount && click.editing)
        effects.write(QStringLiteral("PatchAmount"), click.checked ? click.linesAmount : 0.0);
    if (click.hasCollateType) {
        if (!click.checked)
            effects.clearAccount();
        effects.write(QStringLiteral("CollateType"), click.checked ? 1 : 0);
    }
    return out;
}
} // namespace SettleBoxes
