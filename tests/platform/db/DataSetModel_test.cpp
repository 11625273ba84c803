/*
 * Checks that a table model laid over a DataSet mirrors its visible fields and its rows, and that
 * edits made through the model obey the data set's own editing rules. Each test starts from the
 * three committed lines of makeLines, puts a DataSetModel on them, changes one side and compares
 * cells, signals and row state on the other. The consistency test also routes Qt's log messages
 * through two globals, so that warnings of QAbstractItemModelTester become a list the test can
 * assert on.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Amount starts out as Quantity times Price, for example 2 * 20 = 40 for B2, so a test that
// recomputes it begins from consistent rows.
std::unique_ptr<DataSet> makeLines()
{
    auto ds = std::make_unique<DataSet>();
    ds->addField("SerialNo", QMetaType::fromType<int>());
    ds->addField("GoodsCode", QMetaType::fromType<QString>());
    ds->addField("Quantity", QMetaType::fromType<double>());
    ds->addField("Price", QMetaType::fromType<double>());
    ds->addField("Amount", QMetaType::fromType<double>());
    ds->createDataSet();
    const QVariantList rows[] = {
        {1, "A1", 1.0, 10.0, 10.0}, {2, "B2", 2.0, 20.0, 40.0}, {3, "C3", 3.0, 30.0, 90.0}};
    for (const QVariantList &r : rows) {
        ds->append();
        // Values are written by field index, so each row list must follow the order of the
        // addField calls.
        for (int i = 0; i < r.size(); ++i)
            ds->setValue(i, r[i]);
        ds->post();
    }
    // Turns the posted rows into loaded ones. Without it they would still count as Inserted, and a
    // later edit would not show up as Modified.
    ds->commitUpdates();
    ds->first();
    return ds;
}

// Collects what QAbstractItemModelTester reports.
QStringList g_modelTestFailures;
QtMessageHandler g_previousHandler = nullptr;

// A Qt message handler is a plain function pointer and can capture nothing, which is why the
// results go through globals.
void collectModelTestMessages(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (ctx.category && QByteArray(ctx.category).startsWith("qt.modeltest")) {
        g_modelTestFailures << msg;
        // Tester messages stop here; the test prints them itself, joined, when the list is not
        // empty.
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, ctx, msg);
}

// Installs the collector for one scope and puts the earlier handler back. Only one may live at a
// time: a nested one would record the collector as its own previous handler, and forwarding a
// message would then call itself without end.
class ModelTestWatch
{
public:
    ModelTestWatch()
    {
        g_modelTestFailures.clear();
        g_previousHandler = qInstallMessageHandler(collectModelTestMessages);
    }
    ~ModelTestWatch() { qInstallMessageHandler(g_previousHandler); }
};

} // namespace

TEST(DataSetModel, ColumnsAreTheVisibleFieldsUnderTheirLabels)
{
    auto ds = makeLines();
    // Hiding the first field shifts the rest: GoodsCode becomes column 0, Quantity 1, Price 2 and
    // Amount 3. A hidden field has no column, so columnOf answers -1 for it.
    ds->setFieldVisible("SerialNo", false);
    ds->setFieldLabel("GoodsCode", "Goods Code");
    ds->setFieldReadOnly("Amount", true);
    DataSetModel model(ds.get());
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Goods Code");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Quantity");
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "B2");
    EXPECT_EQ(model.columnOf("amount"), 3);
    EXPECT_EQ(model.columnOf("SerialNo"), -1);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 3), 5));

    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    ds->setFieldLabel("Quantity", "Qty");
    ASSERT_EQ(header.count(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Qty");
    // Showing the field again renumbers the columns, so column 0 is SerialNo once more and row 2
    // holds 3.
    ds->setFieldVisible("SerialNo", true);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 3);
}

TEST(DataSetModel, StaysConsistentThroughEveryKindOfChange)
{
    // Declared first so that it is destroyed last, after the model and the tester.
    ModelTestWatch watch;
    auto ds = makeLines();
    DataSetModel model(ds.get());
    // In Warning mode the tester logs what it finds under the qt.modeltest category, which is what
    // the collector listens for.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    // Column 1 is GoodsCode as long as SerialNo stays visible; hiding Price further on does not
    // move it. The step name tells which change broke the match.
    const auto check = [&](const char *step) {
        EXPECT_EQ(model.rowCount(), ds->recordCount()) << step;
        for (int r = 0; r < ds->recordCount(); ++r)
            EXPECT_EQ(model.data(model.index(r, 1)), ds->valueAt(r, "GoodsCode")) << step << " row " << r;
    };
    ds->moveTo(1);
    ds->insert();
    ds->setValue("GoodsCode", "X");
    ds->post();
    check("insert");
    ds->append();
    ds->cancel();
    check("cancelled append");
    ds->moveTo(0);
    ds->deleteRow();
    check("delete");
    ds->setFilterText("Quantity > 1");
    check("filter");
    ds->edit();
    ds->setValue("Quantity", 0);
    ds->post(); // leaves the filter
    check("row leaving the filter");
    ds->sortBy("GoodsCode desc");
    check("sort");
    ds->clearFilter();
    {
        FrozenControls frozen(*ds);
        ds->first();
        // The view is still sorted by GoodsCode here. Writing Price leaves that order alone, so
        // the walk meets each row once.
        while (!ds->eof()) {
            ds->edit();
            ds->setValue("Price", 1);
            ds->post();
            ds->next();
        }
        ds->append();
        ds->setValue("GoodsCode", "Z");
        ds->post();
    }
    check("frozen batch");
    ds->setFieldVisible("Price", false);
    check("hidden column");
    ds->deleteAll();
    check("all deleted");
    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
    ds->createDataSet();
    check("reopened");
    ds->disableControls();
    // The model holds a plain pointer and is still waiting for the reset that ends the freeze. It
    // has to let go of the data set and answer as empty. The check lambda can't be used from here
    // on because it reads ds.
    ds.reset(); // destroyed while frozen
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_TRUE(g_modelTestFailures.isEmpty()) << g_modelTestFailures.join("\n").toStdString();
}

TEST(DataSetModel, AHandlerWritingAnotherColumnIsShownAtOnce)
{
    auto ds = makeLines();
    ds->onFieldChange("Quantity", [](DataSet &d, const DataField &) {
        // Detaching the handlers of Amount must not keep the model from hearing about the write to
        // Amount.
        DetachedHandlers guard(d, {"Amount"});
        d.setValue("Amount", d.value("Quantity").toDouble() * d.value("Price").toDouble());
    });
    DataSetModel model(ds.get());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const int qty = model.columnOf("Quantity");
    const int amount = model.columnOf("Amount");

    ASSERT_TRUE(model.setData(model.index(1, qty), 4));
    // One signal may cover a rectangle of cells, so the ranges are unfolded into single cells. A
    // cell reported twice does no harm, since only presence is tested.
    QList<QPair<int, int>> cells;
    for (const QList<QVariant> &args : std::as_const(changed)) {
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                cells << qMakePair(r, c);
    }
    EXPECT_TRUE(cells.contains(qMakePair(1, qty)));
    EXPECT_TRUE(cells.contains(qMakePair(1, amount)));
    EXPECT_EQ(model.data(model.index(1, amount)).toDouble(), 80.0);
    // setData moved from row 0 to row 1, edited and posted: 4 * 20 gives the 80, and nothing is
    // left pending.
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Modified);

    // Code writing the data set directly is shown as well.
    changed.clear();
    ds->moveTo(2);
    ds->edit();
    ds->setValue("Quantity", 1);
    // One signal for Quantity and one for Amount, which the handler sets to 1 * 30, both before
    // any post.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.data(model.index(2, amount)).toDouble(), 30.0);
}

TEST(DataSetModel, SetDataEditsAndPostsThroughTheDataSet)
{
    auto ds = makeLines();
    ds->addHook(DataSet::Event::BeforePost, [](DataSet &d) {
        if (d.value("Quantity").toDouble() < 0)
            throw DataSetError("Quantity can not be negative");
    });
    DataSetModel model(ds.get());
    QSignalSpy refused(&model, &DataSetModel::editRefused);
    const int qty = model.columnOf("Quantity");

    // A value that does not fit the field: nothing changes.
    EXPECT_FALSE(model.setData(model.index(0, qty), "many"));
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->valueAt(0, "Quantity").toDouble(), 1.0);
    // takeFirst below empties the spy, so the next count starts from zero again.
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused.takeFirst().at(0).toString().contains("not a valid value"));

    // A refused post keeps the row in edit state with the value written.
    EXPECT_TRUE(model.setData(model.index(2, qty), -1));
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->value("Quantity").toDouble(), -1.0);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.takeFirst().at(0).toString(), "Quantity can not be negative");

    // Editing another row first has to post the pending one, which is refused.
    EXPECT_FALSE(model.setData(model.index(0, qty), 7));
    // Row 2 stays current with its -1 pending, and the 7 never reaches row 0.
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->valueAt(0, "Quantity").toDouble(), 1.0);
    // Once mended, the edit goes through.
    EXPECT_TRUE(model.setData(model.index(2, qty), 5));
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_TRUE(model.setData(model.index(0, qty), 7));
    EXPECT_EQ(ds->valueAt(0, "Quantity").toDouble(), 7.0);
    EXPECT_EQ(ds->valueAt(2, "Quantity").toDouble(), 5.0);

    // An untouched new row above is dropped when the edit moves away from
    // it; the edit still lands on the row that was chosen.
    ds->first();
    ds->insert();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.setData(model.index(2, qty), 8)); // the row of B2
    // Index 2 was counted with the new row at 0. Once that row is dropped B2 sits at 1, and a row
    // number kept unchanged would have hit C3.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(ds->valueAt(1, "GoodsCode").toString(), "B2");
    EXPECT_EQ(ds->valueAt(1, "Quantity").toDouble(), 8.0);

    model.setReadOnly(true);
    EXPECT_FALSE(model.setData(model.index(1, qty), 9));
    EXPECT_EQ(ds->valueAt(1, "Quantity").toDouble(), 8.0);
}

TEST(DataSetModel, ChangesWhileFrozenArriveAsOneReset)
{
    auto ds = makeLines();
    DataSetModel model(ds.get());
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    {
        FrozenControls frozen(*ds);
        for (int i = 0; i < 5; ++i) {
            ds->append();
            ds->setValue("GoodsCode", QStringLiteral("N%1").arg(i));
            ds->post();
        }
        ds->first();
        ds->deleteRow();
        // Nothing is announced before the guard ends.
        EXPECT_EQ(reset.count(), 0);
    }
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // Three rows plus five appended minus the deleted first one.
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.data(model.index(6, 1)).toString(), "N4");
}
