/*
 * Exercises DataSet from the outside, first in memory and then against a PostgreSQL server. The
 * in-memory tests build rows with threeLines or filterRows, act on them, and compare state, row
 * order, handler calls or signals. Editing follows one path throughout: edit, append or insert
 * opens a row, setValue writes it and runs change handlers, and post or cancel closes it. The
 * server tests add a further stage: posted changes stay in memory until applyUpdates writes them,
 * and they stay marked as pending until commitUpdates, or the data set's own transaction, merges
 * them.
 */
#include "PgTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDateTime>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Lines of a bill, defined by hand: SerialNo, GoodsCode, Quantity, Price, Amount.
std::unique_ptr<DataSet> makeLines()
{
    auto ds = std::make_unique<DataSet>();
    // The object name appears in error texts, as in "dtsDetail: Field 'NoSuchField' not found."
    ds->setObjectName("dtsDetail");
    ds->addField("SerialNo", QMetaType::fromType<int>());
    ds->addField("GoodsCode", QMetaType::fromType<QString>());
    ds->addField("Quantity", QMetaType::fromType<double>());
    ds->addField("Price", QMetaType::fromType<double>());
    ds->addField("Amount", QMetaType::fromType<double>());
    // Opens the data set. Fields have to be defined before this, because addField is refused once
    // it is open.
    ds->createDataSet();
    return ds;
}

// Values go in by field index. A list shorter than the field list leaves the remaining fields
// unwritten, and the row counts as Inserted until commitUpdates.
void addRow(DataSet &ds, const QVariantList &values)
{
    ds.append();
    for (int i = 0; i < values.size(); ++i)
        ds.setValue(i, values[i]);
    ds.post();
}

// Three posted lines: codes A1, B2, C3.
std::unique_ptr<DataSet> threeLines()
{
    auto ds = makeLines();
    addRow(*ds, {1, "A1", 1.0, 10.0, 10.0});
    addRow(*ds, {2, "B2", 2.0, 20.0, 40.0});
    addRow(*ds, {3, "C3", 3.0, 30.0, 90.0});
    // Makes the three rows count as loaded. Tests of rowStatus, originalValue and hasUpdates rely
    // on starting with no pending changes.
    ds->commitUpdates();
    ds->first();
    return ds;
}

// Lists one field over the rows in view, in view order, so that filtering and sorting can be
// compared in one expression. Null gets a visible marker, which keeps it apart from an empty text.
QStringList column(DataSet &ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant v = ds.valueAt(r, field);
        out << (v.isNull() ? QStringLiteral("<null>") : DataSet::valueText(v));
    }
    return out;
}

// Returns the exception's text, or an empty string when nothing was thrown, so a table of cases
// can hold refusals and successes side by side. Only types derived from std::exception are caught.
template <typename F> std::string errorOf(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(DataSetFields, LookUpIgnoresCaseAndAMissingFieldIsNamed)
{
    auto ds = threeLines();
    EXPECT_EQ(ds->fieldIndex("goodscode"), 1);
    EXPECT_EQ(ds->fieldIndex("QUANTITY"), 2);
    EXPECT_EQ(ds->fieldIndex("NoSuchField"), -1);
    // The look-up ignores case, but the field keeps the spelling it was defined with.
    EXPECT_EQ(ds->field("amount").name, "Amount");
    EXPECT_EQ(ds->value("goodsCODE").toString(), "A1");
    try {
        ds->field("NoSuchField");
        FAIL();
    } catch (const FieldNotFoundError &e) {
        EXPECT_EQ(e.fieldName(), "NoSuchField");
        EXPECT_EQ(e.message(), "dtsDetail: Field 'NoSuchField' not found.");
    }
    // An unknown name can also be caught as the standard out_of_range, not only as the data set's
    // own type.
    EXPECT_THROW(ds->value("NoSuchField"), std::out_of_range);
    // setValue while browsing is refused for its own reason, so the row is opened first to make
    // the unknown name the only thing wrong.
    ds->edit();
    EXPECT_THROW(ds->setValue("NoSuchField", 1), std::out_of_range);
}

// The row count includes a new row before it is posted: append on three rows gives 4 at once, and
// cancel returns to 3. Moving off a new row depends on whether it was written to: an untouched one
// is dropped (3 rows), a changed one is posted (4 rows). An explicit post keeps even an untouched
// one.
TEST(DataSetStates, TransitionsAndRefusals)
{
    using S = DataSet::State;
    // The situations an action can start from; the switch below brings a fresh set of three lines
    // into each.
    enum Start { Closed, BrowseRows, BrowseEmpty, Editing, EditingChanged, Inserting, InsertingChanged };
    // State and row count are checked after a refusal too, so a case with an error text also shows
    // that the refused call changed neither.
    struct Case {
        const char *name;
        Start start;
        std::function<void(DataSet &)> action;
        S state;           // state afterwards
        int rows;          // rows afterwards
        const char *error; // part of the error text, or nullptr
    } cases[] = {
        {"edit closed", Closed, [](DataSet &d) { d.edit(); }, S::Inactive, 0, "closed data set"},
        {"define field open", BrowseRows, [](DataSet &d) { d.addField("X", QMetaType::fromType<int>()); },
         S::Browse, 3, "only while the data set is closed"},
        {"append closed", Closed, [](DataSet &d) { d.append(); }, S::Inactive, 0, "closed data set"},
        {"post closed", Closed, [](DataSet &d) { d.post(); }, S::Inactive, 0, "closed data set"},
        {"read closed", Closed, [](DataSet &d) { d.value("Price"); }, S::Inactive, 0, "closed data set"},
        {"next closed", Closed, [](DataSet &d) { d.next(); }, S::Inactive, 0, "closed data set"},
        {"write browsing", BrowseRows, [](DataSet &d) { d.setValue("Price", 1); }, S::Browse, 3,
         "not in edit or insert mode"},
        {"edit", BrowseRows, [](DataSet &d) { d.edit(); }, S::Edit, 3, nullptr},
        {"append", BrowseRows, [](DataSet &d) { d.append(); }, S::Insert, 4, nullptr},
        {"insert", BrowseRows, [](DataSet &d) { d.insert(); }, S::Insert, 4, nullptr},
        {"post browsing", BrowseRows, [](DataSet &d) { d.post(); }, S::Browse, 3, nullptr},
        {"cancel browsing", BrowseRows, [](DataSet &d) { d.cancel(); }, S::Browse, 3, nullptr},
        {"delete", BrowseRows, [](DataSet &d) { d.deleteRow(); }, S::Browse, 2, nullptr},
        {"edit empty appends", BrowseEmpty, [](DataSet &d) { d.edit(); }, S::Insert, 1, nullptr},
        {"delete empty", BrowseEmpty, [](DataSet &d) { d.deleteRow(); }, S::Browse, 0, "empty data set"},
        {"post edit", EditingChanged, [](DataSet &d) { d.post(); }, S::Browse, 3, nullptr},
        {"cancel edit", EditingChanged, [](DataSet &d) { d.cancel(); }, S::Browse, 3, nullptr},
        {"delete while editing", EditingChanged, [](DataSet &d) { d.deleteRow(); }, S::Browse, 2, nullptr},
        {"edit while editing", Editing, [](DataSet &d) { d.edit(); }, S::Edit, 3, nullptr},
        {"next posts changed edit", EditingChanged, [](DataSet &d) { d.next(); }, S::Browse, 3, nullptr},
        {"append posts changed edit", EditingChanged, [](DataSet &d) { d.append(); }, S::Insert, 4, nullptr},
        {"cancel insert", InsertingChanged, [](DataSet &d) { d.cancel(); }, S::Browse, 3, nullptr},
        {"delete while inserting cancels", InsertingChanged, [](DataSet &d) { d.deleteRow(); }, S::Browse, 3,
         nullptr},
        {"post untouched insert", Inserting, [](DataSet &d) { d.post(); }, S::Browse, 4, nullptr},
        {"leaving untouched insert drops it", Inserting, [](DataSet &d) { d.first(); }, S::Browse, 3,
         nullptr},
        {"leaving changed insert posts it", InsertingChanged, [](DataSet &d) { d.first(); }, S::Browse, 4,
         nullptr},
    };
    for (const Case &c : cases) {
        auto ds = threeLines();
        switch (c.start) {
        case Closed:
            ds->close();
            break;
        case BrowseRows:
            break;
        case BrowseEmpty:
            // Leaves the data set open but without rows, which differs from closed: edit then
            // starts a new row instead of being refused.
            ds->deleteAll();
            break;
        case Editing:
            ds->edit();
            break;
        case EditingChanged:
            ds->edit();
            ds->setValue("Price", 99);
            break;
        case Inserting:
            ds->append();
            break;
        case InsertingChanged:
            ds->append();
            ds->setValue("GoodsCode", "NEW");
            break;
        }
        // The exception is turned into text here so that the checks on state and rows still run
        // after it.
        const std::string err = errorOf([&] { c.action(*ds); });
        // If an expected refusal does not come, err is empty, the search finds nothing and the
        // case fails.
        if (c.error)
            EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
        else
            EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(ds->state(), c.state) << c.name;
        EXPECT_EQ(ds->recordCount(), c.rows) << c.name;
    }
}

TEST(DataSetEditing, CancelRestoresAndPostKeepsValues)
{
    auto ds = threeLines();
    ds->moveTo(1);
    ds->edit();
    ds->setValue("Price", 21.5);
    ds->cancel();
    // Cancel puts back the value the row had before edit, and since nothing was posted the row
    // does not count as changed.
    EXPECT_EQ(ds->value("Price").toDouble(), 20.0);
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Unchanged);

    ds->edit();
    ds->setValue("Price", 21.5);
    ds->post();
    EXPECT_EQ(ds->value("Price").toDouble(), 21.5);
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Modified);
    // Posting does not move the original value; it stays at the committed 20.0 until
    // commitUpdates.
    EXPECT_EQ(ds->originalValue("Price").toDouble(), 20.0);

    // Editing back to the loaded value makes the row unchanged again.
    ds->edit();
    // The integer 20 is stored as the double 20.0 and so equals the original; the status comes
    // from comparing values, not from the fact that a post took place.
    ds->setValue("Price", 20);
    ds->post();
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Unchanged);
    EXPECT_FALSE(ds->hasUpdates());
}

