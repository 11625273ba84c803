/*
 * Fills two designer panels from the model: a tree of the bound data sources with their fields,
 * and a tree of variables that can be edited in place. Both rebuild themselves on the model's
 * templateChanged signal, so edits flow from the tree to the model and come back as a refresh.
 * Each row carries its kind and name in item data, which the handlers read instead of the visible
 * text. Activating a field or variable emits a signal for the owner to handle; the trees do not
 * touch the report's objects themselves.
 */
#include "platform/report/DesignerLists.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// Stored in column 0 of a row. NameRole keeps the name the model knows, which can differ from the
// row's text once the user has typed a new one. SourceRole is set on field rows alone.
enum ItemRole { KindRole = Qt::UserRole, NameRole, SourceRole };
// GroupItem comes first and so equals 0, the number an item without KindRole also gives through
// toInt(). Such an item is therefore treated as a heading and ignored by the handlers.
enum ItemKind { GroupItem, FieldItem, TemplateVariableItem, PrintVariableItem, SystemVariableItem };

} // namespace

// ---------------------------------------------------------------- fields

DesignerFieldList::DesignerFieldList(ReportDesignerModel *model, QWidget *parent)
    : QTreeWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("trvFields"));
    setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Caption")});
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setToolTip(QStringLiteral("Double-click a field to insert it into the selected text"));
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Source headings can be activated too, so the kind is checked before anything is emitted.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item && item->data(0, KindRole).toInt() == FieldItem)
            emit fieldChosen(item->data(0, SourceRole).toString(), item->data(0, NameRole).toString());
    });
    // The model also emits this signal from setData(), which is how newly bound sources reach the
    // list.
    connect(m_model, &ReportDesignerModel::templateChanged, this, &DesignerFieldList::refresh);
    refresh();
}

// Builds a flat description of what should be listed and compares it with the last one, so that
// ordinary template edits leave the tree, its expanded branches and its current row alone.
void DesignerFieldList::refresh()
{
    const ReportData &data = m_model->data();
    QStringList shown;
    for (const QString &name : data.names()) {
        shown << name;
        // The leading tab tells a field from a source. A source Items with field Qty labelled
        // Quantity gives "Items" and "\tQty\tQuantity", so a changed label also causes a rebuild.
        if (const auto source = data.source(name))
            for (int f = 0; f < source->fieldCount(); ++f)
                shown << QStringLiteral("\t%1\t%2").arg(source->fieldName(f), source->fieldLabel(f));
    }
    // The row count matters on the first call: without data both lists are empty and equal, yet
    // the placeholder row still has to be added.
    if (shown == m_shown && topLevelItemCount() > 0)
        return;
    m_shown = shown;
    clear();
    if (data.isEmpty()) {
        auto *none = new QTreeWidgetItem(this, {QStringLiteral("(no data sources)")});
        none->setData(0, KindRole, GroupItem);
        // Enabled but not selectable, so the placeholder cannot become a selected row.
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    for (const QString &name : data.names()) {
        auto *top = new QTreeWidgetItem(this, {name});
        top->setData(0, KindRole, GroupItem);
        QFont f = top->font(0);
        f.setBold(true);
        top->setFont(0, f);
        const auto source = data.source(name);
        // A name without a source object still keeps its heading, with no fields beneath it.
        if (!source)
            continue;
        for (int i = 0; i < source->fieldCount(); ++i) {
            const QString field = source->fieldName(i);
            const QString label = source->fieldLabel(i);
            // The caption column stays blank when the label merely repeats the field name.
            auto *item = new QTreeWidgetItem(top, {field, label == field ? QString() : label});
            item->setData(0, KindRole, FieldItem);
            item->setData(0, NameRole, field);
            item->setData(0, SourceRole, name);
            item->setToolTip(0, ReportDesignerModel::fieldReference(name, field));
        }
        top->setExpanded(true);
    }
}

// ---------------------------------------------------------------- variables

DesignerVariableList::DesignerVariableList(ReportDesignerModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("dsgVariables"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("trvVariables"));
    m_tree->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Value")});
    m_tree->setUniformRowHeights(true);
    // Double-click is left out of the edit triggers because it already means inserting the
    // variable. Editing starts with the platform's edit key or a click on a row already selected.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setToolTip(QStringLiteral("Double-click a variable to insert it into the selected text"));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_tree);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("btnVarAdd"));
    m_remove = new QPushButton(QStringLiteral("Delete"), this);
    m_remove->setObjectName(QStringLiteral("btnVarDelete"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &DesignerVariableList::addVariable);
    connect(m_remove, &QPushButton::clicked, this, &DesignerVariableList::removeVariable);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item, int) {
        const int kind = item ? item->data(0, KindRole).toInt() : GroupItem;
        if (kind != GroupItem)
            emit variableChosen(item->data(0, NameRole).toString());
    });
    // This signal also fires for changes made by code, so refresh() raises m_updating while it
    // fills the tree.
    connect(m_tree, &QTreeWidget::itemChanged, this, &DesignerVariableList::itemEdited);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_remove->setEnabled(item && item->data(0, KindRole).toInt() == TemplateVariableItem);
    });
    connect(m_model, &ReportDesignerModel::templateChanged, this, &DesignerVariableList::refresh);
    refresh();
}

