#pragma once
#include "core/RootSui.h"

class QEventLoop;

// The modal dialog: a skinned window with a dialog frame and only a close
// button, shown in the middle of the screen. Its results are read from public
// fields or ModalResult after ShowModal returns; the logic of a dialog lives
// in methods, so that tests drive it without a modal loop.
class TfrmRootDialog : public TfrmRootSui
{
    Q_OBJECT
public:
    enum { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfrmRootDialog(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRootDialog() override;

    // The frame width the show handler chose: 0 when
    // LoginContext.DialogBorderFlag is 1, otherwise 2.
    int BorderWidth = 2;
    int ModalResult = mrNone;

    // Shows the dialog application-modal and returns its ModalResult when it
    // has closed (also when it was deleted meanwhile).
    int ShowModal();
    // Sets ModalResult and closes the dialog.
    void done(int result);
    void accept() { done(mrOk); }
    void reject() { done(mrCancel); }

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
    int *m_resultOut = nullptr;
};