TEST(DataSetEditing, ValuesAreConvertedToTheFieldType)
{
    auto ds = threeLines();
    ds->edit();
    ds->setValue("Quantity", "2.5");
    EXPECT_EQ(ds->value("Quantity").typeId(), QMetaType::Double);
    EXPECT_EQ(ds->value("Quantity").toDouble(), 2.5);
    // An empty text written to a number field means null, not zero and not an error.
    ds->setValue("Quantity", "");
    EXPECT_TRUE(ds->isNull("Quantity"));
    // The conversion fails before anything is stored, so the null written just before is still
    // there.
    EXPECT_THROW(ds->setValue("Quantity", "abc"), DataSetError);
    EXPECT_TRUE(ds->isNull("Quantity"));
    ds->setValue("GoodsCode", QVariant());
    EXPECT_TRUE(ds->isNull("GoodsCode"));
}

TEST(DataSetEditing, BeforePostRefusalKeepsTheRowInEditState)
{
    auto ds = threeLines();
    // A hook refuses the post by throwing; the exception reaches whoever called post or tried to
    // leave the row.
    ds->addHook(DataSet::Event::BeforePost, [](DataSet &d) {
        if (d.value("Quantity").toDouble() <= 0)
            throw DataSetError("Quantity must be above 0");
    });
    ds->edit();
    ds->setValue("Quantity", 0);
    EXPECT_THROW(ds->post(), DataSetError);
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_EQ(ds->value("Quantity").toDouble(), 0.0);
    // Leaving the row is refused as well: the post runs first.
    EXPECT_THROW(ds->next(), DataSetError);
    // The move did not happen either, so the user stays on the row that needs mending.
    EXPECT_EQ(ds->recNo(), 0);
    ds->setValue("Quantity", 4);
    ds->post();
    EXPECT_EQ(ds->state(), DataSet::State::Browse);

    ds->setFieldRequired("GoodsCode", true);
    ds->append();
    // Quantity 1 satisfies the hook, so only the missing GoodsCode can stop this post.
    ds->setValue("Quantity", 1);
    EXPECT_NE(errorOf([&] { ds->post(); }).find("Field 'GoodsCode' must have a value"), std::string::npos);
    // A refused new row stays in insert state, just as a refused edit stays in edit state.
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
}

TEST(DataSetEditing, SuspendedHooksComeBackAfterAnException)
{
    auto ds = threeLines();
    int afterPost = 0;
    ds->addHook(DataSet::Event::AfterPost, [&](DataSet &) { ++afterPost; });
    try {
        // The guard lives inside the try block, so unwinding destroys it, and the hooks are back
        // before the code after the catch runs.
        SuspendedHooks off(*ds, DataSet::Event::AfterPost);
        ds->edit();
        ds->setValue("Price", 5);
        ds->post();
        throw std::runtime_error("writing failed");
    } catch (const std::runtime_error &) {
    }
    // The post inside the block went through, but its hook call was skipped and is not made up for
    // later.
    EXPECT_EQ(afterPost, 0);
    ds->edit();
    ds->setValue("Price", 6);
    ds->post();
    EXPECT_EQ(afterPost, 1);
}

TEST(DataSetNavigation, BofAndEofFollowTheRows)
{
    auto ds = threeLines();
    QStringList seen;
    // eof turns true only when next is called on the last row, not on arriving there; otherwise
    // this loop would miss C3.
    for (ds->first(); !ds->eof(); ds->next())
        seen << ds->value("GoodsCode").toString();
    EXPECT_EQ(seen, QStringList({"A1", "B2", "C3"}));
    EXPECT_EQ(ds->recNo(), 2);
    // From row 2 the first two calls reach rows 1 and 0. Only the third, which finds no row to go
    // to, sets bof.
    ds->prior();
    ds->prior();
    EXPECT_FALSE(ds->bof());
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);
    // A move past the end stops at the last row and sets eof.
    ds->moveBy(10);
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 2);

    ds->deleteAll();
    ds->first();
    EXPECT_TRUE(ds->bof());
    EXPECT_TRUE(ds->eof());
    // With no rows both ends are true and there is no current row, yet reading a value gives null
    // instead of the refusal a closed data set gives.
    EXPECT_EQ(ds->recNo(), -1);
    EXPECT_TRUE(ds->value("Price").isNull());
}

// The new row takes the place of the current one, index 1, and pushes B2 and C3 down by one.
TEST(DataSetEditing, InsertGoesBeforeTheCurrentRow)
{
    auto ds = threeLines();
    ds->moveTo(1);
    ds->insert();
    ds->setValue("GoodsCode", "X");
    ds->post();
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"A1", "X", "B2", "C3"}));
    // The physical order comes back after a sort is cleared.
    ds->sortBy("GoodsCode desc");
    ds->clearSort();
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"A1", "X", "B2", "C3"}));
}

// ---------------------------------------------------------------- change handlers

