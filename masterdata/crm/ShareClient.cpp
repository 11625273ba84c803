/*
 * Shares clients with other operators or transfers them, in a window of two pages; Kind 2 is the
 * transfer. IniForm loads the clients and operators, the user ticks clients on the first page, and
 * NextClick leads to the second, where MoveOperator carries operators between the available and
 * the chosen list. FinishClick collects both choices and the acting operator and passes them to
 * ShareOrTransferClients. That function runs SaveOperatorChange for each pair of target and client
 * in one transaction and reports failure by its returned text. The ticks live in the field
 * SelectFlag of dtsClient, which the check box delegate, SetAll and chosenClients share.
 */
#include "masterdata/crm/ShareClient.h"

#include "common/Messages.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/routines/Rights.h"
#include "core/windows/MasterDataPickers.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RecordForm;

namespace {

// Columns are read-only unless told otherwise; in this window only the "Choose" column is
// editable.
GridColumn column(const QString &field, const QString &caption, int width, bool readOnly = true)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

// Fills the list of available operators and, wrapped in a condition that matches nothing, gives
// the list of chosen ones the same fields. A flag that is null counts as 0, and the left join
// keeps operators who have no department.
const QString OperatorSql = QStringLiteral(
    "select a.UserNo, a.UserCode, a.UserName, b.DepartmentName from JBUser a left join JBDepartMent b"
    " on a.DepartmentNo = b.DepartmentNo where coalesce(a.SystemFlag, 0) = 0 and coalesce(a.StopFlag, 0) = 0"
    " order by a.UserCode");

// The "Choose" column: a check box that a click or the space bar turns over
// (the flag 1 or 0), never a text editor.
class ChooseDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two steps: first the ordinary cell with its background and selection, then the
    // check box on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Without this the flag's 1 or 0 would be printed beside the box.
        cell.text.clear();
        QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // The box has a style option of its own, because the cell's option describes the item and
        // not a button.
        QStyleOptionButton box;
        box.rect = checkRect(option);
        box.state = QStyle::State_Enabled | (chosen(index) ? QStyle::State_On : QStyle::State_Off);
        style->drawControl(QStyle::CE_CheckBox, &box, painter, cell.widget);
    }

    // With no editor to open, the view cannot start a text edit here, whichever edit trigger
    // fires.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

    // Reacts to a left click anywhere in the cell, since the position is not compared with the
    // box, and to the space bar. False hands the event back to the view.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // The model decides whether a tick may change; a cell it does not mark as editable ignores
        // both click and key.
        if (!(model->flags(index) & Qt::ItemIsEditable))
            return false;
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool key = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        if (event->type() == QEvent::MouseButtonDblClick)
            return true; // a double-click turns it over once, not again
        if (!click && !key)
            return false;
        // Writes through the model, so the new flag lands in the dataset where chosenClients finds
        // it.
        return model->setData(index, chosen(index) ? 0 : 1, Qt::EditRole);
    }

    // Only 1 counts as chosen. An empty flag reads as 0 and is therefore drawn unticked, and the
    // first click makes it 1.
    static bool chosen(const QModelIndex &index) { return index.data(Qt::EditRole).toInt() == 1; }

private:
    // Asks the style for the size of the indicator and centres a rectangle of that size in the
    // cell, so the box fits whichever style is in use.
    static QRect checkRect(const QStyleOptionViewItem &option)
    {
        QStyleOptionButton box;
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, r.size(), option.rect);
    }
};

} // namespace

// Loads the clients that match the conditions into the given dataset. The conditions are bound as
// parameters, so quotes in a typed name stay plain text. A database error goes on to the caller;
// IniForm and SearchClick both catch it.
void OpenShareClients(DataSet &clients, const ClientShareFilter &f, const QString &actingUserNo)
{
    clients.open(DMFM.PADOConnetion1(),
                 QStringLiteral("select * from P_MoveShareClient(:code, :name, :type, :level, :source, :status, :user)"),
                 {{QStringLiteral("code"), f.code},
                  {QStringLiteral("name"), f.name},
                  {QStringLiteral("type"), f.type},
                  {QStringLiteral("level"), f.level},
                  {QStringLiteral("source"), f.source},
                  {QStringLiteral("status"), f.status},
                  {QStringLiteral("user"), actingUserNo}});
}

