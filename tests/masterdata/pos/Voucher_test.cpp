/*
 * Checks the voucher list, the single voucher dialog, the batch dialog and the code arithmetic
 * behind a batch. The code test calls the split and batch functions directly; the others run on
 * the fixture's demo data, drive the real windows and read the stored rows back through SQL. A
 * list subclass replaces the modal launch of both dialogs with callbacks, so a click handler on
 * the list returns after the scripted operator has finished. Messages gather in the fixture's
 * recorder and are compared as a whole, so a test clears it before the next step it checks.
 */
#include "../MasterDataFixture.h"
#include "../records/RecordListTest.h"
#include "core/windows/MainMenuTable.h"
#include "masterdata/pos/VoucherWindows.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace
{
// ---------------------------------------------------------------- codes (no database)

TEST(VoucherCodes, SplitAndBatchFollowTheCodeRule)
{
    // For VC0098 with quantity 3 the tail 98 counts up to 100 and is padded back to four digits,
    // giving VC0100. A98 has a two-digit tail, so 100 outgrows the width and the code becomes
    // longer instead of being cut.
    struct Case {
        const char *begin;
        qint64 quantity;
        QStringList codes; // empty: refused with `refusal`
        const char *refusal;
    } cases[] = {
        {"VC0098", 3, {"VC0098", "VC0099", "VC0100"}, ""},
        {"A9", 2, {"A9", "A10"}, ""},
        {"1001", 3, {"1001", "1002", "1003"}, ""},
        {"A98", 3, {"A98", "A99", "A100"}, ""},
        {"Q7", 1, {"Q7"}, ""},
        {"B0999", 2, {"B0999", "B1000"}, ""},
        // The tail passes the 32-bit limit as a 64-bit number.
        {"A2147483647", 2, {"A2147483647", "A2147483648"}, ""},
        {"0123", 2, {}, "the first letter can not be 0!"},
        {"0", 1, {}, "the first letter can not be 0!"},
        {"ABC", 2, {}, "The beginning code must end with a number!"},
        {"A1B", 2, {}, "The beginning code must end with a number!"},
        {"", 2, {}, "Beginning Code can not be empty！"},
        {"A1", 0, {}, "the quantity must  be greater than  0！"},
        {"A1", -3, {}, "the quantity must  be greater than  0！"},
        {"A1", 1000000, {}, "The quantity can not be more than 999999!"},
        {"A9223372036854775806", 2, {"A9223372036854775806", "A9223372036854775807"}, ""},
        {"A9223372036854775807", 2, {}, "The codes of the batch go beyond the largest number!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.begin);
        // The 64-bit edge lies between the last two cases: a start of ...5806 with quantity 2 ends
        // exactly on the largest signed value, while a start of ...5807 would need one more and is
        // refused as a whole, without a partial list.
        const VoucherCodeBatch batch = VoucherBatchCodes(QString::fromUtf8(c.begin), c.quantity);
        EXPECT_EQ(batch.codes, c.codes);
        // Read as UTF-8 because some refusals end in a full-width exclamation mark, which takes
        // several bytes.
        EXPECT_EQ(batch.refusal, QString::fromUtf8(c.refusal));
    }

    // A tail of -1 marks a code without trailing digits; the prefix is then the whole code.
    struct Split {
        const char *code;
        qint64 tail;
        const char *prefix;
    } splits[] = {
        {"VC0098", 98, "VC"},
        {"1001", 1001, ""},
        {"ABC", -1, "ABC"},
        {"A2147483647", 2147483647LL, "A"},
        // Trailing digits beyond the 64-bit range: the leading ones stay in the prefix.
        {"X12345678901234567890", 2345678901234567890LL, "X1"},
    };
    for (const Split &s : splits) {
        SCOPED_TRACE(s.code);
        // A fresh copy per case, because the split cuts the tail off the string it is given. The
        // prefix can therefore be checked only after the call. In the 20-digit case the last 19
        // digits still fit into 64 bits, so the leading 1 stays behind with the X.
        QString code = QString::fromLatin1(s.code);
        EXPECT_EQ(SplitVoucherCode(code), s.tail);
        EXPECT_EQ(code, QString::fromLatin1(s.prefix));
    }
}

// The voucher list with scripted dialogs.
class ScriptedVoucherList : public TfrmVoucherInfo
{
public:
    explicit ScriptedVoucherList(QWidget *parent = nullptr, VoucherListMode mode = VoucherListMode::All)
        : TfrmVoucherInfo(parent, mode)
    {
    }
    // Both callbacks run while their dialog is visible and may save several times. Left empty, the
    // dialog is just opened and closed.
    std::function<void(TfrmVoucherEdit &)> inDialog;
    std::function<void(TfrmAllAddVoucher &)> inBatch;

protected:
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        // Shown without a modal loop, so control comes back at once and the callback runs inside
        // the list's own click handler. Whatever the handler does after the dialog, such as
        // reloading, has happened when the click returns.
        dialog->show();
        if (inDialog)
            inDialog(static_cast<TfrmVoucherEdit &>(*dialog));
        dialog->close();
    }
    void ExecBatchDialog(TfrmAllAddVoucher *dialog) override
    {
        dialog->show();
        if (inBatch)
            inBatch(*dialog);
        dialog->close();
    }
};

void fillBatch(TfrmAllAddVoucher &d, const QString &code, const QString &quantity, const QString &amount,
               const QDate &begin, const QDate &end)
{
    d.suiEdit1->setText(code);
    d.suiNumberEdit1->setText(quantity);
    d.suiNumberEdit2->setText(amount);
    // An invalid date stands for "not filled in" and is set as the editor's minimum date, which
    // the dialog reports as an empty date.
    d.suiDBBeginDate->setDate(begin.isValid() ? begin : d.suiDBBeginDate->minimumDate());
    d.suiDBEndDate->setDate(end.isValid() ? end : d.suiDBEndDate->minimumDate());
}
} // namespace

