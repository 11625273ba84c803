// The till's settings file "SysFile/QTSet.ini": what start-up reads from it
// and what an online start copies into it from the server.
#include "MessageRecorder.h"
#include "StoreFixture.h"

#include "common/IniFile.h"
#include "pos/core/PosContext.h"

#include <QDir>

using till::PosContext;

namespace {

// Each test gets its own folder and a reset context, so values read by one test cannot pass for
// the defaults of another. The SysFile folder is made here because the settings file lies in it.
class PosSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        till::ResetPosContext();
        // Set after the reset, so that the path is the one for this test's folder.
        PosContext.IniFileName = till::PosSettingsFile(m_dir.path());
        QDir(m_dir.path()).mkpath("SysFile");
    }
    void set(const QString &section, const QString &key, const QString &value)
    {
        // A failed assertion leaves just this helper. The test that called it goes on, but is
        // marked as failed.
        ASSERT_TRUE(WriteIniString(PosContext.IniFileName, section, key, value));
    }
    QTemporaryDir m_dir;
};

TEST_F(PosSettings, AFreshFileGivesTheDefaults)
{
    // An empty text means success; otherwise the result is the message to show. A file that does
    // not exist yet is no error and leaves the values below.
    EXPECT_EQ(till::ReadShopSettings(PosContext.IniFileName), "");
    EXPECT_EQ(PosContext.OverFlag, 1) << "no open shift";
    EXPECT_EQ(PosContext.AmountPoint, 3);
    EXPECT_EQ(PosContext.PerJFAmount, 1.0);
    EXPECT_FALSE(PosContext.SPLinesEarnPoints);
    EXPECT_FALSE(PosContext.VIPLinesEarnPoints);
    EXPECT_FALSE(PosContext.VoucherByCode);
    EXPECT_EQ(PosContext.OnOverOrderNo, "");
}

TEST_F(PosSettings, StoredValuesAreRead)
{
    set("SysSet", "OverFlag", "0");
    set("SysSet", "OnOverOrderNo", "BC012024010500001");
    set("SysSet", "OnOperatorNo", "0003");
    set("Options", "AmountPoint", " 2 ");
    set("Options", "PerJFAmount", "10.5");
    set("Options", "SPNotDiscount", "0");
    set("Options", "VIPNotDiscount", "1");
    set("Options", "Voucher", "1");
    // Two things are easy to miss in the values below. Blanks around a number are accepted, so " 2
    // " reads as 2. The two NotDiscount keys are read the other way round: "0" turns earning
    // points on and "1" turns it off.
    EXPECT_EQ(till::ReadShopSettings(PosContext.IniFileName), "");
    EXPECT_EQ(PosContext.OverFlag, 0);
    EXPECT_EQ(PosContext.OnOverOrderNo, "BC012024010500001");
    EXPECT_EQ(PosContext.OnOperatorNo, "0003");
    EXPECT_EQ(PosContext.AmountPoint, 2);
    EXPECT_EQ(PosContext.PerJFAmount, 10.5);
    EXPECT_TRUE(PosContext.SPLinesEarnPoints);
    EXPECT_FALSE(PosContext.VIPLinesEarnPoints);
    EXPECT_TRUE(PosContext.VoucherByCode);
}

TEST_F(PosSettings, AMalformedNumberStopsWithAMessageNamingTheKey)
{
    // The values come close to being numbers: 1.5 is no whole number, 2x has a tail, 1,5 uses a
    // decimal comma, and inf is a text that Qt's own conversion to double would accept.
    const struct {
        const char *section, *key, *value;
    } cases[] = {
        {"SysSet", "OverFlag", "yes"},     {"SysSet", "OverFlag", "1.5"},
        {"Options", "AmountPoint", "two"}, {"Options", "AmountPoint", "2x"},
        {"Options", "PerJFAmount", "1,5"}, {"Options", "PerJFAmount", "inf"},
    };
    for (const auto &c : cases) {
        // Starts each case from an empty file. Otherwise the bad value of an earlier case would
        // still be there and could be the one reported.
        QFile::remove(PosContext.IniFileName);
        set(c.section, c.key, c.value);
        // 42 is neither the default of 3 nor a value in the file, so it survives only if a failed
        // read leaves the context alone.
        PosContext.AmountPoint = 42;
        const QString message = till::ReadShopSettings(PosContext.IniFileName);
        EXPECT_TRUE(message.contains(QLatin1String(c.key))) << c.key << "=" << c.value << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.value))) << message.toStdString();
        EXPECT_EQ(PosContext.AmountPoint, 42) << "nothing is taken over";
    }
}

// The same settings folder, with a server database beside it. The base class is set up first, as
// it provides the database that the tests fill.
class ShopSettingsOnServer : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        till::ResetPosContext();
        PosContext.IniFileName = till::PosSettingsFile(m_dir.path());
        QDir(m_dir.path()).mkpath("SysFile");
    }
    QTemporaryDir m_dir;
};

