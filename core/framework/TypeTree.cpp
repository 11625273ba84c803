/*
 * Turns a category table into tree items by two routes. LoadTypeTree reads all rows once in
 * AutoCode order, has PlaceByAutoCode find each parent from the paths alone and then builds the
 * items; AddChildTypeNodes goes by parent key and runs a query for each node it descends into.
 * Both read the same columns and store a TNodeData on each item. The branch rule exists in C++ and
 * in SQL, and a change to one needs the same change in the other.
 */
#include "core/framework/TypeTree.h"

#include "platform/db/Sql.h"

#include <QSet>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace
{
// Reading and writing must use this same role and column 0, or HasNodeData would take a loaded
// node for the root.
constexpr int NodeDataRole = Qt::UserRole + 1;

TNodeData rowData(const QSqlQuery &q)
{
    // The positions follow the select list of selectColumns. A null or non-numeric parent becomes
    // 0, the parent key of the top level.
    TNodeData d;
    d.ParentID = q.value(0).toInt();
    d.SonID = q.value(1).toInt();
    d.Soncaption = q.value(2).toString();
    d.AutoValue = q.value(3).toString();
    return d;
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const TNodeData &d)
{
    auto *item = new QTreeWidgetItem(parent, QStringList{d.Soncaption});
    SetNodeData(item, d);
    return item;
}

QString selectColumns(const TypeTableColumns &c)
{
    return QStringLiteral("select %1, %2, %3, AutoCode from %4")
        .arg(sqlName(c.parent), sqlName(c.key), sqlName(c.name), sqlName(c.table));
}
} // namespace

int AutoCodeLevel(const QString &autoCode)
{
    // Integer division: 16 characters give 2, 12 give 1 and 5 give 0.
    return int(autoCode.size()) / AutoCodeLevelWidth;
}

QString ChildAutoCode(const QString &parentAutoCode, const QString &key)
{
    return parentAutoCode.isEmpty() ? key : parentAutoCode + key;
}

bool InAutoCodeBranch(const QString &autoCode, const QString &branchAutoCode)
{
    if (branchAutoCode.isEmpty())
        return true;
    // Below a node lie its own path followed by whole levels only: the
    // expense tree's five-character top rows ("10001") are no prefix branch
    // of a top-level key that merely begins with the same digits ("10001234").
    return autoCode.startsWith(branchAutoCode, Qt::CaseInsensitive)
        && (autoCode.size() - branchAutoCode.size()) % AutoCodeLevelWidth == 0;
}

// For the branch 10010001 the condition compares the first 8 characters and requires the length
// less 8 to be a multiple of 8, so lengths of 8, 16 and 24 pass and 12 does not.
SqlCondition AutoCodeBranchCondition(const QString &column, const QString &branchAutoCode)
{
    if (branchAutoCode.isEmpty())
        return SqlCondition::always();
    // A column may be qualified by its table's alias ("t.AutoCode"); each part
    // is checked and quoted on its own.
    QStringList parts;
    for (const QString &part : column.split(QLatin1Char('.')))
        parts << sqlName(part);
    // The path itself followed by whole levels (see InAutoCodeBranch).
    return SqlCondition(QStringLiteral("left(cast(%1 as text), %2) = :branchAutoCode"
                                       " and mod(char_length(cast(%1 as text)) - %2, %3) = 0")
                            .arg(parts.join(QLatin1Char('.')))
                            .arg(branchAutoCode.size())
                            .arg(AutoCodeLevelWidth),
                        {{QStringLiteral("branchAutoCode"), branchAutoCode}});
}

// The codes 10010001, 1001000110010002 and 10010003 give -1, 0 and -1: the second row continues
// the first row's path, the third starts a new one. A parent's index is smaller than its row's
// own, which LoadTypeTree relies on.
QList<int> PlaceByAutoCode(const QStringList &autoCodes)
{
    QList<int> parents;
    parents.reserve(autoCodes.size());
    QList<int> lastAtLevel{-1}; // level 0: the root
    for (int i = 0; i < autoCodes.size(); ++i) {
        const QString &code = autoCodes.at(i);
        // A code shorter than one level is raised to level 1, because slot 0 is kept for the root.
        const int level = qMax(1, AutoCodeLevel(code));
        // Starts one level above the row, or at the deepest slot there is when levels are missing:
        // a 24-character code right after an 8-character one starts at slot 1, not 2.
        int k = qMin(level - 1, int(lastAtLevel.size()) - 1);
        while (k > 0 && (lastAtLevel.at(k) < 0 || !InAutoCodeBranch(code, autoCodes.at(lastAtLevel.at(k)))))
            --k;
        parents << lastAtLevel.at(k);
        // Fills skipped levels with -1 when growing and cuts off deeper slots when shrinking.
        lastAtLevel.resize(level + 1, -1);
        lastAtLevel[level] = i;
        // Entries deeper than this row belong to an earlier branch.
        for (int j = level + 1; j < lastAtLevel.size(); ++j)
            lastAtLevel[j] = -1;
    }
    return parents;
}

