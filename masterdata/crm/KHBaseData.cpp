#include "masterdata/crm/KHBaseData.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/UserLog.h"
#include "core/windows/WindowMessages.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace RecordForm;

namespace {

using Columns = QList<QPair<QString, QString>>;

KHCodeTable codeTable(const char *entry, const char *page, const char *table, const char *key, const char *codeField,
                      const char *nameField, Columns columns, const char *dialogClass, const char *dialogCaption,
                      const char *codeCaption, const char *nameCaption, const char *codeMessage,
                      const char *nameMessage)
{
    return KHCodeTable{QString::fromUtf8(entry),       QString::fromUtf8(page),        QString::fromLatin1(table),
                       QString::fromLatin1(key),       QString::fromLatin1(codeField), QString::fromLatin1(nameField),
                       std::move(columns),             QString::fromLatin1(dialogClass), QString::fromUtf8(dialogCaption),
                       QString::fromUtf8(codeCaption), QString::fromUtf8(nameCaption), QString::fromUtf8(codeMessage),
                       QString::fromUtf8(nameMessage)};
}

Columns nameAndMemo(const char *nameField)
{
    return {{QString::fromLatin1(nameField), QStringLiteral("Name")}, {QStringLiteral("Memo"), QStringLiteral("Memo")}};
}

const char *const SystemRow = "The system's default date can not be delete!";
const char *const InUse = "The data has set up the business relation, it can not be deleted.";

} // namespace

const QList<KHCodeTable> &KHCodeTables()
{
    static const QList<KHCodeTable> tables = {
        codeTable("Client Level", "客 户 等 级", "JBClientLevel", "ClientLevelNo", "LevelCode", "LevelName",
                  {{"LevelCode", "Code"}, {"LevelName", "Name"}}, "TfrmClientLevelEdit", "Client Level edit", "", "",
                  "", ""),
        codeTable("Client Reource", "客 户 来 源", "KHBSourece", "KHSoureceNo", "KHSoureceCode", "KHSoureceName",
                  {{"KHSoureceCode", "Code"}, {"KHSoureceName", "Name"}, {"Memo", "Memo"}}, "TfrmClientSoureEdit",
                  "Client Resource", "Code", "Name", "The code can not be empty!", "The can not be empty!"),
        codeTable("Client State", "客 户 状 态", "KHBStatus", "KHStatusNo", "KHStatusCode", "KHStatusNAme",
                  {{"KHStatusCode", "Code"}, {"KHStatusNAme", "Name"}, {"Memo", "备注"}}, "TfrmClientStatusEdit",
                  "Client State", "State Code", "State Name", "The state code can not be empty!",
                  "The state name can not empty!"),
        codeTable("Client Kind", "客户类型", "KHBClientKind", "ClientKindNo", "", "ClientKindName",
                  nameAndMemo("ClientKindName"), "TfrmCllientKindEdit", "Client Kind edit", "", "Kind Name", "",
                  "The name can not be empty!"),
        codeTable("Industry type", "行业类型", "KHBIndustry", "IndustryNo", "", "IndustryName",
                  nameAndMemo("IndustryName"), "TfrmIndustryEdit", "Yndustry typeedit", "", " Name", "",
                  "The name can not empty!"),
        codeTable("Credit rank", "信用等级", "KHBCreditLevel", "CreditNo", "", "CreaditNAme", nameAndMemo("CreaditNAme"),
                  "TfrmCreditLevelEdit", "Credit Rank edit", "", "Name", "", "The name can not be empty!"),
        codeTable("contact Method", "联 系 方 式", "KHContactMeans", "CMeansNo", "", "CMeansName",
                  nameAndMemo("CMeansName"), "TfrmContactMeansEdit", "Contact method", "", "Name", "",
                  "The name can not be empty!"),
        codeTable("contact Kind", "联 系 性 质", "KHContactKind", "CKindNo", "", "CKindNAme", nameAndMemo("CKindNAme"),
                  "TfrmContactKindEdit", "Contac Kind edit", "", "Name", "", "The name can not be empty!"),
        codeTable("Opportunity Type", "机 会 等 级", "KHBChanceLevel", "ChanceLevelNo", "", "ChanceLeveName",
                  nameAndMemo("ChanceLeveName"), "TfrmSaleChanceLevelEdit", "Opportunity Level edit", "",
                  "Level Name", "", "The name can not be  empty!"),
        codeTable("visit Type", "回 访 类 型", "KHBInterviewType", "InteviewTypeNo", "", "InteviewTypeName",
                  nameAndMemo("InteviewTypeName"), "TfrmInterviewType", "Visit Type edit", "", "Name", "",
                  "The name can not empty!"),
    };
    return tables;
}

