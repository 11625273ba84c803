/*
 * Holds the till's shared state and fills it from the settings file, the store and the server's
 * QTSysSet row. IniFileName must be set before InitShopInfo or InitShopSysSet runs, as both open
 * that file. InitShopInfo reads the settings first and queries the shop and warehouse only if they
 * are valid. InitShopSysSet then puts the server's options over the ones read and writes them back
 * to the file, where the next ReadShopSettings finds them.
 */
#include "pos/core/PosContext.h"

#include "common/IniFile.h"
#include "pos/core/PosStore.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace till {

PosContextData PosContext;

void ResetPosContext()
{
    // The start values are not all zero: AmountPoint goes back to 3.
    PosContext = PosContextData();
}

QString PosSettingsFile(const QString &programFolder)
{
    // Only builds the path; whether the file exists is not checked.
    return QDir(programFolder).filePath(QStringLiteral("SysFile/QTSet.ini"));
}

namespace {

QString notWholeNumber(const QString &key, const QString &text)
{
    // The two-argument arg fills both places in one pass, so a "%1" inside the faulty value is
    // shown as typed.
    return QStringLiteral("The setting %1 in SysFile/QTSet.ini must be a whole number, not \"%2\"!").arg(key, text);
}

} // namespace

QString ReadShopSettings(const QString &iniFile)
{
    const IniFile ini(iniFile);
    const auto get = [&](const QString &section, const QString &key) { return ini.value(section, key).trimmed(); };
    // Starts true because an empty text skips the conversion and would otherwise leave it unset.
    bool ok = true;

    const QString amountPointText = get(IniSection::Options, QStringLiteral("AmountPoint"));
    // Empty gives 3 and "2" gives 2, while "2.5" clears ok and ends with the message.
    const int amountPoint = amountPointText.isEmpty() ? 3 : amountPointText.toInt(&ok);
    if (!ok)
        return notWholeNumber(QStringLiteral("AmountPoint"), amountPointText);

    const QString perJFText = get(IniSection::Options, QStringLiteral("PerJFAmount"));
    const double perJF = perJFText.isEmpty() ? 1.0 : perJFText.toDouble(&ok);
    if (!ok || !std::isfinite(perJF))
        return QStringLiteral("The setting PerJFAmount in SysFile/QTSet.ini must be a number, not \"%1\"!").arg(perJFText);

    const QString overFlagText = get(IniSection::SysSet, QStringLiteral("OverFlag"));
    const int overFlag = overFlagText.isEmpty() ? 1 : overFlagText.toInt(&ok);
    if (!ok)
        return notWholeNumber(QStringLiteral("OverFlag"), overFlagText);

    // Assignment starts only after the last check, so that none of the returns above leaves a
    // half-changed context.
    PosContext.AmountPoint = amountPoint;
    PosContext.PerJFAmount = perJF;
    // The two NotDiscount keys are turned round: "0" means the lines earn points, and an empty or
    // different value means they do not.
    PosContext.SPLinesEarnPoints = get(IniSection::Options, QStringLiteral("SPNotDiscount")) == QLatin1String("0");
    PosContext.VIPLinesEarnPoints = get(IniSection::Options, QStringLiteral("VIPNotDiscount")) == QLatin1String("0");
    PosContext.VoucherByCode = get(IniSection::Options, QStringLiteral("Voucher")) == QLatin1String("1");
    PosContext.OnOverOrderNo = ini.value(IniSection::SysSet, QStringLiteral("OnOverOrderNo"));
    PosContext.OverFlag = overFlag;
    PosContext.OnOperatorNo = ini.value(IniSection::SysSet, QStringLiteral("OnOperatorNo"));
    return {};
}

QString InitShopInfo(const PosStore &store)
{
    // With a bad setting neither query runs, and the shop and warehouse fields keep their values.
    const QString message = ReadShopSettings(PosContext.IniFileName);
    if (!message.isEmpty())
        return message;
    const IniFile ini(PosContext.IniFileName);
    const QString shopNo = ini.value(IniSection::SysSet, QStringLiteral("ShopNo"));
    const QString storeNo = ini.value(IniSection::SysSet, QStringLiteral("StoreNo"));

    // Cleared before the query, so an unknown number cannot leave the previous shop in place.
    // ShopNo is then taken from the row found, not from the file.
    PosContext.ShopNo.clear();
    PosContext.ShopCode.clear();
    PosContext.ShopName.clear();
    QSqlQuery shop = store.exec(
        QStringLiteral("select ShopNo, ShopCode, ShopName from QTShop where ShopNo = :no order by ShopNo limit 1"),
        {{"no", shopNo}});
    if (shop.next()) {
        PosContext.ShopNo = shop.value(0).toString();
        PosContext.ShopCode = shop.value(1).toString();
        PosContext.ShopName = shop.value(2).toString();
    }
    PosContext.StoreNo.clear();
    PosContext.StoreName.clear();
    QSqlQuery warehouse = store.exec(
        QStringLiteral("select StoreNo, StoreName from JBStore where StoreNo = :no order by StoreNo limit 1"),
        {{"no", storeNo}});
    if (warehouse.next()) {
        PosContext.StoreNo = warehouse.value(0).toString();
        PosContext.StoreName = warehouse.value(1).toString();
    }
    return {};
}

bool InitShopSysSet(const PosStore &server)
{
    // Off-net counts as success, so false is left to mean a failed save.
    if (!server.onServer())
        return true;
    QSqlQuery q = server.exec(QStringLiteral("select * from QTSysSet order by SysSetNo limit 1"));
    if (!q.next())
        return true;
    const QSqlRecord rec = q.record();
    // Columns are found by name because "select *" fixes no order. NULL and a column the table
    // lacks both give an empty text.
    const auto column = [&](const char *name) {
        const QVariant v = q.value(rec.indexOf(QLatin1String(name)));
        return v.isNull() ? QString() : v.toString();
    };

    // An empty setting keeps the default of 3 places; "0" means whole amounts.
    const QVariant amountPoint = q.value(rec.indexOf(QStringLiteral("AmountPoint")));
    PosContext.AmountPoint =
        amountPoint.isNull() || amountPoint.toString().trimmed().isEmpty() ? 3 : amountPoint.toInt();
    PosContext.PerJFAmount = q.value(rec.indexOf(QStringLiteral("PerJFAmount"))).toDouble();
    PosContext.VoucherByCode = column("Voucher").trimmed() == QLatin1String("1");

    IniFile ini(PosContext.IniFileName);
    // Receipt texts typed on the till stay; empty ones come from the server.
    for (const char *key : {"Header", "HeaderExplain", "Footer", "FooterExplain"}) {
        if (ini.value(IniSection::Options, QLatin1String(key)).isEmpty())
            ini.setValue(IniSection::Options, QLatin1String(key), column(key));
    }
    // Written even when the server's value is empty. An emptied AmountPoint is read as 3 at the
    // next start, the same default as above.
    for (const char *key : {"PrintContent", "PrintDiscount", "PrintCardNo", "PrintOrderNo", "PrintDisAmount",
                            "PrintPOSEmployee", "AmountPoint", "PerJFAmount", "SPNotDiscount", "VIPNotDiscount",
                            "Voucher"})
        ini.setValue(IniSection::Options, QLatin1String(key), column(key));
    return ini.save();
}

} // namespace till
