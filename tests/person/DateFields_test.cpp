// Every date and time field of every window takes a date or time typed key
// by key, as a person types it, and keeps it when the person moves on with
// Tab; an empty date's calendar opens on today's month. The walk goes over
// the window registry (so the production windows the menu hides are in it),
// inside the real main window; windows with an Add command are walked again
// on a new record (a bill's header; a list's edit dialog).
#include "MainWindowHarness.h"
#include "ReadabilityCheck.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/framework/Root.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace
{
// Events, layouts and deletions settled.
void settleAll()
{
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

// A left click at `at`, the pointer brought there first.
void clickAt(QWidget *w, QPoint at)
{
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    settleAll();
}

QString str(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// What a field holds: a date, a time or both.
enum class Kind { Date, Time, DateTime };

// A date or time field as a person meets it: an edit of its own, or a line
// edit bound to a date or time column.
struct Field {
    QPointer<QWidget> widget;
    Kind kind = Kind::Date;
    QString format; // as the field shows its value
    DataBinding *binding = nullptr;
    QString column; // the bound column, when bound
};

QString fieldName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool editable(const QWidget *w)
{
    if (!w->isEnabled())
        return false;
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    return true;
}

// The window's own controls (not those of a window or dialog inside it).
bool ownControl(QWidget *window, QWidget *w)
{
    for (QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isWindow())
            return false;
    return true;
}

Kind kindOf(const QDateTimeEdit *e)
{
    if (qobject_cast<const QTimeEdit *>(e))
        return Kind::Time;
    if (qobject_cast<const QDateEdit *>(e))
        return Kind::Date;
    return Kind::DateTime;
}

QList<Field> fieldsOf(QWidget *window)
{
    QList<Field> out;
    QHash<QWidget *, QPair<DataBinding *, QString>> bound;
    for (DataBinding *b : window->findChildren<DataBinding *>())
        for (QWidget *c : b->controls())
            bound.insert(c, {b, b->fieldOf(c)});
    for (QDateTimeEdit *e : window->findChildren<QDateTimeEdit *>()) {
        if (!ownControl(window, e) || !editable(e))
            continue;
        Field f{e, kindOf(e), e->displayFormat()};
        if (bound.contains(e))
            std::tie(f.binding, f.column) = std::pair(bound.value(e).first, bound.value(e).second);
        out << f;
    }
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        auto *edit = qobject_cast<QLineEdit *>(it.key());
        DataSet *ds = it.value().first->dataSet();
        if (!edit || !ownControl(window, edit) || !editable(edit) || !ds || !ds->isActive() ||
            !ds->hasField(it.value().second))
            continue;
        const int type = ds->field(it.value().second).type.id();
        if (type == QMetaType::QDate)
            out << Field{edit, Kind::Date, QStringLiteral("yyyy-MM-dd"), it.value().first, it.value().second};
        else if (type == QMetaType::QTime)
            out << Field{edit, Kind::Time, QStringLiteral("HH:mm:ss"), it.value().first, it.value().second};
        else if (type == QMetaType::QDateTime)
            out << Field{edit, Kind::Date, QStringLiteral("yyyy-MM-dd"), it.value().first, it.value().second};
    }
    // The query windows' date boxes: line edits marked as such.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->property("DateEdit").toBool() && ownControl(window, edit) && editable(edit))
            out << Field{edit, Kind::Date, QStringLiteral("yyyy-MM-dd")};
    return out;
}

// Shows the page of every tab widget the field lies on, by a click on its tab.
void bringForward(QWidget *window, QWidget *field)
{
    QList<QPair<QTabWidget *, QWidget *>> pages;
    for (QWidget *p = field; p && p != window; p = p->parentWidget())
        if (auto *tabs =
                qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(p) >= 0)
                pages.prepend({tabs, p});
    for (const auto &[tabs, page] : pages) {
        const int i = tabs->indexOf(page);
        if (tabs->currentIndex() != i && tabs->isTabVisible(i) && tabs->isTabEnabled(i))
            clickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
    }
}

// The value to type: a few days from today (another day than the field
// shows), at a time of day it does not show, inside the field's range.
QDateTime valueFor(const Field &f)
{
    QDateTime shown;
    QDateTime low(QDate(1900, 1, 1), QTime(0, 0)), high(QDate(7999, 12, 31), QTime(23, 59, 59));
    if (auto *e = qobject_cast<QDateTimeEdit *>(f.widget.data())) {
        shown = e->dateTime();
        low = e->minimumDateTime();
        high = e->maximumDateTime();
    }
    const QDate today = QDate::currentDate();
    QDate day = today.addDays(3);
    if (shown.date() == day)
        day = today.addDays(4);
    if (QDateTime(day, QTime(0, 0)) > high)
        day = today.addDays(-3);
    QTime time(14, 35, 20);
    if (shown.time() == time)
        time = QTime(15, 46, 31);
    QDateTime value(f.kind == Kind::Time ? low.date() : day, f.kind == Kind::Date ? QTime(0, 0) : time);
    return value;
}

// The calendar of an empty date field, opened with a click on its arrow: the
// month it shows.
QString emptyCalendarFault(QDateEdit *e)
{
    if (!e->calendarPopup() || e->date() != e->minimumDate() || e->specialValueText().isEmpty())
        return {};
    QStyleOptionComboBox opt;
    opt.initFrom(e);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = e->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, e);
    const QPoint at = arrow.isValid() ? arrow.center() : QPoint(e->width() - 6, e->height() / 2);
    QTest::mouseMove(e, at);
    QTest::mouseClick(e, Qt::LeftButton, {}, at);
    settleAll();
    QCalendarWidget *calendar = e->calendarWidget();
    QString fault;
    if (!calendar || !calendar->isVisible())
        fault = QStringLiteral("its calendar does not open");
    else if (calendar->yearShown() != QDate::currentDate().year() ||
             calendar->monthShown() != QDate::currentDate().month())
        fault = QStringLiteral("empty, its calendar opens on %1-%2")
                    .arg(calendar->yearShown())
                    .arg(calendar->monthShown(), 2, 10, QLatin1Char('0'));
    if (calendar && calendar->isVisible()) {
        QTest::keyClick(calendar, Qt::Key_Escape);
        settleAll();
    }
    if (calendar && calendar->window()->isVisible())
        calendar->window()->hide();
    return fault;
}

QString shownText(const Field &f)
{
    if (auto *e = qobject_cast<QDateTimeEdit *>(f.widget.data()))
        return e->dateTime().toString(f.format);
    if (auto *e = qobject_cast<QLineEdit *>(f.widget.data()))
        return e->text();
    return {};
}

QString storedText(const Field &f, const QString &format)
{
    DataSet *ds = f.binding ? f.binding->dataSet() : nullptr;
    if (!ds || ds->recNo() < 0 || !ds->hasField(f.column))
        return QStringLiteral("(no row)");
    const QVariant v = ds->value(f.column);
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(format);
    return v.toDateTime().toString(format);
}

// Types the value into the field key by key and moves on with Tab; the
// faults met on the way.
QStringList typeInto(QWidget *window, const Field &f, AnsweringMessages &said)
{
    QStringList faults;
    QWidget *w = f.widget.data();
    bringForward(window, w);
    if (!w->isVisible())
        return faults; // on a page nobody can show now
    said.texts.clear();
    if (auto *date = qobject_cast<QDateEdit *>(w)) {
        const QString fault = emptyCalendarFault(date);
        if (!fault.isEmpty())
            faults << fault;
    }
    // Dates show as YYYY-MM-DD, times as HH:MM:SS.
    if (auto *e = qobject_cast<QDateTimeEdit *>(w)) {
        const QString format = f.kind == Kind::Date   ? QStringLiteral("yyyy-MM-dd")
                               : f.kind == Kind::Time ? QStringLiteral("HH:mm:ss")
                                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        if (e->displayFormat() != format && !e->displayFormat().startsWith(format.left(10)))
            faults << QStringLiteral("shows \"%1\", not %2").arg(e->displayFormat(), format);
    }
    const QDateTime value = valueFor(f);
    const QString text = value.toString(f.format);
    // A click at the start of the field, where a person starts typing; a
    // line edit's old text is selected to be typed over.
    clickAt(w, QPoint(6, w->height() / 2));
    if (QApplication::focusWidget() != w) {
        faults << QStringLiteral("a click does not give it the focus");
        return faults;
    }
    if (qobject_cast<QLineEdit *>(w))
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    settleAll();
    if (QWidget *focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_Tab);
    settleAll();
    if (!f.widget)
        return faults;
    const QString shown = shownText(f);
    if (shown != text)
        faults << QStringLiteral("typed \"%1\" and Tab, it shows \"%2\"").arg(text, shown);
    // A binding to a data set not open (a dialog opened without its list) writes nothing.
    if (f.binding && f.binding->dataSet() && f.binding->dataSet()->isActive()) {
        const QString stored = storedText(f, f.format);
        if (stored != text)
            faults
                << QStringLiteral("typed \"%1\" and Tab, its column %2 holds %3").arg(text, f.column, stored);
    }
    if (QApplication::focusWidget() == w)
        faults << QStringLiteral("Tab does not leave it");
    for (const QString &t : std::as_const(said.texts))
        faults << QStringLiteral("a message: \"%1\"").arg(t);
    said.texts.clear();
    return faults;
}

QStringList walkFields(QWidget *window, AnsweringMessages &said)
{
    QStringList faults;
    for (const Field &f : fieldsOf(window)) {
        if (!f.widget || !f.widget->isEnabled())
            continue;
        for (const QString &fault : typeInto(window, f, said))
            faults << fieldName(f.widget.data()) + QStringLiteral(": ") + fault;
    }
    return faults;
}

// Dialogs that run modally in an event loop of their own (a list's edit
// dialog, a tree's node dialog), not through the registry's modal runner:
// each is handed to `handle` while it is shown, then closed.
class OwnLoopDialogs
{
public:
    explicit OwnLoopDialogs(std::function<void(QWidget *)> handle) : m_handle(std::move(handle))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // Set while the test handles a dialog itself.
    bool busy = false;

private:
    void poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (busy || !dialog || !dialog->isVisible())
            return;
        busy = true;
        QPointer<QWidget> guard(dialog);
        m_handle(dialog);
        if (guard && guard->isVisible())
            guard->close();
        if (guard && guard->isVisible())
            guard->hide(); // refused to close: nobody would answer it
        busy = false;
    }
    std::function<void(QWidget *)> m_handle;
    QTimer m_timer;
};

