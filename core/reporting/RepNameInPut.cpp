/*
 * Asks for one name in a small modal dialog and keeps it in m_name, with the dialog result telling
 * whether it was confirmed.
 */
#include "core/reporting/RepNameInPut.h"

#include "common/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRepNameInPut::TfrmRepNameInPut(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmRepNameInPut"), parent)
{
    setWindowTitle(QStringLiteral("Input"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(LabelledEdit(Label1, edtName, QStringLiteral("Name"), QStringLiteral("edtName")));
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    resize(320, 100);

    connect(btnOK, &QPushButton::clicked, this, &TfrmRepNameInPut::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRepNameInPut::btnCancelClick);
}

void TfrmRepNameInPut::btnOKClick()
{
    const QString name = edtName->text().trimmed();
    // Blanks alone count as empty and keep the dialog open, while "  Sales " is accepted as
    // "Sales".
    if (name.isEmpty()) {
        ShowHint(QStringLiteral("The name can not be empty!"));
        edtName->setFocus();
        return;
    }
    // Stored before done, which ends the dialog.
    m_name = name;
    done(mrOk);
}

void TfrmRepNameInPut::btnCancelClick()
{
    // Drops any name kept from an earlier confirmation.
    m_name.clear();
    done(mrCancel);
}
