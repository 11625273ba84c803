#include "pos/sale/AskInput.h"

#include "pos/keypads/RootInput.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace till
{

std::optional<QString> AskInput(QWidget *owner, const QString &caption, const QString &label, int type,
                                bool masked)
{
    TfrmRootInput input(owner);
    input.setWindowTitle(caption);
    input.lblMsg->setText(label);
    input.intDataType = type;
    if (masked)
        input.edtInput->setEchoMode(QLineEdit::Password);
    input.exec();
    if (!input.blnSave)
        return std::nullopt;
    return input.strResult;
}

void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&okButton, QPushButton *&cancelButton,
                    const QString &okText, const QString &cancelText, const std::function<void()> &ok,
                    bool enterPressesOk)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(okText, dialog);
    okButton->setObjectName(QStringLiteral("btnOK"));
    cancelButton = new QPushButton(cancelText, dialog);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    if (!enterPressesOk) {
        okButton->setAutoDefault(false);
        cancelButton->setAutoDefault(false);
    }
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit *AddPasswordRow(QWidget *dialog, QGridLayout *grid, int row, const QString &caption, const QString &name)
{
    grid->addWidget(new QLabel(caption, dialog), row, 0);
    auto *e = new QLineEdit(dialog);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    grid->addWidget(e, row, 1);
    return e;
}

} // namespace till