// The display form of a value, empty for an invalid or null one. itemEdited() compares against
// this text, and valueFromText() reads the boolean and date forms back.
QString DesignerVariableList::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

// The old value's type decides how the text is parsed. With an old double, " 2.25 " becomes the
// number 2.25, while "abc" does not parse and is returned as text.
QVariant DesignerVariableList::valueFromText(const QString &text, const QVariant &old)
{
    const QString t = text.trimmed();
    bool ok = false;
    switch (old.metaType().id()) {
    case QMetaType::Int:
    // Both integer types are parsed as 64-bit numbers. "12.5" fails here and stays text.
    case QMetaType::LongLong: {
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    case QMetaType::Double: {
        const double v = t.toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    case QMetaType::Bool:
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        break;
    case QMetaType::QDate: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return d;
        break;
    }
    case QMetaType::QDateTime: {
        // The format valueText() writes is tried first, then the ISO form with its "T" separator.
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODate);
        if (d.isValid())
            return d;
        break;
    }
    default:
        break;
    }
    // The text is returned as typed, with its outer spaces, because trimming served the parsing
    // only.
    return text;
}

void DesignerVariableList::refresh()
{
    m_updating = true;
    // clear() deletes the items, so the current row is remembered by name and looked up again
    // during the rebuild.
    const QString currentName =
        m_tree->currentItem() ? m_tree->currentItem()->data(0, NameRole).toString() : QString();
    m_tree->clear();
    auto group = [this](const QString &caption) {
        auto *g = new QTreeWidgetItem(m_tree, {caption});
        g->setData(0, KindRole, GroupItem);
        g->setFlags(Qt::ItemIsEnabled);
        QFont f = g->font(0);
        f.setBold(true);
        g->setFont(0, f);
        g->setExpanded(true);
        return g;
    };
    QTreeWidgetItem *current = nullptr;
    auto add = [&](QTreeWidgetItem *parent, const QString &name, const QString &value, int kind) {
        auto *item = new QTreeWidgetItem(parent, {name, value});
        item->setData(0, KindRole, kind);
        item->setData(0, NameRole, name);
        item->setToolTip(0, ReportDesignerModel::variableReference(name));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Rows of the other kinds stay read-only, as their values do not come from the template.
        if (kind == TemplateVariableItem)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (!currentName.isEmpty() && name == currentName)
            current = item;
    };
    QTreeWidgetItem *own = group(QStringLiteral("Template"));
    for (const ReportVariable &v : m_model->reportTemplate().variables)
        add(own, v.name, valueText(v.value), TemplateVariableItem);
    if (!m_model->printVariables().isEmpty()) {
        QTreeWidgetItem *print = group(QStringLiteral("From the window"));
        for (const QString &name : m_model->printVariables())
            add(print, name, QString(), PrintVariableItem);
    }
    QTreeWidgetItem *system = group(QStringLiteral("System"));
    for (const QString &name : ReportDesignerModel::systemVariables())
        add(system, name, QString(), SystemVariableItem);
    m_tree->expandAll();
    if (current)
        m_tree->setCurrentItem(current);
    // Set here as well because, when no row is restored, the button must not depend on a
    // current-item signal arriving.
    m_remove->setEnabled(current && current->data(0, KindRole).toInt() == TemplateVariableItem);
    m_updating = false;
}

void DesignerVariableList::addVariable()
{
    QString name;
    // Takes the first free number: with Variable1 and Variable2 present, i reaches 3 and the new
    // name is Variable3.
    for (int i = 1;; ++i) {
        name = QStringLiteral("Variable%1").arg(i);
        if (!m_model->reportTemplate().variable(name))
            break;
    }
    // On success the model emits templateChanged during this call and refresh() runs at once, so
    // the new row already exists when it is searched for below.
    if (!m_model->addVariable(name, QString()))
        return;
    // The new variable's name is ready to be typed over.
    const QList<QTreeWidgetItem *> found = m_tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (!found.isEmpty()) {
        m_tree->setCurrentItem(found.first());
        m_tree->editItem(found.first(), 0);
    }
}

void DesignerVariableList::removeVariable()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item->data(0, KindRole).toInt() != TemplateVariableItem)
        return;
    // The stored name is used rather than the cell's text, so the model receives a name it knows.
    m_model->removeVariable(item->data(0, NameRole).toString());
}

// Passes a finished cell edit to the model: column 0 renames, column 1 sets the value. Changes
// made by refresh() and rows of other kinds are ignored.
void DesignerVariableList::itemEdited(QTreeWidgetItem *item, int column)
{
    if (m_updating || !item || item->data(0, KindRole).toInt() != TemplateVariableItem)
        return;
    const QString name = item->data(0, NameRole).toString();
    if (column == 0) {
        if (item->text(0) != name)
            m_model->renameVariable(name, item->text(0));
    } else if (column == 1) {
        // The comparison is made on displayed text, so closing the editor without a change creates
        // no undo step. The old value also supplies the type for parsing the new text.
        const QVariant old = m_model->reportTemplate().variableValue(name);
        if (item->text(1) != valueText(old))
            m_model->setVariableValue(name, valueFromText(item->text(1), old));
    }
    // A refused edit shows the model's state again; done later, as the tree
    // is still inside its editor's commit.
    QMetaObject::invokeMethod(this, &DesignerVariableList::refresh, Qt::QueuedConnection);
}
