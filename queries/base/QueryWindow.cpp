/*
 * Turns one catalogue row into a working report window. The constructor copies the row's settings
 * into the base report and builds the search panel, IniForm then settles the row restriction and
 * the starting period, and QueryClick and ShowDrillDown answer searches and drill-downs. A summary
 * passes its condition and keys to a list through a hand-over shared by the report windows, while
 * a list leaves a bill number in LoginContext and opens the document window found by its routing.
 * Both shared values are cleared when the drill ends. RegisterQueryWindows offers the catalogue's
 * rows to the window registry.
 */
#include "queries/base/QueryWindow.h"
#include "queries/base/SetGoodsPrice.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "core/routines/Rights.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

// The window keeps its own copy of the row, so later reads do not depend on the caller's. The
// order matters: the quick fields are added first, because the bill-type drop-down and the hiding
// of fields look their edits up by object name in the panel.
TfrmQueryWindow::TfrmQueryWindow(const TQueryRow &row, QWidget *parent)
    : TfrmRootReport(row.ModuleName, parent), m_row(row)
{
    setWindowTitle(row.Caption);
    strMDataSQL = row.DataNo;
    ViewFormType = row.ViewFormType;
    SumFieldsList = row.SumFields;
    // Restricted to the operator's own rows until IniForm knows whether the
    // operator is a system administrator.
    FixQueryStr = FixedConditionOf(row, LoginContext.UserNo, false);
    PageOrder = row.PageOrder;
    // A balance replaces the row's own page order with its key and direction.
    if (!row.Balance.isEmpty())
        PageOrder = {row.Balance.Key, row.Balance.Order};
    NamedParameters = !row.Params.isEmpty();
    // Each parameter starts as a null of string type, so the names are all present before the
    // panel has been read for the first time.
    for (const TQueryParam &p : row.Params)
        ParameterValues.append({p.Name, QVariant(QMetaType(QMetaType::QString))});
    CostColumns = row.Options.CostColumns;
    TitleSorting = !row.Options.SortingOff;
    if (row.Options.PageSize > 0)
        PageSize = row.Options.PageSize;
    for (const TQueryField &f : row.Fields)
        AddQuickField(f);
    for (const QString &name : row.Options.HiddenActions) {
        if (QAction *a = action(name))
            a->setVisible(false);
        // A tool button placed as a widget ("btnQuery") hides through its
        // tool-bar action.
        for (QAction *a : ToolBar->actions())
            if (QWidget *w = ToolBar->widgetForAction(a); w && w->objectName() == name)
                a->setVisible(false);
    }
    if (row.Options.BillTypeDropDown)
        AddBillTypeDropDown();
    dbgReport->setUseMultiTitle(row.Options.MultiTitle);
    for (const QString &name : row.Options.HiddenFields)
        if (auto *edit = pnlSimpleQuery->findChild<QLineEdit *>(name)) {
            // Hiding leaves the edit in the panel, so it can still be found by name and filled by
            // a drill-down. Its label is found through the buddy link and must go too, or a
            // caption would stand beside nothing.
            edit->hide();
            for (QLabel *label : pnlSimpleQuery->findChildren<QLabel *>())
                if (label->buddy() == edit)
                    label->hide();
        }
    if (!row.Options.CheckBoxes.isEmpty()) {
        auto *boxes = new QHBoxLayout;
        for (const auto &[name, caption] : row.Options.CheckBoxes) {
            auto *box = new QCheckBox(caption, pnlSimpleQuery);
            box->setObjectName(name);
            boxes->addWidget(box);
        }
        boxes->addStretch(1);
        // The cast is unchecked: the panel's layout has to be a QVBoxLayout. The boxes carry the
        // name from the row because QueryClick finds them by it.
        static_cast<QVBoxLayout *>(pnlSimpleQuery->layout())->addLayout(boxes);
    }
}

