/*
 * Takes a till shift through its life in the local store: opening a row, adding amounts to it as
 * money moves, closing it and laying out its summary as text. Opening and closing change a
 * database row, the settings file and PosContext, and only the first can roll back by itself. Both
 * therefore write the row inside a transaction, save the settings, commit, and touch PosContext
 * last; a failed commit puts the old settings back. The number kept in PosContext.OnOverOrderNo
 * when a shift opens is the one closing looks up. The summary's texts are found by position, so
 * the code that fills them and the code that prints them must agree on the order.
 */
#include "pos/core/ShiftRecords.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace till {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Drops milliseconds and gives a fixed-width text that readTime can parse back.
QString storeTime(const QDateTime &t)
{
    return t.toString(kDateTimeFormat);
}

QDateTime readTime(const QVariant &v)
{
    // The first 19 characters are exactly the stored format, so a trailing fraction of a second is
    // cut off. Text with a "T" between date and time fails here and goes to the ISO parse; if that
    // fails too, the result is an invalid QDateTime.
    QDateTime t = QDateTime::fromString(v.toString().left(19), kDateTimeFormat);
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t;
}

// Writes `values` into SysSet of the settings file in one save; the values
// they replace go to `*previous` (for putting them back).
bool writeSysSet(const std::map<QString, QString> &values, std::map<QString, QString> *previous = nullptr)
{
    IniFile ini(PosContext.IniFileName);
    for (const auto &[key, value] : values) {
        // Read before setValue replaces it, otherwise the caller would put back the new value.
        if (previous)
            (*previous)[key] = ini.value(IniSection::SysSet, key);
        ini.setValue(IniSection::SysSet, key, value);
    }
    if (ini.save())
        return true;
    ShowError(QStringLiteral("The settings file %1 cannot be written: %2").arg(ini.fileName(), ini.errorString()));
    return false;
}

// Display columns of `text` on a receipt printer: full-width and CJK
// characters take two.
int columns(const QString &text)
{
    // Works on UTF-16 units: a character outside the basic plane is two surrogates, which match no
    // range below and count one each, so it still comes to two columns.
    int n = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
                          || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
                          || (u >= 0xFFE0 && u <= 0xFFE6);
        n += wide ? 2 : 1;
    }
    return n;
}

QString rightAligned(const QString &label, int width)
{
    return QString(qMax(0, width - columns(label)), QLatin1Char(' ')) + label;
}

} // namespace

QString ShiftColumnName(ShiftColumn column)
{
    switch (column) {
    case ShiftColumn::CashAmount:
        return QStringLiteral("CashAmount");
    case ShiftColumn::CardAmount:
        return QStringLiteral("CardAmount");
    case ShiftColumn::BankCardAmount:
        return QStringLiteral("BankCardAmount");
    case ShiftColumn::Card1Amount:
        return QStringLiteral("Card1Amount");
    case ShiftColumn::GetAmount:
        return QStringLiteral("GetAmount");
    }
    // Reached only by a value cast from outside the enumeration. The switch has no default, so
    // compilers can warn when a new column is not handled.
    throw std::invalid_argument("unknown shift column");
}

