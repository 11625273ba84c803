#include "pos/sale/AskInput.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/core/PosStore.h"
#include "pos/core/Stores.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace till
{

std::optional<ShoppingGuide> FindShoppingGuide(const PosStore &store, const QString &value, bool byNumber)
{
    if (value.isEmpty())
        return std::nullopt;
    QSqlQuery q = store.exec(QStringLiteral("select EmployeeNo, EmployeeCode, EmployeeName from JBEmployee"
                                            " where %1 = :v and StopFlag <> 1 and QTEmployeeFlag = 1")
                                 .arg(byNumber ? QStringLiteral("EmployeeNo") : QStringLiteral("EmployeeCode")),
                             {{"v", value}});
    if (!q.next())
        return std::nullopt;
    return ShoppingGuide{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

TfrmSelectEmployee::TfrmSelectEmployee(QWidget *parent) : TfrmRootInput(parent)
{
    setObjectName(QStringLiteral("frmSelectEmployee"));
    setWindowTitle(QStringLiteral("Choose shopping Guide"));
    lblMsg->setText(QStringLiteral("Shopping Guide Code"));
    intDataType = int(InputType::Text);
}

QString TfrmSelectEmployee::EmptyMessage() const
{
    return QStringLiteral("Please input!");
}

bool TfrmSelectEmployee::AcceptInput(const QString &text, QString &result)
{
    std::optional<ShoppingGuide> guide;
    try {
        guide = FindShoppingGuide(byMode(), text.trimmed(), false);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    if (!guide) {
        ShowHint(QStringLiteral("The Shopping guide  can not be found!"));
        return false;
    }
    result = guide->EmployeeNo;
    return true;
}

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
