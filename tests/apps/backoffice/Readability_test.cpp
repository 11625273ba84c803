// Every registered window, as a new user meets it: opened offscreen on the
// demo account set, at the default font and at 1.25 times its size, each text
// must fit its control and each control must lie inside its window and clear
// of the others. Set VELTO_SCREENSHOTS to a folder to get a picture of each
// window there for a person to look at.
#include "AccountFixture.h"
#include "ReadabilityCheck.h"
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