QString AmountText(double value)
{
    // Stored amounts have at most four decimals: a nudge far below them
    // takes 1.005 (held as 1.00499…) to 1.01.
    const double cents = std::round(value * 100.0 + (value < 0 ? -1e-6 : 1e-6));
    const QString text = QString::number(cents / 100.0, 'f', 2);
    // A tiny negative amount such as -0.001 rounds to negative zero, which would print with a
    // minus sign.
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

QString SalesTimeText(const QDateTime &OnTime, const QDateTime &OverTime)
{
    // A hand-over earlier than the take-over, as after the clock was set back, counts as zero.
    // 7199 seconds give 7199 / 3600 = 1 hour, and the remaining 3599 / 60 = 59 minutes.
    const qint64 seconds = qMax<qint64>(0, OnTime.secsTo(OverTime));
    return QStringLiteral("%1Hour %2Minute").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

bool OpenShiftRecord(double BoxAmount)
{
    const LocalStore &store = local();
    const QDateTime now = Clock::current().now();
    std::map<QString, QString> previous;
    bool settingsWritten = false;
    try {
        PosStore::Transaction work(store);
        // Taken inside the transaction, so an opening that fails later gives its serial back too.
        const QString number = store.NextPosBillNumber(QStringLiteral("OnOverOrder"));
        if (number.isEmpty()) {
            work.rollback();
            ShowHint(QStringLiteral("Getting bill number has failed!"));
            return false;
        }
        // OverAmount starts equal to the drawer amount, which is what AddShiftAmountsOn would
        // compute while no cash has come in or gone out.
        store.command(QStringLiteral("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount,"
                                     " SaleAmount, GetAmount, OverFlag, OverAmount)"
                                     " values (:no, :shop, :cashier, :on, :box, 0, 0, 0, :box)"),
                      {{"no", number},
                       {"shop", PosContext.ShopNo},
                       {"cashier", PosContext.CashierNo},
                       {"on", storeTime(now)},
                       {"box", BoxAmount}});
        if (!writeSysSet({{QStringLiteral("OnOverOrderNo"), number},
                          {QStringLiteral("OverFlag"), QStringLiteral("0")},
                          {QStringLiteral("OnDate"), QLocale().toString(now, QLocale::ShortFormat)},
                          {QStringLiteral("OnOperatorNo"), PosContext.CashierNo}},
                         &previous))
            return false; // the row is rolled back
        // From here a database error must also undo the settings file, which the rollback does not
        // reach.
        settingsWritten = true;
        work.commit();
        PosContext.OnOverOrderNo = number;
        PosContext.OverFlag = 0;
        PosContext.OnOperatorNo = PosContext.CashierNo;
        return true;
    } catch (const DbError &e) {
        // The transaction object is already destroyed here, so the row is rolled back before the
        // old settings return.
        if (settingsWritten)
            writeSysSet(previous);
        ShowError(QStringLiteral("Taking over the shift has failed! Reason: ") + e.message());
        return false;
    }
}

void AddShiftAmounts(const QString &ShiftNo, ShiftColumn Column, bool AddToSales, double Amount)
{
    AddShiftAmountsOn(local(), ShiftNo, Column, AddToSales, Amount);
}

void AddShiftAmountsOn(const PosStore &store, const QString &ShiftNo, ShiftColumn Column, bool AddToSales,
                       double Amount)
{
    // Resolved before any transaction begins; the column name is put into the SQL text because
    // only values can be bound.
    const QString column = store.name(ShiftColumnName(Column));
    std::unique_ptr<PosStore::Transaction> own;
    // Nested transactions are refused, so an open one is joined, and then its owner decides
    // whether these updates stay.
    if (!store.inTransaction())
        own = std::make_unique<PosStore::Transaction>(store);
    const SqlParams params{{"amount", Amount}, {"no", ShiftNo}};
    const int changed = store.command(
        QStringLiteral("update QTOnOverOrder set %1 = coalesce(%1, 0) + :amount where OrderNo = :no").arg(column), params);
    // An update that matches no row is not an SQL error, so a missing shift shows only in the
    // count.
    if (changed != 1)
        throw DbError(QStringLiteral("The shift %1 is not in the local store.").arg(ShiftNo));
    if (AddToSales)
        store.command(QStringLiteral("update QTOnOverOrder set SaleAmount = coalesce(SaleAmount, 0) + :amount"
                                     " where OrderNo = :no"),
                      params);
    // Must follow the column update, since it reads the new amounts. With 200 in the drawer, 150
    // cash taken in and 50 taken out it gives 300; card and voucher amounts leave it as it was.
    store.command(QStringLiteral("update QTOnOverOrder set OverAmount = coalesce(OnBoxAmount, 0)"
                                 " + coalesce(CashAmount, 0) - coalesce(GetAmount, 0) where OrderNo = :no"),
                  {{"no", ShiftNo}});
    if (own)
        own->commit();
}

bool CloseShiftRecord(ShiftSummary *summary)
{
    const LocalStore &store = local();
    const QString shiftNo = PosContext.OnOverOrderNo;
    const QDateTime now = Clock::current().now();
    std::map<QString, QString> previous;
    bool settingsWritten = false;
    try {
        PosStore::Transaction work(store);
        const int changed = store.command(
            QStringLiteral("update QTOnOverOrder set OverFlag = 1, OverTime = :over where OrderNo = :no"),
            {{"over", storeTime(now)}, {"no", shiftNo}});
        if (changed != 1) {
            work.rollback();
            // Nothing can be closed: the settings stop claiming an open shift,
            // so the till is not kept from ever taking over again.
            if (writeSysSet({{QStringLiteral("OverFlag"), QStringLiteral("1")}}))
                PosContext.OverFlag = 1;
            ShowError(QStringLiteral("The shift %1 is not in the local store; there is nothing to hand over.").arg(shiftNo));
            return false;
        }
        // Read within the same transaction, so it sees the OverFlag and OverTime just written and
        // the figures cannot change before the commit.
        QSqlQuery row = store.exec(QStringLiteral("select * from QTOnOverOrder where OrderNo = :no"), {{"no", shiftNo}});
        row.next();
        const QSqlRecord rec = row.record();
        // Looks columns up by name, so the table's column order does not matter; NULL becomes 0.
        const auto amount = [&](const char *name) { return row.value(rec.indexOf(QLatin1String(name))).toDouble(); };
        ShiftSummary s;
        s.OrderNo = shiftNo;
        s.OnTime = readTime(row.value(rec.indexOf(QStringLiteral("OnTime"))));
        s.OverTime = readTime(row.value(rec.indexOf(QStringLiteral("OverTime"))));
        // The positions are fixed: index 3 is saved below as the drawer amount, and
        // PrintOverTextLines picks its figures by index.
        s.Lines = QStringList{AmountText(amount("OnBoxAmount")), AmountText(amount("SaleAmount")),
                              AmountText(amount("GetAmount")),   AmountText(amount("OverAmount")),
                              SalesTimeText(s.OnTime, s.OverTime), AmountText(amount("CashAmount")),
                              AmountText(amount("CardAmount")),  AmountText(amount("BankCardAmount")),
                              AmountText(amount("Card1Amount"))};
        // Ends the active SELECT before the commit.
        row.finish();
        if (!writeSysSet({{QStringLiteral("OverFlag"), QStringLiteral("1")}, {QStringLiteral("OnverBoxAmount"), s.Lines[3]}},
                         &previous))
            return false;
        settingsWritten = true;
        work.commit();
        PosContext.OverFlag = 1;
        // Filled only after the commit, so a failed hand-over leaves the caller's summary
        // untouched; null is accepted.
        if (summary)
            *summary = s;
        return true;
    } catch (const DbError &e) {
        if (settingsWritten)
            writeSysSet(previous);
        ShowError(QStringLiteral("Handing over the shift has failed! Reason: ") + e.message());
        return false;
    }
}

QStringList PrintOverTextLines(const QString &CashierName, const ShiftSummary &summary, const QDateTime &printTime)
{
    const QStringList &v = summary.Lines;
    // A summary with fewer texts prints blank values instead of reading past the end of the list.
    const auto at = [&](int i) { return i < v.size() ? v[i] : QString(); };
    const struct {
        const char16_t *label;
        int width;
        QString value;
    } rows[] = {
        {u"Cashier: ", 34, CashierName},
        {u"Cashbox amount while taking over: ", 34, at(0)},
        {u"Total sales amount: ", 34, at(1)},
        {u"Cash:", 33, at(5)},
        {u"Bank Card\uFF1A", 33, at(7)},
        {u"Saving Card\uFF1A", 33, at(6)},
        {u"Voucher\uFF1A", 33, at(8)},
        {u"Amount by taking:", 33, at(2)},
        {u"cashbox amount while handing over:", 34, at(3)},
        {u"Total sales time: ", 35, at(4)},
    };
    QStringList lines{QString(), QString()};
    for (const auto &r : rows) {
        // Only the label is padded, so the values start in the same column wherever the widths are
        // equal, whatever their own length.
        lines << rightAligned(QString::fromUtf16(r.label), r.width) + r.value;
        lines << QString();
    }
    lines << printTime.toString(kDateTimeFormat);
    for (int i = 0; i < 5; ++i)
        lines << QString();
    return lines;
}

} // namespace till