// ---- TfrmKHCodeEdit

TfrmKHCodeEdit::TfrmKHCodeEdit(const KHCodeTable &table, QWidget *parent)
    : TfrmRootSet(table.dialogClass.mid(1), parent), m_table(table)
{
    setWindowTitle(table.dialogCaption);
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    if (!table.codeField.isEmpty()) {
        suidbLevelCode = lineEdit(pnlBody, "suidbLevelCode");
        addRow(grid, row++, 0, table.codeCaption, suidbLevelCode);
    }
    sudbLevelName = lineEdit(pnlBody, "sudbLevelName");
    addRow(grid, row++, 0, table.nameCaption.trimmed(), sudbLevelName);
    suiDBMemo1 = new QPlainTextEdit(pnlBody);
    suiDBMemo1->setObjectName(QStringLiteral("suiDBMemo1"));
    suiDBMemo1->setFixedHeight(70);
    addRow(grid, row++, 0, QStringLiteral("Memo"), suiDBMemo1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    setMinimumWidth(360);
}

QList<WindowClass> TfrmKHCodeEdit::windowClasses()
{
    QList<WindowClass> classes;
    for (const KHCodeTable &table : KHCodeTables()) {
        if (!table.table.startsWith(QLatin1String("KH")))
            continue; // the client levels have their own dialog
        WindowClass cls;
        cls.className = table.dialogClass;
        cls.caption = table.dialogCaption;
        cls.kind = WindowKind::Dialog;
        cls.mode = WindowOpenMode::Dialog;
        cls.factory = [table](QWidget *owner) -> QWidget * { return new TfrmKHCodeEdit(table, owner); };
        classes << cls;
    }
    return classes;
}

void TfrmKHCodeEdit::IniForm()
{
    TfrmRootSet::IniForm();
    if (suidbLevelCode)
        dsBaseInfo->bind(suidbLevelCode, m_table.codeField);
    dsBaseInfo->bind(sudbLevelName, m_table.nameField);
    dsBaseInfo->bind(suiDBMemo1, QStringLiteral("Memo"));
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmKHCodeEdit::ValidateData()
{
    if (suidbLevelCode && blank(*dtsBaseInfo, m_table.codeField)) {
        ShowHint(m_table.codeMessage);
        return false;
    }
    if (blank(*dtsBaseInfo, m_table.nameField)) {
        ShowHint(m_table.nameMessage);
        return false;
    }
    return true;
}

void TfrmKHCodeEdit::AddData()
{
    TfrmRootSet::AddData();
    // A new row starts empty: the code and name of the row just saved would
    // only be refused as taken.
    for (const QString &field : {m_table.codeField, m_table.nameField, QStringLiteral("Memo")})
        if (!field.isEmpty() && dtsBaseInfo->hasField(field))
            put(*dtsBaseInfo, field, QVariant());
    put(*dtsBaseInfo, QStringLiteral("SysFlag"), 0);
    (suidbLevelCode ? static_cast<QWidget *>(suidbLevelCode) : sudbLevelName)->setFocus();
}

void TfrmKHCodeEdit::SaveRefused()
{
    (suidbLevelCode ? static_cast<QWidget *>(suidbLevelCode) : sudbLevelName)->setFocus();
}

void TfrmKHCodeEdit::SaveSucceeded()
{
    if (suichkContinue->isChecked()) {
        AddData();
        return;
    }
    // The dialog stays open on the saved row; a further save changes it.
    KeyValue = dtsBaseInfo->text(m_table.key);
    setEditFlag(efChange);
}

// ---- TfrmKHBaseData

TfrmKHBaseData::TfrmKHBaseData(QWidget *parent) : TfrmRootMDI(QStringLiteral("frmKHBaseData"), parent)
{
    setWindowTitle(QStringLiteral("Cient Bisic Data"));
    suicmbDataType = new QComboBox(this);
    suicmbDataType->setObjectName(QStringLiteral("suicmbDataType"));
    pcData = new QStackedWidget(this);
    pcData->setObjectName(QStringLiteral("pcData"));
    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    pmGrid->addAction(QStringLiteral("新增"), this, &TfrmKHBaseData::AddClick);
    pmGrid->addAction(QStringLiteral("修改"), this, &TfrmKHBaseData::ModifyClick);
    pmGrid->addAction(QStringLiteral("删除"), this, &TfrmKHBaseData::DeleteClick);
    pmGrid->addAction(QStringLiteral("打开"), this, &TfrmKHBaseData::OpenClick);

    int page = 0;
    for (const KHCodeTable &table : KHCodeTables()) {
        suicmbDataType->addItem(table.typeEntry);
        auto *data = new DataSet(this);
        data->setObjectName(QStringLiteral("dtsPage%1").arg(page));
        auto *grid = new DataGrid(pcData, QStringLiteral("dbgPage%1").arg(page));
        grid->setAccessibleName(table.pageCaption);
        grid->setDataSet(data);
        GridColumns columns;
        for (const auto &[field, caption] : table.columns) {
            GridColumn c;
            c.fieldName = field;
            c.caption = caption;
            c.width = field == QLatin1String("Memo") ? 260 : 160;
            c.readOnly = true;
            columns << c;
        }
        grid->setColumns(columns);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &at) { pmGrid->popup(grid->viewport()->mapToGlobal(at)); });
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { OpenClick(); });
        pcData->addWidget(grid);
        grids << grid;
        dataSets << data;
        ++page;
    }

    auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
    };
    button(btnAdd, "btnAdd", QStringLiteral("Add"));
    button(btnModify, "btnModify", QStringLiteral("Modify"));
    button(btnDelete, "btnDelete", QStringLiteral("Delete"));
    button(btnExit, "btnExit", QStringLiteral("Exit"));

    auto *top = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Basic data type"), this);
    typeLabel->setBuddy(suicmbDataType);
    top->addWidget(typeLabel);
    top->addWidget(suicmbDataType);
    top->addStretch(1);
    for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnExit})
        top->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pcData, 1);
    resize(760, 480);

    connect(suicmbDataType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && !suicmbDataType->currentText().isEmpty())
            ShowPage(index);
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmKHBaseData::AddClick);
    connect(btnModify, &QPushButton::clicked, this, &TfrmKHBaseData::ModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmKHBaseData::DeleteClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { requestClose(); });
}