class Vouchers : public MasterDataPg
{
protected:
    QStringList vouchers(const QString &where) const
    {
        // Fields are joined by '|' in select order: 0 key, 1 code, 2 amount, 3 and 4 dates, 5
        // IsBack, 6 IsWXTake, 7 DownLogNo. The tests pick them by these positions, so a new column
        // belongs at the end. Null flags read as '-', which keeps them apart from 0.
        return rowsOf(db(), "select VoucherNo, VoucherCode, Amount::numeric(18,2)::text, BeginDate::text, EndDate::text,"
                            " coalesce(IsBack::text, '-'), coalesce(IsWXTake::text, '-'), DownLogNo"
                            " from QTVoucher where " + where + " order by VoucherNo");
    }
    int count() const { return sqlScalar(db(), "select count(*) from QTVoucher").toInt(); }
};

TEST_F(Vouchers, MenuEntryOpensTheRegisteredList)
{
    // Stays empty when no entry has the caption, so the comparison after the loop fails instead of
    // passing unnoticed.
    QString className;
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Caption == QLatin1String("Voucher Data"))
            className = e.WindowClass;
    EXPECT_EQ(className, "TfrmVoucherInfo");
    for (const char *name : {"TfrmVoucherInfo", "TfrmVoucherEdit", "TfrmAllAddVoucher"})
        EXPECT_TRUE(WindowRegistry::instance().contains(QString::fromLatin1(name))) << name;
}

TEST_F(Vouchers, BatchWritesConsecutiveKeysAndCountersAboveTheExistingOnes)
{
    // Read before the batch, since the expected counters are this maximum plus 1, 2 and 3.
    const qint64 maxLog = sqlScalar(db(), "select max(DownLogNo) from QTVoucher").toLongLong();
    ScriptedVoucherList w;
    w.show();
    const int shown = w.dtsBaseData->recordCount();
    bool saved = false;
    w.inBatch = [&](TfrmAllAddVoucher &d) {
        fillBatch(d, "NB0098", "3", "20", QDate(2025, 1, 1), QDate(2025, 12, 31));
        saved = d.OkClick();
    };
    w.AddInBatchesClick();
    // The callback has run by now; `saved` is also false if the click never opened the dialog.
    ASSERT_TRUE(saved) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.empty()) << "no success message";
    const QStringList rows = vouchers("VoucherCode like 'NB%'");
    ASSERT_EQ(rows.size(), 3);
    const QStringList codes{"NB0098", "NB0099", "NB0100"};
    for (int k = 0; k < 3; ++k) {
        const QStringList f = rows.at(k).split('|');
        // The running number is padded to six digits behind 1111: k = 0 gives 1111000005, k = 2
        // gives 1111000007.
        EXPECT_EQ(f.at(0), QStringLiteral("1111%1").arg(5 + k, 6, 10, QLatin1Char('0'))); // demo keys end at 4
        EXPECT_EQ(f.at(1), codes.at(k));
        EXPECT_EQ(f.mid(2, 5).join('|'), "20.00|2025-01-01|2025-12-31|0|-");
        EXPECT_EQ(f.at(7).toLongLong(), maxLog + 1 + k);
    }
    // The list shows them.
    EXPECT_EQ(w.dtsBaseData->recordCount(), shown + 3);
}