TEST(DataSetHandlers, FireOncePerActualChangeAfterTheValueIsStored)
{
    auto ds = threeLines();
    QVariantList seen;
    // The handler is registered under any spelling of the name, and it is handed the field as it
    // was defined.
    ds->onFieldChange("quantity", [&](DataSet &d, const DataField &f) {
        EXPECT_EQ(f.name, "Quantity");
        seen << d.value("Quantity");
    });
    ds->edit();
    ds->setValue("Quantity", 1.0); // the value it already has
    EXPECT_TRUE(seen.isEmpty());
    ds->setValue("Quantity", 5);
    ds->setValue("Quantity", 5.0);
    ds->setValue("Quantity", QVariant());
    ds->setValue("Quantity", QVariant());
    ds->setValue("Quantity", 6);
    // Five writes give three calls: 5, null and 6. The second 5.0 and the second null equal what
    // is already stored, after conversion to the field's type.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].toDouble(), 5.0);
    EXPECT_TRUE(seen[1].isNull());
    EXPECT_EQ(seen[2].toDouble(), 6.0);
    // Cancelling restores values without calling handlers.
    ds->cancel();
    EXPECT_EQ(seen.size(), 3);
}

// The handler on Quantity writes Amount, which has a handler of its own. The flag lets the same
// handler run first without and then with a guard around that write.
TEST(DataSetHandlers, AHandlerWritingAnotherFieldTriggersItsHandlerUnlessDetached)
{
    auto ds = threeLines();
    int amountCalls = 0;
    bool detach = false;
    ds->onFieldChange("Amount", [&](DataSet &, const DataField &) { ++amountCalls; });
    ds->onFieldChange("Quantity", [&](DataSet &d, const DataField &) {
        // The optional keeps the guard alive until the handler returns, so it covers the write to
        // Amount below and ends straight after.
        std::optional<DetachedHandlers> guard;
        if (detach)
            guard.emplace(d, QStringList{"Amount"});
        d.setValue("Amount", d.value("Quantity").toDouble() * d.value("Price").toDouble());
    });
    ds->edit();
    ds->setValue("Quantity", 2);
    // 2 * 10 with Price still at 10. The write came from another handler, and the handler of
    // Amount ran all the same.
    EXPECT_EQ(ds->value("Amount").toDouble(), 20.0);
    EXPECT_EQ(amountCalls, 1);

    detach = true;
    ds->setValue("Quantity", 3);
    EXPECT_EQ(ds->value("Amount").toDouble(), 30.0);
    EXPECT_EQ(amountCalls, 1);
    EXPECT_FALSE(ds->isHandlerDetached("Amount"));
    // A direct write after the guard has gone reaches the handler again; 1 differs from the stored
    // 30, so it counts as a change.
    ds->setValue("Amount", 1);
    EXPECT_EQ(amountCalls, 2);
}

TEST(DataSetHandlers, DetachedHandlersNestAndComeBackAfterAnException)
{
    auto ds = threeLines();
    int calls = 0;
    ds->onFieldChange("Price", [&](DataSet &, const DataField &) { ++calls; });
    ds->edit();
    {
        DetachedHandlers outer(*ds, {"Price", "Amount"});
        {
            // Detaching nests: when the inner guard ends, Price is still held by the outer one.
            // Names are matched without regard to case here too.
            DetachedHandlers inner(*ds, {"PRICE"});
            ds->setValue("Price", 1);
        }
        ds->setValue("Price", 2); // still detached by the outer guard
        EXPECT_TRUE(ds->isHandlerDetached("Price"));
    }
    // Changes made while detached are not delivered afterwards; the count starts with the next
    // write.
    EXPECT_EQ(calls, 0);
    ds->setValue("Price", 3);
    EXPECT_EQ(calls, 1);

    // A handler that detaches the fields it writes and then fails.
    ds->onFieldChange("Quantity", [](DataSet &d, const DataField &) {
        DetachedHandlers guard(d, {"Price"});
        d.setValue("Price", 100);
        throw std::runtime_error("rule failed");
    });
    // The exception passes out through setValue, and nothing is undone: both the 9 and the 100
    // stay stored. Unwinding still ends the handler's guard, so Price is attached again.
    EXPECT_THROW(ds->setValue("Quantity", 9), std::runtime_error);
    EXPECT_EQ(ds->value("Quantity").toDouble(), 9.0); // stored before the handler ran
    EXPECT_EQ(ds->value("Price").toDouble(), 100.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ds->isHandlerDetached("Price"));
    ds->setValue("Price", 4);
    EXPECT_EQ(calls, 2);

    // A handler set while detached is detached too, and attached with the others.
    int amount = 0;
    {
        DetachedHandlers guard(*ds, {"Amount"});
        ds->onFieldChange("Amount", [&](DataSet &, const DataField &) { ++amount; });
        ds->setValue("Amount", 7);
        EXPECT_EQ(amount, 0);
    }
    ds->setValue("Amount", 8);
    EXPECT_EQ(amount, 1);
}

// Each handler writes one more than it reads, so Price 1 gives Amount 2, then Price 3, and so on.
// The values never repeat, so the rule that an equal write calls no handler can't end the chain.
// The data set has to break it off with an error.
TEST(DataSetHandlers, HandlersThatKeepWritingEachOtherAreStopped)
{
    auto ds = threeLines();
    ds->onFieldChange("Price", [](DataSet &d, const DataField &) {
        d.setValue("Amount", d.value("Price").toDouble() + 1);
    });
    ds->onFieldChange("Amount", [](DataSet &d, const DataField &) {
        d.setValue("Price", d.value("Amount").toDouble() + 1);
    });
    ds->edit();
    EXPECT_THROW(ds->setValue("Price", 1), DataSetError);
    // The data set is still usable afterwards.
    ds->onFieldChange("Amount", {});
    ds->setValue("Price", 500);
    EXPECT_EQ(ds->value("Amount").toDouble(), 501.0);
}

// ---------------------------------------------------------------- filter, locate, sort, bookmarks, sums

namespace
{

// GoodsCode, GoodsNo, Quantity, OrderDate, Flag.
std::unique_ptr<DataSet> filterRows()
{
    // The rows mix upper and lower case codes and hold nulls in GoodsCode, GoodsNo and OrderDate,
    // each in a different combination. Their positions 0 to 3 are what the locate cases refer to.
    // They are not committed, so they count as Inserted.
    auto ds = std::make_unique<DataSet>();
    ds->addField("GoodsCode", QMetaType::fromType<QString>());
    ds->addField("GoodsNo", QMetaType::fromType<int>());
    ds->addField("Quantity", QMetaType::fromType<double>());
    ds->addField("OrderDate", QMetaType::fromType<QDateTime>());
    ds->addField("Flag", QMetaType::fromType<bool>());
    ds->createDataSet();
    addRow(*ds, {"A01", 1, 5.0, QDateTime(QDate(2024, 1, 5), QTime(0, 0)), true});
    addRow(*ds, {"b02", QVariant(), 0.0, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), false});
    addRow(*ds, {QVariant(), 3, -2.5, QVariant(), true});
    addRow(*ds, {"a03", 4, 12.5, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), false});
    ds->first();
    return ds;
}

} // namespace

