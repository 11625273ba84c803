#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// Writes one unread FZOAInfo row per receiver (operator numbers), sent by
// `sender` now by the server clock, all in one transaction: a failure writes
// none. Throws DbError.
void SendOAMessage(const QString &sender, const QStringList &receivers, const QString &subject, const QString &text);

// "Send Message" ("OA Msg"): operators on the left, receivers on the right
// (moving rows changes only the two lists), subject and plain text; Ctrl+Enter
// in the text sends.
class TfrmOASend : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOASend(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QTreeWidget *DBGSource, *DBGDst; // rows: code, name; the number in Qt::UserRole
    QLineEdit *edtSubject;
    QPlainTextEdit *EdtMsg;

    void MoveOne(bool toReceivers);
    void MoveAll(bool toReceivers);
    // "Send": false when nothing was sent (the reason has been shown).
    bool Send();
    void LoadOperators();
    bool eventFilter(QObject *watched, QEvent *event) override;
};
