#include "core/windows/AnalysisMenus.h"

#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace
{
QList<TAnalysisMenu> buildMenus()
{
    const QString sep = QString::fromLatin1(AnalysisSeparator);
    return {
        // Goods: purchases, sales and profit, prices, slow and new goods.
        {QStringLiteral("frmGoodsInfo"),
         {"N175", "N176", sep, "N187", "N188", "N221", sep, "N255", "N256", sep, "NReportStopXS",
          "NReportNewSale"}},
        // Suppliers: the purchase bill reports, purchases by supplier, payables.
        {QStringLiteral("frmSupplierInfo"),
         {"N90", "N91", "N93", "N94", sep, "N116", "N117", sep, "N172", "N173", sep, "N206", "N207", "N253"}},
        // Clients: the sales bill reports, sales and profit by client, receivables.
        {QStringLiteral("frmClientInfo"),
         {"N97", "N98", "N100", "N101", sep, "N119", "N120", sep, "N184", "N185", "N211", sep, "N208", "N209",
          "N252"}},
        // Employees: purchases and sales by seller.
        {QStringLiteral("frmEmployeeInfo"), {"N178", "N179", "N190", "N191"}},
        // Warehouses: purchases and sales by warehouse, movements, stock alarms.
        {QStringLiteral("frmStoreInfo"), {"N183", "N195", sep, "N199", "N202", sep, "N214", "N215"}},
        // Payment accounts: payment and gathering bills, cash and bank.
        {QStringLiteral("frmRePayTypeInfo"),
         {"N106", "N107", sep, "N112", "N113", sep, "NReportBankTotal", "NReportBankDetail"}},
        // Expense and income items: the expense bills of the finance menu, expenses, other income.
        {QStringLiteral("frmExpenseInfo"),
         {"N148", "N149", sep, "N154", "N155", sep, "N142", "N143", sep, "N4", "N5", sep, "N7", "N8"}},
    };
}

// The main window, owner of the windows the main menu opens.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return nullptr;
}

// The main window's own menu item `name`. Only the menu bar is searched: the
// copies in the child windows' pop-ups bear the same names.
QAction *mainMenuItem(QWidget *main, const QString &name)
{
    auto *window = qobject_cast<QMainWindow *>(main);
    QWidget *bar = window ? window->menuWidget() : nullptr;
    if (!bar)
        return nullptr;
    for (QAction *a : bar->findChildren<QAction *>())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0 && !a->menu())
            return a;
    return nullptr;
}
} // namespace

const QList<TAnalysisMenu> &AnalysisMenus()
{
    static const QList<TAnalysisMenu> menus = buildMenus();
    return menus;
}

QStringList AnalysisMenuItems(const QString &module)
{
    for (const TAnalysisMenu &m : AnalysisMenus())
        if (m.Module.compare(module, Qt::CaseInsensitive) == 0)
            return m.Items;
    return {};
}

bool FillAnalysisMenu(QMenu *menu, const QString &module)
{
    if (!menu)
        return false;
    menu->clear();
    bool pendingSeparator = false;
    for (const QString &name : AnalysisMenuItems(module)) {
        if (name == QLatin1String(AnalysisSeparator)) {
            pendingSeparator = !menu->actions().isEmpty();
            continue;
        }
        const TMainMenuEntry *entry = MainMenuEntry(name);
        if (!entry || entry->Kind != TMainMenuKind::Window ||
            !WindowRegistry::instance().contains(entry->WindowClass))
            continue;
        if (pendingSeparator)
            menu->addSeparator();
        pendingSeparator = false;
        auto *copy = new QAction(entry->Caption, menu);
        copy->setObjectName(entry->Name);
        const QString entryName = entry->Name;
        QObject::connect(copy, &QAction::triggered, menu, [entryName] { OpenMainMenuItem(entryName); });
        menu->addAction(copy);
    }
    return !menu->actions().isEmpty();
}

bool OpenMainMenuItem(const QString &name)
{
    QWidget *main = mainWindow();
    if (QAction *item = mainMenuItem(main, name)) {
        item->trigger();
        return true;
    }
    const TMainMenuEntry *entry = MainMenuEntry(name);
    if (!entry || entry->Kind != TMainMenuKind::Window)
        return false;
    return WindowRegistry::instance().open(entry->WindowClass, main) != nullptr;
}