// Text comparisons ignore case, and a date without a time means midnight, so a03 at 10:00 on 1
// March is later than '2024-03-01'. A null field matches neither = nor <> with a value: GoodsCode
// <> 'A01' leaves out the row without a code, and only a comparison with Null finds it. A blank
// text shows every row.
TEST(DataSetFilter, FilterTexts)
{
    // The codes are listed in view order, with the marker of column() for the row without a code.
    struct Case {
        const char *filter;
        QStringList codes;
    } cases[] = {
        {"GoodsCode<>Null And GoodsNo<>Null", {"A01", "a03"}},
        {"GoodsCode = Null", {"<null>"}},
        {"goodscode = 'a01'", {"A01"}},
        {"GoodsCode <> 'A01'", {"b02", "a03"}},
        {"GoodsCode >= 'B'", {"b02"}},
        {"Quantity > 0", {"A01", "a03"}},
        {"Quantity >= -2.5 and Quantity < 5", {"b02", "<null>"}},
        {"NOT (Quantity > 0) OR GoodsNo = 4", {"b02", "<null>", "a03"}},
        {"(GoodsNo = 1 or GoodsNo = 3) and Flag = 1", {"A01", "<null>"}},
        {"Flag = True", {"A01", "<null>"}},
        {"OrderDate >= '2024-02-01'", {"b02", "a03"}},
        {"OrderDate < '2024-03-01 10:00:01' and OrderDate > '2024-03-01'", {"a03"}},
        {"[GoodsCode] = 'O''Brien'", {}},
        {"GoodsNo = '3'", {"<null>"}},
        {"  ", {"A01", "b02", "<null>", "a03"}},
    };
    for (const Case &c : cases) {
        auto ds = filterRows();
        ds->setFilterText(c.filter);
        EXPECT_EQ(column(*ds, "GoodsCode"), c.codes) << c.filter;
    }
}

TEST(DataSetFilter, MalformedFilterTextsAreRefusedAndChangeNothing)
{
    // "%1 %2" is shown in the message as typed.
    const char *bad[] = {"GoodsCode =",
                         "= 1",
                         "GoodsNo 1",
                         "GoodsNo == 1",
                         "(GoodsNo = 1",
                         "GoodsNo = 1)",
                         "GoodsCode = 'abc",
                         "GoodsCode = '%1 %2",
                         "GoodsNo < Null",
                         "NoSuchField = 1",
                         "GoodsNo = 1 and",
                         "Quantity > 'abc'",
                         "OrderDate = 5",
                         "GoodsNo = 1 GoodsNo = 2",
                         "GoodsNo = 1x"};
    for (const char *f : bad) {
        auto ds = filterRows();
        // A valid filter is set first, so that a refusal can be seen to leave both its text and
        // its two rows in place.
        ds->setFilterText("Flag = 1");
        try {
            ds->setFilterText(f);
            ADD_FAILURE() << "accepted: " << f;
        } catch (const DataSetError &e) {
            // A single arg() call fills the pattern once, so a %1 inside the filter text is
            // compared literally.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid filter \"%1\"").arg(f))) << e.what();
        }
        EXPECT_EQ(ds->filterText(), "Flag = 1") << f;
        EXPECT_EQ(ds->recordCount(), 2) << f;
    }
}

TEST(DataSetFilter, BracketsNestAtMost64Deep)
{
    // Wraps one simple condition in the given number of bracket pairs, so only the depth varies.
    auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("GoodsNo = 1") + QString(depth, QLatin1Char(')'));
    };
    auto ds = filterRows();
    ds->setFilterText(nested(64));
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList{"A01"});
    // 65 is the first depth over the limit. With 100000 the limit has to take effect while the
    // text is being read, before the nesting can use up the stack.
    for (int depth : {65, 100000}) {
        try {
            ds->setFilterText(nested(depth));
            ADD_FAILURE() << "accepted " << depth << " brackets";
        } catch (const DataSetError &e) {
            EXPECT_TRUE(e.message().contains("nested too deeply")) << depth;
        }
        EXPECT_EQ(ds->filterText(), nested(64));
    }
}

// Long chains are read, evaluated and freed without a stack as deep as the chain.
TEST(DataSetFilter, LongChainsOfAndOrNot)
{
    const int n = 100000; // deep enough to overflow a stack the chain would recurse on
    // Builds a chain by repeating one piece; the last term is added by each case.
    auto repeated = [](const char *piece, int count) {
        QString s;
        s.reserve(count * int(qstrlen(piece)));
        for (int i = 0; i < count; ++i)
            s += QLatin1String(piece);
        return s;
    };
    // An even number of nots cancels out and one more negates, hence the cases with n and n + 1. A
    // comparison on a null field is simply false, so not makes it true: b02 has no GoodsNo and
    // still passes not (GoodsNo = 9), where SQL would leave it out.
    struct Case {
        QString filter;
        QStringList codes;
    } cases[] = {
        {repeated("GoodsNo <> 3 and ", n) + "Flag = 1", {"A01"}},
        {repeated("GoodsNo = 3 or ", n) + "GoodsNo = 4", {"<null>", "a03"}},
        {repeated("not ", n) + "Flag = 1", {"A01", "<null>"}},
        {repeated("not ", n + 1) + "Flag = 1", {"b02", "a03"}},
        {repeated("not (GoodsNo = 9) and ", n) + "not not not GoodsNo = 1", {"b02", "<null>", "a03"}},
    };
    for (const Case &c : cases) {
        auto ds = filterRows();
        ds->setFilterText(c.filter);
        // Only the start of the text is shown on failure, since the longest one runs to over two
        // million characters.
        EXPECT_EQ(column(*ds, "GoodsCode"), c.codes) << c.filter.left(40).toStdString();
    }
}

TEST(DataSetFilter, APostedRowThatNoLongerMatchesLeavesTheView)
{
    auto ds = filterRows();
    ds->setFilterText("Flag = 1");
    ASSERT_EQ(ds->recordCount(), 2);
    ds->edit();
    ds->setValue("Flag", false);
    EXPECT_EQ(ds->recordCount(), 2); // still shown while being edited
    // The filter is applied to an edited row when it is posted, so the row does not vanish while
    // someone is typing in it.
    ds->post();
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"<null>"}));
    ds->clearFilter();
    EXPECT_EQ(ds->recordCount(), 4);
    // The row only left the view; it is still in the data set with its new value.
    ASSERT_TRUE(ds->locate("GoodsCode", "A01"));
    EXPECT_FALSE(ds->value("Flag").toBool());
}

TEST(DataSetFilter, PredicateFilterAndSumsOverTheRowsShown)
{
    auto ds = filterRows();
    // 5 + 0 - 2.5 + 12.5. Below, count leaves out rows where the field is null, so GoodsNo gives 3
    // of 4.
    EXPECT_DOUBLE_EQ(ds->sum("Quantity"), 15.0);
    EXPECT_EQ(ds->count("GoodsNo"), 3);
    ds->setFilterText("Flag = 1");
    EXPECT_DOUBLE_EQ(ds->sum("Quantity"), 2.5);
    // A predicate replaces the filter text instead of adding to it: with both in force the sum
    // would stay at 2.5. There is then no text to report, though the data set still counts as
    // filtered.
    ds->setFilter([](const DataRow &r) { return !r.isNull("GoodsNo"); });
    EXPECT_DOUBLE_EQ(ds->sum("Quantity"), 15.0);
    EXPECT_EQ(ds->count("GoodsCode"), 2);
    EXPECT_EQ(ds->filterText(), "");
    EXPECT_TRUE(ds->isFiltered());
}