// Handles one client and one target: sets the rights, then writes one row to KHOPChange. It opens
// no transaction and catches nothing, so it has to run inside the caller's, which keeps rights and
// log row together.
void SaveOperatorChange(const QSqlDatabase &db, const QString &clientNo, const ClientOperator &target, int kind,
                        const QString &reason, const ClientOperator &acting)
{
    // Only a transfer touches the acting operator's own right; sharing leaves it alone. The
    // target's right is set after it, so the target's setting is the last one made for this
    // client.
    if (kind == 2)
        SetClientOperatorRight(db, clientNo, acting.UserNo, true);
    SetClientOperatorRight(db, clientNo, target.UserNo, false);
    // Drawn on the same connection as the inserts, after the row of the previous pair was written,
    // so the rows of this still uncommitted transaction are visible to it.
    const QString key = NextTableCode(QStringLiteral("KHOPChange"), QStringLiteral("KHOPChangeNo"), 4, db);
    // By now the rights of this pair are already set. The exception leaves the caller's block
    // before its commit, so they are not kept without a log row.
    if (key.isEmpty())
        throw DbError(QStringLiteral("No free key is left in KHOPChange!"));
    // The log holds the operators' names and not their numbers, so a later renaming does not
    // change old rows. The time comes from the database and has no fractions of a second.
    // ChangeType is stored as a word, and a changed word would no longer match rows already
    // written.
    sqlCommand(db,
               QStringLiteral("insert into KHOPChange (KHOPChangeNo, ChangeDate, ClientNo, OldOpName, NewOpName, Reasons,"
                              " ChangeType) values (:k, localtimestamp(0), :c, :o, :n, :r, :t)"),
               {{QStringLiteral("k"), key},
                {QStringLiteral("c"), clientNo},
                {QStringLiteral("o"), acting.UserName},
                {QStringLiteral("n"), target.UserName},
                {QStringLiteral("r"), reason},
                {QStringLiteral("t"), kind == 2 ? QStringLiteral("Transfer") : QStringLiteral("Shware")}});
}

// Takes every client to every target: 2 clients and 3 targets make 6 calls and 6 log rows. An
// empty result means success, otherwise it is the database's message.
QString ShareOrTransferClients(const QStringList &clientNos, const QList<ClientOperator> &targets, int kind,
                               const QString &reason, const ClientOperator &acting)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        Transaction transaction(db);
        for (const ClientOperator &target : targets)
            for (const QString &client : clientNos)
                SaveOperatorChange(db, client, target, kind, reason, acting);
        // Reached only when every pair went through. An error in the fifth of six pairs skips it,
        // so the first four are not kept either.
        transaction.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// Kind fixes the object name, the title and several captions here, and is kept for the later steps
