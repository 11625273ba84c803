/*
 * Empties the till's local store and resets its settings, but only when no bills, shifts or open
 * shift are left to send. ClearLocalData asks ReadUnsentLocalData first, then empties the tables
 * in one transaction and saves the settings file before the commit. PosContext is changed last, so
 * a refused or failed run leaves the running till's state alone.
 */
#include "pos/home/ClearLocalData.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include <stdexcept>

namespace till {

// The names are put straight into delete statements, so the list must hold nothing but fixed table
// names. A table added here loses all its rows, and ReadUnsentLocalData must count it first if it
// can hold unsent data.
QStringList ClearedLocalTables()
{
    return {QStringLiteral("JBEmployee"),         QStringLiteral("JBGoods"),
            QStringLiteral("JBGoodsType"),        QStringLiteral("JBStore"),
            QStringLiteral("QTAddCardAmount"),    QStringLiteral("QTCardDiscount"),
            QStringLiteral("QTCards"),            QStringLiteral("QTCashier"),
            QStringLiteral("QTCashierRight"),     QStringLiteral("QTHalSaleOrder"),
            QStringLiteral("QTHalSaleOrderDetail"), QStringLiteral("QTOnOverOrder"),
            QStringLiteral("QTSaleOrder"),        QStringLiteral("QTSaleOrderDetail"),
            QStringLiteral("QTShop"),             QStringLiteral("QTVoucher"),
            QStringLiteral("QTShopTem"),          QStringLiteral("QTSysSet")};
}

UnsentLocalData ReadUnsentLocalData()
{
    const LocalStore &store = local();
    UnsentLocalData unsent;
    unsent.Bills = store.scalar(QStringLiteral("select count(*) from QTSaleOrder")).toInt();
    unsent.Shifts = store.scalar(QStringLiteral("select count(*) from QTOnOverOrder where OverFlag = 1")).toInt();
    // Either source is enough: the flag in memory or a row in the table. A null OverFlag counts as
    // open, so rows with 1, 1, 0 and null give two shifts to send and an open shift.
    unsent.OpenShift =
        PosContext.OverFlag == 0
        || store.scalar(QStringLiteral("select count(*) from QTOnOverOrder where coalesce(OverFlag, 0) <> 1")).toInt()
               > 0;
    return unsent;
}

QString UnsentDataText(const UnsentLocalData &unsent)
{
    QString text = QStringLiteral("The data can not be cleared: %1 bill(s) and %2 shift(s) have not been up-sent yet")
                       .arg(unsent.Bills)
                       .arg(unsent.Shifts);
    if (unsent.OpenShift)
        text += QStringLiteral(", and a shift is open");
    // Begins with the full stop, so the sentence ends properly with or without the part about the
    // open shift.
    text += QStringLiteral(".\nHand over the shift and up-send the data under the [linked-net sale] mode first.");
    return text;
}

namespace {

// Changes the values in ini without saving; the caller saves and can tell a failed write from a
// good one. OverFlag "1" means no open shift, matching the value PosContext gets at the end.
void ResetSettings(IniFile &ini)
{
    ini.setValue(IniSection::ConnectSet, QStringLiteral("ServerName"), QString());
    ini.setValue(IniSection::ConnectSet, QStringLiteral("DBAPSW"), QString());
    for (const char *key : {"ShopNo", "StoreNo", "OnOverOrderNo", "OnDate", "OnOperatorNo"})
        ini.setValue(IniSection::SysSet, QString::fromLatin1(key), QString());
    ini.setValue(IniSection::SysSet, QStringLiteral("OverFlag"), QStringLiteral("1"));
    ini.setValue(IniSection::SysSet, QStringLiteral("OnverBoxAmount"), QStringLiteral("0"));
    for (const char *key : {"HavePrinter", "HaveScreen", "HaveCashBox"})
        ini.setValue(IniSection::HardWareSet, QString::fromLatin1(key), QStringLiteral("N"));
}

} // namespace

ClearResult ClearLocalData()
{
    const QString failed = QStringLiteral("Clearing the data failed,Reason: ");
    try {
        const UnsentLocalData unsent = ReadUnsentLocalData();
        if (unsent.any()) {
            ShowHint(UnsentDataText(unsent));
            return ClearResult::Refused;
        }
    } catch (const DbError &e) {
        ShowHint(failed + e.message());
        return ClearResult::Failed;
    }

    const LocalStore &store = local();
    // Has to be created before the reset settings are saved, as it holds the old contents.
    IniFile before(PosContext.IniFileName); // put back when the commit fails
    bool settingsWritten = false;
    try {
        PosStore::Transaction transaction(store);
        store.command(QStringLiteral("update DownLog set DownLogNo = 0"));
        for (const QString &table : ClearedLocalTables())
            store.command(QStringLiteral("delete from ") + store.name(table));
        IniFile ini(PosContext.IniFileName);
        ResetSettings(ini);
        // The file is not part of the database transaction, so it is saved before the commit: a
        // failed write throws while the deletes can still be rolled back.
        if (!ini.save())
            throw std::runtime_error(ini.errorString().toStdString());
        settingsWritten = true;
        transaction.commit();
    } catch (const std::exception &e) {
        if (settingsWritten)
            before.save();
        // A DbError carries its own message text; other exceptions, such as the failed file write
        // above, are read through what().
        const auto *db = dynamic_cast<const DbError *>(&e);
        ShowHint(failed + (db ? db->message() : QString::fromStdString(e.what())));
        return ClearResult::Failed;
    }
    PosContext.ShopNo.clear();
    PosContext.StoreNo.clear();
    PosContext.OnOverOrderNo.clear();
    PosContext.OnOperatorNo.clear();
    PosContext.OverFlag = 1;
    return ClearResult::Cleared;
}

} // namespace till
