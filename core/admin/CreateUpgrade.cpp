/*
 * Two dialogs that keep the list of schema versions and build a release from it. The version
 * dialog proposes and checks a number and leaves its answer in blnSave, fltVersion and dtDate for
 * the maker to read once it has closed. The maker loads XTUpgrade into one DataSet shared by the
 * grid and the three memos, and changes stay there until writeBatch applies them. IniForm has to
 * open the dataset first, because deleting and writing do nothing while it is closed. Making a
 * release runs in a fixed order: write the versions, check that the set is empty, export, back up,
 * copy, with each stage using what the earlier ones wrote.
 */
#include "core/admin/CreateUpgrade.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/admin/Upgrade.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Resolved against the executable's folder, not the current directory, so the paths stay the same
// wherever the program is started from.
QString programFile(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(name));
}

// The maker is for system administrators: a logged-in one, or, before
// anyone has logged in, the administrator the login wizard's hidden key has
// just confirmed.
bool makerMayUse()
{
    // An empty user name settles the question on its own; AdministratorMayUse is asked only once
    // someone is logged in.
    return LoginContext.UserName.isEmpty() || AdministratorMayUse();
}

bool askYes(const QString &caption, const QString &text)
{
    // Any answer other than Yes counts as a refusal, so callers can go on to delete or to make the
    // release on true alone.
    return MessageService::current().show(caption, text, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// Copies `from` over `to`; false when it could not.
bool copyOver(const QString &from, const QString &to)
{
    // On a first run the target folder may not exist yet. The result is not looked at here,
    // because a folder that could not be made lets the copy below fail.
    QDir().mkpath(QFileInfo(to).absolutePath());
    const QString temp = to + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a ".part" file left by an interrupted copy would block
    // every later attempt.
    QFile::remove(temp);
    // The long step writes under the temporary name, so a copy that breaks off halfway leaves the
    // existing `to` as it was.
    if (!QFile::copy(from, temp))
        return false;
    // QFile::rename does not replace an existing file either, so the old one is removed, but only
    // once the complete copy lies beside it.
    QFile::remove(to);
    return QFile::rename(temp, to);
}
} // namespace

// ---------------------------------------------------------------------------
// The version dialog

TfrmVesionInput::TfrmVesionInput(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmVesionInput"), parent)
{
    setWindowTitle(QStringLiteral("版本号输入"));
    edtLastVersion = new QLineEdit(this);
    edtLastVersion->setObjectName(QStringLiteral("edtLastVersion"));
    edtLastVersion->setReadOnly(true);
    edtNewVersion = new QLineEdit(this);
    edtNewVersion->setObjectName(QStringLiteral("edtNewVersion"));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("最近版本："), this), 0, 0);
    grid->addWidget(edtLastVersion, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("本次版本号："), this), 1, 0);
    grid->addWidget(edtNewVersion, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期："), this), 2, 0);
    grid->addWidget(DateTimePicker1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(注意：版本号最多只能用2位小数表示)"), this), 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // ButtonRow fills in btnOK and btnCancel, which hold nothing before this call, so the connects
    // have to come after it.
    layout->addLayout(ButtonRow(btnOK, btnCancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("确定"), QStringLiteral("取消")));
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Prepares the dialog for one use: clears the previous outcome, reads the last version from the
// database and derives the proposal from it.
void TfrmVesionInput::IniForm()
{
    TfrmRootDialog::IniForm();
    // The caller tells OK from cancel by this flag alone, so a dialog shown a second time must not
    // keep an earlier true.
    blnSave = false;
    QString last;
    try {
        last = GetDatabaseVersion(DMFM.PADOConnetion1());
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
    edtLastVersion->setText(last);
    // Without a version the first one is proposed.
    const int next = last.isEmpty() ? 100 : VersionHundredths(last.toDouble()) + 1;
    edtNewVersion->setText(QString::number(next / 100.0, 'f', 2));
    DateTimePicker1->setDate(QDate::currentDate());
}

// The checks run from the most basic to the one that needs the last version, and the first that
// fails shows its hint and returns false. The dialog then stays open and the result fields are
// untouched.
bool TfrmVesionInput::OkClick()
{
    const QString text = edtNewVersion->text().trimmed();
    if (text.isEmpty()) {
        ShowHint(QStringLiteral("版本号不能为空！"));
        return false;
    }
    bool ok = false;
    const double version = text.toDouble(&ok);
    if (!ok) {
        ShowHint(QStringLiteral("版本号请输入数字！"));
        return false;
    }
    if (!VersionInRange(version)) {
        ShowHint(QStringLiteral("版本号必须在0到%1之间！").arg(MaxVersion, 0, 'f', 2));
        return false;
    }
    // Has to come before the hundredths are taken below, since a number such as 1.234 has no exact
    // value in hundredths to compare.
    if (!HasAtMostTwoDecimals(version)) {
        ShowHint(QStringLiteral("版本号最多只能用2位小数表示！"));
        return false;
    }
    const QString last = edtLastVersion->text();
    // Compared as integers to keep binary fractions out of it: with 1.10 as the last version, an
    // entry of 1.1 gives 110 <= 110 and is refused. Without a last version any number that passed
    // the checks above will do.
    if (!last.isEmpty() && VersionHundredths(version) <= VersionHundredths(last.toDouble())) {
        ShowHint(QStringLiteral("本次版本号必须大于上一次版本号！"));
        return false;
    }
    // Rebuilt from the hundredths, so the stored value is exactly the double for that two-decimal
    // number.
    fltVersion = VersionHundredths(version) / 100.0;
    dtDate = DateTimePicker1->date();
    // The results are complete before accept() closes the dialog, because NewClick reads them as
    // soon as ShowModal returns.
    blnSave = true;
    accept();
    return true;
}

WindowClass TfrmVesionInput::windowClass()
{
    return MakeWindowClass<TfrmVesionInput>(QStringLiteral("TfrmVesionInput"), QStringLiteral("版本号输入"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------------------
// The maker

TfrmCreateUpgrade::TfrmCreateUpgrade(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmCreateUpgrade"), parent)
{
    setWindowTitle(QStringLiteral("制作升级文件"));
    // These are public fields with defaults, read only when a version is added or a release is
    // made, so a caller can point them elsewhere after construction.
    WorkFolder = programFile("Temp");
    PackageFile = programFile("Upgrade.dat");
    TemplateFile = programFile("Data/Vlto.dat");
    PackFolder = programFile("Pack");
    // The release ships the very executable that is running, under its own file name.
    ProgramFile = QCoreApplication::applicationFilePath();
    DefaultsFile = programFile("Data/Vlto.MDB");

    dtsUpgrade = new DataSet(this);
    dtsUpgrade->setObjectName(QStringLiteral("dtsUpgrade"));
    dsUpgrade = new DataBinding(dtsUpgrade, this);
    suiDBGrid1 = new DataGrid(this, QStringLiteral("suiDBGrid1"));
    suiDBGrid1->setDataSet(dtsUpgrade);
    suiDBGrid1->setColumns({AdminGridColumn("UpgradeDate", "升级日期", 110, true),
                            AdminGridColumn("CurrVersion", "版本号", 80, true)});
    suiDBGrid1->setDisplayFormat(QStringLiteral("CurrVersion"), QStringLiteral("0.00"));
    suiDBGrid1->setChoiceList();
    // Both columns whole beside the row numbers.
    suiDBGrid1->setMinimumWidth(250);
    const auto memo = [this](const char *name) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    dbrchTable = memo("dbrchTable");
    dbrchProcView = memo("dbrchProcView");
    dbDescition = memo("dbDescition");
    auto *pages = new QTabWidget(this);
    pages->addTab(dbrchTable, QStringLiteral("表、字段SQL"));
    pages->addTab(dbrchProcView, QStringLiteral("存储过程、视图SQL"));
    pages->addTab(dbDescition, QStringLiteral("升级说明"));

    auto *notes = new QVBoxLayout;
    for (const char *line : {"制作说明：", "1、新升级将新建一个版本，并自动将Temp目录下的三个文件加载到以下",
                             "2、制作升级程序前可将SQL语句写好放入Temp目录下", "3、对已经升级的版本尽量不要修改与删除"})
        notes->addWidget(new QLabel(QString::fromUtf8(line), this));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    pgbCreate = new QProgressBar(this);
    pgbCreate->setObjectName(QStringLiteral("pgbCreate"));
    pgbCreate->setRange(0, 100);
    // Stays hidden until MakeClick reaches the export; the checks before that show no progress.
    pgbCreate->setVisible(false);
    btnNew = AdminButton(this, "btnNew", "新升级");
    btnEdit = AdminButton(this, "btnEdit", "修改");
    btnDelete = AdminButton(this, "btnDelete", "删除");
    btnSave = AdminButton(this, "btnSave", "保存");
    btnMake = AdminButton(this, "btnMake", "开始制作升级程序");
    btnQuit = AdminButton(this, "btnQuit", "退出");

    auto *body = new QHBoxLayout;
    body->addWidget(suiDBGrid1, 0);
    body->addWidget(pages, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnEdit, btnDelete, btnSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnMake);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(notes);
    layout->addLayout(body, 1);
    layout->addWidget(lblMsg);
    layout->addWidget(pgbCreate);
    layout->addLayout(buttons);
    resize(780, 480);

    connect(btnNew, &QPushButton::clicked, this, [this] { NewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnMake, &QPushButton::clicked, this, [this] { MakeClick(); });
    connect(btnQuit, &QPushButton::clicked, this, [this] { reject(); });
}

// Loads the version list and locks the editors. On a refusal or a database error it returns early,
// before the memos are bound.
void TfrmCreateUpgrade::IniForm()
{
    TfrmRootDialog::IniForm();
    if (!makerMayUse()) {
        // Queued, so that IniForm returns first and the dialog is closed from the event loop, not
        // from the middle of its own initialisation.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    try {
        // Closing first lets IniForm run again on the same dialog and read the table afresh.
        dtsUpgrade->close();
        dtsUpgrade->open(DMFM.PADOConnetion1(), QStringLiteral("Select * From XTUpgrade Where 1=1 Order By CurrVersion"));
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return;
    }
    // The memos are bound only after the open has succeeded, since they edit fields of the loaded
    // rows. With the ascending order of the query, last() then puts the cursor on the highest
    // version.
    dsUpgrade->bind(dbrchTable, QStringLiteral("TableSQL"));
    dsUpgrade->bind(dbrchProcView, QStringLiteral("ProceViewSQL"));
    dsUpgrade->bind(dbDescition, QStringLiteral("Description"));
    dtsUpgrade->last();
    lblMsg->clear();
    // The list starts locked: EditClick unlocks it, and a successful SaveClick locks it again.
    setEditable(false);
}

// Switches the three memos and the grid together, so that no column of a version can be edited
// while the others are locked.
void TfrmCreateUpgrade::setEditable(bool editable)
{
    for (QPlainTextEdit *m : {dbrchTable, dbrchProcView, dbDescition})
        m->setReadOnly(!editable);
    suiDBGrid1->setGridReadOnly(!editable);
}

// Reads all three work files and finds the new number before it touches the dataset, so a failure
// on the way adds no half-filled row. The new version exists only in the dataset until writeBatch
// runs.
bool TfrmCreateUpgrade::AddVersion(double version, const QDate &date)
{
    QStringList texts;
    // The order matters: the texts are taken by position below, 0 for TableSQL, 1 for ProceViewSQL
    // and 2 for Description.
    for (const char *name : {"Table.txt", "ProcedureView.txt", "Description.txt"}) {
        QFile f(QDir(WorkFolder).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("The work file %1 cannot be read: %2").arg(f.fileName(), f.errorString()));
            return false;
        }
        texts << QString::fromUtf8(f.readAll());
    }
    // The next number after those of the database and of the versions not
    // yet written, so that versions added together get distinct numbers.
    qint64 id = 0;
    // coalesce turns the null maximum of an empty table into 0, so the first version gets number
    // 1.
    try {
        id = sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select coalesce(max(UpgradeID), 0) from XTUpgrade"))
                 .toLongLong();
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return false;
    }
    // Example: the database holds up to 7 and one unsaved row already has 8; the loop raises id to
    // 8 and the new row gets 9.
    for (int r = 0; r < dtsUpgrade->recordCount(); ++r)
        id = qMax(id, dtsUpgrade->valueAt(r, QStringLiteral("UpgradeID")).toLongLong());
    dtsUpgrade->append();
    dtsUpgrade->setValue(QStringLiteral("UpgradeID"), id + 1);
    dtsUpgrade->setValue(QStringLiteral("CurrVersion"), version);
    dtsUpgrade->setValue(QStringLiteral("UpgradeDate"), date);
    dtsUpgrade->setValue(QStringLiteral("TableSQL"), texts[0]);
    dtsUpgrade->setValue(QStringLiteral("ProceViewSQL"), texts[1]);
    dtsUpgrade->setValue(QStringLiteral("Description"), texts[2]);
    // Ends the insert, so the row counts as a complete change that the next applyUpdates can
    // write.
    dtsUpgrade->post();
    return true;
}

// A cancelled version dialog leaves blnSave false, and then nothing is read or added.
void TfrmCreateUpgrade::NewClick()
{
    TfrmVesionInput input(this);
    input.ShowModal();
    if (input.blnSave)
        AddVersion(input.fltVersion, input.dtDate);
}

void TfrmCreateUpgrade::EditClick()
{
    setEditable(true);
}

// Removes the current row from the dataset after a confirmation; the table itself changes when
// writeBatch next runs, from saving or from making.
void TfrmCreateUpgrade::DeleteClick()
{
    if (!dtsUpgrade->isActive() || dtsUpgrade->isEmpty())
        return;
    if (askYes(QStringLiteral("提示"), QStringLiteral("确认要删除该次升级版本吗？")))
        dtsUpgrade->deleteRow();
}

// Writes the pending inserts, edits and deletions in one transaction, with UpgradeID identifying
// the rows. It shows no message itself, so that saving and making can each word their own.
bool TfrmCreateUpgrade::writeBatch()
{
    if (!dtsUpgrade->isActive())
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // The current row may still be in the middle of an edit; without this post its last
        // changes would not be part of the batch.
        if (dtsUpgrade->state() != DataSet::State::Browse)
            dtsUpgrade->post();
        Transaction tx(db);
        dtsUpgrade->applyUpdates(db, QStringLiteral("XTUpgrade"), {QStringLiteral("UpgradeID")});
        tx.commit();
    } catch (const std::exception &e) {
        qWarning("Writing the versions failed: %s", e.what());
        return false;
    }
    // Only after the commit are the changes marked as written; after a failure they stay pending,
    // and the user can save again.
    dtsUpgrade->commitUpdates();
    return true;
}

// After a failure the editors keep their state, so the text can be corrected and saved once more;
// only success locks them.
bool TfrmCreateUpgrade::SaveClick()
{
    if (!writeBatch()) {
        ShowHint(QStringLiteral("保存失败！"));
        return false;
    }
    ShowHint(QStringLiteral("保存成功！"));
    setEditable(false);
    return true;
}

// Each stage returns false as soon as it fails, and files written by the stages before it stay
// where they are. A repeated run writes them again.
bool TfrmCreateUpgrade::MakeClick()
{
    // Asked again here, because IniForm only queues the closing and this method can also be called
    // directly.
    if (!makerMayUse())
        return false;
    // The export works from the database connection, not from the dataset, so unsaved versions
    // have to be written first.
    if (!writeBatch()) {
        ShowHint(QStringLiteral("保存时失败！"));
        return false;
    }
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The reference set must hold nothing beyond what a cleared set holds.
    QStringList allowed = {QStringLiteral("jbuser"), QStringLiteral("jborgan"), QStringLiteral("xtuserlog")};
    {
        const QString name = QStringLiteral("maker_defaults");
        {
            // The inner block ends the life of the handle and the query before removeDatabase; Qt
            // requires that nothing still uses a connection when it is removed.
            QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            lite.setDatabaseName(DefaultsFile);
            lite.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // Without a readable defaults file only the three fixed names remain allowed, which
            // makes the check stricter, not looser.
            if (QFileInfo(DefaultsFile).isFile() && lite.open()) {
                QSqlQuery t(lite);
                if (t.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
                    while (t.next())
                        allowed << t.value(0).toString().toLower();
                lite.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    QStringList filled;
    try {
        // A null SysDefault counts as 0, so a table without the mark is checked like any other.
        QSqlQuery q = sqlExec(db, QStringLiteral("select TableName from XTTables where coalesce(SysDefault, 0) = 0"
                                                 " order by TableName"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        for (const QString &t : std::as_const(tables)) {
            // The name goes into the SQL text, so one that is no plain SQL name is skipped, as is
            // a table that is registered but not present in this database.
            if (allowed.contains(t.toLower()) || !isSqlName(t) || !TableExists(db, t))
                continue;
            // exists stops at the first row, so a large table costs no full count.
            if (sqlScalar(db, QStringLiteral("select exists (select 1 from %1)").arg(sqlName(t))).toBool())
                filled << t;
        }
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return false;
    }
    if (!filled.isEmpty()) {
        ShowHint(QStringLiteral("制作前必须先将本帐套数据全部清空！仍有数据的表：") + filled.join(QStringLiteral(", ")));
        return false;
    }
    // The check above sees only tables registered in XTTables; for the rest of the set the
    // operator's answer decides.
    if (!askYes(QStringLiteral("提示"), QStringLiteral("制作前必须先将本帐套数据全部重建，\r\n是否已经全部清空？")))
        return false;
    lblMsg->setText(QStringLiteral("正在导出系统数据到Upgrade文件中..............."));
    pgbCreate->setValue(5);
    pgbCreate->setVisible(true);
    try {
        ExportUpgradePackage(db, PackageFile);
    } catch (const UpgradeError &e) {
        lblMsg->setText(QStringLiteral("导出系统数据失败！"));
        MessageService::current().show(QString(), QStringLiteral("导出系统数据失败，制作失败！原因：") + e.text(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    } catch (const DbError &e) {
        lblMsg->setText(QStringLiteral("导出系统数据失败！"));
        MessageService::current().show(QString(), QStringLiteral("导出系统数据失败，制作失败！原因：") + e.message(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    lblMsg->setText(QStringLiteral("导出系统数据完毕！系统开始备份帐套数据到Data目录。。。。"));
    // The backup writes the template file that the copy loop below reads, so it cannot be moved
    // behind the loop.
    if (!BackupDatabase(db, LoginContext.DBName, TemplateFile)) {
        lblMsg->setText(QStringLiteral("备份帐套数据时失败，制作失败！"));
        ShowHint(QStringLiteral("备份帐套数据时失败，制作失败!\r\n请确认是否在服务器备份！!"));
        return false;
    }
    lblMsg->setText(QStringLiteral("备份数据完毕！正在拷贝升级程序到Pack目录下。。。。。!"));
    const QDir pack(PackFolder);
    // Ends at the first file that cannot be copied. copyOver creates the folders it needs, so
    // "Data" inside the Pack folder need not exist beforehand.
    for (const auto &[from, to] :
         {std::pair{PackageFile, pack.filePath(QStringLiteral("Upgrade.dat"))},
          std::pair{ProgramFile, pack.filePath(QFileInfo(ProgramFile).fileName())},
          std::pair{TemplateFile, pack.filePath(QStringLiteral("Data/Vlto.dat"))}}) {
        if (!copyOver(from, to)) {
            lblMsg->setText(QStringLiteral("拷贝升级文件时失败，制作失败！"));
            MessageService::current().show(QString(),
                                           QStringLiteral("拷贝升级文件时失败，制作失败！原因：") + from + QStringLiteral(" → ") + to,
                                           MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
    }
    pgbCreate->setValue(100);
    lblMsg->setText(QStringLiteral("制作升级程序完成！"));
    ShowHint(QStringLiteral("制作升级程序完成！"));
    pgbCreate->setVisible(false);
    return true;
}

WindowClass TfrmCreateUpgrade::windowClass()
{
    return MakeWindowClass<TfrmCreateUpgrade>(QStringLiteral("TfrmCreateUpgrade"), QStringLiteral("制作升级文件"),
                                              WindowKind::Dialog, WindowOpenMode::Dialog);
}
