#pragma once
#include "documents/engine/LineCalculator.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

struct Worksheet;

// Lines that come in bulk: the rows of a worksheet, the entries of a
// handheld scanner's check file and single scans. The rules here know no
// window: the goods-line window (TfrmRootOrderBill) reads the files, asks the
// operator and writes what these functions give into its lines.

namespace LineImport
{
// Captions of the worksheet's first row.
inline const QString Code = QStringLiteral("Code");
inline const QString Name = QStringLiteral("Name");
inline const QString BasicUnit = QStringLiteral("Basic Unit");
inline const QString Model = QStringLiteral("Model");
inline const QString Quantity = QStringLiteral("Quantity");
inline const QString Price = QStringLiteral("Price");
inline const QString SellingPrice = QStringLiteral("Selling Price");
inline const QString PurchasePrice = QStringLiteral("Purchase Price");
inline const QString Discount = QStringLiteral("Discount");
inline const QString TaxRate = QStringLiteral("Tax Rate");
inline const QString Memo = QStringLiteral("Memo");
inline const QString CheckQuantity = QStringLiteral("Check Quantity");

// The message a failed import or check file starts with; the reason follows.
inline const QString FailedText = QStringLiteral("Import data failed!Reason:：");

// The rows of a worksheet that become lines: each row by caption (as the
// first row spells it), its cells as text; rows whose Code is empty or
// "Total" are left out.
struct ImportRows {
    QStringList captions;
    QList<QVariantMap> rows;
};

// Reads and checks a whole worksheet before any line changes: the first row
// must name Code (and, for stocktaking, Check Quantity and Memo); every cell
// of a number column (Quantity, the prices, Discount, Tax Rate, Check
// Quantity) must be empty or a number of at most 64 characters; each is
// parsed once here and handed on as a double (empty cells as empty texts).
// Captions are matched ignoring letter case and surrounding blanks, and
// handed on spelled as above. Throws SheetError with the reason otherwise.
// A long text that many cells name (an .xlsx shared text) is trimmed and
// read once. `progress`, when given, is told how many rows are read of how
// many; false stops the reading (SheetError with WorkbookReadCancelled).
ImportRows ReadImportRows(const Worksheet &sheet, bool stocktaking,
                          const std::function<bool(qint64 done, qint64 total)> &progress = {});

// The line columns a worksheet row writes, in the order they are written
// (each write runs the line calculator): outside stocktaking Quantity,
// Price (from Price, then Selling Price, then Purchase Price: the later one
// wins), Discount, TaxRate, Memo; in stocktaking RealQuantity (Check
// Quantity) and Memo. Empty cells write nothing; numbers are doubles (a
// double of ReadImportRows is taken as it is, a text is parsed).
QList<QPair<QString, QVariant>> ImportColumnWrites(const QVariantMap &row, bool stocktaking);

// The unit a scanned code names.
enum class ScanUnit { Base, Small, Packing };

// The active goods item of a scanned or check-file code: by its main bar
// code, else its goods code, else an extra bar code (JBGoodsBarCode) and
// that code's unit (UnitType 0 or NULL basic, 1 small, any other packing).
struct ScanMatch {
    QSqlRecord goods;
    ScanUnit unit = ScanUnit::Base;
    bool extraCode = false;
};
// Stopped goods are not found; the code is bound. Throws DbError.
std::optional<ScanMatch> FindScanGoods(const QSqlDatabase &db, const QString &code);

// Working units of `unit` per basic unit (1, SmallUnitQty, 1 / BigUnitQty),
// the calculator's unit rates; 0 when the unit has no size.
double ScanUnitRate(ScanUnit unit, const LineGoods &goods);
// The name of the unit.
QString ScanUnitName(ScanUnit unit, const LineGoods &goods);

// Places `q` of the scanned unit on a line. `newLine`: the line was just
// filled from the goods (FillGoodsLine), else it already held the goods.
// The quantity in basic units (q / the unit's rate) is added to Quantity, in
// stocktaking to RealQuantity with Quantity := RealQuantity -
// AccountQuantity; then the calculator's Quantity rule recalculates the
// amounts and the working quantity of the line's unit. A new line scanned by
// a small or packing unit's code shows that unit. A unit without a size
// places nothing (the result is `stopped`, with a hint).
LineResult PlaceScan(const LineValues &line, bool newLine, double q, ScanUnit unit, const LineGoods &goods,
                     const LineTraits &traits);

inline const QString NoUnitSizeText = QStringLiteral("The unit of this bar code has no size; nothing was placed!");
} // namespace LineImport
