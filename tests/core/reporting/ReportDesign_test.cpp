/*
 * Runs the report template manager's commands against a test database and compares the XTReport
 * rows, the XTUserLog lines and the recorded messages with what each command should leave behind.
 * No operator is needed: the fixture gives the manager callbacks that take the next scripted step
 * for a dialog, run a lambda in place of the designer and hand back a preset path for a file
 * request. A test therefore fills `dialogs`, `designer` or `chosenFile` before it calls the
 * command, with the steps in the order the dialogs open. The designer lambda runs inside the
 * command, so it can save and inspect the table while the command is still under way. The last two
 * tests start from a window's print menu and script the manager which that menu opens.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/reporting/RepNameInPut.h"
#include "core/reporting/ReportDesign.h"
#include "core/reporting/ReportEngineService.h"
#include "core/reporting/ReptModel.h"
#include "core/framework/Root.h"
#include "core/reporting/UpdateRptName.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/report/DesignerModel.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>

namespace
{

// A small valid template whose one text says `text`.
QByteArray templateXml(const QString &title, const QString &text)
{
    // Title, band and text are fixed apart from the two arguments, so tests can keep the resulting
    // bytes and compare them with what was stored or exported.
    ReportTemplate t;
    t.title = title;
    ReportBand b;
    b.type = ReportBand::Type::MasterData;
    b.name = QStringLiteral("Data");
    b.height = 60;
    b.objects << ReportObject::makeText(QStringLiteral("Text1"), QRect(0, 0, 1000, 50), text);
    t.bands << b;
    return t.toXml();
}

// Gives the index of the first MasterData band, or -1 when the template has none. An index is
// returned because addObject takes the band by its position.
int dataBand(const ReportDesigner &d)
{
    const ReportTemplate &t = d.model()->reportTemplate();
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands[i].type == ReportBand::Type::MasterData)
            return i;
    return -1;
}

// Adds a text bound to a field to the data band; true when added.
bool addFieldText(ReportDesigner &d, const QString &text)
{
    // The test for a negative index comes first in the expression, so addObject is not called with
    // -1 when there is no data band.
    const int band = dataBand(d);
    return band >= 0 &&
           d.model()->addObject(band, ReportObject::Kind::Text, QRect(0, 0, 400, 50), text).isValid();
}

using DialogStep = std::function<int(TfrmRootDialog &)>;

// Builds a step that enters `text` and presses OK. A refused name such as "   " leaves ModalResult
// at mrNone; the step then cancels, so the command under test still gets a final result.
DialogStep typeName(const QString &text)
{
    // `text` is captured by value because the step runs later from the queue, when the caller's
    // argument may be gone.
    return [text](TfrmRootDialog &dialog) {
        auto *d = qobject_cast<TfrmRepNameInPut *>(&dialog);
        // A different dialog is reported and cancelled, so the command can return and the test
        // goes on without using a null pointer.
        if (!d) {
            ADD_FAILURE() << "expected the name dialog, got " << dialog.objectName().toStdString();
            return int(TfrmRootDialog::mrCancel);
        }
        EXPECT_EQ(d->windowTitle(), "Input");
        d->edtName->setText(text);
        d->btnOK->click();
        if (d->ModalResult == TfrmRootDialog::mrNone) // refused: the dialog stays, the operator gives up
            d->btnCancel->click();
        return d->ModalResult;
    };
}

// Enters a name before cancelling, so a command that took the text in spite of the cancel would
// show up as an extra row.
DialogStep cancelName()
{
    return [](TfrmRootDialog &dialog) {
        auto *d = qobject_cast<TfrmRepNameInPut *>(&dialog);
        if (!d) {
            ADD_FAILURE() << "expected the name dialog";
            return int(TfrmRootDialog::mrCancel);
        }
        d->edtName->setText(QStringLiteral("Typed but cancelled"));
        d->btnCancel->click();
        return d->ModalResult;
    };
}

// Chooses the model named `name`; an empty name presses "取  消".
DialogStep chooseModel(const QString &name, QStringList *listed = nullptr)
{
    // `listed` is kept as a plain pointer, so the caller's list must live until the step has run.
    return [name, listed](TfrmRootDialog &dialog) {
        auto *d = qobject_cast<TfrmReptModel *>(&dialog);
        if (!d) {
            ADD_FAILURE() << "expected the model dialog";
            return int(TfrmRootDialog::mrCancel);
        }
        EXPECT_EQ(d->windowTitle(), "选择模板");
        // The rows have to be loaded before the grid is read and before a model is looked up by
        // name.
        d->LoadModels();
        // Collects one entry per row as name and default flag, for example "Invoice|否".
        if (listed)
            for (int r = 0; r < d->dbgModel->model()->rowCount(); ++r)
                *listed << d->dbgModel->cellText(r, 0) + "|" + d->dbgModel->cellText(r, 1);
        if (name.isEmpty()) {
            d->btnCancel->click();
        } else {
            // locate makes the found row current, and the next statement relies on that: recNo is
            // then the row of `name`.
            EXPECT_TRUE(d->dtsModel->locate(QStringLiteral("ReportName"), name));
            d->ChooseRow(d->dtsModel->recNo()); // a double-click
        }
        return d->ModalResult;
    };
}

// Builds a step for the rename dialog. Unlike typeName it does not press cancel after OK; it
// returns whatever result the OK button left.
DialogStep typeNewName(const QString &text)
{
    return [text](TfrmRootDialog &dialog) {
        auto *d = qobject_cast<TfrmUpdateRptName *>(&dialog);
        if (!d) {
            ADD_FAILURE() << "expected the rename dialog";
            return int(TfrmRootDialog::mrCancel);
        }
        // The new name starts out blank; the old one is not offered for editing.
        EXPECT_TRUE(d->edtNewName->text().isEmpty());
        d->edtNewName->setText(text);
        d->btnOK->click();
        return d->ModalResult;
    };
}

} // namespace

// The templates of the purchase order window: a system template, an invoice,
// and one of another window. Operators: 001 the administrator, 101 a clerk
// with the print right on the purchase order, 102 a viewer without it.
class ReportDesignTest : public PgTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the statements below already work through db().
        PgTest::SetUp();
        // A second connection under the name TDMFM uses; the fixture's own statements go through
        // db(). The handle is kept in `shared` until TearDown.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
                      " ('101', 'clerk', 'Clerk', 0), ('102', 'viewer', 'Viewer', 0)");
        // The template's own purchase order module and its shipped print
        // template give way to the fixture's.
        sqlExec(db(), "delete from XTModule where ModuleNo = 'frmBuyOrder'");
        sqlExec(db(), "delete from XTReport where ModuleNo = 'frmBuyOrder'");
        sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                      " (1, 'frmBuyOrder', 'Purchase Order', 1)");
        // Operator 101 gets right type 5, which a later test deletes to have a save refused.
        // Operator 102 gets types 1 and 2, which do not allow a template to be changed.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values"
                      " ('101', 1, 1), ('101', 1, 5), ('102', 1, 1), ('102', 1, 2)");
        // Both byte arrays are kept so that tests can show a template was stored, copied or
        // exported without a change.
        deliveryXml = templateXml("Delivery note", "Delivery [GoodsCode]");
        invoiceXml = templateXml("Invoice", "Invoice [GoodsCode]");
        // IsDefault 1 makes "Delivery note" the system template. It is inserted before "Invoice",
        // and templates() expects the two in that order.
        insertTemplate("frmBuyOrder", "Delivery note", deliveryXml, 1);
        insertTemplate("frmBuyOrder", "Invoice", invoiceXml, 0);
        // Another module's template (the template's own default gives way).
        sqlExec(db(), "delete from XTReport where ModuleNo = 'frmSaleOrder'");
        insertTemplate("frmSaleOrder", "Not ours", templateXml("Other", "x"), 0);

        // The login is global state, so it is cleared before the clerk is set; nothing from an
        // earlier test carries over.
        LoginContext = TLoginContext();
        login("101", "clerk", "Clerk");

        ds.addField("GoodsCode", QMetaType(QMetaType::QString), 20);
        ds.addField("Qty", QMetaType(QMetaType::Double));
        ds.createDataSet();
        // Leaves three rows, G1 with 1, G2 with 2 and G3 with 3. The Add test looks for "Code G2"
        // and "Qty 3" in the printed page.
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.setValue("GoodsCode", QStringLiteral("G%1").arg(i));
            ds.setValue("Qty", i);
            ds.post();
        }
        // After the loop the last appended row is current, so the data set is put back at its
        // start.
        ds.first();

        manager.setPrintModule("frmBuyOrder");
        manager.setPrintDataSet(&ds);
        // Each dialog consumes one queued step. One that no test scripted is a failure and is
        // cancelled, which also proves that a refused command opened no dialog.
        manager.setDialogRunner([this](TfrmRootDialog &dialog) {
            if (dialogs.empty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
                return int(TfrmRootDialog::mrCancel);
            }
            // The step leaves the queue before it runs, so an empty queue after a command means
            // that every scripted dialog was opened.
            DialogStep step = std::move(dialogs.front());
            dialogs.pop_front();
            return step(dialog);
        });
        // `designer` is looked up at the time of the call, so a test can set it after SetUp. Runs
        // are counted even when it is empty; the designer then closes with nothing done.
        manager.setDesignerRunner([this](ReportDesigner &d) {
            ++designerRuns;
            if (designer)
                designer(d);
        });
        // Logs each request as direction and suggested name, such as "save:Invoice", and answers
        // both directions with the same `chosenFile`.
        manager.setFileNameProvider([this](bool forSaving, const QString &suggestion) {
            fileRequests << QStringLiteral("%1:%2").arg(forSaving ? "save" : "open", suggestion);
            return chosenFile;
        });
        // Comes last because the list depends on the module set above and on the rows inserted
        // before it.
        manager.RefreshList();
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        // Lets go of the handle before the base class cleans up: Qt wants no QSqlDatabase copy
        // left in use when its connection is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    // Tests call this again to change the operator after SetUp; the next command is then judged by
    // the new operator's rights.
    void login(const char *no, const char *code, const char *name)
    {
        LoginContext.UserNo = QString::fromLatin1(no);
        LoginContext.UserCode = QString::fromLatin1(code);
        LoginContext.UserName = QString::fromLatin1(name);
    }
    // Writes the row directly, past the manager, whose list shows it after RefreshList. Named
    // parameters carry the template bytes, so they need no quoting. Returns the new ReportNo.
    QString insertTemplate(const QString &module, const QString &name, const QByteArray &bytes, int isDefault)
    {
        return sqlScalar(
                   db(),
                   "insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values"
                   " (:ModuleNo, :ReportName, :Report, :IsDefault) returning ReportNo",
                   {{"ModuleNo", module}, {"ReportName", name}, {"Report", bytes}, {"IsDefault", isDefault}})
            .toString();
    }
    // Rows read like "Invoice|0". Ordering by ReportNo keeps a renamed template in its old place,
    // so a rename that made a new row would change the result.
    QStringList templates() const
    {
        return rowsOf(db(), "select ReportName, IsDefault from XTReport where ModuleNo = 'frmBuyOrder'"
                            " order by ReportNo");
    }
    // Reads the table itself rather than the manager's data set, so the result is what was really
    // written.
    QByteArray storedBytes(const QString &name) const
    {
        return sqlScalar(db(),
                         "select Report from XTReport where ModuleNo = 'frmBuyOrder' and ReportName = :Name",
                         {{"Name", name}})
            .toByteArray();
    }
    // Entries come in the order they were logged and start with the content of UserNo, which here
    // is the operator's name: "Clerk|Add report template ...". The filter leaves out other log
    // lines.
    QStringList templateLog() const
    {
        return rowsOf(db(), "select UserNo, ActionContent from XTUserLog"
                            " where ActionContent like '%report template%' order by LogID");
    }
    // Makes the row current, which is the one Modify, Rename, Delete and Export work on. A failed
    // ASSERT leaves this helper only; the calling test carries on.
    void select(const QString &name)
    {
        ASSERT_TRUE(manager.dtsRept->locate(QStringLiteral("ReportName"), name));
    }
    // Takes the cells as the grid shows them, so the flag reads "Yes" or "No" here while
    // templates() gives 1 or 0.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < manager.dbgRpt->model()->rowCount(); ++r)
            out << manager.dbgRpt->cellText(r, 0) + "|" + manager.dbgRpt->cellText(r, 1);
        return out;
    }

    QSqlDatabase shared;
    MessageRecorder messages;
    // Declared before `manager`, which holds its address, so it is destroyed after the manager.
    DataSet ds;
    TfrmReportDesign manager;
    // The front step answers the next dialog. Assigning a new list drops any steps left over.
    std::deque<DialogStep> dialogs;
    std::function<void(ReportDesigner &)> designer;
    int designerRuns = 0;
    QString chosenFile;
    QStringList fileRequests;
    QByteArray deliveryXml, invoiceXml;
};

// The same flag is worded differently in two places: Yes and No in the manager's list, 是 and 否 in
// the model dialog.
TEST_F(ReportDesignTest, ListsTheModulesTemplatesAndTheModelsInTheirOwnWords)
{
    EXPECT_EQ(manager.windowTitle(), "Report Design");
    EXPECT_EQ(manager.dbgRpt->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(manager.dbgRpt->model()->headerData(1, Qt::Horizontal).toString(), "System default");
    EXPECT_EQ(listed(), (QStringList{"Delivery note|Yes", "Invoice|No"}));

    QStringList models;
    // The model dialog is reached through Add, after the name. Its step notes the rows and then
    // cancels; the designer has no script, so nothing is saved.
    dialogs = {typeName("New"), chooseModel(QString(), &models)};
    manager.Add();
    EXPECT_EQ(models, (QStringList{"Delivery note|是", "Invoice|否"}));
}

// Saves twice in one designer session. The first save inserts the row and the second updates it,
// which shows as three templates in all and as one "Add" and one "Change" line in the log.
TEST_F(ReportDesignTest, AddStoresTheTemplateWhenTheDesignerSaves)
{
    QByteArray firstSave, secondSave;
    designer = [&](ReportDesigner &d) {
        EXPECT_EQ(d.reportName(), "Order list"); // trimmed
        // The window's first data source, as the default list template of its fields.
        EXPECT_EQ(d.model()->dataSourceNames(), QStringList{"frDBDataSet1"});
        const ReportTemplate &t = d.model()->reportTemplate();
        EXPECT_EQ(t.title, "Order list");
        // The index is used on the next line, so a missing data band must end the lambda here.
        ASSERT_GE(dataBand(d), 0);
        EXPECT_EQ(t.bands[dataBand(d)].dataSource, "frDBDataSet1");
        EXPECT_EQ(templates().size(), 2); // nothing stored before the save

        ASSERT_TRUE(addFieldText(d, "Code [GoodsCode]"));
        ASSERT_TRUE(d.save());
        firstSave = d.templateBytes();
        EXPECT_EQ(templates().size(), 3);
        ASSERT_TRUE(addFieldText(d, "Qty [Qty]"));
        ASSERT_TRUE(d.save()); // the same row again
        secondSave = d.templateBytes();
    };
    dialogs = {typeName("  Order list  "), chooseModel(QString())};
    EXPECT_TRUE(manager.Add());
    EXPECT_EQ(designerRuns, 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    EXPECT_EQ(templates(), (QStringList{"Delivery note|1", "Invoice|0", "Order list|0"}));
    // Shows that the second edit really changed the bytes. If both saves were equal, the next
    // comparison could not tell which of them was stored.
    EXPECT_NE(firstSave, secondSave);
    EXPECT_EQ(storedBytes("Order list"), secondSave);
    EXPECT_EQ(manager.dtsRept->text("ReportName"), "Order list"); // the new row is current
    EXPECT_EQ(templateLog(), (QStringList{"Clerk|Add report template \"Order list\" of frmBuyOrder",
                                          "Clerk|Change report template \"Order list\" of frmBuyOrder"}));

    // The stored template prints the window's data.
    QString error;
    // Goes the whole way from the stored bytes and the manager's own data sources to a page, so
    // the field names in the texts must match those of the data set.
    auto doc =
        ReportEngineService::makeDocument(storedBytes("Order list"), {}, manager.PrintDataSources(), &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    ASSERT_EQ(doc->pageCount(), 1) << doc->errorText().toStdString();
    QStringList texts;
    for (const ReportDocument::PlacedText &p : doc->pageTexts(0))
        texts << p.text;
    EXPECT_TRUE(texts.contains("Code G2")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Qty 3")) << texts.join('|').toStdString();
}

// A row appears with the first save and not before, so leaving at any of these points must keep
// the table and the log as they were.
TEST_F(ReportDesignTest, AnAddGivenUpOrNeverSavedLeavesNoRow)
{
    struct Case {
        const char *what;
        std::deque<DialogStep> steps;
        bool edits; // the designer opens and the template is changed but not saved
        QStringList said;
    };
    const Case cases[] = {
        {"name dialog cancelled", {cancelName()}, false, {}},
        {"blank name refused", {typeName("   ")}, false, {"The name can not be empty!"}},
        {"designer closed without saving", {typeName("Draft"), chooseModel(QString())}, true, {}},
        {"model chosen, designer closed", {typeName("Draft"), chooseModel("Invoice")}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        designerRuns = 0;
        // The steps are copied because running the command empties the queue.
        dialogs = c.steps;
        designer = [&](ReportDesigner &d) { EXPECT_TRUE(addFieldText(d, "[GoodsCode]")); };
        EXPECT_FALSE(manager.Add());
        // An empty queue proves that the dialogs of this case did open, and that the command did
        // not stop before them.
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(designerRuns, c.edits ? 1 : 0);
        EXPECT_EQ(messages.texts(), c.said);
        EXPECT_EQ(templates(), (QStringList{"Delivery note|1", "Invoice|0"}));
    }
    EXPECT_TRUE(templateLog().isEmpty());
}

TEST_F(ReportDesignTest, AddWithAModelStartsFromItsTemplate)
{
    QByteArray opened;
    // The bytes are taken before the save and nothing is edited, so they are exactly what the
    // designer was opened with.
    designer = [&](ReportDesigner &d) {
        opened = d.templateBytes();
        EXPECT_TRUE(d.save());
    };
    dialogs = {typeName("Invoice copy"), chooseModel("Invoice")};
    EXPECT_TRUE(manager.Add());
    EXPECT_EQ(opened, invoiceXml);
    EXPECT_EQ(storedBytes("Invoice copy"), invoiceXml);

    // Without a model the manager keeps the template it loaded last.
    dialogs = {typeName("Second copy"), chooseModel(QString())};
    // No model is chosen this time, yet the result equals the invoice, because the first Add
    // loaded it.
    EXPECT_TRUE(manager.Add());
    EXPECT_EQ(storedBytes("Second copy"), invoiceXml);
}

TEST_F(ReportDesignTest, ModifyWritesTemplateNameAndModuleAtOnce)
{
    // System templates may be changed too; they stay system templates.
    for (const QString &name : {QStringLiteral("Invoice"), QStringLiteral("Delivery note")}) {
        SCOPED_TRACE(name.toStdString());
        select(name);
        QByteArray saved;
        designer = [&](ReportDesigner &d) {
            EXPECT_EQ(d.reportName(), name);
            EXPECT_EQ(d.templateBytes(), storedBytes(name));
            ASSERT_TRUE(addFieldText(d, "More [GoodsCode]"));
            // The name is changed inside the designer, so one save has to write both the new name
            // and the new content. The row is then found under "Invoice v2".
            d.setReportName(name + " v2");
            ASSERT_TRUE(d.save());
            saved = d.templateBytes();
            // The row was stored at once, while the designer is still open.
            EXPECT_EQ(storedBytes(name + " v2"), saved);
        };
        EXPECT_TRUE(manager.Modify());
        EXPECT_EQ(manager.dtsRept->text("ReportName"), name + " v2");
    }
    EXPECT_EQ(templates(), (QStringList{"Delivery note v2|1", "Invoice v2|0"}));
    // The other module's template must still be there, so the update did not reach beyond the
    // edited row.
    EXPECT_EQ(rowsOf(db(), "select count(*) from XTReport where ModuleNo = 'frmSaleOrder'"),
              QStringList{"1"});
    // One save for each of the two templates, so two lines.
    EXPECT_EQ(templateLog().size(), 2);
}

// The row vanishes while the designer is open. The save must report this, must not insert the row
// again, and must leave the designer marked as modified so the edits do not pass for stored.
TEST_F(ReportDesignTest, ASaveTheDatabaseCannotTakeKeepsTheDesignerChanged)
{
    select("Invoice");
    designer = [&](ReportDesigner &d) {
        ASSERT_TRUE(addFieldText(d, "[GoodsCode]"));
        sqlExec(db(), "delete from XTReport where ReportName = 'Invoice'"); // another workstation
        EXPECT_FALSE(d.save());
        EXPECT_TRUE(d.isModified());
    };
    EXPECT_FALSE(manager.Modify());
    EXPECT_EQ(messages.texts(), QStringList{"The report template no longer exists!"});
    EXPECT_EQ(templates(), QStringList{"Delivery note|1"});
    EXPECT_TRUE(templateLog().isEmpty());
}

TEST_F(ReportDesignTest, SystemTemplatesAreNeitherRenamedNorDeleted)
{
    struct Case {
        const char *command;
        // A pointer to the command lets one loop make the same checks for both. No dialog is
        // scripted, so Rename has to refuse before it opens its own.
        bool (TfrmReportDesign::*run)();
        const char *caption;
        const char *text;
    };
    // Captions and texts are compared exactly, down to the blank at the end of each text.
    const Case cases[] = {
        {"Rename", &TfrmReportDesign::Rename, "提示", "System administrator's data can not be rename! "},
        {"Delete", &TfrmReportDesign::Delete, "Hint", "System administrator's data can not be deleted! "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        messages.clear();
        select("Delivery note");
        // The inner parentheses are needed: a call binds tighter than `.*`.
        EXPECT_FALSE((manager.*c.run)());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    }
    EXPECT_EQ(templates(), (QStringList{"Delivery note|1", "Invoice|0"}));
}

// A blank name makes Rename return false without a message, and "  Bill  " is stored as "Bill".
// The content stays as it was.
TEST_F(ReportDesignTest, RenameTakesTheTrimmedNameAndABlankNameChangesNothing)
{
    select("Invoice");
    dialogs = {typeNewName("   ")};
    EXPECT_FALSE(manager.Rename());
    dialogs = {typeNewName("  Bill  ")};
    EXPECT_TRUE(manager.Rename());
    EXPECT_EQ(templates(), (QStringList{"Delivery note|1", "Bill|0"}));
    EXPECT_EQ(listed(), (QStringList{"Delivery note|Yes", "Bill|No"}));
    EXPECT_EQ(storedBytes("Bill"), invoiceXml);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ReportDesignTest, DeleteAsksFirst)
{
    select("Invoice");
    // The answer has to be set before the command, which asks while it runs.
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(manager.Delete());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().text, "Are you sure to delete this model? ");
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(templates().size(), 2);

    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(manager.Delete());
    EXPECT_EQ(templates(), QStringList{"Delivery note|1"});
    // The grid is read without a RefreshList call, so Delete itself must bring the list up to
    // date.
    EXPECT_EQ(listed(), QStringList{"Delivery note|Yes"});
}

TEST_F(ReportDesignTest, ImportNamesTheTemplateAfterTheFileWithoutItsExtension)
{
    struct Case {
        const char *file;
        const char *name;
    };
    // One ending is removed, in upper or lower case, and just at the very end: "twice.frf.frf"
    // becomes "twice.frf" and "my.frfile.frf" becomes "my.frfile". A name without it stays whole.
    const Case cases[] = {
        {"Label.FRF", "Label"},   {"receipt.frf", "receipt"},     {"Mixed.FrF", "Mixed"},
        {"plain", "plain"},       {"twice.frf.frf", "twice.frf"}, {"my.frfile.frf", "my.frfile"},
        {"销售单.frf", "销售单"},
    };
    QTemporaryDir dir;
    QByteArray bytes = templateXml("Imported", "Imported [GoodsCode]");
    // toXml does not write such a comment, so a template that was parsed and written out again on
    // import would no longer match `bytes`.
    bytes.replace("<Bands>", "<!-- kept as written -->\n <Bands>"); // stored unchanged, comment included
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Checks the naming rule by itself with a made-up folder, which must not become part of
        // the name.
        EXPECT_EQ(
            TfrmReportDesign::ImportedReportName(QStringLiteral("/some/folder/") + QString::fromUtf8(c.file)),
            QString::fromUtf8(c.name));
        chosenFile = dir.filePath(QString::fromUtf8(c.file));
        writeFile(chosenFile, bytes);
        ASSERT_TRUE(manager.Import());
        EXPECT_EQ(storedBytes(QString::fromUtf8(c.name)), bytes);
        EXPECT_EQ(manager.dtsRept->text("ReportName"), QString::fromUtf8(c.name));
    }
    // Two templates from the fixture and one for each case, so 9 with the seven names above.
    EXPECT_EQ(templates().size(), 2 + int(std::size(cases)));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ReportDesignTest, ImportRefusesFilesTheEngineDoesNotRead)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The entities case must be refused although it is marked up as a report. The last one puts
    // MaxBytes + 10 blanks before a valid template, so the file is over the limit whatever the
    // template's length.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not XML", "FRF2.5 binary template"},
        {"entities", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                     "<VeltoReport version=\"1\">&x;</VeltoReport>"},
        {"too large", QByteArray(ReportTemplate::MaxBytes + 10, ' ') + templateXml("Big", "x")},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        chosenFile = dir.filePath(QStringLiteral("bad.frf"));
        writeFile(chosenFile, c.bytes);
        EXPECT_FALSE(manager.Import());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "Error!");
        // Compares just the start of the message, so a reason may follow the file name.
        EXPECT_TRUE(messages.last().text.startsWith("The file \"" + chosenFile + "\" is no report template"))
            << messages.last().text.toStdString();
    }
    EXPECT_EQ(templates().size(), 2);
    EXPECT_TRUE(templateLog().isEmpty());
}

TEST_F(ReportDesignTest, ExportAppendsTheExtensionOnlyWhenMissing)
{
    struct Case {
        const char *chosen;
        const char *written;
    };
    // The extension is recognised in either case, and another one is kept rather than replaced:
    // "invoice.txt" becomes "invoice.txt.frf".
    const Case cases[] = {
        {"invoice", "invoice.frf"},
        {"invoice.frf", "invoice.frf"},
        {"INVOICE.FRF", "INVOICE.FRF"},
        {"invoice.txt", "invoice.txt.frf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        // A new folder for each case, so the listing below holds this export's file and none from
        // the round before.
        QTemporaryDir dir;
        messages.clear();
        fileRequests.clear();
        select("Invoice");
        chosenFile = dir.filePath(QString::fromLatin1(c.chosen));
        EXPECT_TRUE(manager.Export());
        // The suggested file name is the template's name without an extension.
        EXPECT_EQ(fileRequests, QStringList{"save:Invoice"});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.written)});
        EXPECT_EQ(readFile(dir.filePath(QString::fromLatin1(c.written))), invoiceXml);
        EXPECT_EQ(messages.texts(), QStringList{"Export succeed!"});
    }
    // System templates may be exported.
    QTemporaryDir dir;
    select("Delivery note");
    chosenFile = dir.filePath("delivery");
    EXPECT_TRUE(manager.Export());
    EXPECT_EQ(readFile(dir.filePath("delivery.frf")), deliveryXml);
}

TEST_F(ReportDesignTest, WithoutThePrintRightNothingChanges)
{
    login("102", "viewer", "Viewer");
    QTemporaryDir dir;
    chosenFile = dir.filePath(QStringLiteral("new.frf"));
    // The file is a valid template, so the missing right is the one reason left for Import to
    // fail.
    writeFile(chosenFile, templateXml("New", "x"));
    struct Case {
        const char *command;
        bool (TfrmReportDesign::*run)();
    };
    const Case cases[] = {
        {"Add", &TfrmReportDesign::Add},       {"Modify", &TfrmReportDesign::Modify},
        {"Rename", &TfrmReportDesign::Rename}, {"Delete", &TfrmReportDesign::Delete},
        {"Import", &TfrmReportDesign::Import},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        messages.clear();
        select("Invoice");
        EXPECT_FALSE((manager.*c.run)()); // no dialog, designer or file dialog is scripted
        EXPECT_EQ(messages.texts(),
                  QStringList{"You are not authorized to change the report templates of this module!"});
    }
    EXPECT_EQ(designerRuns, 0);
    // Import has to check the right before it asks for a file.
    EXPECT_TRUE(fileRequests.isEmpty());
    EXPECT_EQ(templates(), (QStringList{"Delivery note|1", "Invoice|0"}));
    EXPECT_TRUE(templateLog().isEmpty());

    // Reading is no change: export works without the right.
    messages.clear();
    chosenFile = dir.filePath(QStringLiteral("copy"));
    EXPECT_TRUE(manager.Export());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("copy.frf"))), invoiceXml);
}

// The right is still there when Modify opens the designer and is taken away before the save, so it
// must be checked again at that moment and not just at the start.
TEST_F(ReportDesignTest, ARightLostWhileDesigningRefusesTheSave)
{
    select("Invoice");
    designer = [&](ReportDesigner &d) {
        ASSERT_TRUE(addFieldText(d, "[GoodsCode]"));
        sqlExec(db(), "delete from XTOPRight where UserNo = '101' and RightTypeNo = 5");
        EXPECT_FALSE(d.save());
    };
    EXPECT_FALSE(manager.Modify());
    EXPECT_EQ(messages.texts(),
              QStringList{"You are not authorized to change the report templates of this module!"});
    EXPECT_EQ(storedBytes("Invoice"), invoiceXml);
}

TEST_F(ReportDesignTest, EveryChangeIsLoggedWithTheOperator)
{
    // The fixture inserts no XTOPRight row for 001, so these commands do not depend on a right
    // granted here.
    login("001", "system", "Administrator"); // holds every right
    QTemporaryDir dir;
    // Saves without an edit; Modify still logs that as a change.
    designer = [&](ReportDesigner &d) { EXPECT_TRUE(d.save()); };
    dialogs = {typeName("Label"), chooseModel(QString())};
    ASSERT_TRUE(manager.Add());
    // Add has made "Label" the current row, so the next template must be selected explicitly.
    select("Invoice");
    ASSERT_TRUE(manager.Modify());
    dialogs = {typeNewName("Bill")};
    ASSERT_TRUE(manager.Rename());
    chosenFile = dir.filePath(QStringLiteral("Receipt.frf"));
    writeFile(chosenFile, templateXml("Receipt", "x"));
    ASSERT_TRUE(manager.Import());
    select("Label");
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(manager.Delete());
    chosenFile = dir.filePath(QStringLiteral("out"));
    select("Bill");
    ASSERT_TRUE(manager.Export()); // not a change: no log line
    // Six commands give five lines, in the order they ran. The rename line carries both the old
    // and the new name.
    EXPECT_EQ(templateLog(),
              (QStringList{
                  "Administrator|Add report template \"Label\" of frmBuyOrder",
                  "Administrator|Change report template \"Invoice\" of frmBuyOrder",
                  "Administrator|Rename report template \"Invoice\" to \"Bill\" of frmBuyOrder",
                  "Administrator|Import report template \"Receipt\" of frmBuyOrder",
                  "Administrator|Delete report template \"Label\" of frmBuyOrder",
              }));
}

// The print menu's "Designer" item opens the manager for the window and
// lists what changed when it closes.
TEST_F(ReportDesignTest, TheRootFormsDesignerItemOpensTheManager)
{
    // The form bears the module's code as its name, and the manager it opens must report that code
    // as its print module.
    class PrintingForm : public TfrmRoot
    {
    public:
        PrintingForm() : TfrmRoot(QStringLiteral("frmBuyOrder")) {}
        bool CanPrint() override { return true; }
    } form;
    auto *grid = new DataGrid(&form);
    grid->setDataSet(&ds);
    // The manager later reports this field as "qty": masked field names are passed on in lower
    // case.
    grid->setFieldMasked("Qty", true);
    form.addReportDataSource(grid);
    form.InitPrintMenu();

    ScopedWindowClass registered(ReportDesignWindowClass());
    ASSERT_TRUE(registered.added());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Shelf label.frf"));
    writeFile(file, templateXml("Shelf label", "[GoodsCode]"));
    int runs = 0;
    // Receives the window that the menu item opens, in place of showing it. This is a new manager,
    // not the fixture's, so it needs its own file name callback.
    ScopedModalRunner runner([&](QWidget *w) {
        ++runs;
        auto *m = qobject_cast<TfrmReportDesign *>(w);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->objectName(), "frmReportDesign");
        EXPECT_EQ(m->PrintModule(), "frmBuyOrder");
        EXPECT_EQ(m->PrintDataSet(), &ds);
        const QList<TReportDataSource> sources = m->PrintDataSources();
        ASSERT_EQ(sources.size(), 1);
        EXPECT_EQ(sources[0].name, "frDBDataSet1");
        EXPECT_EQ(sources[0].maskedFields, QSet<QString>{"qty"});
        EXPECT_EQ(m->PrintVariables(), QStringList{"操作员"});
        // The list is filled by hand before the import, as SetUp does for the fixture's manager.
        m->RefreshList();
        m->setFileNameProvider([&](bool, const QString &) { return file; });
        EXPECT_TRUE(m->Import());
        m->Exit();
    });
    // The item is found by its object name because its visible text is "Design Report...".
    for (QAction *a : form.suiPrintMenu->actions())
        if (a->objectName() == "Designer")
            a->trigger();
    // Without this count a menu that lacked the item would skip all the checks inside the runner.
    EXPECT_EQ(runs, 1);
    QStringList items;
    // The menu is read again after the manager has closed; "Shelf label" must have been added to
    // the templates above the separator.
    for (QAction *a : form.suiPrintMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Delivery note", "Invoice", "Shelf label", "-", "Design Report..."}));
}

// "Add" without a model, opened from a window's "Design Report...", starts
// from the window's own layout: the grid's captions and shown columns, and a
// total only where the grid's footer sums (here none: the grid sums nothing).
TEST_F(ReportDesignTest, AddFromAWindowStartsFromItsGridAsShown)
{
    class PrintingForm : public TfrmRoot
    {
    public:
        PrintingForm() : TfrmRoot(QStringLiteral("frmBuyOrder"))
        {
            setWindowTitle(QStringLiteral("Order list"));
        }
        bool CanPrint() override { return true; }
    } form;
    auto *grid = new DataGrid(&form);
    grid->setDataSet(&ds);
    // Both captions differ from their field names, so the result shows which of the two the layout
    // uses.
    GridColumn code, qty;
    code.fieldName = "GoodsCode";
    code.caption = "Goods Code";
    qty.fieldName = "Qty";
    qty.caption = "Quantity";
    grid->setColumns({code, qty});
    form.addReportDataSource(grid);
    form.InitPrintMenu();

    ScopedWindowClass registered(ReportDesignWindowClass());
    ASSERT_TRUE(registered.added());
    QStringList captions;
    // Starts as true so that the check at the end fails if the designer was never opened.
    bool summary = true;
    ScopedModalRunner runner([&](QWidget *w) {
        auto *m = qobject_cast<TfrmReportDesign *>(w);
        ASSERT_NE(m, nullptr);
        // The fixture's queue belongs to another manager. This one is local and captured by
        // reference, which holds because both dialogs open inside the Add call below.
        std::deque<DialogStep> steps{typeName("Layout"), chooseModel(QString())};
        m->setDialogRunner([&steps](TfrmRootDialog &dialog) {
            DialogStep step = std::move(steps.front());
            steps.pop_front();
            return step(dialog);
        });
        // Looks at the template without saving, so this Add stores nothing.
        m->setDesignerRunner([&](ReportDesigner &d) {
            const ReportTemplate &t = d.model()->reportTemplate();
            // band finds a band by its name and yields null when there is none, so `summary` tells
            // whether a total band was made.
            summary = t.band(QStringLiteral("Summary")) != nullptr;
            if (const ReportBand *head = t.band(QStringLiteral("ColumnHeader")))
                for (const ReportObject &o : head->objects)
                    captions << o.text;
        });
        m->RefreshList();
        m->Add();
        m->Exit();
    });
    for (QAction *a : form.suiPrintMenu->actions())
        if (a->objectName() == "Designer")
            a->trigger();
    // The captions must come in the grid's column order as well.
    EXPECT_EQ(captions, (QStringList{"Goods Code", "Quantity"}));
    EXPECT_FALSE(summary) << "a total of a column the grid does not sum";
}