// that differ between sharing and transferring. No data is loaded yet; that is left to IniForm.
TfrmShareMoveClient::TfrmShareMoveClient(int kind, QWidget *parent)
    : TfrmRootMDI(kind == 2 ? QStringLiteral("frmMoveClient") : QStringLiteral("frmShareClient"), parent), Kind(kind)
{
    const bool transfer = kind == 2;
    setWindowTitle(transfer ? QStringLiteral("Transfer Client Data") : QStringLiteral("Share Client Data"));
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));

    // ---- Clients.
    auto *clientPage = new QWidget;
    clientPage->setAccessibleName(QStringLiteral("查询客户"));
    auto *conditions = new QGroupBox(QStringLiteral("Condition of query"), clientPage);
    suiEdtClientCode = lineEdit(conditions, "suiEdtClientCode");
    suiEdtClientNAme = lineEdit(conditions, "suiEdtClientNAme");
    QWidget *typeRow = pickRow(conditions, suiEdtClientType, btnClientType, "suiEdtClientType", "btnClientType");
    // A type may also be typed, or cleared to match every type.
    suiEdtClientType->setReadOnly(false);
    // Lets eventFilter see a double-click in the type field, which opens the same picker as the
    // button beside it.
    suiEdtClientType->installEventFilter(this);
    // Takes the member pointer by reference and the parent as an argument, because the combo boxes
    // sit in two different group boxes.
    auto combo = [](QComboBox *&c, QWidget *parent, const char *name) {
        c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
    };
    combo(suiCmbLevel, conditions, "suiCmbLevel");
    combo(suiCmbSource, conditions, "suiCmbSource");
    combo(suiCmbStatus, conditions, "suiCmbStatus");
    auto *search = new QPushButton(QStringLiteral("Search"), conditions);
    search->setObjectName(QStringLiteral("suiButton1"));
    auto *conditionLayout = new QVBoxLayout(conditions);
    auto *grid = new QGridLayout;
    conditionLayout->addLayout(grid);
    addRow(grid, 0, 0, QStringLiteral("Client Code"), suiEdtClientCode);
    addRow(grid, 0, 2, QStringLiteral("Client Name"), suiEdtClientNAme);
    addRow(grid, 0, 4, QStringLiteral("Client Level"), suiCmbLevel);
    addRow(grid, 1, 0, QStringLiteral("Client Resource"), suiCmbSource);
    addRow(grid, 1, 2, transfer ? QStringLiteral("Client Type") : QStringLiteral("Cleint Type"), typeRow);
    addRow(grid, 1, 4, QStringLiteral("Client State"), suiCmbStatus);
    auto *searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    searchRow->addWidget(search);
    conditionLayout->addLayout(searchRow);
    // Built for both kinds, but IniForm shows it only to a system user who transfers.
    gbOperator = new QGroupBox(QStringLiteral("Operator"), clientPage);
    combo(dbCmbOperator, gbOperator, "dbCmbOperator");
    (new QHBoxLayout(gbOperator))->addWidget(dbCmbOperator);

    dtsClient = new DataSet(this);
    dtsClient->setObjectName(QStringLiteral("dtsClient"));
    dbgClient = new DataGrid(clientPage, QStringLiteral("dbgClient"));
    dbgClient->setDataSet(dtsClient);
    // Set by column position and not by field, so "Choose" must remain the first column. The grid
    // is given as parent because a view does not take ownership of its delegate.
    dbgClient->setItemDelegateForColumn(0, new ChooseDelegate(dbgClient));
    dbgClient->setColumns({column(QStringLiteral("SelectFlag"), QStringLiteral("Choose"), 97, false),
                           column(QStringLiteral("ClientCode"), QStringLiteral("Client Code"), 130),
                           column(QStringLiteral("ClientName"), QStringLiteral("Client Name"), 234),
                           column(QStringLiteral("TypeName"), QStringLiteral("Client Type"), 130),
                           column(QStringLiteral("LevelName"), QStringLiteral("Client Level"), 130),
                           column(QStringLiteral("ClientKindName"), QStringLiteral("Client Kind"), 130),
                           column(QStringLiteral("KHSoureceName"), QStringLiteral("Client Resource"), 156),
                           column(QStringLiteral("KHStatusNAme"), QStringLiteral("Client State"), 130),
                           column(QStringLiteral("CreaditNAme"), QStringLiteral("Credit rank"), 130),
                           column(QStringLiteral("IndustryName"), QStringLiteral("Industry type"), 143),
                           column(QStringLiteral("Demand"), QStringLiteral("Requirement description"), 247)});
    auto *clientButtons = new QHBoxLayout;
    // Sets an object name as well as the caption, so a button can be found by a name that stays
    // the same when the caption differs between the two kinds.
    auto button = [](QWidget *parent, const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton *all = button(clientPage, QStringLiteral("Choose All"), "btnChooseAll");
    QPushButton *none = button(clientPage, QStringLiteral("Clear All"), "btnClearAll");
    QPushButton *next = button(clientPage, QStringLiteral("Next"), "btnNext");
    QPushButton *cancel1 = button(clientPage, QStringLiteral("Cancel"), "btnCancel1");
    clientButtons->addWidget(all);
    clientButtons->addWidget(none);
    clientButtons->addStretch(1);
    clientButtons->addWidget(next);
    clientButtons->addWidget(cancel1);
    auto *clientLayout = new QVBoxLayout(clientPage);
    clientLayout->addWidget(conditions);
    clientLayout->addWidget(gbOperator);
    clientLayout->addWidget(dbgClient, 1);
    clientLayout->addLayout(clientButtons);

    // ---- Targets.
    auto *targetPage = new QWidget;
    targetPage->setAccessibleName(QStringLiteral("确定目的用户"));
    dtsOperator = new DataSet(this);
    dtsOperator->setObjectName(QStringLiteral("dtsOperator"));
    dtsSelectOperator = new DataSet(this);
    dtsSelectOperator->setObjectName(QStringLiteral("dtsSelectOperator"));
    // Both operator lists use the same columns, so a row looks the same on either side.
    const GridColumns operatorColumns{column(QStringLiteral("UserCode"), QStringLiteral("Operator code"), 143),
                                      column(QStringLiteral("UserName"), QStringLiteral("Operator name"), 195)};
    dbgOperator = new DataGrid(targetPage, QStringLiteral("dbgOperator"));
    dbgOperator->setDataSet(dtsOperator);
    dbgOperator->setColumns(operatorColumns);
    dbgSelectOPerator = new DataGrid(targetPage, QStringLiteral("dbgSelectOPerator"));
    dbgSelectOPerator->setDataSet(dtsSelectOperator);
    dbgSelectOPerator->setColumns(operatorColumns);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    // One row for each button: the direction of the move and whether it takes the whole list or
    // the current row.
    const struct {
        const char *caption, *name;
        bool toChosen, all;
    } moveButtons[] = {{">", "btnRight", true, false}, {">>", "btnAllRight", true, true},
                       {"<", "btnLeft", false, false}, {"<<", "btnAllLeft", false, true}};
    for (const auto &m : moveButtons) {
        QPushButton *b = button(targetPage, QString::fromLatin1(m.caption), m.name);
        // Copied into locals so that the lambda holds its own values; the table is gone once the
        // constructor ends.
        const bool toChosen = m.toChosen, everything = m.all;
        connect(b, &QPushButton::clicked, this, [this, toChosen, everything] { MoveOperator(toChosen, everything); });
        moves->addWidget(b);
    }
    moves->addStretch(1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(dbgOperator, 1);
    lists->addLayout(moves);
    lists->addWidget(dbgSelectOPerator, 1);
    suiMoveReason = new QPlainTextEdit(targetPage);
    suiMoveReason->setObjectName(QStringLiteral("suiMoveReason"));
    suiMoveReason->setFixedHeight(80);
    auto *reasonLabel =
        new QLabel(transfer ? QStringLiteral("Transfer reason") : QStringLiteral("Transgfer reason"), targetPage);
    reasonLabel->setBuddy(suiMoveReason);
    btnOK = button(targetPage, transfer ? QStringLiteral("完  成") : QStringLiteral("OK"), "btnOK");
    QPushButton *cancel2 = button(targetPage, transfer ? QStringLiteral("取  消") : QStringLiteral("Cancel"), "btnCancel2");
    QPushButton *previous =
        button(targetPage, transfer ? QStringLiteral("上一步") : QStringLiteral("Previous"), "btnPrevious");
    auto *targetButtons = new QHBoxLayout;
    targetButtons->addStretch(1);
    targetButtons->addWidget(previous);
    targetButtons->addWidget(btnOK);
    targetButtons->addWidget(cancel2);
    auto *targetLayout = new QVBoxLayout(targetPage);
    targetLayout->addLayout(lists, 1);
    targetLayout->addWidget(reasonLabel);
    targetLayout->addWidget(suiMoveReason);
    targetLayout->addLayout(targetButtons);

    // The order gives the page numbers used elsewhere: 0 for the clients, 1 for the targets.
    pcPages->addWidget(clientPage);
    pcPages->addWidget(targetPage);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcPages);
    resize(900, 560);

    connect(search, &QPushButton::clicked, this, &TfrmShareMoveClient::SearchClick);
    connect(btnClientType, &QToolButton::clicked, this, &TfrmShareMoveClient::ClientTypeClick);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(1); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(0); });
    connect(next, &QPushButton::clicked, this, &TfrmShareMoveClient::NextClick);
    connect(previous, &QPushButton::clicked, this, &TfrmShareMoveClient::PreviousClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmShareMoveClient::FinishClick);
    // Both pages have a cancel button, and both close the window through the same request.
    for (QPushButton *b : {cancel1, cancel2})
        connect(b, &QPushButton::clicked, this, [this] { requestClose(); });
    // A double-click moves the current row to the other list, like the single-arrow buttons.
    connect(dbgOperator, &QAbstractItemView::doubleClicked, this, [this] { MoveOperator(true, false); });
    connect(dbgSelectOPerator, &QAbstractItemView::doubleClicked, this, [this] { MoveOperator(false, false); });
}

