#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// The settlement boxes of the order windows and the collation box of the
// stock and expense bills, as pure rules: what a click or a stored value
// does to the boxes, the header columns and the neighbouring controls. The
// window (TfrmRootOrderBill) finds the controls by name and applies the
// outcome.
//
// Settlement boxes (in the group grbSelectType, at most one checked): the
// choice is the header's SettleTypeFlag, 0 nothing settled at audit, 1 the
// goods (chkSelectStore), 2 an advance payment or receipt (chkSelectPay),
// 3 both (chkSelectPayNStore). Each box needs a right of the window's
// module. The collation box chkCollateMoney marks a stock or expense bill
// as paid at once (CollateType 1, the paid amount in PatchAmount); it needs
// bCollate while the bill is added or edited.
namespace SettleBoxes
{
enum Box { Store = 0, Pay = 1, PayNStore = 2 };
inline constexpr int BoxCount = 3;
using Checks = std::array<bool, BoxCount>; // indexed by Box

// Object name, right and SettleTypeFlag of a box.
QString boxName(Box box);
QString boxRight(Box box);
int boxFlag(Box box);

// Controls the effects name.
inline const QStringList PreAmountControls{QStringLiteral("lblPreAmount"), QStringLiteral("suidbPreAmount")};
inline const QStringList AccountControls{QStringLiteral("lblRePayType"), QStringLiteral("suidbRePayType"),
                                         QStringLiteral("btSelectRePay")};
inline const QStringList PayAmountControls{QStringLiteral("lblPayAmount"), QStringLiteral("suidbPayAmount")};
inline const QString PreAmountEdit = QStringLiteral("suidbPreAmount");
inline constexpr const char *CollateBoxName = "chkCollateMoney";
inline constexpr const char *CollateRight = "bCollate";
inline constexpr const char *SettleGroupName = "grbSelectType";

// What a click leads to.
struct Outcome {
    // The operator lacks the right: the hint (hint) is shown, the clicked
    // box goes back to its previous state and nothing else changes.
    bool refused = false;
    QString hint;
    Checks checked{};                        // settlement boxes afterwards
    QList<QPair<QString, QVariant>> writes;  // header columns, in order (a NULL value clears)
    QList<QPair<QString, bool>> enabled;     // controls by name, in order (the last one counts)
    QStringList emptied;                     // edits whose text is emptied
};

// The boxes that show a stored SettleTypeFlag (NULL or any other value:
// none). No right is tested and no column changes.
Checks BoxesOfFlag(const QVariant &settleTypeFlag);

// A click on settlement box `box`; `now` are the boxes as the click left
// them (the clicked one has already changed). `hasRight`: the operator
// holds the box's right; `hasFlagColumn`: the header has SettleTypeFlag
// (otherwise the effects write no column). Checking a box unchecks the one
// that was checked, with that box's unchecking effects (no right tested for
// it), then applies its own checking effects; unchecking changes no other
// box.
Outcome Click(const Checks &now, Box box, bool hasRight, bool hasFlagColumn);

// A click on the collation box, which the click left `checked`.
struct CollateClick {
    bool checked = false;
    bool editing = false;        // the bill is being added or edited
    bool hasRight = false;       // bCollate
    bool hasPatchAmount = false; // header columns present
    bool hasCollateType = false;
    double linesAmount = 0;      // the lines' total Amount
};
Outcome Collate(const CollateClick &click);

// The two hints of a refused click, verbatim.
QString SettleRefusedHint();
QString CollateRefusedHint();
} // namespace SettleBoxes