// Null sorts as the lowest value, so it comes first ascending and last descending. Case is
// ignored, which puts a03 between A01 and b02.
TEST(DataSetSort, SortsByFieldsWithNullsFirst)
{
    auto ds = filterRows();
    ds->sortBy("GoodsCode");
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"<null>", "A01", "a03", "b02"}));
    ds->sortBy("goodscode DESC");
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"b02", "a03", "A01", "<null>"}));
    // The second member of each pair means descending. Flag true comes first, and within equal
    // flags Quantity rises: -2.5, 5, then 0, 12.5.
    ds->sortBy({{"Flag", true}, {"Quantity", false}});
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"<null>", "A01", "b02", "a03"}));
    // Filtering keeps the sort: the same order remains with b02 taken out.
    ds->setFilterText("GoodsNo <> Null");
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"<null>", "A01", "a03"}));
    EXPECT_THROW(ds->sortBy("NoSuchField"), FieldNotFoundError);
    EXPECT_THROW(ds->sortBy("GoodsCode sideways"), DataSetError);
    // Clearing the sort returns to the physical order but leaves the filter on.
    ds->clearSort();
    EXPECT_EQ(column(*ds, "GoodsCode"), QStringList({"A01", "<null>", "a03"}));
}

TEST(DataSetLocate, FindsRowsByValues)
{
    using DS = DataSet;
    struct Case {
        QStringList fields;
        QVariantList values;
        DS::LocateOptions options;
        int row; // -1: not found
    } cases[] = {
        {{"GoodsCode"}, {"a03"}, {}, 3},
        {{"GoodsCode"}, {"A03"}, {}, -1},
        {{"GoodsCode"}, {"A03"}, DS::LocateCaseInsensitive, 3},
        {{"GoodsCode"}, {"a0"}, DS::LocatePartialKey, 3},
        {{"GoodsCode"}, {"a0"}, DS::LocatePartialKey | DS::LocateCaseInsensitive, 0},
        {{"GoodsNo"}, {"3"}, {}, 2},
        {{"GoodsNo"}, {3.0}, {}, 2},
        {{"GoodsNo"}, {"x"}, {}, -1},
        {{"GoodsNo"}, {QVariant()}, {}, 1},
        {{"Flag", "Quantity"}, {false, 12.5}, {}, 3},
        {{"Flag", "Quantity"}, {true, 12.5}, {}, -1},
    };
    for (const Case &c : cases) {
        auto ds = filterRows();
        // Starting on row 1 shows two things: a match above the current row is found as well, and
        // a failed search leaves the current row where it was.
        ds->moveTo(1);
        const bool found = ds->locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.row >= 0) << c.fields.join(",").toStdString() << " "
                                     << c.values[0].toString().toStdString();
        EXPECT_EQ(ds->recNo(), c.row >= 0 ? c.row : 1) << c.fields.join(",").toStdString();
    }
}

TEST(DataSetBookmarks, SurviveSortFilterAndOtherRowsChanges)
{
    auto ds = filterRows();
    ds->moveTo(3);
    // A bookmark stands for the row itself, not its position, so it can outlast the sorting,
    // inserting and deleting that follow.
    const DataSet::Bookmark a03 = ds->bookmark();
    ds->moveTo(1);
    const DataSet::Bookmark b02 = ds->bookmark();

    ds->sortBy("Quantity desc");
    ds->first();
    ds->insert();
    ds->setValue("GoodsCode", "new");
    ds->post();
    ASSERT_TRUE(ds->locate("GoodsCode", "A01"));
    ds->deleteRow();

    ASSERT_TRUE(ds->gotoBookmark(a03));
    EXPECT_EQ(ds->value("GoodsCode").toString(), "a03");
    // Takes b02 with its quantity of 0 out of view. Its bookmark is invalid while the row is
    // hidden, and the failed jump leaves a03 current.
    ds->setFilterText("Quantity <> 0");
    EXPECT_FALSE(ds->bookmarkValid(b02));
    EXPECT_FALSE(ds->gotoBookmark(b02));
    EXPECT_EQ(ds->value("GoodsCode").toString(), "a03");
    ds->clearFilter();
    ASSERT_TRUE(ds->gotoBookmark(b02));
    EXPECT_EQ(ds->value("GoodsCode").toString(), "b02");
    // Unlike hiding, deleting the row ends its bookmark for good.
    ds->deleteRow();
    EXPECT_FALSE(ds->gotoBookmark(b02));
}

// ---------------------------------------------------------------- frozen controls and signals

TEST(DataSetSignals, FrozenControlsGiveOneResetAfterwards)
{
    auto ds = threeLines();
    QSignalSpy aboutToReset(ds.get(), &DataSet::aboutToReset);
    QSignalSpy reset(ds.get(), &DataSet::reset);
    QSignalSpy inserted(ds.get(), &DataSet::rowInserted);
    QSignalSpy values(ds.get(), &DataSet::valueChanged);
    QSignalSpy current(ds.get(), &DataSet::currentChanged);
    int scrolls = 0;
    // The current row moves three times inside the freeze: to the new row 3, back to 0, and to 3
    // again. Hooks carry the program's rules, so a freeze silences the signals but not these
    // calls.
    ds->addHook(DataSet::Event::AfterScroll, [&](DataSet &) { ++scrolls; });
    {
        FrozenControls outer(*ds);
        {
            FrozenControls inner(*ds);
            ds->append();
            ds->setValue("GoodsCode", "D4");
            ds->post();
            ds->first();
            ds->edit();
            ds->setValue("Price", 1);
            ds->post();
        }
        // The inner guard has ended, but the freeze lasts until the outermost one does.
        EXPECT_EQ(reset.count(), 0);
        ds->last();
    }
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(current.count(), 1); // once, after the reset
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(scrolls, 3); // hooks still run while frozen

    // Not frozen: each change is told on its own.
    ds->edit();
    ds->setValue("Price", 2);
    EXPECT_EQ(values.count(), 1);
    // The signal carries the row and the field index: row 3, and Price as field 3.
    EXPECT_EQ(values.takeFirst(), QVariantList({3, 3}));
}

TEST(DataSetSignals, RowsEnteringAndLeavingAreAnnouncedBeforeAndAfter)
{
    auto ds = threeLines();
    QStringList log;
    // Each slot logs the row count at the moment of the signal, which shows whether the change has
    // already happened by then.
    QObject::connect(ds.get(), &DataSet::rowAboutToBeInserted,
                     [&](int r) { log << QStringLiteral("+%1 of %2").arg(r).arg(ds->recordCount()); });
    QObject::connect(ds.get(), &DataSet::rowInserted,
                     [&](int r) { log << QStringLiteral("+%1 now %2").arg(r).arg(ds->recordCount()); });
    QObject::connect(ds.get(), &DataSet::rowAboutToBeRemoved,
                     [&](int r) { log << QStringLiteral("-%1 of %2").arg(r).arg(ds->recordCount()); });
    QObject::connect(ds.get(), &DataSet::rowRemoved,
                     [&](int r) { log << QStringLiteral("-%1 now %2").arg(r).arg(ds->recordCount()); });
    ds->moveTo(1);
    ds->insert();
    ds->cancel();
    ds->deleteRow();
    // Announcements before a change still see the old count and those after it the new one, the
    // order an item model needs around its own begin and end calls. Cancelling the new row is
    // announced as a removal, followed by the removal of B2.
    EXPECT_EQ(log, QStringList({"+1 of 3", "+1 now 4", "-1 of 4", "-1 now 3", "-1 of 3", "-1 now 2"}));
}

// ---------------------------------------------------------------- change tracking without a server

