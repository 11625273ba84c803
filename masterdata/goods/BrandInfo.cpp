/*
 * Supplies the brand list and its edit dialog by configuring two framework bases. The list names
 * its SQL template, table and key and creates the dialog as its editor. The dialog builds its
 * controls once in the constructor and ties them to fields of the row in IniForm. From then on the
 * row in dtsBaseInfo is what counts: ValidateData reads it, not the edits, and completes it where
 * a flag is null. A refused save puts the focus back on the code.
 */
#include "masterdata/goods/BrandInfo.h"

#include "core/framework/DataBinding.h"
#include "common/Messages.h"
#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{
const QString BrandCodeEmpty = QStringLiteral("The code of brand can not be empty!");
const QString BrandNameEmpty = QStringLiteral("The name of brand can not be empty!");

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Having no current row, recNo() below 0, counts as blank too, so the required-field checks also
// refuse an empty data set. Text made of spaces alone is blank.
bool blank(const DataSet &ds, const QString &field)
{
    return ds.recNo() < 0 || ds.text(field).trimmed().isEmpty();
}
} // namespace

// ---------------------------------------------------------------- list

TfrmBrandInfo::TfrmBrandInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmBrandInfo"), parent)
{
    setWindowTitle(QStringLiteral("Brand"));
    strMDataSQL = QStringLiteral("SQLBrand");
    strMTableName = QStringLiteral("JBBrand");
    // A condition that holds for every row, so by itself it leaves no brand out.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("BrandNo");
}

TfrmRootSet *TfrmBrandInfo::CreateRootSetForm()
{
    // The list is the dialog's parent, so Qt destroys the dialog with the list at the latest.
    return new TfrmBrandEdit(this);
}

WindowClass TfrmBrandInfo::windowClass()
{
    return MakeWindowClass<TfrmBrandInfo>(QStringLiteral("TfrmBrandInfo"), QStringLiteral("Brand"), WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- dialog

TfrmBrandEdit::TfrmBrandEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmBrandEdit"), parent)
{
    setWindowTitle(QStringLiteral("品牌资料编辑"));
    SaveFailedText = QStringLiteral("saving data has failed. The same code exists!");

    QWidget *p = pnlBody;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    suidbProduceArea = lineEdit(p, "suidbProduceArea");
    suidbProducerName = lineEdit(p, "suidbProducerName");
    suidbTelephone = lineEdit(p, "suidbTelephone");
    suidbFax = lineEdit(p, "suidbFax");
    suidbLegName = lineEdit(p, "suidbLegName");
    suidbEmail = lineEdit(p, "suidbEmail");
    suidbUrl = lineEdit(p, "suidbUrl");
    chkStop = new QCheckBox(QStringLiteral("Not used"), p);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    // Tab moves on to the next control as it does in the single-line edits, instead of being typed
    // into the memo.
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *caption;
        QWidget *control;
    } rows[] = {
        {"Code", suidbCode},         {"Name", suidbName},
        {"Producing area", suidbProduceArea}, {"Manufacturer ", suidbProducerName},
        {"Tel", suidbTelephone},     {"Fax", suidbFax},
        {"Legal", suidbLegName},     {"  Email", suidbEmail},
        {"URL", suidbUrl},
    };
    // Two caption and control pairs share a grid row: i / 2 is the row and (i % 2) * 2 the
    // caption's column. Fax has i = 5, so its caption is in row 2, column 2 and its edit in column
    // 3.
    int i = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(QString::fromUtf8(row.caption), p);
        label->setBuddy(row.control);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(row.control, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // With nine entries i is 9 and r is 5. URL, i = 8, stands alone on the left of row 4, so the
    // check box takes the free cell at r - 1, column 3. A tenth entry would occupy that very cell,
    // and the check box would have to move.
    int r = (i + 1) / 2;
    grid->addWidget(chkStop, r - 1, 3);
    auto *memoLabel = new QLabel(QStringLiteral("Memo"), p);
    memoLabel->setBuddy(suidbMemo);
    grid->addWidget(memoLabel, r, 0);
    grid->addWidget(suidbMemo, r, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The empty row below the memo takes the spare height, which keeps the rows above together.
    grid->setRowStretch(r + 1, 1);
}

void TfrmBrandEdit::IniForm()
{
    TfrmRootSet::IniForm();
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "BrandCode"},       {suidbName, "BrandName"},   {suidbProduceArea, "ProduceArea"},
        {suidbProducerName, "ProducerName"}, {suidbTelephone, "Telephone"}, {suidbFax, "Fax"},
        {suidbLegName, "LegName"},      {suidbEmail, "Email"},      {suidbUrl, "Url"},
        {suidbMemo, "Memo"},            {chkStop, "StopFlag"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    // Adding starts a row of its own here. StopFlag gets 0 at once, so the new brand carries a
    // definite flag and not null.
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        dtsBaseInfo->setValue(QStringLiteral("StopFlag"), 0);
    }
}

// Stops at the first missing field with its message and the focus on that edit, so the operator
// gets one message per attempt.
bool TfrmBrandEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("BrandCode"))) {
        ShowHint(BrandCodeEmpty);
        suidbCode->setFocus();
        return false;
    }
    if (blank(ds, QStringLiteral("BrandName"))) {
        ShowHint(BrandNameEmpty);
        suidbName->setFocus();
        return false;
    }
    // A row may come with a null flag; it is saved as 0. A row that is merely browsed is put into
    // edit state before the write, while one in edit or insert keeps its state.
    if (ds.value(QStringLiteral("StopFlag")).isNull()) {
        if (ds.state() == DataSet::State::Browse)
            ds.edit();
        ds.setValue(QStringLiteral("StopFlag"), 0);
    }
    return true;
}

void TfrmBrandEdit::AddData()
{
    TfrmRootSet::AddData();
    suidbCode->setFocus();
}

void TfrmBrandEdit::SaveRefused()
{
    suidbCode->setFocus();
}

// The goods dialog looks this class up by the text "TfrmBrandEdit" to add a brand; under another
// name its Add button would do nothing.
WindowClass TfrmBrandEdit::windowClass()
{
    return MakeWindowClass<TfrmBrandEdit>(QStringLiteral("TfrmBrandEdit"), QStringLiteral("品牌资料编辑"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