TEST_F(ShopSettingsOnServer, InitShopInfoReadsTheShopAndWarehouseOfTheSettings)
{
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('0001', '01', '总仓')");
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('0009', '09', 'East', '0001')");
    till::ServerStore server(db().connectionName());
    WriteIniString(PosContext.IniFileName, "SysSet", "ShopNo", "0009");
    WriteIniString(PosContext.IniFileName, "SysSet", "StoreNo", "0001");
    EXPECT_EQ(till::InitShopInfo(server), "");
    EXPECT_EQ(PosContext.ShopCode, "09");
    EXPECT_EQ(PosContext.ShopName, "East");
    EXPECT_EQ(PosContext.StoreName, "总仓");

    // As a bound value this is just a shop number nobody has. Pasted into the statement it would
    // match each shop, and ShopNo would not come back empty.
    WriteIniString(PosContext.IniFileName, "SysSet", "ShopNo", "0009' or '1'='1");
    EXPECT_EQ(till::InitShopInfo(server), "");
    EXPECT_EQ(PosContext.ShopNo, "") << "no row leaves the shop empty";
    // Shop and warehouse are looked up apart from each other: the unknown shop is cleared while
    // the warehouse found earlier stays.
    EXPECT_EQ(PosContext.StoreNo, "0001");
}

TEST_F(ShopSettingsOnServer, OnlineStartCopiesTheTillSettingsKeepingOwnReceiptTexts)
{
    // Clears the table so that the row inserted next is the one the till reads.
    sqlExec(db(), "delete from QTSysSet");
    sqlExec(db(), "insert into QTSysSet (SysSetNo, Header, HeaderExplain, Footer, PrintContent, PrintDiscount,"
                  " AmountPoint, PerJFAmount, SPNotDiscount, VIPNotDiscount, Voucher)"
                  " values (1, 'Server title', 'Server line 2', 'Thanks', 'Code+Qty+Price+Amount', '0', 2, 5, '0', '1', '1')");
    // The till has a title of its own but no second line and no footer. The title must stay and
    // the two gaps be filled from the server. PrintContent is set here too, to show that it is
    // replaced even though the till has a value.
    WriteIniString(PosContext.IniFileName, "Options", "Header", "Till's own title");
    WriteIniString(PosContext.IniFileName, "Options", "PrintContent", "Name+Qty+Price+Amount");
    WriteIniString(PosContext.IniFileName, "Options", "SPNotDiscount", "1");
    // Reads SPNotDiscount as "1", which turns SPLinesEarnPoints off. The check after the copy
    // relies on this starting state.
    EXPECT_EQ(till::ReadShopSettings(PosContext.IniFileName), "");

    till::ServerStore server(db().connectionName());
    ASSERT_TRUE(till::InitShopSysSet(server));
    // The number settings and the voucher flag take effect at once in the context and are written
    // to the file as well, unlike the points flags below.
    EXPECT_EQ(PosContext.AmountPoint, 2);
    EXPECT_EQ(PosContext.PerJFAmount, 5.0);
    EXPECT_TRUE(PosContext.VoucherByCode);
    EXPECT_FALSE(PosContext.SPLinesEarnPoints) << "the points flags wait for the next start";

    const IniFile ini(PosContext.IniFileName);
    EXPECT_EQ(ini.value("Options", "Header"), "Till's own title");
    EXPECT_EQ(ini.value("Options", "HeaderExplain"), "Server line 2");
    EXPECT_EQ(ini.value("Options", "Footer"), "Thanks");
    EXPECT_EQ(ini.value("Options", "PrintContent"), "Code+Qty+Price+Amount");
    EXPECT_EQ(ini.value("Options", "PrintDiscount"), "0");
    EXPECT_EQ(ini.value("Options", "SPNotDiscount"), "0");
    EXPECT_EQ(ini.value("Options", "Voucher"), "1");
    EXPECT_EQ(ini.value("Options", "AmountPoint").toDouble(), 2.0);
    EXPECT_EQ(ini.value("Options", "PerJFAmount").toDouble(), 5.0);

    // The next start reads what was copied.
    EXPECT_EQ(till::ReadShopSettings(PosContext.IniFileName), "");
    // The copied "0" is read here for the first time and turns the flag on, where it was off
    // before the copy.
    EXPECT_TRUE(PosContext.SPLinesEarnPoints);

    // Off-net it does nothing.
    LocalStoreCopy copy;
    auto local = openLocalCopy(copy, "conClient_sysset");
    WriteIniString(PosContext.IniFileName, "Options", "PrintContent", "Bar Code+Qty+Price+Amount");
    // Given the local store, the call reports success and leaves the file alone. The text set just
    // above differs from the server's, so an unwanted copy would show.
    ASSERT_TRUE(till::InitShopSysSet(*local));
    EXPECT_EQ(ReadIniString(PosContext.IniFileName, "Options", "PrintContent"), "Bar Code+Qty+Price+Amount");
}

} // namespace