TEST(DataSetTracking, RowsRememberTheirStatus)
{
    auto ds = threeLines();
    EXPECT_FALSE(ds->hasUpdates());
    ds->append();
    ds->setValue("GoodsCode", "N");
    ds->post();
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Inserted);
    ds->first();
    ds->edit();
    ds->setValue("Quantity", 8);
    ds->post();
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Modified);
    // Moves on to B2, a loaded row, so its deletion has to be remembered for the database.
    ds->next();
    ds->deleteRow();
    EXPECT_EQ(ds->deletedCount(), 1);
    // Deleting an inserted row leaves nothing to delete in the database.
    ds->last();
    ds->deleteRow();
    EXPECT_EQ(ds->deletedCount(), 1);
    // The modified A1 and the deleted B2 are still pending.
    EXPECT_TRUE(ds->hasUpdates());
    // Takes the present values as the loaded ones: the original Quantity becomes 8.0, and the
    // record of deleted rows is emptied.
    ds->commitUpdates();
    EXPECT_FALSE(ds->hasUpdates());
    EXPECT_EQ(ds->deletedCount(), 0);
    ds->first();
    EXPECT_EQ(ds->rowStatus(), DataSet::RowStatus::Unchanged);
    EXPECT_EQ(ds->originalValue("Quantity").toDouble(), 8.0);
}

// ---------------------------------------------------------------- with the server

class DataSetPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT in the base class returns only from the base method, so without this
        // check the statements below would run without a usable connection.
        if (HasFatalFailure())
            return;
        // GoodsName is citext and so compares without regard to case. Total is computed by the
        // server, which refuses a value written to it, so a save has to leave that column out.
        sqlExec(db(), "create table TstGoods(GoodsNo int primary key, GoodsName citext not null, "
                      "Price numeric(18,4), Memo text, Stamp timestamp, StopFlag bool, "
                      "Total numeric(18,4) generated always as (Price * 2) stored)");
        sqlExec(db(), "insert into TstGoods(GoodsNo, GoodsName, Price, Memo, Stamp, StopFlag) values "
                      "(1, 'Apple', 1.5, null, '2024-05-01 08:30:00', false), "
                      "(2, 'Pear', 2.25, 'soft', null, true), "
                      "(3, 'Plum', 3, null, null, false)");
    }

    // Selects two columns that can't be saved, the generated Total and the expression ShownName,
    // so tests using this also show that a save passes over them.
    void openGoods(DataSet &ds)
    {
        ds.open(db(), "select GoodsNo, GoodsName, Price, Memo, Stamp, StopFlag, Total, "
                      "upper(GoodsName) as ShownName from TstGoods order by GoodsNo");
        ds.setFieldReadOnly("ShownName", true);
    }

    // Reads the table through whichever connection is given, so a test can see what another user
    // sees. Price comes as text with the column's four decimals, such as 2.2500, and nulls show as
    // a dash.
    QStringList table(const QSqlDatabase &c)
    {
        QStringList out;
        QSqlQuery q = sqlExec(c, "select GoodsNo, GoodsName, coalesce(Price::text, '-'), coalesce(Memo, '-') "
                                 "from TstGoods order by GoodsNo");
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString());
        return out;
    }
};

TEST_F(DataSetPg, OpensAQueryWithBoundValuesAndTypedFields)
{
    DataSet ds;
    // The values are bound by name, without the colon in the map.
    ds.open(db(), "select * from TstGoods where GoodsNo >= :from and GoodsName <> :skip order by GoodsNo",
            {{"from", 1}, {"skip", "PLUM"}});
    ASSERT_EQ(ds.recordCount(), 2); // citext: 'PLUM' equals 'Plum'
    EXPECT_EQ(ds.field("goodsno").type.id(), QMetaType::Int);
    EXPECT_EQ(ds.field("GoodsName").type.id(), QMetaType::QString);
    // A numeric(18,4) column arrives as double, not as text.
    EXPECT_EQ(ds.field("Price").type.id(), QMetaType::Double);
    EXPECT_EQ(ds.field("Stamp").type.id(), QMetaType::QDateTime);
    EXPECT_EQ(ds.field("StopFlag").type.id(), QMetaType::Bool);
    EXPECT_EQ(ds.value("Stamp").toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    EXPECT_TRUE(ds.isNull("Memo"));
    ds.next();
    EXPECT_DOUBLE_EQ(ds.value("Price").toDouble(), 2.25);
    EXPECT_TRUE(ds.isNull("Stamp"));

    // Rows of a query run elsewhere.
    QSqlQuery q = sqlExec(db(), "select GoodsName, Price from TstGoods where GoodsNo = :n", {{"n", 3}});
    DataSet loaded;
    // Takes both the fields and the rows from a query that has already been run.
    loaded.loadFrom(q);
    ASSERT_EQ(loaded.recordCount(), 1);
    EXPECT_EQ(loaded.fieldCount(), 2);
    EXPECT_EQ(loaded.value("goodsname").toString(), "Plum");

    // A failing query keeps what the data set had.
    EXPECT_THROW(ds.open(db(), "select * from NoSuchTable"), DbError);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
}

TEST_F(DataSetPg, ApplyWritesInsertsChangesAndDeletesInTheCallersTransaction)
{
    DataSet ds;
    openGoods(ds);
    ds.edit(); // row 1
    ds.setValue("GoodsName", "Green Apple");
    // The read-only mark does not stop code from writing the field. The table has no such column,
    // so the save must leave the value out.
    ds.setValue("ShownName", "not a column of the table");
    ds.post();
    ds.next(); // row 2
    ds.deleteRow();
    ds.append();
    ds.setValue("GoodsNo", 4);
    ds.setValue("GoodsName", "Fig");
    ds.setValue("Memo", "Bob's \"best\"; drop table TstGoods; --");
    ds.setValue("Stamp", QDateTime(QDate(2024, 6, 1), QTime(9, 15)));
    ds.post();

    ds.setFilterText("GoodsNo = 4"); // rows hidden by a filter are written as well

    // A second connection sees only what has been committed, which makes it the witness for the
    // transaction below.
    QSqlDatabase other = openSecond("other");
    {
        Transaction tr(db());
        // Table and key names may differ in case from the way they were defined. The counts below
        // are Fig inserted, Apple updated and Pear deleted.
        const DataSet::ApplyCounts n = ds.applyUpdates(db(), "tstgoods", {"goodsno"});
        EXPECT_EQ(n.inserted, 1);
        EXPECT_EQ(n.updated, 1);
        EXPECT_EQ(n.deleted, 1);
        EXPECT_TRUE(ds.hasUpdates()); // nothing is merged before the caller commits
        // The changes are written but not committed, so the other connection still finds the three
        // old rows, Pear among them.
        EXPECT_EQ(table(other).size(), 3);
        EXPECT_EQ(table(other).at(1), "2 Pear 2.2500 soft");
        tr.commit();
    }
    // Called only after the commit. Merging earlier would lose the list of pending changes if the
    // commit then failed.
    ds.commitUpdates();
    EXPECT_FALSE(ds.hasUpdates());
    // The quotes, semicolon and dashes in the memo come back character for character, because the
    // text travels as a bound value.
    EXPECT_EQ(table(other), QStringList({"1 Green Apple 1.5000 -", "3 Plum 3.0000 -",
                                         "4 Fig - Bob's \"best\"; drop table TstGoods; --"}));
    EXPECT_EQ(sqlScalar(other, "select to_char(Stamp, 'YYYY-MM-DD HH24:MI') from TstGoods where GoodsNo = 4")
                  .toString(),
              "2024-06-01 09:15");
    EXPECT_EQ(sqlScalar(other, "select Total from TstGoods where GoodsNo = 3").toDouble(), 6.0);
    // Nothing left to write.
    EXPECT_EQ(ds.applyUpdates(db(), "TstGoods", {"GoodsNo"}).updated, 0);
}

// A NUL character in a text reaches no statement: the driver would cut the
// statement at it and the user would read the server's syntax error. Every
// way of binding (a data set's save, a statement of its own) refuses it with
// one clear message, and nothing is stored.
TEST_F(DataSetPg, TextHoldingANulIsRefusedWithAClearMessageAndNothingIsStored)
{
    const QString withNul = QStringLiteral("memo") + QChar(0) + QStringLiteral("tail");
    const QStringList before = table(db());
    // Each entry takes a different way to the server: an update inside the caller's transaction,
    // an insert in the data set's own, a direct command and a look-up.
    const std::vector<std::pair<const char *, std::function<void()>>> saves = {
        {"a memo saved by a data set",
         [&] {
             DataSet ds;
             openGoods(ds);
             ds.edit();
             ds.setValue("Memo", withNul);
             ds.post();
             // When the refusal is thrown, the guard goes out of scope without a commit and rolls
             // back.
             Transaction tr(db());
             ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
             tr.commit();
         }},
        {"a new row's name saved by a data set",
         [&] {
             DataSet ds;
             openGoods(ds);
             ds.append();
             ds.setValue("GoodsNo", 7);
             ds.setValue("GoodsName", withNul);
             ds.post();
             ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
         }},
        {"a bill number in a statement",
         [&] {
             sqlCommand(db(), "update TstGoods set Memo = :no where GoodsNo = 1", {{"no", withNul}});
         }},
        {"a code looked up",
         [&] { sqlScalar(db(), "select GoodsNo from TstGoods where GoodsName = :code", {{"code", withNul}}); }},
    };
    for (const auto &[what, save] : saves) {
        SCOPED_TRACE(what);
        try {
            save();
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), NulTextRefusal);
            // The refusal must not be taken for a lost connection, which a caller might answer by
            // connecting again.
            EXPECT_FALSE(e.connectionLost());
        }
        EXPECT_EQ(table(db()), before);
    }
    // The connection is as good as before.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from TstGoods").toInt(), 3);
}

