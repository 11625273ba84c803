/*
 * Connects a data set's field changes to the line calculator and writes the results back. The
 * detail, tax and collate handlers take a snapshot of the current line, run the matching rule on
 * it and hand the result to apply, which shows the messages and then stores the written columns
 * without posting the row. UnitChanged puts a goods lookup and the unit chooser before that step.
 * NAllDiscount walks the rows itself, calls the discount handler directly and posts each row it
 * changes.
 */
#include "documents/engine/LineBinding.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "documents/engine/SelectUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>
#include <QWidget>

using namespace LineCalculator;

LineBinding::LineBinding(DataSet &lines, const LineTraits &traits, QWidget *owner)
    : m_lines(&lines), m_traits(traits), m_owner(owner)
{
}

LineBinding::~LineBinding()
{
    // The data set may be gone before the binding; the QPointer is then null and there are no
    // handlers left to clear.
    if (!m_lines)
        return;
    for (const QString &column : std::as_const(m_hooked))
        m_lines->onFieldChange(column, {});
}

void LineBinding::attach(const QStringList &columns, void (LineBinding::*handler)(const QString &))
{
    for (const QString &column : columns) {
        if (!m_lines->hasField(column))
            continue;
        // The lambda holds this, so the destructor has to clear every column recorded in m_hooked.
        m_lines->onFieldChange(column,
                               [this, handler](DataSet &, const DataField &field) { (this->*handler)(field.name); });
        if (!m_hooked.contains(column))
            m_hooked << column;
    }
}

void LineBinding::HookDetailFields()
{
    attach(DetailColumns(), &LineBinding::DetailFieldChanged);
    attach(TaxColumns(), &LineBinding::TaxFieldChanged);
    attach({Unit}, &LineBinding::UnitChanged);
}

void LineBinding::HookCollateFields()
{
    attach(CollateColumns(), &LineBinding::CollateFieldChanged);
}

LineValues LineBinding::currentLine() const
{
    LineValues line;
    // Only columns the data set has are declared, so LineValues::has tells the rules which columns
    // exist.
    for (const QString &column : LineColumns())
        if (m_lines->hasField(column))
            line.declare(column, m_lines->value(column));
    return line;
}

std::optional<LineGoods> LineBinding::goodsOfLine(const LineValues &line) const
{
    const QVariant goodsNo = line.value(GoodsNo);
    if (goodsNo.isNull() || goodsNo.toString().isEmpty())
        return std::nullopt;
    if (m_goods)
        return m_goods(goodsNo);
    return ReadLineGoods(DMFM.PADOConnetion1(), goodsNo);
}

void LineBinding::apply(const LineResult &result)
{
    for (const LineMessage &message : result.messages) {
        if (message.kind == LineMessage::Error)
            ShowError(message.text);
        else
            ShowHint(message.text);
    }
    if (result.stopped || result.line.written().isEmpty() || !m_lines)
        return;
    // Covers edit() as well as the writes and lasts until the function returns; otherwise storing
    // Price, for instance, would start the Price rule on a half-updated line.
    const DetachedHandlers detached(*m_lines, LineColumns());
    if (m_lines->state() == DataSet::State::Browse)
        m_lines->edit();
    for (const QString &column : result.line.written())
        m_lines->setValue(column, result.line.value(column));
}

void LineBinding::DetailFieldChanged(const QString &field)
{
    const LineValues line = currentLine();
    // Only the discount rule and the purchase order's price check read the goods item.
    std::optional<LineGoods> goods;
    if (field.compare(Discount, Qt::CaseInsensitive) == 0 || m_traits.highestPriceHint)
        goods = goodsOfLine(line);
    apply(LineCalculator::DetailFieldChanged(line, field, goods ? &*goods : nullptr, m_traits));
}

void LineBinding::TaxFieldChanged(const QString &field)
{
    apply(LineCalculator::TaxFieldChanged(currentLine(), field));
}

void LineBinding::CollateFieldChanged(const QString &field)
{
    apply(LineCalculator::CollateFieldChanged(currentLine(), field));
}

void LineBinding::UnitChanged(const QString &)
{
    // Unit's own handler stays off while the chooser is open and until the result is stored.
    const DetachedHandlers detached(*m_lines, {Unit});
    const LineValues line = currentLine();
    const std::optional<LineGoods> goods = goodsOfLine(line);
    if (!goods)
        return;
    // Closing the chooser without a choice still runs the rule, which then works from the unit
    // already in the line.
    const std::optional<QString> chosen = m_chooser ? m_chooser(*goods) : ChooseUnit(*goods, m_owner);
    if (!m_lines)
        return;
    apply(LineCalculator::UnitChanged(line, *goods, chosen, m_traits));
}

bool LineBinding::NAllDiscount(const std::optional<QString> &answer)
{
    const WholeBillDiscount decision = WholeBillDiscountAnswer(answer, fltNAllDiscount);
    // Stored before the early return, since an unreadable answer resets the remembered value to 0
    // although nothing is applied.
    fltNAllDiscount = decision.remembered;
    if (!decision.hint.isEmpty())
        ShowHint(decision.hint);
    if (!decision.apply || !m_lines || !m_lines->isActive())
        return false;
    const FrozenControls frozen(*m_lines);
    bool changed = false;
    for (m_lines->first(); !m_lines->eof(); m_lines->next()) {
        if (m_lines->isNull(GoodsNo) || m_lines->text(GoodsNo).isEmpty())
            break;
        m_lines->edit();
        {
            // The rule is run by the direct call below; with the handler attached, this write
            // would run it a second time. For goods that may be discounted, 80 on an OrigPrice of
            // 50 gives a Price of 40.
            const DetachedHandlers detached(*m_lines, {Discount});
            m_lines->setValue(Discount, decision.discount);
        }
        DetailFieldChanged(Discount);
        m_lines->post();
        changed = true;
    }
    return changed;
}

std::optional<LineGoods> ReadLineGoods(const QSqlDatabase &db, const QVariant &goodsNo)
{
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select BaseUnit, SmallUnit, BigUnit, SmallUnitQty, BigUnitQty, SUBRefPrice,"
                                         " SUSRefPrice, BUBRefPrice, BUSRefPrice, DiscountFlag, MaxBPrice"
                                         " from JBGoods where GoodsNo = :GoodsNo"),
                          {{QStringLiteral("GoodsNo"), goodsNo}});
    if (!q.next())
        return std::nullopt;
    // NULL columns turn into an empty name or 0 here, and the calculator does not apply a unit
    // whose size is 0. The indexes follow the order of the select list.
    LineGoods goods;
    goods.BaseUnit = q.value(0).toString();
    goods.SmallUnit = q.value(1).toString();
    goods.BigUnit = q.value(2).toString();
    goods.SmallUnitQty = q.value(3).toDouble();
    goods.BigUnitQty = q.value(4).toDouble();
    goods.SUBRefPrice = q.value(5).toDouble();
    goods.SUSRefPrice = q.value(6).toDouble();
    goods.BUBRefPrice = q.value(7).toDouble();
    goods.BUSRefPrice = q.value(8).toDouble();
    goods.DiscountFlag = q.value(9).toInt();
    goods.MaxBPrice = q.value(10).toDouble();
    return goods;
}