TfrmShareMoveClient::~TfrmShareMoveClient() = default;

// Registers one C++ class under two window class names. The captions match the titles set in the
// constructor, so a change belongs in both places.
QList<WindowClass> TfrmShareMoveClient::windowClasses()
{
    QList<WindowClass> classes;
    for (int kind : {1, 2}) {
        WindowClass cls;
        cls.className = kind == 2 ? QStringLiteral("TfrmMoveClient") : QStringLiteral("TfrmShareClient");
        cls.caption = kind == 2 ? QStringLiteral("Transfer Client Data") : QStringLiteral("Share Client Data");
        cls.kind = WindowKind::MdiChild;
        cls.mode = WindowOpenMode::Once;
        // The kind is captured by value, because the window may be created long after this loop
        // has ended.
        cls.factory = [kind](QWidget *owner) -> QWidget * { return new TfrmShareMoveClient(kind, owner); };
        classes << cls;
    }
    return classes;
}

// Starts on the client page and loads its lists in one try block: the first database error is
// shown and the loads after it are skipped.
void TfrmShareMoveClient::IniForm()
{
    TfrmRootMDI::IniForm();
    pcPages->setCurrentIndex(0);
    try {
        OpenShareClients(*dtsClient, {}, LoginContext.UserNo);
        dtsOperator->open(DMFM.PADOConnetion1(), OperatorSql);
        // No row matches, yet the dataset is open and has the fields of OperatorSql. MoveOperator
        // needs both to append to it.
        dtsSelectOperator->open(DMFM.PADOConnetion1(),
                                QStringLiteral("select * from (%1) o where 1 = 0").arg(OperatorSql));
        // The name serves as key and as text in these three lists, since filter() passes on the
        // shown text and not a number.
        fillCombo(suiCmbSource, QStringLiteral("select KHSoureceName, KHSoureceName From KHBSourece order by KHSoureceNo"),
                  {}, true);
        fillCombo(suiCmbLevel, QStringLiteral("select LevelName, LevelName From JBClientLevel order by ClientLevelNo"),
                  {}, true);
        fillCombo(suiCmbStatus, QStringLiteral("select KHStatusNAme, KHStatusNAme From KHBStatus order by KHStatusNo"),
                  {}, true);
        // Acting for somebody else takes both conditions: the window transfers and the login is a
        // system user. Otherwise the operator box is hidden and FinishClick uses the login.
        m_onBehalf = Kind == 2 && IsSystemUser(LoginContext.UserCode);
        gbOperator->setVisible(m_onBehalf);
        if (m_onBehalf) {
            fillCombo(dbCmbOperator, QStringLiteral("Select UserNo, UserName From JBUser Where coalesce(StopFlag,0)=0"
                                                    " And coalesce(SystemFlag,0)=0 order by UserCode"));
            // Starts with the first operator instead of an empty choice. If the list is empty the
            // index stays -1, and FinishClick then falls back to the login.
            dbCmbOperator->setCurrentIndex(0);
        }
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// Filled by position, so the order must follow the members of ClientShareFilter. Spaces around
// typed text are cut off; the combo boxes give their text unchanged.
ClientShareFilter TfrmShareMoveClient::filter() const
{
    return {suiEdtClientCode->text().trimmed(), suiEdtClientNAme->text().trimmed(), suiEdtClientType->text().trimmed(),
            suiCmbLevel->currentText(),         suiCmbSource->currentText(),         suiCmbStatus->currentText()};
}

// The result replaces the rows in the grid, and ticks made on an earlier result go with them.
// Clients from two searches therefore cannot be handled in one go.
void TfrmShareMoveClient::SearchClick()
{
    try {
        OpenShareClients(*dtsClient, filter(), LoginContext.UserNo);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// Writes the picked node's name, not its number, since the search compares the type as text.
// Without registered pickers nothing happens, and a cancelled choice leaves the field as it was.
void TfrmShareMoveClient::ClientTypeClick()
{
    MasterDataPickers *pickers = masterDataPickers();
    if (!pickers)
        return;
    if (const std::optional<PickedTypeNode> node = pickers->pickTypeNode(QStringLiteral("TfrmClientTpye"), this))
        suiEdtClientType->setText(node->name);
}

// True consumes the double-click, so the edit does not also select a word. Everything else goes to
// the base class.
bool TfrmShareMoveClient::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == suiEdtClientType && event->type() == QEvent::MouseButtonDblClick) {
        ClientTypeClick();
        return true;
    }
    return TfrmRootMDI::eventFilter(watched, event);
}

// Sets the flag of every loaded row to 1 or 0, the two values the check box knows. Each row has to
// be made current first, because edit, setValue and post work on the current row.
void TfrmShareMoveClient::SetAll(int flag)
{
    if (!dtsClient->isActive())
        return;
    for (int row = 0; row < dtsClient->recordCount(); ++row) {
        dtsClient->moveTo(row);
        dtsClient->edit();
        dtsClient->setValue(QStringLiteral("SelectFlag"), flag);
        dtsClient->post();
    }
    // The loop leaves the last row current; this brings the grid back to the top.
    dtsClient->first();
}

// Returns the numbers of the ticked clients in the order of the rows. They come from ClientNo,
// which the query delivers although the grid has no column for it. A closed dataset gives an empty
// list.
QStringList TfrmShareMoveClient::chosenClients() const
{
    QStringList clients;
    if (dtsClient->isActive())
        for (int row = 0; row < dtsClient->recordCount(); ++row)
            if (dtsClient->valueAt(row, QStringLiteral("SelectFlag")).toInt() == 1)
                clients << dtsClient->valueAt(row, QStringLiteral("ClientNo")).toString();
    return clients;
}

// Goes to the target page only when at least one client is ticked, and tells the caller whether it
// did.
bool TfrmShareMoveClient::NextClick()
{
    // A tick can leave its row in edit state, so the row is posted before the ticks are read.
    if (dtsClient->isActive() && dtsClient->state() != DataSet::State::Browse)
        dtsClient->post();
    if (chosenClients().isEmpty()) {
        ShowHint(Kind == 2 ? QStringLiteral("Please choose the client!") : QStringLiteral("Please choose client!"));
        return false;
    }
    // Appended, so a reason the user has already typed stays above this line. The text remains
    // editable and is stored with each log row.
    suiMoveReason->appendPlainText(QStringLiteral("Operator: ") + LoginContext.UserName +
                                   (Kind == 2 ? QStringLiteral("  transfered client") : QStringLiteral("  shared client")));
    pcPages->setCurrentIndex(1);
    return true;
}

// Changes the page and nothing else: ticks, chosen operators and the reason are still there when
// the user goes on again.
void TfrmShareMoveClient::PreviousClick()
{
    pcPages->setCurrentIndex(0);
}

// Moves the current row, or the whole list, by copying it to one dataset and deleting it from the
// other. As a row leaves its source, an operator stands in only one list and cannot be chosen
// twice.
void TfrmShareMoveClient::MoveOperator(bool toChosen, bool all)
{
    DataSet *from = toChosen ? dtsOperator : dtsSelectOperator;
    DataSet *to = toChosen ? dtsSelectOperator : dtsOperator;
    if (!from->isActive() || !to->isActive() || from->recordCount() == 0)
        return;
    if (all)
        from->first();
    // The body runs once for a single move. For a whole list it runs until the source is empty: 3
    // rows take 3 passes, with 2, 1 and 0 left. The test above makes sure there is a row for the
    // first pass.
    do {
        to->append();
        // Copies by field name, which works because both lists come from the same select.
        for (const DataField &field : to->fields())
            to->setValue(field.name, from->value(field.name));
        to->post();
        // Deleted only after the copy is posted, since the values are read from this row until
        // then.
        from->deleteRow();
    } while (all && from->recordCount() > 0);
}

// Returns true only after a completed save. A missing target, a refused question or an error keeps
// the window open with all choices in place, so the user can correct them and try again.
bool TfrmShareMoveClient::FinishClick()
{
    if (!dtsSelectOperator->isActive() || dtsSelectOperator->recordCount() == 0) {
        ShowHint(QStringLiteral("Please choose the shared destination operator!"));
        return false;
    }
    // Only a transfer asks first, because it also changes the acting operator's own right; sharing
    // goes ahead at once.
    if (Kind == 2 && MessageService::current().show(QStringLiteral("Hint"),
                                                    QStringLiteral("Are you sure to transfer the clients data?"),
                                                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    // A system user transfers on behalf of the operator chosen in "Operator";
    // the login itself is left alone.
    ClientOperator acting{LoginContext.UserNo, LoginContext.UserName};
    // The list was filled with UserNo and UserName, so the item's data is the number and its text
    // the name. The number is used for the right, the name for the log.
    if (m_onBehalf && dbCmbOperator->currentIndex() >= 0)
        acting = {dbCmbOperator->currentData().toString(), dbCmbOperator->currentText()};
    QList<ClientOperator> targets;
    for (int row = 0; row < dtsSelectOperator->recordCount(); ++row)
        targets << ClientOperator{dtsSelectOperator->valueAt(row, QStringLiteral("UserNo")).toString(),
                                  dtsSelectOperator->valueAt(row, QStringLiteral("UserName")).toString()};
    // The ticks are read again here, so changes made after going back to the first page count.
    const QString error =
        ShareOrTransferClients(chosenClients(), targets, Kind, suiMoveReason->toPlainText(), acting);
    if (!error.isEmpty()) {
        MessageService::current().show(QStringLiteral("Hint"),
                                       (Kind == 2 ? QStringLiteral("Transfering the data has faild! Reason: ")
                                                  : QStringLiteral("Sharing the data has faild! Reason:  ")) +
                                           error,
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    ShowHint(Kind == 2 ? QStringLiteral("Transfering the data has succeeded!")
                       : QStringLiteral("Sharing the data has succeeded!"));
    // Closes only after the success message, so the user does not run the same choice a second
    // time from an open window.
    requestClose();
    return true;
}
