#pragma once
#include "pos/home/TillForm.h"

#include <QList>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace till {

class PosStore;

// One bulletin as the home screen lists it.
struct BulletinItem {
    QString AfficheNo;
    QString Subject; // AfficheSubject, trimmed
};

// The bulletins (FZAffiche) posted in the last 15 days by the calendar of
// `store`'s clock (a bulletin of 15 days ago is listed, one of 16 days ago
// not), newest first. Empty on the local store, which holds no bulletins.
QList<BulletinItem> ReadBulletins(const PosStore &store);

// "Information": one bulletin, read-only ("Them", "Bulletin Date",
// "Bulletin Person", "Contents") and "Close". Online only: the opener sets
// AfficheNo; showing reads the row (bound number) from the server.
class TfrmGG : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmGG(QWidget *parent = nullptr);

    QString AfficheNo; // in: the bulletin shown

    QLineEdit *edtSubject, *edtDate, *edtMan;
    QPlainTextEdit *memContent;
    QPushButton *btnClose;

    // Fills the fields from the bulletin's row; false (fields empty) when
    // there is none or the till works off-net.
    bool LoadBulletin();
    void FormShow() override { LoadBulletin(); }
};

} // namespace till
