#pragma once
#include "core/framework/Root.h"

// The skinned window: a root form dressed by the program's skin (a style
// sheet), never smaller than 130 × 23 nor than its layout's minimum, so no
// text of its controls is cut off at any font size.
class TfrmRootSui : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootSui(const QString &name = QString(), QWidget *parent = nullptr);

    // The skin every skinned window created afterwards takes (empty: none).
    static void SetSkinStyleSheet(const QString &styleSheet);
    static QString SkinStyleSheet();

protected:
    bool event(QEvent *event) override;
    // Key presses reach descendants here; nothing happens in this base.
    virtual void FormKeyPress(QKeyEvent *event);
};