TEST_F(DataSetPg, AFailureChangesNothingInTheDatabaseAndLosesNothingInTheDataSet)
{
    DataSet ds;
    openGoods(ds);
    ds.edit();
    ds.setValue("Price", 9.99);
    ds.post();
    ds.append();
    ds.setValue("GoodsNo", 10);
    ds.setValue("GoodsName", "Kiwi");
    ds.post();
    ds.append();
    ds.setValue("GoodsNo", 2); // duplicate key on the second new row
    ds.setValue("GoodsName", "Lime");
    ds.post();
    const QStringList before = table(db());

    {
        // The guard ends without a commit, so the new price of Apple and any row inserted before
        // the failure are undone as well.
        Transaction tr(db());
        try {
            ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
            FAIL() << "the duplicate key should fail";
        } catch (const DbError &e) {
            EXPECT_EQ(e.sqlState(), "23505");
        }
    } // rolled back
    EXPECT_EQ(table(db()), before);
    EXPECT_TRUE(ds.hasUpdates());
    // Three loaded rows and the two new ones; the failed save dropped none of them.
    EXPECT_EQ(ds.recordCount(), 5);

    // Without a transaction of the caller the data set writes in its own.
    EXPECT_THROW(ds.applyUpdates(db(), "TstGoods", {"GoodsNo"}), DbError);
    // The data set closed the transaction it had opened itself, so the connection is not left
    // inside a failed one.
    EXPECT_FALSE(sqlInTransaction(db()));
    EXPECT_EQ(table(db()), before);

    // The user mends the row and tries again: everything is still there.
    ds.last();
    ds.edit();
    ds.setValue("GoodsNo", 11);
    ds.post();
    const DataSet::ApplyCounts n = ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
    EXPECT_EQ(n.inserted, 2);
    EXPECT_EQ(n.updated, 1);
    EXPECT_FALSE(ds.hasUpdates()); // its own transaction committed, so it merged
    EXPECT_EQ(table(db()), QStringList({"1 Apple 9.9900 -", "2 Pear 2.2500 soft", "3 Plum 3.0000 -",
                                        "10 Kiwi - -", "11 Lime - -"}));
}

TEST_F(DataSetPg, AKeyChangeUpdatesTheRowFoundByItsOriginalKey)
{
    DataSet ds;
    openGoods(ds);
    ds.edit();
    ds.setValue("GoodsNo", 7);
    ds.setValue("Memo", "moved");
    ds.post();
    ds.edit();
    ds.setValue("GoodsName", "Red Apple"); // a second edit of the same row
    ds.post();
    // The row has to be looked up by its original key, 1. Searching for 7 would find nothing and
    // look like a conflict. The two posted edits are written as one update.
    const DataSet::ApplyCounts n = ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
    EXPECT_EQ(n.updated, 1);
    EXPECT_EQ(table(db()),
              QStringList({"2 Pear 2.2500 soft", "3 Plum 3.0000 -", "7 Red Apple 1.5000 moved"}));
}

TEST_F(DataSetPg, AnUpdateWritesOnlyTheColumnsThatChanged)
{
    DataSet ds;
    openGoods(ds);
    QSqlDatabase other = openSecond("other");
    sqlExec(other, "update TstGoods set Price = 5 where GoodsNo = 1"); // another workstation
    ds.edit();
    ds.setValue("Memo", "mine");
    ds.post();
    ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
    // Only Memo is in the update, so the other workstation's 5 survives although this data set
    // still holds the 1.5 it loaded.
    EXPECT_EQ(table(db()).at(0), "1 Apple 5.0000 mine");
}

TEST_F(DataSetPg, ARowChangedOrDeletedByAnotherUserIsAConflict)
{
    DataSet ds;
    openGoods(ds);
    QSqlDatabase other = openSecond("other");
    ds.edit();
    ds.setValue("Memo", "first row");
    ds.post();
    ds.next();
    ds.edit();
    ds.setValue("Memo", "second row");
    ds.post();
    ds.next();
    ds.deleteRow();
    // Removes the second of the three rows with pending changes, so the save meets the conflict
    // after other work may already have been done.
    sqlExec(other, "delete from TstGoods where GoodsNo = 2");
    try {
        ds.applyUpdates(db(), "TstGoods", {"GoodsNo"});
        FAIL() << "the vanished row should be reported";
    } catch (const DbError &e) {
        // An update that finds no row counts as a conflict, and the message names the key so the
        // user can tell which row it was.
        EXPECT_TRUE(e.message().contains("GoodsNo=2")) << e.what();
        EXPECT_TRUE(e.message().contains("changed or deleted by another user")) << e.what();
    }
    // The data set ran its own transaction, so the memo of row 1 and the deletion of row 3 are
    // both undone. Only the other user's deletion shows.
    EXPECT_EQ(table(db()), QStringList({"1 Apple 1.5000 -", "3 Plum 3.0000 -"}));
    EXPECT_EQ(ds.deletedCount(), 1);

    // A row deleted twice is a conflict as well.
    DataSet again;
    openGoods(again);
    again.last();
    // The row goes after it was loaded but before the data set saves its own deletion, which then
    // finds nothing to delete.
    sqlExec(other, "delete from TstGoods where GoodsNo = 3");
    again.deleteRow();
    EXPECT_THROW(again.applyUpdates(db(), "TstGoods", {"GoodsNo"}), DbError);
}

TEST_F(DataSetPg, RefusesKeysTheTableLacksAndTablesThatDoNotExist)
{
    DataSet ds;
    openGoods(ds);
    ds.edit();
    ds.setValue("Memo", "x");
    ds.post();
    // ShownName is a field of the data set but no column of the table; the name after it is not
    // even a field, which gives the more specific error.
    EXPECT_THROW(ds.applyUpdates(db(), "TstGoods", {"ShownName"}), DataSetError);
    EXPECT_THROW(ds.applyUpdates(db(), "TstGoods", {"NoSuchField"}), FieldNotFoundError);
    try {
        ds.applyUpdates(db(), "NoSuchTable", {"GoodsNo"});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), "42P01");
    }
    // The whole text is taken as a table name, which does not exist, so the statement after the
    // semicolon never runs and the table keeps its three rows.
    EXPECT_THROW(ds.applyUpdates(db(), "TstGoods; drop table TstGoods", {"GoodsNo"}), DbError);
    EXPECT_EQ(table(db()).size(), 3);
    EXPECT_TRUE(ds.hasUpdates());
}

