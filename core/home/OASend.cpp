/*
 * Lets the user pick receivers by moving operator rows between two lists, then stores one message
 * row in the database for each receiver. A row is in one list at a time, so the right-hand list is
 * itself the selection and no separate record of it is kept. Send checks the input, collects the
 * operator numbers hidden in the receiver rows and hands them to SendOAMessage, whose DbError it
 * turns into an error message. After a success the lists are loaded afresh, which also empties the
 * selection.
 */
#include "core/home/OASend.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/ShowMessage.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QTreeWidget *operatorList(QWidget *parent, const char *name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Operator code"), QStringLiteral("Operator name")});
    list->setColumnWidth(0, 110);
    list->setMinimumWidth(240);
    return list;
}

// Moves the row object itself, so its hidden operator number goes along. Taking it out first
// matters: takeTopLevelItem gives up ownership, and a tree does not accept an item that still
// belongs to another tree.
void moveItem(QTreeWidget *from, QTreeWidget *to, QTreeWidgetItem *item)
{
    // With no current row, as in an empty list, there is nothing to move.
    if (!item)
        return;
    to->addTopLevelItem(from->takeTopLevelItem(from->indexOfTopLevelItem(item)));
}
} // namespace

void SendOAMessage(const QString &sender, const QStringList &receivers, const QString &subject, const QString &text)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    Transaction tx(db);
    // The list is used as given: an empty one inserts nothing, and a number listed twice gets two
    // rows.
    for (const QString &receiver : receivers)
        sqlExec(db,
                QStringLiteral("insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
                               "values (:sender, :receiver, localtimestamp, :subject, :msg, 0)"),
                {{QStringLiteral("sender"), sender},
                 {QStringLiteral("receiver"), receiver},
                 {QStringLiteral("subject"), subject},
                 {QStringLiteral("msg"), text}});
    // Reached only when every insert has succeeded, since a DbError leaves the function before
    // this line.
    tx.commit();
}

TfrmOASend::TfrmOASend(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmOASend"), parent)
{
    setWindowTitle(QStringLiteral("OA Msg"));
    DBGSource = operatorList(this, "DBGSource");
    DBGDst = operatorList(this, "DBGDst");
    // The clicked item is not passed on; MoveOne works on the current row, which the double click
    // has just set.
    connect(DBGSource, &QTreeWidget::itemDoubleClicked, this, [this] { MoveOne(true); });
    connect(DBGDst, &QTreeWidget::itemDoubleClicked, this, [this] { MoveOne(false); });

    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    const struct {
        const char *text, *name;
        bool all, right;
    } buttons[] = {{">", "btnOne", false, true}, {">>", "btnAll", true, true},
                   {"<", "btnBack", false, false}, {"<<", "btnBackAll", true, false}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromLatin1(b.text));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setMinimumWidth(40);
        // Copied into locals so that the lambda holds plain values; the buttons array is gone once
        // the constructor returns, while clicks come later.
        const bool all = b.all, right = b.right;
        connect(button, &QToolButton::clicked, this, [this, all, right] { all ? MoveAll(right) : MoveOne(right); });
        moves->addWidget(button);
    }
    moves->addStretch(1);

    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Operator list:"), this));
    left->addWidget(DBGSource);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Receive operator"), this));
    right->addWidget(DBGDst);
    lists->addLayout(left, 1);
    lists->addLayout(moves);
    lists->addLayout(right, 1);

    edtSubject = new QLineEdit(this);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    EdtMsg = new QPlainTextEdit(this);
    EdtMsg->setObjectName(QStringLiteral("EdtMsg"));
    // Lets eventFilter see key presses before the editor handles them.
    EdtMsg->installEventFilter(this);
    auto *subject = new QHBoxLayout;
    subject->addWidget(new QLabel(QStringLiteral("Them:"), this));
    subject->addWidget(edtSubject, 1);

    auto *send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("btnSend"));
    connect(send, &QPushButton::clicked, this, [this] { Send(); });
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Send: Ctrl+Enter"), this));
    bottom->addStretch(1);
    bottom->addWidget(send);
    bottom->addWidget(exit);

    auto *root = new QVBoxLayout(this);
    root->addLayout(lists, 2);
    root->addLayout(subject);
    root->addWidget(EdtMsg, 1);
    root->addLayout(bottom);
    resize(640, 520);
    // Fills the lists, so both trees must exist by now.
    LoadOperators();
}

WindowClass TfrmOASend::windowClass()
{
    return MakeWindowClass<TfrmOASend>(QStringLiteral("TfrmOASend"), QStringLiteral("OA Msg"), WindowKind::Dialog,
                                       WindowOpenMode::Dialog);
}

// Rebuilds the starting state: all operators on the left and no receivers. With a closed
// connection both lists stay empty, and Send then stops at its receiver check.
void TfrmOASend::LoadOperators()
{
    DBGSource->clear();
    DBGDst->clear();
    if (!DMFM.PADOConnetion1().isOpen())
        return;
    // Number, code and name only: nothing else of the operator rows is read.
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select UserNo, UserCode, UserName from JBUser order by UserCode"));
    while (q.next()) {
        auto *item = new QTreeWidgetItem(DBGSource, {q.value(1).toString(), q.value(2).toString()});
        // The number is kept out of sight on column 0; Send reads it back from the same column and
        // role, so the two must stay in step.
        item->setData(0, Qt::UserRole, q.value(0).toString());
    }
}

void TfrmOASend::MoveOne(bool toReceivers)
{
    QTreeWidget *from = toReceivers ? DBGSource : DBGDst;
    moveItem(from, toReceivers ? DBGDst : DBGSource, from->currentItem());
}

void TfrmOASend::MoveAll(bool toReceivers)
{
    QTreeWidget *from = toReceivers ? DBGSource : DBGDst;
    QTreeWidget *to = toReceivers ? DBGDst : DBGSource;
    // Taking row 0 shifts the others up, so the loop ends when the source is empty and order is
    // kept: A, B, C are appended as A, B, C.
    while (from->topLevelItemCount() > 0)
        to->addTopLevelItem(from->takeTopLevelItem(0));
}

bool TfrmOASend::Send()
{
    // Trimming serves only this test; the text is sent with its blanks and line breaks as typed.
    // An empty subject is allowed.
    if (EdtMsg->toPlainText().trimmed().isEmpty()) {
        ShowHint(QStringLiteral("Plese input contents!!"));
        EdtMsg->setFocus();
        return false;
    }
    if (DBGDst->topLevelItemCount() == 0) {
        ShowHint(QStringLiteral("Please chosoe the receive operator!"));
        return false;
    }
    QStringList receivers;
    for (int i = 0; i < DBGDst->topLevelItemCount(); ++i)
        receivers << DBGDst->topLevelItem(i)->data(0, Qt::UserRole).toString();
    try {
        SendOAMessage(LoginContext.UserNo, receivers, edtSubject->text(), EdtMsg->toPlainText());
    } catch (const DbError &e) {
        // The lists, subject and text are left untouched here, so the user can try again without
        // retyping.
        ShowError(e.message());
        return false;
    }
    ShowHint(QStringLiteral("Sending the OA msg has succeeded!!"));
    LoadOperators();
    edtSubject->clear();
    EdtMsg->clear();
    return true;
}

bool TfrmOASend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtMsg && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return is the main key and Enter the one on the keypad. The modifier is tested as a bit,
        // so Ctrl+Shift+Enter sends too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ControlModifier) {
            Send();
            // Reports the key as handled even if Send refused, so the editor does not act on it as
            // well.
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}