TNodeData NodeData(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    return item->data(0, NodeDataRole).value<TNodeData>();
}

bool HasNodeData(const QTreeWidgetItem *item)
{
    return item && item->data(0, NodeDataRole).canConvert<TNodeData>();
}

void SetNodeData(QTreeWidgetItem *item, const TNodeData &data)
{
    item->setData(0, NodeDataRole, QVariant::fromValue(data));
}

void LoadTypeTree(QTreeWidget *tree, QTreeWidgetItem *root, const TypeTableColumns &columns,
                  const QSqlDatabase &db)
{
    // All rows are read and placed before the tree is touched, so a failing query leaves the old
    // nodes standing.
    QSqlQuery q = sqlExec(db, selectColumns(columns) + QStringLiteral(" order by AutoCode"));
    QList<TNodeData> rows;
    QStringList codes;
    while (q.next()) {
        rows << rowData(q);
        codes << rows.last().AutoValue;
    }
    const QList<int> parents = PlaceByAutoCode(codes);

    // Only the tree's own switch is kept: updates that are off because an
    // ancestor switched them off for a moment (a frame being maximized) must
    // come back on with that ancestor.
    const bool updates = tree && !tree->testAttribute(Qt::WA_ForceUpdatesDisabled);
    if (tree)
        tree->setUpdatesEnabled(false);
    // takeChildren() detaches the items without freeing them, hence the deletion.
    qDeleteAll(root->takeChildren());
    // Runs parallel to rows, so an index from parents finds an item that has already been made.
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        items << addNode(parents.at(i) < 0 ? root : items.at(parents.at(i)), rows.at(i));
    if (tree) {
        tree->expandAll();
        tree->setUpdatesEnabled(updates);
    }
}

namespace
{
void addChildren(QTreeWidgetItem *parent, qint32 parentKey, const TypeTableColumns &columns,
                 const QSqlDatabase &db, QSet<qint32> &path)
{
    QSqlQuery q = sqlExec(db, selectColumns(columns) + QStringLiteral(" where %1 = :parent").arg(sqlName(columns.parent)),
                          {{QStringLiteral("parent"), QString::number(parentKey)}});
    // The rows are collected first, so this result is read to its end before the recursion sends
    // further queries.
    QList<TNodeData> rows;
    while (q.next())
        rows << rowData(q);
    for (const TNodeData &d : rows) {
        QTreeWidgetItem *item = addNode(parent, d);
        // The path holds the keys from the start down to this node, not every key seen. If 7 lies
        // below 5 and 5 below 7, a load from 5 shows 7, then 5 once more as a leaf, and stops.
        if (path.contains(d.SonID))
            continue;
        path.insert(d.SonID);
        addChildren(item, d.SonID, columns, db, path);
        // Taken out again so that the key counts only for its own descendants and not for the next
        // sibling's branch.
        path.remove(d.SonID);
    }
}
} // namespace

void AddChildTypeNodes(QTreeWidget *tree, QTreeWidgetItem *parent, qint32 parentKey,
                       const TypeTableColumns &columns, const QSqlDatabase &db)
{
    // The starting key is on the path from the outset, so a row that is its own parent is not
    // descended into.
    QSet<qint32> path{parentKey};
    addChildren(parent, parentKey, columns, db, path);
    if (tree)
        tree->expandAll();
}

QTreeWidgetItem *ShowTypeTree(QTreeWidget *tree, const QString &rootCaption, const TypeTableColumns &columns,
                              const QSqlDatabase &db)
{
    // Deletes the former root and all nodes, so item pointers kept from an earlier load are no
    // longer valid.
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, QStringList{rootCaption});
    LoadTypeTree(tree, root, columns, db);
    tree->setCurrentItem(root);
    return root;
}
