// Every registered window, as a new user meets it: opened offscreen on the
// demo account set, at the default font and at 1.25 times its size, each text
// must fit its control and each control must lie inside its window and clear
// of the others. Set VELTO_SCREENSHOTS to a folder to get a picture of each
// window there for a person to look at.
#include "AccountFixture.h"
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "core/framework/Root.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MainMenuTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

// Answers every question No (or Cancel) and keeps the texts, so a window that
// asks something while opening never waits.
class SilentMessages : public MessageService
{
public:
    SilentMessages() : m_guard(this) {}
    MsgAnswer show(const QString &, const QString &text, MsgIcon, MsgButtons buttons) override
    {
        texts << text;
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }
    QStringList texts;

private:
    ScopedMessageService m_guard;
};

// Sets the application font to `scale` times the default while it lives.
class FontScale
{
public:
    explicit FontScale(double scale) : m_saved(QApplication::font())
    {
        QFont f = m_saved;
        f.setPointSizeF(m_saved.pointSizeF() * scale);
        QApplication::setFont(f);
    }
    ~FontScale() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

// Controls whose insides are their own business: their child widgets are
// not checked.
bool isCompound(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w) ||
           qobject_cast<const QStatusBar *>(w) || qobject_cast<const QMdiArea *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QLineEdit *>(w);
}

// A control the operator reads or uses, as opposed to a container.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    if (const auto *label = qobject_cast<const QLabel *>(w))
        name += QStringLiteral(" \"%1\"").arg(label->text());
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        name += QStringLiteral(" \"%1\"").arg(button->text());
    else if (const auto *group = qobject_cast<const QGroupBox *>(w))
        name += QStringLiteral(" \"%1\"").arg(group->title());
    return name;
}

// The controls of `window` that are shown and checkable (not inside another
// control, a tool bar or a hidden page).
QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> out;
    std::function<void(QWidget *)> walk = [&](QWidget *parent) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(window))
                continue;
            if (isControl(w) || qobject_cast<QGroupBox *>(w))
                out << w;
            if (!isCompound(w))
                walk(w);
        }
    };
    walk(window);
    return out;
}

// What is wrong with one control's text: empty when it fits.
QString textFault(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("needs %1 px height, has %2").arg(label->heightForWidth(label->width())).arg(label->height());
            return {};
        }
        const QSize need = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
        if (need.width() > room.width() || need.height() > room.height())
            return QStringLiteral("needs %1x%2, has %3x%4").arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height());
        return {};
    }
    if (auto *tool = qobject_cast<QToolButton *>(w)) {
        Q_UNUSED(tool);
        return {};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        const QSize need = button->sizeHint();
        if (need.width() > button->width() || need.height() > button->height())
            return QStringLiteral("needs %1x%2, has %3x%4").arg(need.width()).arg(need.height()).arg(button->width()).arg(button->height());
        return {};
    }
    if (auto *group = qobject_cast<QGroupBox *>(w)) {
        if (group->title().isEmpty())
            return {};
        const int need = group->fontMetrics().horizontalAdvance(group->title()) + 16;
        if (need > group->width())
            return QStringLiteral("title needs %1 px, has %2").arg(need).arg(group->width());
        return {};
    }
    if (auto *view = qobject_cast<QTableView *>(w)) {
        if (auto *grid = qobject_cast<DataGrid *>(view); grid && !grid->rowNumberTitle().isEmpty() &&
                                                          grid->verticalHeader()->isVisible()) {
            const int need = grid->verticalHeader()->fontMetrics().horizontalAdvance(grid->rowNumberTitle()) + 4;
            if (need > grid->verticalHeader()->width())
                return QStringLiteral("row-number title \"%1\" needs %2 px, has %3")
                    .arg(grid->rowNumberTitle()).arg(need).arg(grid->verticalHeader()->width());
        }
        QHeaderView *header = view->horizontalHeader();
        if (!header || header->isHidden())
            return {};
        const QAbstractItemModel *model = view->model();
        if (!model)
            return {};
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            if (title.isEmpty())
                continue;
            const int need = header->fontMetrics().horizontalAdvance(title) + 6;
            if (need > header->sectionSize(c))
                return QStringLiteral("column \"%1\" needs %2 px, has %3").arg(title).arg(need).arg(header->sectionSize(c));
        }
    }
    return {};
}