TEST_F(Vouchers, BatchClashingWithAStoredCodeLeavesNoneOfItsVouchers)
{
    const int before = count();
    // Whole rows are kept besides the count, because a batch that overwrote a stored voucher would
    // leave the count unchanged.
    const QStringList stored = vouchers("true");
    TfrmAllAddVoucher d(&main);
    d.show();
    // VC0003 exists: the batch from VC0001 clashes on its third code; a code
    // differing only in letter case clashes too.
    for (const char *begin : {"VC0001", "vc0003"}) {
        SCOPED_TRACE(begin);
        messages.clear();
        fillBatch(d, begin, "3", "10", QDate(2025, 1, 1), QDate(2025, 2, 1));
        EXPECT_FALSE(d.OkClick());
        EXPECT_EQ(messages.texts(), QStringList{"Save error !"});
        EXPECT_EQ(count(), before);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    }
    EXPECT_EQ(vouchers("true"), stored);
    // The failed batches took no key: the next one starts right after the stored keys.
    fillBatch(d, "ZZ1", "1", "10", QDate(2025, 1, 1), QDate(2025, 2, 1));
    EXPECT_TRUE(d.OkClick());
    // The first field is the key. A gap here would mean that a refused batch had used up numbers.
    EXPECT_EQ(vouchers("VoucherCode = 'ZZ1'").value(0).section('|', 0, 0), "1111000005");
}

TEST_F(Vouchers, BatchChecksInOrder)
{
    // The cases with several faults prove the order: the first has every field wrong and must name
    // the code, and A1 with both numbers at 0 must name the quantity before the amount. NOTAIL is
    // filled in correctly otherwise, so it shows the text but not the position of its check.
    struct Case {
        const char *code, *quantity, *amount;
        bool begin, end;
        const char *hint;
    } cases[] = {
        {"", "0", "0", false, false, "Beginning Code can not be empty！"},
        {"0A1", "0", "0", false, false, "the first letter can not be 0!"},
        {"NOTAIL", "3", "5", true, true, "The beginning code must end with a number!"},
        {"A1", "0", "0", false, false, "the quantity must  be greater than  0！"},
        {"A1", "2", "0", false, false, "the amount must  be greater than  0！"},
        {"A1", "2", "5", true, false, "The beginning date and ending date can not be empty"},
        {"A1", "2", "5", false, true, "The beginning date and ending date can not be empty"},
    };
    // One dialog serves all cases; that works because a refusal leaves it open and fillBatch
    // overwrites all five fields.
    TfrmAllAddVoucher d(&main);
    d.show();
    // The dialog opens with both numbers at 0 and the server's today.
    EXPECT_EQ(d.suiNumberEdit1->text(), "0");
    EXPECT_EQ(d.suiNumberEdit2->text(), "0");
    // Compared with the database's date, as the clock of the machine running the test may be on
    // another day.
    EXPECT_EQ(d.suiDBBeginDate->date(), sqlScalar(db(), "select current_date").toDate());
    const int before = count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        messages.clear();
        fillBatch(d, c.code, c.quantity, c.amount, c.begin ? QDate(2025, 1, 1) : QDate(),
                  c.end ? QDate(2025, 3, 1) : QDate());
        EXPECT_FALSE(d.OkClick());
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.hint)});
    }
    EXPECT_EQ(count(), before);
}

