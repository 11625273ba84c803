/*
 * Shows the client list above a row of tab pages, each holding one kind of record of the current
 * client. A static page table drives it: grids, data sets and SQL texts are lists that share its
 * index. The constructor builds the widgets, IniForm loads the SQL, and from then on a change of
 * tab or client row queries only the visible page. Adding, changing and viewing a record go
 * through openRecord, which hands a dialog its table, key and select as properties, while deleting
 * is done here. A flag held while a dialog runs decides whether a refresh message goes to the page
 * or to the list.
 */
#include "masterdata/crm/ClientManage.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/SqlDictionary.h"
#include "core/routines/UserLog.h"
#include "core/windows/WindowMessages.h"
#include "masterdata/crm/ShareClient.h"
#include "masterdata/records/ClientInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The braces fill ClientPage by position, so the arguments must keep the struct's field order. All
// six have the same type, so the compiler does not notice a swap.
ClientPage page(const char *caption, const char *dataNo, const char *grid, const char *table, const char *key,
                const char *dialog)
{
    return ClientPage{QString::fromLatin1(caption), QString::fromLatin1(dataNo), QString::fromLatin1(grid),
                      QString::fromLatin1(table),   QString::fromLatin1(key),    QString::fromLatin1(dialog)};
}

const char *const InUse = "The data has set up the business relation, it can not be deleted.";

} // namespace

// The order here is the tab order and the index into pageGrids, pageData and pageSql. An empty
// dialog class, as on the last page, makes a page read only. Table and key names go into the
// delete statement as they stand, so they must match the database's spelling, odd ones such as
// InteviewNo included. The list is built on the first call and then shared.
const QList<ClientPage> &ClientPages()
{
    static const QList<ClientPage> pages = {
        page("Connection records", "KH_SQLContact", "dbgContact", "KHContact", "ContactNo", "TfrmContactEdit"),
        page("Contact person", "KH_SQLContactMan", "dbgContactMAn", "KHContactMan", "LinkManNo", "TfrmContactManEdit"),
        page("Sales opportunity", "KH_SQLSaleChance", "dbgSaleChance", "KHSaleChance", "SaleChanceNo",
             "TfrmKHSaleChance"),
        page("Service records", "KH_SQLSever", "dbgServer", "KHServer", "KHSeverNo", "TfrmKHServer"),
        page("Visit in turn records", "KH_SQLInterview", "dbgInterview", "KHInterview", "InteviewNo",
             "TfrmKHInterview"),
        page("Related contracts", "KH_SQLCompact", "dbgCompact", "KHCompact", "CompactNo", "TfrmKHCompact"),
        page("Terminate the cooperation", "KH_SQLStop", "dbgStop", "KHStop", "StopNo", "TfrmKHStop"),
        page("Operator changed records", "KH_SQLOPChange", "dbgChangeOp", "KHOPChange", "KHOPChangeNo", ""),
    };
    return pages;
}