// The window's Add command as a person gives it: a click on its tool button.
bool clickAdd(QWidget *window)
{
    auto *root = qobject_cast<TfrmRoot *>(window);
    QAction *add = root ? root->action(QStringLiteral("bAdd")) : nullptr;
    if (!add || !add->isEnabled() || !add->isVisible())
        return false;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->defaultAction() == add && b->isVisible() && b->isEnabled()) {
            clickAt(b, b->rect().center());
            return true;
        }
    return false;
}
} // namespace

class DateFieldsPerson : public MainWindowHarness
{
};

// The fields the walk must reach (window / field), among them those a person
// found refusing typed dates and times.
const char *const kMustReach[] = {
    "TfrmSCManuOrder/suidbBeginDate", "TfrmSCManuOrder/suidbEndDate", "TfrmSCMPlan/suidbFinishDate",
    "TfrmGoodsInfo/dtpBeginDate",     "TfrmGoodsInfo/tmBeginTime",    "TfrmGoodsInfo/dtpEndDate",
    "TfrmGoodsInfo/tmEndTime",        "TfrmAutoBackUp/dtBackTime",    "TfrmAllAddVoucher/suiDBEndDate",
    "TfrmBuyOrder/dbOrderDate",
};

TEST_F(DateFieldsPerson, EveryDateAndTimeFieldOfEveryWindowTakesATypedValue)
{
    TfrmMain *main = showMain({1600, 1000}, true);
    AnsweringMessages said(false);
    QStringList faults;
    QSet<QString> reached;
    QString current;
    const auto walk = [&](QWidget *window, const QString &where) {
        for (const Field &f : fieldsOf(window))
            if (f.widget)
                reached << current + QLatin1Char('/') + fieldName(f.widget.data());
        for (const QString &f : walkFields(window, said))
            faults << where + QStringLiteral(": ") + f;
    };
    OwnLoopDialogs ownLoop(
        [&](QWidget *dialog) { walk(dialog, current + QStringLiteral(" / ") + fieldName(dialog)); });
    onDialog = [&](QWidget *dialog) {
        ownLoop.busy = true;
        walk(dialog, current + QStringLiteral(" / ") + fieldName(dialog));
        ownLoop.busy = false;
    };
    QList<WindowClass> classes = WindowRegistry::instance().classes();
    std::sort(classes.begin(), classes.end(),
              [](const WindowClass &a, const WindowClass &b) { return a.className < b.className; });
    for (const WindowClass &cls : std::as_const(classes)) {
        current = cls.className;
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        said.texts.clear();
        // A dialog is walked while the modal runner shows it (onDialog).
        QWidget *window = nullptr;
        if (cls.mode == WindowOpenMode::Dialog) {
            WindowRegistry::instance().open(cls.className, main);
            settleAll();
        } else {
            window = openWindowClass(cls.className);
        }
        // A menu its entry left open (the Window menu) is closed.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (!main->isActiveWindow()) {
            main->activateWindow();
            QTest::qWaitForWindowActive(main, 1000);
        }
        settleAll();
        if (window) {
            said.texts.clear();
            walk(window, current);
            if (clickAdd(window)) {
                said.texts.clear();
                walk(window, current + QStringLiteral(" (new record)"));
            }
            said.texts.clear();
            QPointer<QMdiSubWindow> closing = frameOf(window);
            closing->close();
            delete closing.data(); // also when it refused to close
        }
        // A window of its own (not in the work area).
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || before.contains(w) || w == main || w->windowType() == Qt::Popup)
                continue;
            said.texts.clear();
            walk(w, current);
            w->close();
        }
        said.texts.clear();
        settleAll();
    }
    for (const char *name : kMustReach)
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name << " was not reached";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << str(faults).toStdString();
}

