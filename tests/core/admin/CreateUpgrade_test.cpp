// The upgrade package maker and its version dialog.
#include "AdminSetFixture.h"
#include "core/admin/CreateUpgrade.h"
#include "core/admin/Upgrade.h"
#include "platform/db/DataSet.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using UpgradeMaker = AdminSetPg;

// Drives the version dialog and the package maker through their fields and click methods, against
// the fixture's database. The first test puts a version in XTUpgrade and checks what the dialog
// proposes, refuses and hands back. The Maker tests work in a temporary folder: AddVersion turns
// its work files into XTUpgrade rows, SaveClick stores them, and MakeClick writes the package, the
// template backup and the Pack folder. Message texts are recorded in `messages`, which also
// supplies the answers to questions.
TEST_F(UpgradeMaker, TheVersionDialogProposesTheNextAndRefusesOthers)
{
    sqlExec(db(), "delete from XTUpgrade");
    {
        TfrmVesionInput d;
        d.show();
        EXPECT_EQ(d.edtNewVersion->text(), "1.00"); // no version yet
    }
    sqlExec(db(), "insert into XTUpgrade (UpgradeID, CurrVersion) values (1, 3.05)");
    TfrmVesionInput d;
    d.show();
    EXPECT_EQ(d.edtLastVersion->text(), "3.05");
    EXPECT_EQ(d.edtNewVersion->text(), "3.06");
    struct Case {
        const char *typed, *text;
    } cases[] = {
        {"", "版本号不能为空！"},
        {"abc", "版本号请输入数字！"},
        {"3.061", "版本号最多只能用2位小数表示！"},
        {"3.05", "本次版本号必须大于上一次版本号！"},
        {"2.9", "本次版本号必须大于上一次版本号！"},
        // Outside the range the conversion to hundredths once overflowed.
        {"21474836.48", "版本号必须在0到9999.99之间！"},
        {"1e300", "版本号必须在0到9999.99之间！"},
        {"inf", "版本号必须在0到9999.99之间！"},
        {"-3.10", "版本号必须在0到9999.99之间！"},
    };
    // One dialog takes all the cases, so a refusal must leave it usable. The range is tested
    // before the comparison with the last version: -3.10 is also below 3.05 but gets the range
    // message. 21474836.48 is 2147483648 hundredths, one more than a 32-bit int holds.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        d.edtNewVersion->setText(c.typed);
        EXPECT_FALSE(d.OkClick());
        EXPECT_EQ(messages.texts(), QStringList{c.text});
        EXPECT_FALSE(d.blnSave);
    }
    // Blanks around the number are accepted, and 3.1 counts as 3.10, which is above 3.05.
    d.edtNewVersion->setText(" 3.1 ");
    d.DateTimePicker1->setDate({2026, 12, 1});
    EXPECT_TRUE(d.OkClick());
    EXPECT_TRUE(d.blnSave);
    EXPECT_DOUBLE_EQ(d.fltVersion, 3.1);
    EXPECT_EQ(d.dtDate, QDate(2026, 12, 1));
}

class Maker : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        sqlExec(db(), "delete from XTOPRight");
        QDir(dir.path()).mkpath("Temp");
        // Each work file holds its own name, so a stored text such as "-- Table.txt" tells which
        // file filled the column.
        for (const char *name : {"Table.txt", "ProcedureView.txt", "Description.txt"}) {
            QFile f(dir.filePath(QString("Temp/%1").arg(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("-- ") + name);
        }
        QFile program(dir.filePath("Torvex"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("program");
    }
    // Call this before AddVersion or MakeClick. All paths but DefaultsFile lie in the temporary
    // folder, so a test writes nothing into the source tree.
    void place(TfrmCreateUpgrade &w)
    {
        w.WorkFolder = dir.filePath("Temp");
        w.PackageFile = dir.filePath("Upgrade.dat");
        w.TemplateFile = dir.filePath("Data/Vlto.dat");
        w.PackFolder = dir.filePath("Pack");
        w.ProgramFile = dir.filePath("Torvex");
        w.DefaultsFile = VELTO_BACKOFFICE_DIR "/Data/Vlto.MDB";
    }
    QTemporaryDir dir;
};

TEST_F(Maker, VersionsAddedTogetherGetDistinctNumbersAndTheReleaseIsMade)
{
    // SetUp makes Temp alone; the template backup goes into Data.
    QDir().mkpath(dir.filePath("Data"));
    TfrmCreateUpgrade w;
    place(w);
    w.show();
    // Both versions are added before the one save, so the second number has to count the first row
    // while it is still unsaved: 2 and 3, not 2 twice.
    ASSERT_TRUE(w.AddVersion(1.01, {2026, 12, 1}));
    ASSERT_TRUE(w.AddVersion(1.02, {2026, 12, 2}));
    ASSERT_TRUE(w.SaveClick());
    EXPECT_EQ(rowsOf(db(), "select UpgradeID, CurrVersion, TableSQL from XTUpgrade order by UpgradeID"),
              (QStringList{"1|1|<null>", "2|1.01|-- Table.txt", "3|1.02|-- Table.txt"}));

    // A reference set holding data is refused, naming the table.
    sqlExec(db(), "insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName) values ('x', 'x', 'x')");
    messages.clear();
    EXPECT_FALSE(w.MakeClick());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("JBGoodsType"));
    sqlExec(db(), "delete from JBGoodsType where GoodsTypeNo = 'x'");
    // Declined.
    messages.clear();
    // The answer is set beforehand because the question comes up inside MakeClick.
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(w.MakeClick());
    EXPECT_FALSE(QFile::exists(w.PackageFile));
    // Made: the package (newest 1.02), the template backup and the Pack folder.
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(w.MakeClick()) << messages.texts().join("; ").toStdString();
    EXPECT_DOUBLE_EQ(OpenUpgradePackage(w.PackageFile)->newest(), 1.02);
    QFile backup(w.TemplateFile);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // PGDMP is the signature that opens a pg_dump archive in the custom format.
    EXPECT_TRUE(backup.read(5) == "PGDMP");
    for (const char *file : {"Pack/Upgrade.dat", "Pack/Torvex", "Pack/Data/Vlto.dat"})
        EXPECT_TRUE(QFile::exists(dir.filePath(file))) << file;

    // A copy that fails stops the making with its reason.
    w.ProgramFile = dir.filePath("missing-program");
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_FALSE(w.MakeClick());
    EXPECT_TRUE(messages.texts().last().startsWith("拷贝升级文件时失败，制作失败！原因："));
}

TEST_F(Maker, AMissingWorkFileAddsNothing)
{
    // The other two work files stay, so a maker that added its row before reading all three would
    // leave one partly filled.
    QFile::remove(dir.filePath("Temp/Description.txt"));
    TfrmCreateUpgrade w;
    place(w);
    w.show();
    const int rows = w.dtsUpgrade->recordCount();
    messages.clear();
    EXPECT_FALSE(w.AddVersion(1.01, {2026, 12, 1}));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(w.dtsUpgrade->recordCount(), rows);
}