TfrmKHBaseData::~TfrmKHBaseData() = default;

WindowClass TfrmKHBaseData::windowClass()
{
    return MakeWindowClass<TfrmKHBaseData>(QStringLiteral("TfrmKHBaseData"), QStringLiteral("Cient Bisic Data"),
                                           WindowKind::MdiChild, WindowOpenMode::Once);
}

void TfrmKHBaseData::IniForm()
{
    TfrmRootMDI::IniForm();
    suicmbDataType->setCurrentIndex(0);
    ShowPage(0);
}

int TfrmKHBaseData::CurrentPage() const
{
    return pcData->currentIndex();
}

void TfrmKHBaseData::ShowPage(int page)
{
    if (page < 0 || page >= grids.size())
        return;
    pcData->setCurrentIndex(page);
    openPage(page, false);
}

void TfrmKHBaseData::openPage(int page, bool force)
{
    DataSet *data = dataSets[page];
    // A page is loaded once; later changes arrive through the dialogs'
    // refresh message.
    if (!force && data->isActive() && data->recordCount() > 0)
        return;
    try {
        data->open(DMFM.PADOConnetion1(), KHCodeTables()[page].pageSql(QStringLiteral("1=1")));
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TfrmKHBaseData::RequeryPage()
{
    const int page = CurrentPage();
    if (page < 0)
        return;
    DataSet *data = dataSets[page];
    const QString key = data->isActive() && data->recordCount() > 0 ? data->text(KHCodeTables()[page].key) : QString();
    openPage(page, true);
    if (!key.isEmpty())
        data->locate(KHCodeTables()[page].key, key);
}

bool TfrmKHBaseData::event(QEvent *event)
{
    if (event->type() == WM_REFRESHDATA) {
        RequeryPage();
        return true;
    }
    return TfrmRootMDI::event(event);
}

void TfrmKHBaseData::RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare)
{
    WindowRegistry::instance().open(className, this, prepare);
}

void TfrmKHBaseData::openDialog(int editFlag)
{
    const int page = CurrentPage();
    if (page < 0)
        return;
    const KHCodeTable &table = KHCodeTables()[page];
    DataSet *data = dataSets[page];
    QString key;
    if (editFlag != TfrmRootSet::efAdd) {
        if (!data->isActive() || data->recordCount() == 0)
            return;
        key = data->text(table.key);
        if (key.isEmpty())
            return;
    }
    const int row = data->recNo();
    const QString sql = table.pageSql(editFlag == TfrmRootSet::efAdd ? QStringLiteral("1=2") : QStringLiteral("1=1"));
    RunDialog(table.dialogClass, [&](QWidget *w) {
        w->setProperty("TableName", table.table);
        w->setProperty("TableKey", table.key);
        w->setProperty("BaseSQL", sql);
        w->setProperty("KeyValue", key);
        w->setProperty("EditFlag", editFlag);
    });
    if (editFlag == TfrmRootSet::efChange)
        backTo(row);
}

void TfrmKHBaseData::backTo(int row)
{
    DataSet *data = dataSets[CurrentPage()];
    if (data->isActive() && row >= 0 && data->recordCount() > 0)
        data->moveTo(std::min(row, data->recordCount() - 1));
}

void TfrmKHBaseData::AddClick()
{
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    openDialog(TfrmRootSet::efAdd);
}

void TfrmKHBaseData::ModifyClick()
{
    openDialog(TfrmRootSet::efChange);
}

void TfrmKHBaseData::OpenClick()
{
    openDialog(TfrmRootSet::efShow);
}

void TfrmKHBaseData::DeleteClick()
{
    const int page = CurrentPage();
    if (page < 0)
        return;
    const KHCodeTable &table = KHCodeTables()[page];
    DataSet *data = dataSets[page];
    if (!data->isActive() || data->recordCount() == 0)
        return;
    const QString key = data->text(table.key);
    if (key.isEmpty())
        return;
    if (data->hasField(QStringLiteral("SysFlag")) && data->value(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowError(QString::fromLatin1(SystemRow));
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), QStringLiteral("Are you sure to delete the data?"),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const int row = data->recNo();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // The log line and the delete stand or fall together.
        Transaction transaction(db);
        InsertUserLog(db, LoginContext.UserName,
                      QStringLiteral("Delete ") + (strModuleCName.isEmpty() ? windowTitle() : strModuleCName) +
                          QStringLiteral("删除") + key);
        // Table and key column come from the program's own table above.
        sqlCommand(db, QStringLiteral("delete from %1 where %2 = :key").arg(table.table, table.key),
                   {{QStringLiteral("key"), key}});
        transaction.commit();
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowHint(QString::fromLatin1(InUse));
        return;
    }
    openPage(page, true);
    backTo(row);
}