TfrmClientManage::TfrmClientManage(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmClientManage"), parent)
{
    setWindowTitle(QStringLiteral("Client Management"));
    strMDataSQL = QStringLiteral("SQLClient");
    strMTableName = QStringLiteral("JBClient");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("ClientNo");
    TypeTableName = QStringLiteral("JBClientType");
    BTypeNo = QStringLiteral("TypeNo");
    BTypeCode = QStringLiteral("TypeCode");
    BTypeName = QStringLiteral("TypeName");
    ParentFieldName = QStringLiteral("ParentNo");
    TypeAutoCodeField = QStringLiteral("t.AutoCode");

    pcDetail = new QTabWidget(this);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    pmDetail = new QMenu(this);
    pmDetail->setObjectName(QStringLiteral("pmDetail"));
    miDetailAdd = pmDetail->addAction(QStringLiteral("Add "), this, &TfrmClientManage::DetailAddClick);
    miDetailModify = pmDetail->addAction(QStringLiteral("Modify "), this, &TfrmClientManage::DetailModifyClick);
    miDetailDelete = pmDetail->addAction(QStringLiteral("Delete "), this, &TfrmClientManage::DetailDeleteClick);
    miDetailOpen = pmDetail->addAction(QStringLiteral("Open "), this, &TfrmClientManage::DetailOpenClick);
    // Grid and data set are appended once per page in table order, which keeps index i on the same
    // page in every list.
    for (const ClientPage &p : ClientPages()) {
        auto *data = new DataSet(this);
        auto *grid = new DataGrid(pcDetail, p.grid);
        grid->setDataSet(data);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area Qt gives the position in viewport coordinates, so it is mapped from
        // the viewport and not from the grid.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &at) { pmDetail->popup(grid->viewport()->mapToGlobal(at)); });
        // The clicked index is dropped: DetailOpenClick works on the data set's current row.
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { DetailOpenClick(); });
        pcDetail->addTab(grid, p.caption);
        pageGrids << grid;
        pageData << data;
    }

    // The client list above, the pages beneath it.
    if (auto *splitter = qobject_cast<QSplitter *>(dbgBaseInfo->parentWidget())) {
        // The place is read before anything moves. If the list stands at 1, the new splitter goes
        // in at 1 and pushes the list to 2; adding the list to the new splitter then takes it out
        // of the old one, and the new splitter stays at 1.
        const int at = splitter->indexOf(dbgBaseInfo);
        auto *right = new QSplitter(Qt::Vertical);
        right->setObjectName(QStringLiteral("splDetail"));
        splitter->insertWidget(at, right);
        right->addWidget(dbgBaseInfo);
        right->addWidget(pcDetail);
        right->setStretchFactor(0, 3);
        right->setStretchFactor(1, 2);
        splitter->setStretchFactor(at, 1);
    }

    pmGrid->addSeparator();
    // ShareClick takes 1 for sharing and 2 for transferring.
    miShareClient = pmGrid->addAction(QStringLiteral("Share client"), this, [this] { ShareClick(1); });
    miShareClient->setObjectName(QStringLiteral("miShareClient"));
    miTransferClient = pmGrid->addAction(QStringLiteral("Transfer client"), this, [this] { ShareClick(2); });
    miTransferClient->setObjectName(QStringLiteral("miTransferClient"));

    // Connected after the tabs are added, because adding the first tab already changes the current
    // index.
    connect(pcDetail, &QTabWidget::currentChanged, this, [this](int) { ActivatePage(); });
    // A new client row changes the number the page is filtered by, so it needs the same re-query
    // as a new tab.
    connect(dtsBaseData, &DataSet::currentChanged, this, [this](int) { ActivatePage(); });
    resize(980, 640);
}

TfrmClientManage::~TfrmClientManage() = default;

