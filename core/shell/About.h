#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class QLabel;
class QPushButton;

// The about box: the product title, the edition and the schema version of the
// open account set. Object name "frmAbout"; opened modally from the Help menu.
class TfrmAbout : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    static WindowClass windowClass();

    QLabel *lblSoftwareName; // LoginContext.SoftwareName
    QLabel *lblVesion;       // "Pos(Back)"
    QLabel *lblVersionNo;    // "V" + the schema version
    QPushButton *btnOK;

protected:
    // The dialog's show handler, then the three labels (the version read from
    // the account set on the shared connection).
    void FormShow() override;
};