TEST_F(Vouchers, SingleVoucherSavesUnusedFromTheServersTodayAndReportsRefusals)
{
    ScriptedVoucherList w;
    w.show();
    const QDate today = sqlScalar(db(), "select current_date").toDate();
    // One opening of the dialog covers the whole sequence, so each Save starts from what the
    // refused one before it left in the fields.
    w.inDialog = [&](TfrmVoucherEdit &d) {
        EXPECT_EQ(d.windowTitle(), "Voucher");
        EXPECT_EQ(d.suiDBBeginDate->date(), today);
        EXPECT_FALSE(d.suiDBchkIsBack->isChecked());

        // The checks, in order.
        EXPECT_FALSE(d.Save());
        d.suidbCode->setText("S1");
        EXPECT_FALSE(d.Save());
        d.suiDBAmount->setText("25");
        EXPECT_FALSE(d.Save());
        // Nothing was cleared between the three refusals, so the list shows their texts in order.
        // The begin date is already today; the missing end date alone triggers the third.
        EXPECT_EQ(messages.texts(), QStringList({"the code  can not be empty!", "the amount can not be empty!",
                                                 "The beginning date and ending date can not be empty"}));
        messages.clear();

        // A code that exists: "save error", the row kept for correction.
        d.suiDBEndDate->setDate(today.addDays(30));
        // The stored code is GIFT100, so this also shows that letter case does not make a code
        // different.
        d.suidbCode->setText("gift100");
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"save error"});
        messages.clear();
        d.suidbCode->setText("S1");
        EXPECT_TRUE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"Save success!"});
    };
    w.AddClick();
    const QStringList row = vouchers("VoucherCode = 'S1'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().section('|', 2, 6),
              QStringLiteral("25.00|%1|%2|0|-").arg(today.toString(Qt::ISODate), today.addDays(30).toString(Qt::ISODate)));
    EXPECT_GT(row.first().section('|', 7).toLongLong(), 4);
    // The log names no code.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog where ActionContent like '%S1%'").toInt(), 0);

    // "In used" marks it used, clearing it makes it usable again.
    for (bool used : {true, false}) {
        // ModifyClick opens the list's current row, so S1 must be located first. The second pass
        // starts from the stored 1 and thus proves that unticking writes 0 back.
        ASSERT_TRUE(w.dtsBaseData->locate("VoucherCode", "S1"));
        w.inDialog = [&](TfrmVoucherEdit &d) {
            d.suiDBchkIsBack->setChecked(used);
            EXPECT_TRUE(d.Save());
        };
        w.ModifyClick();
        EXPECT_EQ(vouchers("VoucherCode = 'S1'").value(0).section('|', 5, 5), used ? "1" : "0");
    }
}

TEST_F(Vouchers, WeChatModeListsOnlyWeChatCouponsWithoutAddButtons)
{
    // Inserted by SQL because a voucher saved through the dialogs leaves IsWXTake null, as the
    // tests above show.
    sqlExec(db(), "insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsWXTake)"
                  " values ('1111000090', 'WX1', 5, '2025-01-01', '2025-12-31', 1)");
    struct Case {
        VoucherListMode mode;
        const char *caption;
        QStringList codes;
        bool buttons;
    } cases[] = {
        {VoucherListMode::WeChat, "微信优惠卷资料", {"WX1"}, false},
        {VoucherListMode::All, "Voucher data", {"GIFT100", "VC0001", "VC0002", "VC0003", "WX1"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        ScriptedVoucherList w(nullptr, c.mode);
        w.show();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        // `shown` sorts the values, so the expected codes are in alphabetical and not in list
        // order.
        EXPECT_EQ(shown(*w.dtsBaseData, "VoucherCode"), c.codes);
        EXPECT_EQ(w.bAdd->isVisible(), c.buttons);
        EXPECT_EQ(w.suitbCancel->isVisible(), c.buttons);
        EXPECT_EQ(w.suitbCancel->text(), "Add in batches");
        int batches = 0;
        w.inBatch = [&](TfrmAllAddVoucher &) { ++batches; };
        // Calls the handler directly, past the hidden button: in WeChat mode the handler itself
        // must open no dialog.
        w.AddInBatchesClick();
        EXPECT_EQ(batches, c.buttons ? 1 : 0);
    }
}
