#pragma once
#include "documents/engine/LineCalculator.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataSet;
class QWidget;

// The line calculator bound to a document's line data set: HookDetailFields
// attaches change handlers to the columns the lines have; each handler reads
// the current line, runs the calculator and writes the columns it changed
// with every calculator handler detached (DetachedHandlers), so a write never
// starts another handler, also when the rule stops or throws. Messages go
// through ShowHint and ShowError.
//
// The goods item of a line is read by its GoodsNo (ReadLineGoods on the
// shared connection unless a reader is set); the unit chooser is
// TfrmSelectUnit opened through the window registry unless a chooser is set.
// The binding removes its handlers when it is destroyed.
class LineBinding
{
public:
    // The goods item of a GoodsNo; none when there is no such goods item.
    using GoodsReader = std::function<std::optional<LineGoods>(const QVariant &goodsNo)>;
    // Shows the units of `goods` and returns the one chosen (none: closed without choosing).
    using UnitChooser = std::function<std::optional<QString>(const LineGoods &goods)>;

    LineBinding(DataSet &lines, const LineTraits &traits, QWidget *owner = nullptr);
    ~LineBinding();
    LineBinding(const LineBinding &) = delete;
    LineBinding &operator=(const LineBinding &) = delete;

    void setGoodsReader(GoodsReader reader) { m_goods = std::move(reader); }
    void setUnitChooser(UnitChooser chooser) { m_chooser = std::move(chooser); }
    const LineTraits &traits() const { return m_traits; }

    // Attaches DetailFieldChanged to the quantity, price, discount and amount
    // columns, TaxFieldChanged to TaxRate and TaxAmount and UnitChanged to
    // Unit, for each column the lines have.
    void HookDetailFields();
    // Attaches CollateFieldChanged to NowCollated and Adjust.
    void HookCollateFields();

    // The handlers, on the current line.
    void DetailFieldChanged(const QString &field);
    void TaxFieldChanged(const QString &field);
    void CollateFieldChanged(const QString &field);
    // Reads the line's goods item (nothing without one), lets the operator
    // choose one of its units and applies the line's unit (`field` is Unit).
    void UnitChanged(const QString &field = QString());

    // The whole-bill discount for the box's answer (none: cancelled): writes
    // the discount into every line from the first up to the first line
    // without GoodsNo, each running the discount rule, with the grid frozen.
    // Returns whether lines were changed.
    bool NAllDiscount(const std::optional<QString> &answer);
    // The remembered whole-bill discount (reset to 0 when the lines open).
    double fltNAllDiscount = 0;

private:
    void attach(const QStringList &columns, void (LineBinding::*handler)(const QString &));
    LineValues currentLine() const;
    std::optional<LineGoods> goodsOfLine(const LineValues &line) const;
    void apply(const LineResult &result);

    QPointer<DataSet> m_lines;
    LineTraits m_traits;
    QPointer<QWidget> m_owner;
    GoodsReader m_goods;
    UnitChooser m_chooser;
    QStringList m_hooked;
};

// The unit and price data of goods item `goodsNo` in JBGoods; none when the
// goods item does not exist. Throws DbError.
std::optional<LineGoods> ReadLineGoods(const QSqlDatabase &db, const QVariant &goodsNo);