// The function cuts the order off the text it is given and returns the list without the words
// "order by" or a closing semicolon. Words inside brackets, quotes or comments don't count, nor
// does "reorder by", which only ends in the same letters.
TEST(DataSetPages, TakeOrderByFindsOnlyATrailingTopLevelOrder)
{
    struct Case {
        QString sql, rest, order;
    } cases[] = {
        {"select a from t where x", "select a from t where x", ""},
        {"select a from t where x order by a, b desc", "select a from t where x ", "a, b desc"},
        {"select a from t ORDER  BY a;", "select a from t ", "a"},
        {"select a from (select b from u order by b) t where 1=1", "select a from (select b from u order by b) t where 1=1", ""},
        {"select 'order by x' from t", "select 'order by x' from t", ""},
        {"select reorder by from t", "select reorder by from t", ""},
        {"select a from t -- order by a", "select a from t -- order by a", ""},
        {"select a from t /* order by a */ where x", "select a from t /* order by a */ where x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // takeOrderBy changes its argument, so it gets a copy and the case keeps the text as
        // written.
        QString sql = c.sql;
        EXPECT_EQ(DataSet::takeOrderBy(sql), c.order);
        EXPECT_EQ(sql, c.rest);
    }
}

// An aggregate over a text's rows drops its trailing top-level order, and
// only that: an order inside parentheses, quotes or comments stays, and so
// does an order that chooses the rows (limit, offset, fetch, lock, distinct on).
TEST(DataSetPages, WithoutTrailingOrderByDropsOnlyAnOrderThatChoosesNoRows)
{
    // A limit counts only at the top level: inside a bracketed select or a comment it does not
    // keep the order. A comment after the order goes with it, while one before it stays along with
    // its line break. A text with an open quote or bracket comes back unchanged.
    struct Case {
        const char *sql, *result;
    } cases[] = {
        {"select a from t where x order by a, b desc", "select a from t where x "},
        {"select a from t ORDER\n  BY a nulls first;", "select a from t "},
        {"select a from t", "select a from t"},
        {"with p as (select 1 as b order by 1) select a from t, p order by a", "with p as (select 1 as b order by 1) select a from t, p "},
        {"select a from t union all select a from u order by 1", "select a from t union all select a from u "},
        {"select a from t order by (select max(b) from u limit 1)", "select a from t "},
        // The order chooses the rows.
        {"select a from t order by a limit 10", "select a from t order by a limit 10"},
        {"select a from t order by a desc LIMIT :n", "select a from t order by a desc LIMIT :n"},
        {"select a from t order by a offset 5", "select a from t order by a offset 5"},
        {"select a from t order by a fetch first 3 rows only", "select a from t order by a fetch first 3 rows only"},
        {"select a from t order by a for update", "select a from t order by a for update"},
        {"select distinct on (g) g, a from t order by g, a desc", "select distinct on (g) g, a from t order by g, a desc"},
        // No top-level order.
        {"select a from (select b from u order by b) t where 1=1", "select a from (select b from u order by b) t where 1=1"},
        {"select sum(a) over (order by b) from t", "select sum(a) over (order by b) from t"},
        {"select sum(a) over (order by b) from t order by b", "select sum(a) over (order by b) from t "},
        {"select 'x order by a' from t", "select 'x order by a' from t"},
        {"select 'it''s' as \"order by\" from t", "select 'it''s' as \"order by\" from t"},
        {"select E'\\' order by a' from t", "select E'\\' order by a' from t"},
        {"select $q$ order by a $q$ from t", "select $q$ order by a $q$ from t"},
        {"select a from t -- order by a", "select a from t -- order by a"},
        {"select a from t /* order /* nested */ by a */", "select a from t /* order /* nested */ by a */"},
        {"select a from t order by a -- limit 5", "select a from t "},
        {"select a from t order by a /* limit 5 */", "select a from t "},
        {"select a from t -- last\norder by a", "select a from t -- last\n"},
        {"select reorder by from t", "select reorder by from t"},
        // A text that does not scan stays as it is.
        {"select a from t where x = 'open order by a", "select a from t where x = 'open order by a"},
        {"select a from (t order by a", "select a from (t order by a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(DataSet::withoutTrailingOrderBy(QString::fromUtf8(c.sql)), QString::fromUtf8(c.result));
    }
}

TEST_F(DataSetPg, PagesComeInOrderAndASortWhileRowsAreMissingIsTheServers)
{
    // Adds rows 4 to 25, making 25 in all. Price is null for the six numbers divisible by 4, so
    // the sorts below have ties among nulls.
    sqlExec(db(), "insert into TstGoods(GoodsNo, GoodsName, Price) select g, 'Item ' || lpad(g::text, 3, '0'),"
                  " case when g % 4 = 0 then null else g end from generate_series(4, 25) g");
    DataSet ds;
    QList<int> appended;
    QObject::connect(&ds, &DataSet::rowsAppended, [&](int first, int last) { appended << first << last; });
    // The query brings no order of its own; the key given here orders the pages of 10.
    ds.openPaged(db(), "select GoodsNo, GoodsName, Price from TstGoods", {}, "goodsno", 10);
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_TRUE(ds.canFetchMore());
    EXPECT_EQ(ds.fetchMore(), 10);
    // The signal gives the first and last index of the new page, 10 and 19, and row 19 holds
    // GoodsNo 20.
    EXPECT_EQ(appended, (QList<int>{10, 19}));
    EXPECT_EQ(ds.valueAt(19, "GoodsNo").toInt(), 20);
    // Between pages the data set keeps neither a cursor nor a transaction open on the server, so a
    // half-read list holds nothing there.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from pg_cursors").toInt(), 0);
    EXPECT_FALSE(Transaction::isActive(db()));

    // Price descending over all 25 rows: NULLs last, as the local sort puts them.
    ds.sortBy("Price desc");
    // Ten loaded rows can't show which of the 25 has the highest price, so the sort asks the
    // server again and starts over with a first page.
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.valueAt(0, "GoodsNo").toInt(), 25);
    ds.fetchAll();
    EXPECT_FALSE(ds.canFetchMore());
    ASSERT_EQ(ds.recordCount(), 25);
    EXPECT_TRUE(ds.valueAt(24, "Price").isNull());
    // The six rows without a price fill positions 19 to 24. The key runs upwards among them, from
    // 4 to 24, even though the price is sorted downwards.
    const QList<int> nullKeys{ds.valueAt(19, "GoodsNo").toInt(), ds.valueAt(24, "GoodsNo").toInt()};
    EXPECT_EQ(nullKeys, (QList<int>{4, 24})); // ties broken by the key
    // Every row loaded: the next sort is the data set's own, ascending with NULLs first.
    ds.sortBy("Price");
    EXPECT_TRUE(ds.valueAt(0, "Price").isNull());
    EXPECT_EQ(ds.valueAt(24, "GoodsNo").toInt(), 25);

    // A plain open ends the paged mode.
    ds.open(db(), "select GoodsNo from TstGoods where GoodsNo < 3");
    EXPECT_FALSE(ds.canFetchMore());
    // Without paged mode there is nothing to fetch, and asking is answered with 0 rather than an
    // error.
    EXPECT_EQ(ds.fetchMore(), 0);
}