// Needs the quick fields in place. Without a field on OrderType, or without its edit, the window
// simply gets no button; with several such fields the last one gets it.
void TfrmQueryWindow::AddBillTypeDropDown()
{
    // The bill-type edit (the field on OrderType) offers the names the bill
    // report opens, in the document catalogue's order; the edit stays free
    // text, so a name can also be typed.
    QLineEdit *edit = nullptr;
    for (const TQueryField &f : m_row.Fields)
        if (f.Column.compare(QLatin1String("OrderType"), Qt::CaseInsensitive) == 0)
            edit = pnlSimpleQuery->findChild<QLineEdit *>(f.ObjectName);
    if (!edit)
        return;
    auto *menu = new QMenu(this);
    for (const QString &name : BillTypeNames())
        menu->addAction(name, this, [edit, name]() { edit->setText(name); });
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("bt") + edit->objectName());
    button->setText(QStringLiteral("▼"));
    button->setToolTip(QStringLiteral("Bill Type"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // The button goes into the same row layout as the edit, directly to its right. Items that are
    // not horizontal layouts give null in the cast and are passed over.
    auto *quickRows = pnlSimpleQuery->layout();
    for (int i = 0; i < quickRows->count(); ++i)
        if (auto *quick = qobject_cast<QHBoxLayout *>(quickRows->itemAt(i)->layout());
            quick && quick->indexOf(edit) >= 0)
            quick->insertWidget(quick->indexOf(edit) + 1, button);
}

// Sets the fixed condition, the date edits and the starting period first and calls the base last,
// so the base start-up already finds them in place.
void TfrmQueryWindow::IniForm()
{
    // The constructor assumed an ordinary operator. Only a row with an own-rows condition can come
    // out differently for a system administrator, so only then is the condition built again.
    if (!m_row.OwnRowsCondition.isEmpty())
        FixQueryStr = FixedConditionOf(m_row, LoginContext.UserNo, IsSystemUserNo(LoginContext.UserNo));
    if (!m_row.PeriodColumn.isEmpty()) {
        // This month of the server's clock.
        const QDate today = ServerDate();
        const QDate begin = MonthStart(0, today);
        const QDate end = MonthEnd(0, today);
        // Only direct children of the panel are looked at. An edit without a Tag property reads as
        // 0, which is neither date code, and keeps its text.
        for (QLineEdit *edit : pnlSimpleQuery->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            const int tag = edit->property("Tag").toInt();
            if (tag == qsoDateBegin)
                edit->setText(begin.toString(QStringLiteral("yyyy-MM-dd")));
            else if (tag == qsoDateEnd)
                edit->setText(end.toString(QStringLiteral("yyyy-MM-dd")));
        }
        // The condition uses the same two days the edits show. On 15 March 2024 the edits read
        // 2024-03-01 and 2024-03-31, and the condition takes rows from 1 March up to, but not
        // including, 1 April.
        Querystr = PeriodCondition(m_row.PeriodColumn, begin, end, m_row.PeriodExplain);
        QueryExplain = m_row.PeriodExplain;
    } else if (m_row.Options.MonthPicker) {
        // The month edit starts on the server's day; its month is queried.
        for (QLineEdit *edit : pnlSimpleQuery->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            if (edit->property("Tag").toInt() == qsoDateBegin)
                edit->setText(ServerDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    TfrmRootReport::IniForm();
}

bool TfrmQueryWindow::QueryClick()
{
    if (!NamedParameters)
        return TfrmRootReport::QueryClick();
    // The guard clears the hand-over on every way out below, a refused value and an exception
    // included. Searches passed to the base above never reach it.
    struct Clear {
        ~Clear() { TfrmRootReport::ClearDrillHandOver(); }
    } clear;
    // ReadQueryParams asks the callback for the text of each source by control name. A check box
    // is tried first and gives "1" or "0"; a name that matches no control gives an empty string.
    const TQueryParamValues values = ReadQueryParams(m_row, [this](const QString &source) {
        if (source.isEmpty())
            return QString(); // a parameter no control gives: always empty
        if (const auto *box = pnlSimpleQuery->findChild<QCheckBox *>(source))
            return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        const auto *edit = pnlSimpleQuery->findChild<QLineEdit *>(source);
        if (!edit)
            return QString();
        // For a picked parameter the visible text is only a display name, so the code of the pick
        // is bound instead, looked up by the edit's picker kind. An emptied edit counts as no pick
        // and gives an empty string without asking for the code.
        for (const TQueryParam &p : m_row.Params)
            if (p.PickedCode && p.Source == source)
                return edit->text().isEmpty() ? QString() : PickedAutoCode(edit->property("HelpContext").toInt());
        return edit->text();
    });
    if (!values.Refusal.isEmpty()) {
        ShowHint(values.Refusal);
        return false;
    }
    if (ReportSQL.isEmpty())
        return false;
    QString explain;
    try {
        explain = BuildFilterWhere(FillQuickFilter()).explain();
    } catch (const std::invalid_argument &) {
        // The panel only explains here; the values bound were read above.
    }
    // The values now in force are kept, because the new ones must be set before the report is
    // opened and the opening can still fail.
    const SqlParams before = ParameterValues;
    const bool readBefore = ParametersRead;
    ParameterValues = values.Values;
    ParametersRead = true;
    QueryExplain = explain;
    lblExplain->setText(QueryExplain);
    // The condition is empty on purpose: the panel narrows the rows through the bound parameters
    // alone.
    if (OpenReport(SqlCondition()))
        return true;
    // When OpenReport returns false, the earlier values return, so the parameters match the last
    // successful search again.
    ParameterValues = before;
    ParametersRead = readBefore;
    return false;
}

QString TfrmQueryWindow::ByNumberContaining(const QString &otherwise) const
{
    const TQueryRouting &r = m_row.Routing;
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), QStringLiteral("select PreNo from JBBill where BillName = :b"),
                          {{QStringLiteral("b"), r.PrefixBill}});
    const QString prefix = q.next() ? q.value(0).toString().trimmed() : QString();
    // An empty prefix has to be ruled out first, since every string contains the empty one and
    // each number would then go to PrefixTarget. The comparison is case-sensitive.
    if (!prefix.isEmpty() && dtsReport->text(r.KeyColumn).contains(prefix))
        return r.PrefixTarget;
    return otherwise;
}

// TypeName gives no target here because ShowDrillDown opens such a bill by its type name and does
// not call this method for it.
QString TfrmQueryWindow::RouteTarget() const
{
    const TQueryRouting &r = m_row.Routing;
    switch (r.How) {
    case TQueryRouting::None:
    case TQueryRouting::TypeName:
        return QString();
    case TQueryRouting::Fixed:
        return r.Target;
    case TQueryRouting::TypeTable: {
        const QString type = dtsReport->text(r.TypeColumn).trimmed();
        // The first pair with exactly the row's type decides. The number is examined only when
        // that pair leads to Routing.Target and a prefix bill is set. With A to W1, B to W2,
        // Target W1 and PrefixTarget W3, type B gives W2, while type A gives W3 if the number
        // holds the prefix and W1 if not.
        for (const auto &p : r.Table)
            if (p.first == type)
                return p.second == r.Target && !r.PrefixBill.isEmpty() ? ByNumberContaining(p.second) : p.second;
        return QString();
    }
    case TQueryRouting::NumberPrefix: {
        // The table here pairs bill names with targets. Each name is exchanged for its prefix in
        // JBBill, and a bill without a row there drops out of the choice.
        QList<QPair<QString, QString>> prefixes;
        for (const auto &p : r.Table) {
            QSqlQuery q =
                sqlExec(DMFM.PADOConnetion1(), QStringLiteral("select PreNo from JBBill where BillName = :b"),
                        {{QStringLiteral("b"), p.first}});
            if (q.next())
                prefixes.append({q.value(0).toString(), p.second});
        }
        return RouteByNumberPrefix(dtsReport->text(r.KeyColumn), LoginContext.OrgDptNo, prefixes);
    }
    case TQueryRouting::NumberContains:
        return ByNumberContaining(r.Target);
    }
    return QString();
}

void TfrmQueryWindow::ShowDrillDown(int viewFormType)
{
    TfrmRootReport::ShowDrillDown(viewFormType);
    // Without an open report there is no current row or condition to drill from.
    if (ReportSQL.isEmpty() || !dtsReport->isActive())
        return;
    if (!m_row.Drill.Target.isEmpty()) {
        // Whatever happens, no hand-over outlives this drill.
        struct Clear {
            ~Clear() { TfrmRootReport::ClearDrillHandOver(); }
        } clear;
        SqlCondition keys;
        // Each key adds one equality to the condition, joined by "and", so the list shows only
        // rows agreeing with the summary row in all of them.
        for (const TQueryDrillKey &k : m_row.Drill.Keys) {
            // An empty summary hands over an empty key: the list opens empty.
            const QVariant value = dtsReport->isEmpty() ? QVariant(QString()) : dtsReport->value(k.RowColumn);
            keys = keys.andWith(
                SqlCondition(k.Expression + QStringLiteral(" = :dk"), {{QStringLiteral("dk"), value}}));
        }
        // A target that did not open or is not a report window gives null, and the drill ends
        // before any hand-over is set.
        auto *list = qobject_cast<TfrmRootReport *>(OpenDrillTarget(m_row.Drill.Target));
        if (!list)
            return;
        QStringList copied = m_row.Drill.CopiedEdits;
        if (m_row.Drill.CopyDates)
            copied << QStringLiteral("dtBeginDate") << QStringLiteral("dtEndDate");
        // An edit is copied only if both windows have one of that name. The row's values in
        // FilledEdits are written last and therefore win over a copied text.
        for (const QString &name : copied) {
            auto *from = pnlSimpleQuery->findChild<QLineEdit *>(name);
            auto *to = list->pnlSimpleQuery->findChild<QLineEdit *>(name);
            if (from && to)
                to->setText(from->text());
        }
        for (const auto &[fromName, toName] : m_row.Drill.RenamedEdits) {
            auto *from = pnlSimpleQuery->findChild<QLineEdit *>(fromName);
            auto *to = list->pnlSimpleQuery->findChild<QLineEdit *>(toName);
            if (from && to)
                to->setText(from->text());
        }
        for (const auto &f : m_row.Drill.FilledEdits)
            if (auto *to = list->pnlSimpleQuery->findChild<QLineEdit *>(f.first))
                to->setText(dtsReport->text(f.second));
        // The hand-over is set only once the list exists and its edits are filled, immediately
        // before the search meant to use it.
        SetDrillHandOver(Querystr.andWith(keys), QueryExplain);
        list->QueryClick();
        return;
    }
    if (m_row.Routing.How == TQueryRouting::None || dtsReport->isEmpty())
        return;
    const QString orderNo = dtsReport->text(m_row.Routing.KeyColumn);
    if (orderNo.isEmpty())
        return;
    // The number lives in the shared LoginContext, so it must be cleared even when opening throws;
    // otherwise a window opened later could find an old bill number.
    struct Clear {
        ~Clear() { LoginContext.OpenOrderNo.clear(); }
    } clear;
    LoginContext.OpenOrderNo = orderNo;
    try {
        if (m_row.Routing.How == TQueryRouting::TypeName)
            OpenBillByTypeName(dtsReport->text(m_row.Routing.TypeColumn));
        else
            OpenDrillTarget(RouteTarget());
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller; other database errors end here as a
        // message, and the list stays usable.
        if (e.connectionLost())
            throw;
        ShowError(e.message());
    }
}

QStringList RegisterQueryWindows()
{
    QStringList added;
    for (const TQueryRow &row : QueryCatalogue()) {
        WindowClass cls;
        cls.className = row.WindowClass;
        cls.formName = row.ModuleName;
        cls.caption = row.Caption;
        cls.kind = WindowKind::MdiChild;
        cls.mode = WindowOpenMode::Once;
        // The factory keeps the row's address and uses it whenever a window is created, so the
        // catalogue has to outlive the registration and must not move its rows.
        const TQueryRow *r = &row;
        cls.factory = [r](QWidget *owner) -> QWidget * { return CreateQueryWindow(*r, owner); };
        // A class the registry does not accept is left out of the result.
        if (WindowRegistry::instance().add(cls))
            added << row.WindowClass;
    }
    return added;
}
