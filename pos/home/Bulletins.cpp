/*
 * Reads bulletins from the server, as a short list of numbers and subjects and as a read-only
 * dialog for a single one. The number from a list item is what the opener puts into
 * TfrmGG::AfficheNo before showing the dialog, and FormShow then fetches the full row. Both reads
 * skip the database when the till is not on the server.
 */
#include "pos/home/Bulletins.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace till {

// A DbError is not caught here, unlike in LoadBulletin, so the caller has to handle it.
QList<BulletinItem> ReadBulletins(const PosStore &store)
{
    QList<BulletinItem> items;
    if (!store.onServer())
        return items;
    // The day limit is computed by the database, so the till's own clock plays no part. Bulletins
    // with an equal date are ordered by the higher number first, which keeps the list order
    // stable.
    QSqlQuery q = store.exec(QStringLiteral(
        "select AfficheNo, AfficheSubject from FZAffiche"
        " where AfficheDate >= current_date - 15 order by AfficheDate desc, AfficheNo desc"));
    while (q.next())
        items.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return items;
}

namespace {
// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit *ReadOnlyEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}
} // namespace

TfrmGG::TfrmGG(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmGG"));
    setWindowTitle(QStringLiteral("Information"));
    edtSubject = ReadOnlyEdit(QStringLiteral("edtSubject"), this);
    edtDate = ReadOnlyEdit(QStringLiteral("edtDate"), this);
    edtMan = ReadOnlyEdit(QStringLiteral("edtMan"), this);
    memContent = new QPlainTextEdit(this);
    memContent->setObjectName(QStringLiteral("memContent"));
    memContent->setReadOnly(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Them"), edtSubject);
    form->addRow(QStringLiteral("Bulletin Date"), edtDate);
    form->addRow(QStringLiteral("Bulletin Person"), edtMan);
    form->addRow(QStringLiteral("Contents"), memContent);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, 400);
}

bool TfrmGG::LoadBulletin()
{
    // Emptied before any check, so each way out with false leaves no text from a bulletin shown
    // earlier.
    edtSubject->clear();
    edtDate->clear();
    edtMan->clear();
    memContent->clear();
    if (!PosContext.Online || AfficheNo.isEmpty())
        return false;
    try {
        QSqlQuery q = Stores::instance().server().exec(
            QStringLiteral("select AfficheSubject, AfficheDate, AfficheMan, AfficheContent from FZAffiche"
                           " where AfficheNo = :no"),
            {{"no", AfficheNo}});
        // The bulletin may have been deleted since the list was read; that ends in empty fields
        // without a message, while a database error is shown.
        if (!q.next())
            return false;
        edtSubject->setText(q.value(0).toString());
        edtDate->setText(q.value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        edtMan->setText(q.value(2).toString());
        memContent->setPlainText(q.value(3).toString());
        return true;
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

} // namespace till
