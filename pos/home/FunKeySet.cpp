/*
 * Loads the sale functions and their keys from the local store into a grid, lets a pressed key
 * become the current row's chosen key, and writes the changes back. Load fills the grid and two
 * lists that share its row index. eventFilter takes key presses from the grid and hands them to
 * KeyPressed, which puts the key's name into the current row. Grid changes stay in memory until
 * Save compares them with the texts last read or saved and updates the rows that differ.
 */
#include "pos/home/FunKeySet.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/core/Stores.h"
#include "pos/home/KeyNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace till {

namespace {
// Must match the column where Load puts NewKeyString and the position of its header label.
constexpr int ChosenColumn = 2;

QPushButton *Button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Keeps Enter from pressing a button merely because QDialog treats it as the default one.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmFunKeySet::TfrmFunKeySet(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmFunKeySet"));
    setWindowTitle(QStringLiteral("自定义按键"));
    grdKeys = new QTableWidget(0, 4, this);
    grdKeys->setObjectName(QStringLiteral("grdKeys"));
    grdKeys->setHorizontalHeaderLabels(
        {QStringLiteral("功能描述"), QStringLiteral("默认键"), QStringLiteral("自定义键"), QStringLiteral("备注")});
    grdKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKeys->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdKeys->setColumnWidth(1, 110);
    grdKeys->setColumnWidth(2, 140);
    grdKeys->setColumnWidth(3, 120);
    grdKeys->installEventFilter(this);
    btnOK = Button(QStringLiteral("确定"), QStringLiteral("btnOK"), this);
    btnDefault = Button(QStringLiteral("恢复默认"), QStringLiteral("btnDefault"), this);
    btnCancel = Button(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    connect(btnOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnDefault, &QPushButton::clicked, this, &TfrmFunKeySet::RestoreDefaults);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdKeys, 1);
    layout->addLayout(buttons);
    resize(680, 480);
}

bool TfrmFunKeySet::Load()
{
    // Grid row i belongs to m_names[i] and m_stored[i], so all three are emptied together. If the
    // query throws, they stay empty and Save has no row to write.
    grdKeys->setRowCount(0);
    m_names.clear();
    m_stored.clear();
    try {
        QSqlQuery q = local().exec(
            QStringLiteral("select FunName, FuncMemo, KeyString, NewKeyString, Memo from FuncKeySet order by rowid"));
        while (q.next()) {
            const int row = grdKeys->rowCount();
            grdKeys->insertRow(row);
            // Result column 0 is FunName, which is not shown, hence c + 1: NewKeyString, result
            // column 3, lands in grid column 2. Each cell gets an item, because the other methods
            // dereference item() directly.
            for (int c = 0; c < 4; ++c)
                grdKeys->setItem(row, c, new QTableWidgetItem(q.value(c + 1).toString()));
            m_names << q.value(0).toString();
            m_stored << q.value(3).toString();
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    if (grdKeys->rowCount() > 0)
        grdKeys->setCurrentCell(0, 0);
    return true;
}

void TfrmFunKeySet::KeyPressed(QKeyCombination key, bool keypad)
{
    const int row = grdKeys->currentRow();
    // An empty grid has no current row, and currentRow() is then -1.
    if (row < 0)
        return;
    // F5 becomes code 116 and the text "F5"; a 5 on the numeric pad becomes code 101 and the text
    // "5".
    const QString name = KeyComboName(key.keyboardModifiers(), VirtualKeyCode(key.key(), keypad)).trimmed();
    grdKeys->item(row, ChosenColumn)->setText(name);
}

void TfrmFunKeySet::RestoreDefaults()
{
    for (int row = 0; row < grdKeys->rowCount(); ++row)
        grdKeys->item(row, ChosenColumn)->setText(QString());
}

QString TfrmFunKeySet::ChosenKey(int row) const
{
    return grdKeys->item(row, ChosenColumn)->text();
}

bool TfrmFunKeySet::Save()
{
    try {
        const LocalStore &store = local();
        PosStore::Transaction transaction(store);
        for (int row = 0; row < grdKeys->rowCount(); ++row) {
            // Null and empty QStrings compare equal, so restoring the default on a row that had no
            // chosen key writes nothing.
            if (ChosenKey(row) == m_stored[row])
                continue;
            // FunName must match exactly one row; any other count throws, so commit() is not
            // reached for the rows before it either.
            if (store.command(QStringLiteral("update FuncKeySet set NewKeyString = :key where FunName = :name"),
                              {{"key", ChosenKey(row)}, {"name", m_names[row]}})
                != 1)
                throw DbError(QStringLiteral("The function %1 is not in the local store.").arg(m_names[row]));
        }
        transaction.commit();
    } catch (const DbError &e) {
        qWarning("Saving the function keys failed: %s", qPrintable(e.message()));
        ShowHint(QStringLiteral("保存失败！"));
        return false;
    }
    // Done only after the commit: a failed save keeps the old texts, so the next Save still sees
    // the same rows as changed.
    for (int row = 0; row < grdKeys->rowCount(); ++row)
        m_stored[row] = ChosenKey(row);
    ShowHint(QStringLiteral("保存成功！"));
    return true;
}

bool TfrmFunKeySet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdKeys && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Backtab stay with the grid for navigation, so they cannot be chosen as keys.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // The keypad bit travels as a separate flag, because VirtualKeyCode needs it to pick the
        // numeric-pad codes.
        KeyPressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())),
                   key->modifiers().testFlag(Qt::KeypadModifier));
        // Consuming the event makes Esc, Enter and the arrows choosable: on the grid they neither
        // close the dialog nor move the row.
        return true;
    }
    return TillDialog::eventFilter(watched, event);
}

} // namespace till