WindowClass TfrmClientManage::windowClass()
{
    return MakeWindowClass<TfrmClientManage>(QStringLiteral("TfrmClientManage"), QStringLiteral("Client Management"),
                                             WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmRootSet *TfrmClientManage::CreateRootSetForm()
{
    return new TfrmClientEdit(this);
}

// The SQL texts must be loaded before ActivatePage, which does nothing while their count differs
// from the page count. The explicit call is needed because setCurrentIndex(0) sends no signal when
// the first tab is already current.
void TfrmClientManage::IniForm()
{
    TfrmRootBaseInfo::IniForm();
    LoadPageSql();
    pcDetail->setCurrentIndex(0);
    ActivatePage();
}

void TfrmClientManage::LoadPageSql()
{
    // Without this, a second call would leave 16 texts for 8 pages, and ActivatePage would then
    // refuse every page.
    pageSql.clear();
    for (int i = 0; i < ClientPages().size(); ++i) {
        pageSql << GetModuleSqlTemplate(ClientPages()[i].dataNo);
        initDbGrid(pageGrids[i], ClientPages()[i].dataNo);
    }
}

int TfrmClientManage::ActivePage() const
{
    return pcDetail->currentIndex();
}

// Gives an empty string when the list is closed, empty or without a current row; callers take that
// as no client chosen.
QString TfrmClientManage::CurrentClientNo() const
{
    if (!dtsBaseData->isActive() || dtsBaseData->recordCount() == 0 || dtsBaseData->recNo() < 0)
        return {};
    return dtsBaseData->text(QStringLiteral("ClientNo"));
}

void TfrmClientManage::ActivatePage()
{
    const int page = ActivePage();
    if (page < 0 || pageSql.size() != ClientPages().size())
        return;
    OpenPage(page);
    const QString caption = ClientPages()[page].caption.trimmed();
    // On the first page the items read "Add Connection records" and so on; on a page without a
    // dialog only the verb stays. DetailDeleteClick puts the delete item's text into its log line,
    // so a change of wording here changes the log too.
    const bool records = !ClientPages()[page].dialogClass.isEmpty();
    miDetailAdd->setText(QStringLiteral("Add ") + (records ? caption : QString()));
    miDetailModify->setText(QStringLiteral("Modify ") + (records ? caption : QString()));
    miDetailDelete->setText(QStringLiteral("Delete ") + (records ? caption : QString()));
    miDetailOpen->setText(QStringLiteral("Open ") + (records ? caption : QString()));
}

// Queries one page for the current client. A page whose SQL text is empty is left as it is.
void TfrmClientManage::OpenPage(int page)
{
    DataSet *data = pageData[page];
    const QString clientNo = CurrentClientNo();
    if (pageSql[page].isEmpty())
        return;
    if (clientNo.isEmpty()) {
        // Closing removes the former client's rows, which would otherwise stay on view with no
        // client chosen.
        data->close();
        return;
    }
    try {
        // The condition names the alias a, so each page's SQL must give that alias to the table
        // holding ClientNo. The number itself travels as a bound parameter.
        const TModuleSql sql = FormatModuleSql(
            pageSql[page],
            SqlCondition(QStringLiteral("a.ClientNo = :ClientNo"), {{QStringLiteral("ClientNo"), clientNo}}));
        if (!sql.isEmpty())
            data->open(DMFM.PADOConnetion1(), sql.Sql, sql.Params);
    } catch (const DbError &e) {
        // A lost connection is passed up to the caller; other database errors are shown and
        // concern this page alone.
        if (e.connectionLost())
            throw;
        ShowError(e.message());
    }
}

void TfrmClientManage::SelectDetailPage(int page)
{
    if (page >= 0 && page < pcDetail->count())
        pcDetail->setCurrentIndex(page);
}

void TfrmClientManage::RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare)
{
    WindowRegistry::instance().open(className, this, prepare);
}

// Opens the page's dialog in the given mode. Changing and viewing need a current row with a key.
// Adding needs only a client: the key stays empty, and the select runs under 1=2, which yields the
// columns but no rows.
void TfrmClientManage::openRecord(int editFlag)
{
    const int page = ActivePage();
    if (page < 0 || ClientPages()[page].dialogClass.isEmpty())
        return; // the operator-change page is read only
    const ClientPage &p = ClientPages()[page];
    const QString clientNo = CurrentClientNo();
    if (clientNo.isEmpty() || pageSql[page].isEmpty())
        return;
    DataSet *data = pageData[page];
    QString key;
    if (editFlag != TfrmRootSet::efAdd) {
        if (!data->isActive() || data->recordCount() == 0)
            return;
        key = data->text(p.key);
        if (key.isEmpty())
            return;
    }
    // Kept because a save in the dialog re-queries the page; -1 tells backTo to leave the position
    // alone.
    const int row = data->isActive() ? data->recNo() : -1;
    // The dialog's own select: the page text under a program condition. The
    // dialog adds its row condition at the end, so the page text (which may
    // end in an order) becomes a subquery.
    const QString sql = QStringLiteral("select * from (%1) d where 1=1")
                            .arg(FormatModuleSql(pageSql[page], SqlCondition(editFlag == TfrmRootSet::efAdd
                                                                                 ? QStringLiteral("1=2")
                                                                                 : QStringLiteral("1=1")))
                                     .Sql);
    m_inDialog = true;
    // The lambda captures locals by reference, so it has to run before RunDialog returns.
    RunDialog(p.dialogClass, [&](QWidget *w) {
        w->setProperty("TableName", p.table);
        w->setProperty("TableKey", p.key);
        w->setProperty("BaseSQL", sql);
        w->setProperty("KeyValue", key);
        w->setProperty("ClientNo", clientNo);
        w->setProperty("EditFlag", editFlag);
    });
    m_inDialog = false;
    if (editFlag != TfrmRootSet::efAdd)
        backTo(page, row);
}

// Rows count from 0, and the row is held to the last one left: after deleting row 4 of five, four
// remain and min(4, 3) moves to row 3.
void TfrmClientManage::backTo(int page, int row)
{
    DataSet *data = pageData[page];
    if (data->isActive() && row >= 0 && data->recordCount() > 0)
        data->moveTo(std::min(row, data->recordCount() - 1));
}

void TfrmClientManage::DetailAddClick()
{
    const int page = ActivePage();
    if (page < 0 || ClientPages()[page].dialogClass.isEmpty())
        return;
    // A record can be added only once the login has an organisation mark; the hint asks the user
    // to set it in the own-unit information. The page test comes first, so a read-only page gives
    // no hint.
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    openRecord(TfrmRootSet::efAdd);
}

void TfrmClientManage::DetailModifyClick()
{
    openRecord(TfrmRootSet::efChange);
}

void TfrmClientManage::DetailOpenClick()
{
    openRecord(TfrmRootSet::efShow);
}

void TfrmClientManage::DetailDeleteClick()
{
    const int page = ActivePage();
    if (page < 0 || ClientPages()[page].dialogClass.isEmpty())
        return;
    const ClientPage &p = ClientPages()[page];
    DataSet *data = pageData[page];
    if (!data->isActive() || data->recordCount() == 0)
        return;
    const QString key = data->text(p.key);
    if (key.isEmpty())
        return;
    // Rows flagged 1 are system data and are kept. The test applies only where the page's select
    // returns a SysFlag column.
    if (data->hasField(QStringLiteral("SysFlag")) && data->value(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowError(QStringLiteral("System defalut data can not be delete!"));
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), QStringLiteral("Are you sure to delete the data?"),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Read before the delete, since OpenPage re-queries and loses the position.
    const int row = data->recNo();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // The log line and the delete stand or fall together.
        Transaction transaction(db);
        InsertUserLog(db, LoginContext.UserName,
                      QStringLiteral("Delete ") + (strModuleCName.isEmpty() ? windowTitle() : strModuleCName) +
                          miDetailDelete->text() + key);
        // A sales opportunity has detail rows of its own; they go first, so none is left pointing
        // at a deleted opportunity.
        if (p.table == QLatin1String("KHSaleChance"))
            sqlCommand(db, QStringLiteral("delete from KHSaleChanceDetail where SaleChanceNo = :key"),
                       {{QStringLiteral("key"), key}});
        // Table and key column come from the program's own page table.
        sqlCommand(db, QStringLiteral("delete from %1 where %2 = :key").arg(p.table, p.key),
                   {{QStringLiteral("key"), key}});
        transaction.commit();
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowHint(QString::fromLatin1(InUse));
        return;
    }
    OpenPage(page);
    backTo(page, row);
}

void TfrmClientManage::AddClick()
{
    // A tree's current item need not be selected, so both are tested; without a chosen type
    // nothing is added.
    const QTreeWidgetItem *node = suiTreeType->currentItem();
    if (!node || !node->isSelected())
        return;
    TfrmRootBaseInfo::AddClick();
}

void TfrmClientManage::ShareClick(int kind)
{
    const QString clientNo = CurrentClientNo();
    if (clientNo.isEmpty())
        return;
    if (kind == 2 && IsSystemUser(LoginContext.UserCode)) {
        ShowHint(QStringLiteral("The sytem administrator can not transfer client,Please share the client!"));
        return;
    }
    const QString formName = kind == 1 ? QStringLiteral("frmShareClient") : QStringLiteral("frmMoveClient");
    // An open window is found by its form name, a new one is opened by its class name. Either way
    // the client code is filled in and searched again, so a window already open switches to this
    // client.
    QWidget *window = WindowRegistry::openWindow(formName);
    if (!window)
        window = WindowRegistry::instance().open(kind == 1 ? QStringLiteral("TfrmShareClient")
                                                           : QStringLiteral("TfrmMoveClient"));
    auto *share = qobject_cast<TfrmShareMoveClient *>(window);
    if (!share)
        return;
    share->suiEdtClientCode->setText(dtsBaseData->text(QStringLiteral("ClientCode")));
    share->SearchClick();
    WindowRegistry::activate(share);
}

bool TfrmClientManage::event(QEvent *event)
{
    // A record dialog's save re-queries the page it works on; any other
    // refresh (the client dialog) is the list's.
    if (event->type() == WM_REFRESHDATA && m_inDialog) {
        // The index is valid here, as openRecord checks it before setting the flag. The key is
        // read before the re-query and located afterwards, because the row's number may have
        // changed.
        const int page = ActivePage();
        const QString key = pageData[page]->isActive() && pageData[page]->recordCount() > 0
                                ? pageData[page]->text(ClientPages()[page].key)
                                : QString();
        OpenPage(page);
        if (!key.isEmpty())
            pageData[page]->locate(ClientPages()[page].key, key);
        // Ends the handling here, so the base class does not see the message.
        return true;
    }
    return TfrmRootBaseInfo::event(event);
}
