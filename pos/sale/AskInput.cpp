#include "pos/sale/AskInput.h"

#include "pos/keypads/RootInput.h"

#include <QLabel>
#include <QLineEdit>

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

} // namespace till
