/*
 * Runs the modal unit chooser on a small in-memory dataset that is refilled for each goods item.
 * ChooseUnit obtains the dialog, has ListUnits fill it, shows it and reads the result fields after
 * it has closed. A double-click and the Enter key both end in ChooseRow, which sets blnSelect and
 * strSelectValue before it closes the dialog, so a dialog closed in another way still holds
 * blnSelect 0.
 */
#include "documents/engine/SelectUnit.h"

#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace
{
const QString UnitName = QStringLiteral("UnitName");
}

TfrmSelectUnit::TfrmSelectUnit(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSelectUnit"), parent)
{
    setWindowTitle(QStringLiteral("Choose unit"));
    dtsSelectUnit = new DataSet(this);
    dtsSelectUnit->setObjectName(QStringLiteral("dtsSelectUnit"));
    dtsSelectUnit->addField(UnitName, QMetaType(QMetaType::QString), 20);
    dtsSelectUnit->createDataSet();

    dbgSelectUnit = new DataGrid(this, QStringLiteral("dbgSelectUnit"));
    dbgSelectUnit->setDataSet(dtsSelectUnit);
    GridColumn name;
    name.fieldName = UnitName;
    name.caption = QStringLiteral("Name");
    name.width = 160;
    dbgSelectUnit->setColumns({name});
    dbgSelectUnit->setChoiceList();
    dbgSelectUnit->installEventFilter(this);
    // The filter sits on the grid and on its viewport, because a key press is delivered to
    // whichever of the two has the focus.
    dbgSelectUnit->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgSelectUnit, 1);
    resize(240, 200);

    connect(dbgSelectUnit, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            ChooseRow(index.row());
    });
}

TfrmSelectUnit::~TfrmSelectUnit() = default;

WindowClass TfrmSelectUnit::windowClass()
{
    return MakeWindowClass<TfrmSelectUnit>(QStringLiteral("TfrmSelectUnit"), QStringLiteral("Choose unit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

void TfrmSelectUnit::LoadUserRights() {}

void TfrmSelectUnit::ListUnits(const LineGoods &goods)
{
    // Closing and creating the dataset again drops the rows of an earlier call, so the units of
    // two goods never mix.
    dtsSelectUnit->close();
    dtsSelectUnit->createDataSet();
    for (const QString &unit : {goods.BaseUnit, goods.SmallUnit, goods.BigUnit}) {
        // An item with basic unit "pc", no small unit and packing unit "box" gives two rows, "pc"
        // and "box". Equal names are not merged.
        if (unit.isEmpty())
            continue;
        dtsSelectUnit->append();
        dtsSelectUnit->setValue(UnitName, unit);
        dtsSelectUnit->post();
    }
    // Puts the cursor on the first unit, so Enter pressed at once chooses that one.
    dtsSelectUnit->first();
}

QStringList TfrmSelectUnit::Units() const
{
    QStringList units;
    for (int row = 0; row < dtsSelectUnit->recordCount(); ++row)
        units << dtsSelectUnit->valueAt(row, UnitName).toString();
    return units;
}

void TfrmSelectUnit::ChooseRow(int row)
{
    if (row < 0)
        row = dtsSelectUnit->recNo();
    // Also catches an empty list, where the current row is no usable index; the dialog then stays
    // open.
    if (row < 0 || row >= dtsSelectUnit->recordCount())
        return;
    // text() below reads the current record, so the cursor must move to the chosen row first.
    dtsSelectUnit->moveTo(row);
    blnSelect = 1;
    strSelectValue = dtsSelectUnit->text(UnitName);
    done(mrOk);
}

bool TfrmSelectUnit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == dbgSelectUnit || watched == dbgSelectUnit->viewport())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseRow();
            // Returning true consumes the key, so neither the grid nor the dialog handles the same
            // Enter again.
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}

std::optional<QString> ChooseUnit(const LineGoods &goods, QWidget *owner)
{
    const auto prepare = [&goods](QWidget *w) {
        if (auto *dialog = qobject_cast<TfrmSelectUnit *>(w))
            dialog->ListUnits(goods);
    };
    const QString name = TfrmSelectUnit::windowClass().className;
    // A QPointer turns null if the dialog is destroyed while it runs modally, for instance
    // together with its owner; the tests below rely on that.
    QPointer<TfrmSelectUnit> dialog;
    if (WindowRegistry::instance().contains(name)) {
        dialog = qobject_cast<TfrmSelectUnit *>(WindowRegistry::instance().open(name, owner, prepare));
    } else {
        dialog = new TfrmSelectUnit(owner);
        prepare(dialog);
        dialog->ShowModal();
        // Deletion is deferred to the event loop, so the result fields can still be read below.
        if (dialog)
            dialog->deleteLater();
    }
    if (!dialog || dialog->blnSelect != 1 || dialog->strSelectValue.isEmpty())
        return std::nullopt;
    return dialog->strSelectValue;
}