// A date or time typed by keys into the windows where a person met it
// refused, saved, and read back from the database.
class DateFieldsSaved : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        showMain({1600, 1000}, true);
    }
    QString value(const QString &sql) { return rowsOf(db(), sql).join(QLatin1Char('|')); }
    // Clicks the start of `w` and types `text` into what has the focus, then Tab.
    static void typeField(QWidget *w, const QString &text)
    {
        ASSERT_NE(w, nullptr);
        click(w, QPoint(6, w->height() / 2));
        if (qobject_cast<QLineEdit *>(w))
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settleAll();
    }
    static void clickAction(QWidget *window, const char *name)
    {
        auto *root = qobject_cast<TfrmRoot *>(window);
        ASSERT_NE(root, nullptr);
        QAction *action = root->action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << name;
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->defaultAction() == action && b->isVisible()) {
                click(b);
                return;
            }
        FAIL() << "no tool button shows " << name;
    }
    // The bill `orderNo` in a new window of `cls`, as a drill-down opens it.
    QWidget *openBill(const char *cls, const QString &orderNo)
    {
        LoginContext.OpenOrderNo = orderNo;
        QWidget *w = WindowRegistry::instance().open(QString::fromLatin1(cls));
        settleAll();
        return w;
    }
};

TEST_F(DateFieldsSaved, TheManufacturingOrdersDatesTypedAreSaved)
{
    sqlExec(db(),
            "insert into SCManuOrder (OrderNo, OrderDate, Operator, DepartmentNo, GoodsNo, CKPrice, Quantity,"
            " BeginDate, EndDate, CheckFlag, RedFlag, HasRed) values ('SC-T1', current_date, 'Administrator',"
            " '11110001', '1111000005', 9, 2, date '2026-01-12', date '2026-01-20', 0, 0, 0)");
    QWidget *order = openBill("TfrmSCManuOrder", "SC-T1");
    ASSERT_NE(order, nullptr);
    clickAction(order, "bEdit");
    typeField(order->findChild<QLineEdit *>("suidbBeginDate"), "2027-02-03");
    typeField(order->findChild<QLineEdit *>("suidbEndDate"), "2027-02-17");
    clickAction(order, "bSave");
    EXPECT_EQ(value("select BeginDate || ' ' || EndDate from SCManuOrder where OrderNo = 'SC-T1'"),
              "2027-02-03 2027-02-17");
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(DateFieldsSaved, TheProductionPlansFinishDateTypedIsSaved)
{
    // The demo's pending plan.
    QWidget *plan = openBill("TfrmSCMPlan", "JH111120260112001");
    ASSERT_NE(plan, nullptr);
    clickAction(plan, "bEdit");
    typeField(plan->findChild<QLineEdit *>("suidbFinishDate"), "2027-03-09");
    clickAction(plan, "bSave");
    EXPECT_EQ(value("select FinishDate from SCMPlan where OrderNo = 'JH111120260112001'"), "2027-03-09");
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(DateFieldsSaved, TheGoodsPromotionPeriodTypedIsSaved)
{
    QWidget *goods = openWindowClass("TfrmGoodsInfo");
    ASSERT_NE(goods, nullptr);
    bool saved = false;
    OwnLoopDialogs edits([&saved](QWidget *edit) {
        typeField(edit->findChild<QLineEdit *>("suidbCode"), "DT-1");
        typeField(edit->findChild<QLineEdit *>("suidbName"), "Dated tea");
        auto *tabs = edit->findChild<QTabWidget *>("pgcGoods");
        QWidget *page = edit->findChild<QWidget *>("tabSales");
        ASSERT_TRUE(tabs && page);
        click(tabs->tabBar(), tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
        auto *kind = edit->findChild<QComboBox *>("cmbSalesType");
        ASSERT_NE(kind, nullptr);
        ASSERT_EQ(kind->currentIndex(), 0) << "a new goods is promoted by time";
        typeField(edit->findChild<QDateEdit *>("dtpBeginDate"), "2027-01-02");
        // Tab went on from the date to its time.
        QTest::keyClicks(QApplication::focusWidget(), "08:15:00");
        typeField(edit->findChild<QDateEdit *>("dtpEndDate"), "2027-01-15");
        QTest::keyClicks(QApplication::focusWidget(), "18:30:45");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (QPushButton *b : edit->findChildren<QPushButton *>())
            if (b->text().startsWith(QStringLiteral("Save")) && b->isVisible()) {
                click(b);
                saved = true;
                break;
            }
    });
    clickAction(goods, "bAdd");
    ASSERT_TRUE(saved);
    EXPECT_EQ(value("select to_char(SBeginDate, 'YYYY-MM-DD HH24:MI:SS') || ' / ' ||"
                    " to_char(SEndDate, 'YYYY-MM-DD HH24:MI:SS') from JBGoods where GoodsCode = 'DT-1'"),
              "2027-01-02 08:15:00 / 2027-01-15 18:30:45");
}

TEST_F(DateFieldsSaved, TheAutoBackUpTimeTypedIsSaved)
{
    bool ok = false;
    onDialog = [this, &ok](QWidget *dialog) {
        typeField(dialog->findChild<QTimeEdit *>("dtBackTime"), "21:45:30");
        typeField(dialog->findChild<QLineEdit *>("dbeBackUpDir"), m_folder + "/");
        auto *button = dialog->findChild<QPushButton *>("suibtackUp");
        ASSERT_NE(button, nullptr);
        click(button);
        ok = !dialog->isVisible();
    };
    WindowRegistry::instance().open("TfrmAutoBackUp", main());
    settleAll();
    ASSERT_TRUE(ok) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(value("select to_char(BackTime, 'HH24:MI:SS') from XTBackUp"), "21:45:30");
}

TEST_F(DateFieldsSaved, TheVoucherBatchsEndingDateOpensNearTodayAndTypedIsSaved)
{
    bool ok = false;
    QString calendarFault = QStringLiteral("(not opened)");
    onDialog = [&](QWidget *dialog) {
        auto *end = dialog->findChild<QDateEdit *>("suiDBEndDate");
        ASSERT_NE(end, nullptr);
        calendarFault = emptyCalendarFault(end);
        typeField(dialog->findChild<QLineEdit *>("suiEdit1"), "DT0098");
        typeField(dialog->findChild<QWidget *>("suiNumberEdit1"), "3");
        typeField(dialog->findChild<QWidget *>("suiNumberEdit2"), "20");
        typeField(end, "2027-04-30");
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("OK")) {
                click(b);
                break;
            }
        ok = !dialog->isVisible();
    };
    WindowRegistry::instance().open("TfrmAllAddVoucher", main());
    settleAll();
    EXPECT_EQ(calendarFault, QString());
    ASSERT_TRUE(ok) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(
        value("select string_agg(VoucherCode || ' ' || EndDate, ',' order by VoucherCode) from QTVoucher"
              " where VoucherCode like 'DT%'"),
        "DT0098 2027-04-30,DT0099 2027-04-30,DT0100 2027-04-30");
}
