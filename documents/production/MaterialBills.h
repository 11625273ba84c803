#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RedCopy.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/SqlCondition.h"

#include <functional>

class BillPosting;

// The material take and return bills: materials issued from a warehouse to a
// workshop (stock out) or brought back (stock in). A line drawn from a
// manufacturing order (RelatedOrderNo + OrderSerialNo) also moves that order
// line's TakeQuantity. The twins are one class over a row of
// MaterialBillKinds(); their postings a pure plan of steps.

enum class TMaterialAction { Audit, AntiAudit, Reversal };

struct TMaterialBillKind {
    QString windowClass;
    QString caption;
    QString storeLabel, personLabel;
    QString storeEmptyText, noLinesText;
    int auditInOutFlag = 1;   // the audit's stock direction: 1 out (take), 0 in (return)
    QString redMemo;          // the reversal copy's memo prefix
    // The quantity an order line offers to the picker (SQL over the order line l).
    QString offeredQuantity;
    BillListDialog listDialog;
};

const QList<TMaterialBillKind> &MaterialBillKinds();
const TMaterialBillKind *MaterialBillKind(const QString &windowClass);

struct TMaterialStep {
    enum Kind { BuildRedCopy, UpdateManuFinished, PostLinesStock };
    Kind kind = PostLinesStock;
    int flag = 0; // UpdateManuFinished: 1 adds to TakeQuantity, 0 takes back; PostLinesStock: 0 in, 1 out
    bool operator==(const TMaterialStep &o) const { return kind == o.kind && flag == o.flag; }
    QString describe() const;
};

// The ordered steps of an action. The reversal posts the copy (negated
// quantities) with the audit's values, which undoes the audit. Pure.
QList<TMaterialStep> MaterialPostingPlan(const TMaterialBillKind &kind, TMaterialAction action);

// Runs the plan on stored bill `orderNo` inside the caller's transaction;
// returns the copy's number for a reversal. Throws on refusal or error: a
// line naming a manufacturing order line that does not exist, or a taken
// quantity that would fall below the order line's used quantity, is refused.
QString PostMaterialBill(const BillPosting &posting, const TMaterialBillKind &kind, TMaterialAction action,
                         const QString &orderNo, const std::function<QString()> &buildCopy = {});

class TfrmMaterialBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmMaterialBill(const QString &windowClass, QWidget *parent = nullptr);
    const TMaterialBillKind &kind() const { return m_kind; }

    QAction *btBB; // "选生产单"
    // Chooses a manufacturing order under `filter`; the number or empty. The
    // order list dialog unless replaced (tests answer here).
    std::function<QString(const SqlCondition &filter)> chooseOrder;
    // "选生产单": the lines of an audited, unfinished order of the workshop.
    void btBBClick();
    // Appends the lines of manufacturing order `orderNo` with their offered quantities.
    void FillFromOrder(const QString &orderNo);

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    void ShowStateRefusal(const QString &text) override;
    void bQueryExecute();

private:
    QString post(TMaterialAction action);
    TMaterialBillKind m_kind;
};

class TfrmSCTakeMaterial : public TfrmMaterialBill
{
    Q_OBJECT
public:
    explicit TfrmSCTakeMaterial(QWidget *parent = nullptr)
        : TfrmMaterialBill(QStringLiteral("TfrmSCTakeMaterial"), parent)
    {
    }
    static WindowClass windowClass();
};

class TfrmReturnMaterial : public TfrmMaterialBill
{
    Q_OBJECT
public:
    explicit TfrmReturnMaterial(QWidget *parent = nullptr)
        : TfrmMaterialBill(QStringLiteral("TfrmReturnMaterial"), parent)
    {
    }
    static WindowClass windowClass();
};

// Writes the sum of the lines' `column` into the header's same column (the
// header in edit state, its handler quiet); used before saving.
void StoreLinesSum(DataSet &header, DataSet &lines, const QString &column);
