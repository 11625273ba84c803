/*
 * Makes all category tree windows from one table of settings, so a new tree is a new row and not a
 * new class. RegisterTypeTreeWindows turns each row into a window class whose factory creates a
 * TfrmTypeTree, and the tree creates its own TfrmTypeTreeEdit from the same row. FindTypeTree
 * reads the same table.
 */
#include "masterdata/trees/TypeTreeWindows.h"

#include "core/windows/DesignMenu.h"
#include "core/windows/WindowRegistry.h"

#include <QKeyEvent>
#include <QTreeWidgetItem>

namespace
{
// Form name of a class: the class name without its leading "T".
QString formName(const QString &className)
{
    // "TfrmGoodsType" gives "frmGoodsType". The first character is dropped whatever it is.
    return className.mid(1);
}
} // namespace

const QList<TypeTreeSettings> &TypeTreeTable()
{
    // Built on the first call and constant afterwards, so the pointers FindTypeTree returns stay
    // valid. Values go to the members by position; a row that stops before the last one keeps
    // designMenuKey false.
    static const QList<TypeTreeSettings> table{
        {"TfrmGoodsType", "Goods Type", "JBGoodsType", "GoodsTypeNo", "GoodsTypeName", "Goods Type",
         "TfrmGoodsTypEdit", "GoodsTypeCode", "Goods Type Edit"},
        {"TfrmClientTpye", "Client Type", "JBClientType", "TypeNo", "TypeName", "Client Type",
         "TfrmClientTypEdit", "TypeCode", "Client Type Edit"},
        {"TfrmSupplierType", "Supplier Type ", "JBSupplierType", "SupplierTypeNo", "SupplierTypeName",
         "Supplier Type", "TfrmSupplierTypeEdit", "SupplierTypeCode", "Supplier Type Edit"},
        {"TfrmDepartMent", "Department", "JBDepartMent", "DepartmentNo", "DepartmentName", "Department",
         "TfrmDepartmentEdit", "DepartmentCode", "Department Edit", true},
        // Form name "frmExpenseType": the base fills it by parent key (its two
        // top rows have 5-character keys).
        {"TfrmExpenseType", "Expense/Income Type", "JBExpenseType", "TypeNo", "TypeName",
         "Expense/Income Type", "TfrmExpenseTypeEdit", "TypeCode", "Expense/Income Type Edit"},
    };
    return table;
}

const TypeTreeSettings *FindTypeTree(const QString &name)
{
    // Both forms of the name are compared with regard to case.
    for (const TypeTreeSettings &s : TypeTreeTable())
        if (s.className == name || formName(s.className) == name)
            return &s;
    return nullptr;
}

TfrmTypeTreeEdit::TfrmTypeTreeEdit(const TypeTreeSettings &settings, QWidget *parent)
    : TfrmTypeEdit(formName(settings.editClass), parent)
{
    setWindowTitle(settings.editCaption);
    BindEdits(settings.codeField, settings.name);
}

TfrmTypeTree::TfrmTypeTree(const TypeTreeSettings &settings, QWidget *owner)
    : TfrmTypeBase(formName(settings.className), owner), m_settings(settings)
{
    setWindowTitle(settings.caption);
    TreeTableName = settings.table;
    ParentId = QStringLiteral("ParentNo");
    SelfID = settings.key;
    SelfName = settings.name;
    TypeEdit = new TfrmTypeTreeEdit(settings, this);
    RootNode()->setText(0, settings.rootCaption);
    // Comes last, once the table, columns, node dialog and root caption are set.
    IniTypeBase();
}

bool TfrmTypeTree::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // The base sees the key first, so F2 reaches the menu only if the base leaves it.
    if (TfrmTypeBase::FormKeyDown(control, event))
        return true;
    if (m_settings.designMenuKey && event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ToggleDesignMenuForAdministrator();
        return true;
    }
    return false;
}

QStringList RegisterTypeTreeWindows()
{
    QStringList added;
    for (const TypeTreeSettings &s : TypeTreeTable()) {
        WindowClass cls;
        cls.className = s.className;
        cls.caption = s.caption;
        cls.kind = WindowKind::Dialog;
        cls.mode = WindowOpenMode::Dialog;
        // Captures the row by value, so the factory carries its own copy of the settings.
        cls.factory = [s](QWidget *owner) -> QWidget * { return new TfrmTypeTree(s, owner); };
        if (WindowRegistry::instance().add(std::move(cls)))
            added << s.className;
    }
    return added;
}