// The problems of one shown window, one line each.
QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> controls = shownControls(window);
    const QRect inside = window->rect();
    QList<QPair<QWidget *, QRect>> placed;
    for (QWidget *w : controls) {
        const QString text = textFault(w);
        if (!text.isEmpty())
            faults << QStringLiteral("%1: text cut off (%2)").arg(nameOf(w), text);
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // Controls inside a scroll area may lie beyond its viewport: that is
        // what scrolling is for.
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QScrollArea *>(p))
                scrolled = true;
        if (!scrolled && !inside.contains(r))
            faults << QStringLiteral("%1: outside the window (%2,%3 %4x%5 in %6x%7)")
                          .arg(nameOf(w))
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(inside.width()).arg(inside.height());
        if (!qobject_cast<QGroupBox *>(w) && !scrolled)
            placed << qMakePair(w, r);
    }
    for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j) {
            const QRect overlap = placed[i].second.intersected(placed[j].second);
            if (overlap.width() > 1 && overlap.height() > 1)
                faults << QStringLiteral("%1 lies under %2").arg(nameOf(placed[j].first), nameOf(placed[i].first));
        }
    return faults;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

} // namespace

class Readability : public AccountFolderPg
{
protected:
    QString templateName() override { return server().demoTemplate(); }

    void SetUp() override
    {
        AccountFolderPg::SetUp();
        if (HasFatalFailure())
            return;
        m_added = RegisterBackOfficeWindows();
        ASSERT_TRUE(pgOpen(QString::fromLatin1(TDMFM::ConnectionName), login().ServerName, dbName(), login().User,
                           login().Password).isOpen());
        LoginContext.DBName = dbName();
        LoginContext.AccountName = QStringLiteral("Demo");
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
        LoginContext.OrgDptNo = QStringLiteral("1111");
    }
    void TearDown() override
    {
        for (const QString &n : m_added)
            WindowRegistry::instance().remove(n);
        AccountFolderPg::TearDown();
    }

    // Opens every registered class at `scale` and returns its faults.
    QStringList walk(double scale)
    {
        FontScale font(scale);
        SilentMessages messages;
        const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (!shots.isEmpty())
            QDir().mkpath(shots);
        // Each class on its own first page, and on every page a menu entry
        // opens it on.
        QList<QPair<WindowClass, int>> openings;
        for (const WindowClass &cls : WindowRegistry::instance().classes()) {
            openings << qMakePair(cls, -1);
            QSet<int> pages;
            for (const TMainMenuEntry &e : MainMenuEntries())
                if (e.WindowClass == cls.className && e.DialogPage >= 0 && !pages.contains(e.DialogPage)) {
                    pages.insert(e.DialogPage);
                    openings << qMakePair(cls, e.DialogPage);
                }
        }
        QStringList faults;
        for (const auto &[cls, page] : openings) {
            QPointer<QWidget> window;
            try {
                window = cls.factory(nullptr);
                if (!window) {
                    faults << cls.className + QStringLiteral(": makes no window");
                    continue;
                }
                if (page >= 0)
                    window->setProperty("DialogPage", page);
                if (auto *edit = qobject_cast<TfrmRootSet *>(window.data()))
                    edit->setEditFlag(1); // edit dialogs as they open for adding
                window->show();
                settle();
            } catch (const std::exception &e) {
                faults << cls.className + QStringLiteral(": cannot open (%1)").arg(QString::fromUtf8(e.what()));
                delete window.data();
                continue;
            }
            if (!window) // closed itself while opening
                continue;
            if (window->isVisible()) {
                if (!shots.isEmpty())
                    window->grab().save(QStringLiteral("%1/%2%3_%4.png")
                                            .arg(shots, cls.className,
                                                 page >= 0 ? QStringLiteral("_page%1").arg(page) : QString())
                                            .arg(int(scale * 100)));
                for (const QString &f : faultsOf(window))
                    faults << QStringLiteral("%1 at %2x font: %3").arg(cls.className).arg(scale).arg(f);
            }
            window->close();
            delete window.data();
            pump();
        }
        return faults;
    }

    QStringList m_added;
};

TEST_F(Readability, EveryRegisteredWindowShowsItsTextsWholeAndItsControlsApart)
{
    for (const double scale : {1.0, 1.25}) {
        const QStringList faults = walk(scale);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The check itself: a window built to be cramped is caught, naming the
// window and the control.
TEST(ReadabilityCheck, FindsCutTextsStrayControlsAndOverlaps)
{
    QWidget window;
    window.resize(200, 100);
    auto *cut = new QRadioButton(QStringLiteral("According to the standard selling price"), &window);
    cut->setObjectName(QStringLiteral("rbCut"));
    cut->setGeometry(0, 0, 60, 20);
    auto *stray = new QPushButton(QStringLiteral("OK"), &window);
    stray->setObjectName(QStringLiteral("btStray"));
    stray->setGeometry(180, 80, 80, 30);
    auto *under = new QLabel(QStringLiteral("x"), &window);
    under->setObjectName(QStringLiteral("lblUnder"));
    under->setGeometry(10, 5, 20, 20);
    window.show();
    settle();

    const QString all = faultsOf(&window).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("rbCut \"According to the standard selling price\": text cut off"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("btStray \"OK\": outside the window"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("lies under"))) << all.toStdString();
}
