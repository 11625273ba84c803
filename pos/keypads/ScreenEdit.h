#pragma once
#include "pos/keypads/KeyInputDialog.h"

namespace till {

// The stand-alone on-screen keyboard ("Key input"): an edit that opens
// empty, the key pages, and "Delete", "Sure", "Close". "Sure" (or Enter in
// the edit) puts the typed text into strEditVal and closes; "Close" (or Esc)
// closes with strEditVal empty.
class TfrmScreenEdit : public KeyInputDialog
{
    Q_OBJECT
public:
    explicit TfrmScreenEdit(QWidget *parent = nullptr);

    QString strEditVal; // out: the text confirmed with "Sure"

    QPushButton *btnSure;  // "Sure"
    QPushButton *btnClose; // "Close"

    // What showing does: empty text, empty result, small letters.
    void FormShow() override;
    void Sure();
};

} // namespace till
