/*
 * Drives the report designer end to end with a small goods report. Template bytes or a file go
 * into the designer, edits go through its model as undo commands, and the result is checked in the
 * saved bytes, in a ReportDocument built from them or in the painted canvas. Most tests share a
 * fixture that opens the same three-band template over three rows of data, so undo counts start at
 * zero and expected geometry refers to that template. A message recorder stands in for the user:
 * it collects the texts that would be shown and supplies the answers to questions. Later tests
 * reach the same model through mouse gestures, keys and the property panel, to show that these
 * paths produce ordinary commands too.
 */
#include "MessageRecorder.h"
#include "ReportTestUtil.h"
#include "TestUtil.h"
#include "platform/report/DesignerCanvas.h"
#include "platform/report/DesignerLists.h"
#include "platform/report/DesignerModel.h"
#include "platform/report/DesignerPropertyPanel.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPicture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace
{

// A list of goods: header, column captions, one line per row, total.
ReportTemplate goodsTemplate()
{
    // Positions and sizes are in tenths of a millimetre, and an object's rectangle is relative to
    // its own band. Many tests rely on the numbers here: Code is 300 x 60 in a band 60 high, and
    // the band order is header 0, data 1, summary 2.
    ReportTemplate t;
    t.title = QStringLiteral("Goods list");
    ReportBand header;
    header.type = ReportBand::Type::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    header.height = 120;
    header.objects << ReportObject::makeText(QStringLiteral("Title"), QRect(0, 0, 1900, 80),
                                             QStringLiteral("Goods"));
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = 60;
    data.dataSource = QStringLiteral("Lines");
    data.objects << ReportObject::makeText(QStringLiteral("Code"), QRect(0, 0, 300, 60),
                                           QStringLiteral("[Lines.GoodsCode]"));
    ReportBand summary;
    summary.type = ReportBand::Type::Summary;
    summary.name = QStringLiteral("Summary1");
    summary.height = 80;
    summary.objects << ReportObject::makeText(QStringLiteral("Total"), QRect(1200, 0, 700, 60),
                                              QStringLiteral("[SUM([Lines.Amount])]"));
    // The order in the list is the order on the page, and a band's index in it is what
    // DesignerObjectRef and the model's band calls use.
    t.bands << header << data << summary;
    // Shop gives the tests a template variable with a value. Print variables such as Operator are
    // handed to the designer separately.
    t.setVariable(QStringLiteral("Shop"), QStringLiteral("North"));
    return t;
}

ReportData goodsData()
{
    // The table name and column names must match the references in goodsTemplate(), such as
    // [Lines.GoodsCode]. The three rows fit on one page, which the print and preview tests depend
    // on.
    ReportData d;
    d.addTable(QStringLiteral("Lines"),
               {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Amount")},
               {{QStringLiteral("A1"), QStringLiteral("Tea"), 12.5},
                {QStringLiteral("B2"), QStringLiteral("Rice"), 30},
                {QStringLiteral("C3"), QStringLiteral("Soap"), 4}});
    return d;
}

// Opens the goods template in a designer before each test. Tests work on the model through the
// short accessors and look at the designer itself for saving, closing and widgets.
class ReportDesignerTest : public ::testing::Test
{
protected:
    // The data goes in before the template is opened, and opening must succeed without a message.
    // Tests can therefore count messages and undo commands from zero.
    void SetUp() override
    {
        designer.setData(goodsData());
        designer.setReportName(QStringLiteral("Goods list"));
        ASSERT_TRUE(designer.openBytes(goodsTemplate().toXml()));
        ASSERT_TRUE(messages.empty());
    }

    // Looked up again on each call, so no test holds on to a model pointer of its own.
    ReportDesignerModel &model() { return *designer.model(); }
    const ReportTemplate &tpl() { return model().reportTemplate(); }
    // Gives the band's current index, or -1 when no band has the name. Indexes shift when bands
    // are added, removed or moved, so tests look them up again after such edits.
    int band(const QString &name) { return model().findBand(name); }

    // Declared before the designer, so it is constructed first and destroyed last. Messages raised
    // while the designer is built or torn down still meet a live recorder.
    MessageRecorder messages;
    ReportDesigner designer;
};

// ---------------------------------------------------------------- the main path

TEST_F(ReportDesignerTest, TextBoundToAFieldIsSavedAndThePrintShowsTheField)
{
    // The current band decides where a field goes when no text object is selected, so this makes
    // the insertion create a new object in the data band.
    model().selectBand(band(QStringLiteral("MasterData1")));
    const DesignerObjectRef ref = model().insertField(QStringLiteral("Lines"), QStringLiteral("GoodsName"));
    ASSERT_TRUE(ref.isValid());
    EXPECT_EQ(ref.band, band(QStringLiteral("MasterData1")));
    EXPECT_EQ(model().object(ref)->text, QStringLiteral("[Lines.GoodsName]"));
    // The new object becomes the whole selection, ready for the next edit.
    EXPECT_EQ(model().selectedObjects(), QList<DesignerObjectRef>{ref});
    EXPECT_TRUE(designer.isModified());

    QList<QPair<QByteArray, QString>> received;
    // The receiver lives in the same thread, so the lambda runs inside save() and the list is
    // already filled when save() returns.
    QObject::connect(&designer, &ReportDesigner::saveRequested, &designer,
                     [&](const QByteArray &bytes, const QString &name) {
                         received.append({bytes, name});
                     });
    ASSERT_TRUE(designer.save());
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].second, QStringLiteral("Goods list"));
    // A receiver that does not object counts as a successful save, which clears the modified
    // state.
    EXPECT_FALSE(designer.isModified());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();

    QString error;
    const auto saved = ReportTemplate::fromXml(received[0].first, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    // The bytes are read back and compared as a whole template, so anything lost or altered in
    // writing or reading shows up, not just the new text.
    EXPECT_EQ(*saved, tpl());
    const ReportObject *o = saved->object(model().object(ref)->name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->text, QStringLiteral("[Lines.GoodsName]"));

    // Printed from the template that was read back rather than from the model, so this covers the
    // whole way from edit to saved bytes to print.
    ReportDocument doc(*saved, goodsData());
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    QStringList printed;
    // The data band is printed once per row, so the one object yields three texts, in row order.
    for (const ReportDocument::PlacedText &t : doc.pageTexts(0))
        if (t.objectName == o->name)
            printed << t.text;
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Tea"), QStringLiteral("Rice"), QStringLiteral("Soap")}));
}

TEST_F(ReportDesignerTest, MoveAndResizeAreUndoneAndRedoneToTheExactGeometry)
{
    // The rectangle below uses values that are not multiples of ten. Rounding to a grid inside the
    // model, as the canvas does for the mouse, would be noticed here.
    const int b = band(QStringLiteral("MasterData1"));
    const DesignerObjectRef ref =
        model().addObject(b, ReportObject::Kind::Text, QRect(13, 7, 251, 49), QStringLiteral("x"));
    ASSERT_TRUE(ref.isValid());
    const QRect added(13, 7, 251, 49);
    EXPECT_EQ(model().object(ref)->rect(), added);

    ASSERT_TRUE(model().moveObjects({ref}, QPoint(333, 11)));
    // The move gives 346, 18 with the size still 251 x 49. The resize then keeps that corner and
    // sets 417 x 53.
    const QRect moved = added.translated(333, 11);
    ASSERT_TRUE(model().setObjectRect(ref, QRect(moved.topLeft(), QSize(417, 53))));
    const QRect resized(moved.topLeft(), QSize(417, 53));
    // A drag past the opposite edge ends as a positive size.
    ASSERT_TRUE(model().setObjectRect(ref, QRect(400, 100, -50, -20)));
    // A width of -50 from x 400 covers 350 to 400, and a height of -20 from y 100 covers 80 to
    // 100. The model stores that as the corner 350, 80 with the size 50 x 20.
    const QRect flipped(350, 80, 50, 20);
    EXPECT_EQ(model().object(ref)->rect(), flipped);

    QUndoStack *undo = model().undoStack();
    const QList<QRect> history{added, moved, resized, flipped};
    // Adding, moving, resizing and flipping are four commands. The loop starts at the state before
    // the last one, index 2, and takes back three of them, down to the object as it was added.
    for (int i = int(history.size()) - 2; i >= 0; --i) {
        undo->undo();
        EXPECT_EQ(model().object(ref)->rect(), history[i]) << "undo to step " << i;
    }
    undo->undo(); // the object is gone again
    // The reference is only a band and an index, so once the object is gone it resolves to null
    // rather than to stale data.
    EXPECT_EQ(model().object(ref), nullptr);
    // Byte equality is stricter than comparing geometry: after undoing everything the template
    // would be written exactly as it was opened, and the model counts as unmodified.
    EXPECT_EQ(model().templateBytes(), goodsTemplate().toXml());
    EXPECT_FALSE(model().isModified());
    // The first redo creates the object again under the same reference, which is why ref can be
    // used for all four steps.
    for (int i = 0; i < history.size(); ++i) {
        undo->redo();
        EXPECT_EQ(model().object(ref)->rect(), history[i]) << "redo to step " << i;
    }
}

TEST_F(ReportDesignerTest, BandHeightChangesAsOneCommand)
{
    // The band starts at a height of 60, the value that undo has to bring back.
    const int b = band(QStringLiteral("MasterData1"));
    ASSERT_TRUE(model().setBandHeight(b, 95));
    EXPECT_EQ(tpl().bands[b].height, 95);
    EXPECT_EQ(model().undoStack()->count(), 1);
    // The same height again is no change.
    ASSERT_TRUE(model().setBandHeight(b, 95));
    // The call succeeds but pushes nothing, so the user gets no undo step that appears to do
    // nothing.
    EXPECT_EQ(model().undoStack()->count(), 1);
    model().undoStack()->undo();
    EXPECT_EQ(tpl().bands[b].height, 60);
    EXPECT_EQ(tpl().bands[b].objects.size(), 1); // the band's objects stay
    model().undoStack()->redo();
    EXPECT_EQ(tpl().bands[b].height, 95);
}

// ---------------------------------------------------------------- files

TEST_F(ReportDesignerTest, MalformedFileIsRefusedWithAMessageAndChangesNothing)
{
    const QByteArray good = goodsTemplate().toXml();
    // One broken file: its bytes and a piece of the message it must cause. The piece is matched
    // without regard to case, so the wording around it may change.
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *mentions;
    };
    // Two cases damage a good file by replacing text, which works only while toXml() writes
    // exactly version="1" and <Bands>. Were those spellings to change, the file would stay good,
    // openFile() would succeed and the case would fail.
    const QList<Case> cases{
        {"not well-formed", QByteArray("<VeltoReport version=\"1\"><Page/>"), "not well-formed"},
        {"document type declaration",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]><VeltoReport version=\"1\"/>"),
         "document type"},
        {"newer format", QByteArray(good).replace("version=\"1\"", "version=\"99\""), "format version 99"},
        {"unknown element", QByteArray(good).replace("<Bands>", "<Bands><Script/>"), "Script"},
        {"empty file", QByteArray(), "empty"},
    };
    // An edit in progress, to see that neither it nor its undo is lost.
    ASSERT_TRUE(model().setBandHeight(band(QStringLiteral("MasterData1")), 77));
    // Taken after the edit, so the comparison below covers the unsaved height of 77 and not merely
    // the template as opened.
    const QByteArray before = model().templateBytes();
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("broken.frf"));
        writeFile(path, c.bytes);
        // Cleared for each case, so the count of one below belongs to this file alone.
        messages.clear();
        EXPECT_FALSE(designer.openFile(path));
        // An assertion that stops the test, because the lines below read the last message and need
        // one to exist.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, QStringLiteral("Error!"));
        EXPECT_TRUE(messages.last().text.contains(QLatin1String(c.mentions), Qt::CaseInsensitive))
            << messages.last().text.toStdString();
        EXPECT_EQ(model().templateBytes(), before);
        EXPECT_TRUE(model().isModified());
        // The one command is the height edit from before the loop. A refused file must neither
        // clear the undo stack nor add to it.
        EXPECT_EQ(model().undoStack()->count(), 1);
        // The fixture opened its template from bytes, so there was no path before. Taking over the
        // broken file's path would direct a later save at that file.
        EXPECT_TRUE(model().filePath().isEmpty());
    }
    // A missing file too.
    messages.clear();
    // A path that does not exist follows the same rule as a broken file: one message and an
    // untouched template.
    EXPECT_FALSE(designer.openFile(dir.filePath(QStringLiteral("missing.frf"))));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(model().templateBytes(), before);
}

TEST(ReportDesignerFiles, WithoutAReceiverSaveWritesTheOpenedFile)
{
    // Created before both designers in this test, so it is there to record whatever they report.
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QTPrint.frf"));
    ReportTemplate receipt = goodsTemplate();
    // The paper lookup gives an optional value, dereferenced here because Roll58 is expected to be
    // known. The title is then narrowed from 1900 to 500 for the roll.
    receipt.page = *ReportPageSetup::paper(QStringLiteral("Roll58"));
    receipt.bands[0].objects[0].setRect(QRect(0, 0, 500, 80));
    ASSERT_TRUE(receipt.saveToFile(path, nullptr));

    ReportDesigner designer;
    // Nothing is connected to saveRequested here, so save() further down has to fall back to the
    // path remembered from this call.
    ASSERT_TRUE(designer.openFile(path));
    // With no name set beforehand, the report is called after the file, without folder and
    // extension.
    EXPECT_EQ(designer.reportName(), QStringLiteral("QTPrint"));
    EXPECT_EQ(designer.model()->reportTemplate(), receipt);
    // Band 1 is the data band. A horizontal line has a height of 0, so an empty rectangle must be
    // valid for this kind and must survive being written and read.
    const DesignerObjectRef ref =
        designer.model()->addObject(1, ReportObject::Kind::Line, QRect(0, 55, 520, 0));
    ASSERT_TRUE(ref.isValid());
    ASSERT_TRUE(designer.save());
    EXPECT_FALSE(designer.isModified());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    const auto reread = ReportTemplate::fromFile(path, nullptr);
    ASSERT_TRUE(reread);
    // Read from disk again, to prove that save() wrote the edited template and did not merely
    // clear the modified state.
    EXPECT_EQ(*reread, designer.model()->reportTemplate());
    EXPECT_EQ(reread->bands[1].objects.size(), 2);

    // A template of the manager opened from a file keeps the manager's name.
    ReportDesigner managed;
    // The receiver does nothing with the bytes. What sets this designer apart from the first is
    // that it has a receiver and was given a name before the file was opened.
    QObject::connect(&managed, &ReportDesigner::saveRequested, &managed,
                     [](const QByteArray &, const QString &) {});
    managed.setReportName(QStringLiteral("Receipt"));
    ASSERT_TRUE(managed.openFile(path));
    EXPECT_EQ(managed.reportName(), QStringLiteral("Receipt"));
}

TEST_F(ReportDesignerTest, AReceiverThatCannotStoreTheTemplateKeepsItModified)
{
    // refuseSave() is called while save() is still running, from inside the signal. That is how a
    // receiver reports failure, since a signal returns no result to save().
    QObject::connect(&designer, &ReportDesigner::saveRequested, &designer,
                     [&](const QByteArray &, const QString &) {
                         designer.refuseSave(QStringLiteral("The database is not reachable."));
                     });
    ASSERT_TRUE(model().setTitle(QStringLiteral("Changed")));
    // The refusal has to reach the caller as false, and the template has to stay modified so that
    // closing still asks about the changes.
    EXPECT_FALSE(designer.save());
    EXPECT_TRUE(designer.isModified());
    // The receiver's reason is shown unchanged and as the one message, with no general error added
    // to it.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The database is not reachable.")});
}

TEST_F(ReportDesignerTest, EmptyBytesOpenABlankTemplateOnTheFirstDataSource)
{
    // A template row that never got a template.
    ASSERT_TRUE(designer.openBytes(QByteArray()));
    // Stops here if the blank template has no bands, before looking for the data band in it.
    ASSERT_FALSE(tpl().bands.isEmpty());
    const ReportBand *data = tpl().firstBand(ReportBand::Type::MasterData);
    ASSERT_NE(data, nullptr);
    // Lines is the one table in goodsData(), so the blank template's data band is already tied to
    // something that can be printed.
    EXPECT_EQ(data->dataSource, QStringLiteral("Lines"));
    // The blank template is a starting point and not an edit: closing at once must not ask about
    // changes, and there is nothing to undo.
    EXPECT_FALSE(designer.isModified());
    EXPECT_EQ(model().undoStack()->count(), 0);
}

TEST_F(ReportDesignerTest, ClosingWithChangesAsksAndCancelKeepsTheWindow)
{
    // The window must really be shown, or the visibility check after the refused close would prove
    // nothing.
    designer.show();
    ASSERT_TRUE(model().setTitle(QStringLiteral("Changed")));
    // Answers are set before the close that needs them, because the question is asked and answered
    // inside close().
    messages.answer(MsgAnswer::Cancel);
    EXPECT_FALSE(designer.close());
    EXPECT_TRUE(designer.isVisible());
    // No discards the change, so the window closes although the title was not saved.
    messages.answer(MsgAnswer::No);
    EXPECT_TRUE(designer.close());
    // One question per attempt: the first Cancel must not be remembered as the answer for the
    // second.
    EXPECT_EQ(messages.messages().size(), 2);
}

// ---------------------------------------------------------------- edits

TEST_F(ReportDesignerTest, EditsTheReaderWouldRefuseAreRefusedAndPushNothing)
{
    // Found by name once. All edits below are refused, so the reference stays valid through the
    // whole table.
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    ASSERT_TRUE(code.isValid());
    // The edit receives the model as an argument and returns the model's own result, so renames,
    // page changes and variables can share one loop.
    struct Case {
        const char *what;
        std::function<bool(ReportDesignerModel &)> edit;
        const char *mentions;
    };
    // Names are compared without regard to case: "title" clashes with the object Title, and "shop"
    // with the variable Shop. Objects and bands share one set of names, which is why Summary1 is
    // refused for an object, and a name of blanks counts as empty.
    const QList<Case> cases{
        {"object named like another",
         [&](ReportDesignerModel &m) { return m.renameObject(code, QStringLiteral("title")); },
         "already used"},
        {"object named like a band",
         [&](ReportDesignerModel &m) { return m.renameObject(code, QStringLiteral("Summary1")); },
         "already used"},
        {"empty object name",
         [&](ReportDesignerModel &m) { return m.renameObject(code, QStringLiteral("  ")); }, "needs a name"},
        {"font too large",
         [&](ReportDesignerModel &m) {
             // editObject() applies the function to the object, so the size limit has to be
             // enforced by the model and not just by the range of a spin box.
             return m.editObject(code, QStringLiteral("Font"),
                                 [](ReportObject &o) { o.font.pointSize = 900; });
         },
         "font size"},
        {"band height out of range", [&](ReportDesignerModel &m) { return m.setBandHeight(0, 200000); },
         "height"},
        {"margins wider than the page",
         [&](ReportDesignerModel &m) {
             // Starts from a copy of the current page, so the margins are all that differs and the
             // refusal can be put down to them. Together they take 2100, or 210 mm.
             ReportPageSetup p = m.reportTemplate().page;
             p.marginLeft = 1100;
             p.marginRight = 1000;
             return m.setPage(p);
         },
         "margins"},
        {"paper too small",
         [&](ReportDesignerModel &m) {
             ReportPageSetup p = m.reportTemplate().page;
             // 50 is 5 mm, given in the same tenths of a millimetre as the rest of the page.
             p.width = 50;
             return m.setPage(p);
         },
         "paper width"},
        {"duplicate variable", [&](ReportDesignerModel &m) { return m.addVariable(QStringLiteral("shop")); },
         "already exists"},
        {"variable with brackets",
         [&](ReportDesignerModel &m) { return m.addVariable(QStringLiteral("a]b")); }, "brackets"},
    };
    const QByteArray before = model().templateBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_FALSE(c.edit(model()));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QLatin1String(c.mentions), Qt::CaseInsensitive))
            << messages.last().text.toStdString();
        // Comparing bytes after each case also catches an edit that was partly applied before it
        // was refused.
        EXPECT_EQ(model().templateBytes(), before);
        // No command may be left behind, or undo would offer a step for something that did not
        // happen.
        EXPECT_EQ(model().undoStack()->count(), 0);
    }
}

TEST_F(ReportDesignerTest, DeletingSeveralObjectsIsOneCommandThatRestoresOrderAndSelection)
{
    // Two objects are added beside the title, so the header holds Title, a rectangle and a bar
    // code at the indexes 0, 1 and 2.
    const int header = band(QStringLiteral("PageHeader1"));
    const DesignerObjectRef title{header, 0};
    const DesignerObjectRef rect =
        model().addObject(header, ReportObject::Kind::Rectangle, QRect(0, 0, 100, 100));
    const DesignerObjectRef barcode = model().addObject(
        header, ReportObject::Kind::Barcode, QRect(200, 0, 400, 100), QStringLiteral("6901234567892"));
    // Remembered by name because references are positions: once the title and rectangle are gone,
    // the bar code moves from index 2 to index 0.
    const QString kept = model().object(barcode)->name;
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    const ReportTemplate before = tpl();
    // The objects come from two bands and are listed out of index order. Deleting by index in this
    // order would shift later objects, so the model has to cope with any order.
    const DesignerSelection selected{{rect, code, title}, header};
    model().setSelection(selected);
    ASSERT_EQ(model().selection(), selected);
    // The two additions above are commands already, so the deletion is measured against this count
    // and not against zero.
    const int commands = model().undoStack()->count();

    ASSERT_TRUE(model().removeSelection());
    EXPECT_EQ(model().undoStack()->count(), commands + 1);
    ASSERT_EQ(tpl().bands[header].objects.size(), 1);
    EXPECT_EQ(tpl().bands[header].objects[0].name, kept);
    EXPECT_TRUE(tpl().bands[band(QStringLiteral("MasterData1"))].objects.isEmpty());
    // The selection must be emptied with the deletion, since the old references would now point at
    // other objects or at none.
    EXPECT_TRUE(model().selectedObjects().isEmpty());

    model().undoStack()->undo();
    // Full equality includes the order of objects in each band, so restored objects have to return
    // to their old indexes and not to the end.
    EXPECT_EQ(tpl(), before);
    EXPECT_EQ(model().selection(), selected);
}

TEST_F(ReportDesignerTest, ObjectMovedToAnotherBandComesBackOnUndo)
{
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    const int summary = band(QStringLiteral("Summary1"));
    model().selectObject(code);
    // The point is relative to the target band. The object gets a new reference because both its
    // band and its index may change, so the old one must not be used after this call.
    const DesignerObjectRef moved = model().moveObjectToBand(code, summary, QPoint(40, 10));
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(moved.band, summary);
    EXPECT_EQ(model().object(moved)->name, QStringLiteral("Code"));
    // Only the position changes: the size stays at 300 x 60.
    EXPECT_EQ(model().object(moved)->rect(), QRect(40, 10, 300, 60));
    EXPECT_EQ(model().selectedObjects(), QList<DesignerObjectRef>{moved});
    // Leaving one band and entering the other is a single step, so undo cannot stop halfway with
    // the object missing or present twice.
    EXPECT_EQ(model().undoStack()->count(), 1);
    model().undoStack()->undo();
    EXPECT_EQ(tpl(), goodsTemplate());
    EXPECT_EQ(model().selectedObjects(), QList<DesignerObjectRef>{code});
}

TEST(ReportDesignerBands, NewBandsGoWhereTheirTypeBelongs)
{
    using T = ReportBand::Type;
    // The types are added one after another, and the names show where each band ended up. A name
    // is the type plus a running number for that type.
    struct Case {
        QList<T> added;
        QStringList order; // band names, top to bottom
    };
    // Each case starts from the blank template, which has PageHeader1 and MasterData1. In the
    // first case the summary is added before the title and the footer, yet ends between the data
    // and the page footer: the type decides the place, not the order of adding.
    const QList<Case> cases{
        {{T::Summary, T::ReportTitle, T::PageFooter},
         {"ReportTitle1", "PageHeader1", "MasterData1", "Summary1", "PageFooter1"}},
        {{T::GroupHeader, T::GroupFooter}, {"PageHeader1", "GroupHeader1", "MasterData1", "GroupFooter1"}},
        // The second header is the inner group; its footer comes first after the data.
        {{T::GroupHeader, T::GroupFooter, T::GroupHeader, T::GroupFooter},
         {"PageHeader1", "GroupHeader1", "GroupHeader2", "MasterData1", "GroupFooter2", "GroupFooter1"}},
        {{T::DetailData, T::ColumnHeader}, {"PageHeader1", "ColumnHeader1", "MasterData1", "DetailData1"}},
    };
    for (const Case &c : cases) {
        // A new model per case, so the numbering of names and the undo count start afresh.
        ReportDesignerModel model;
        model.newTemplate();
        // addBand() returns the index of the new band, so a negative result means that none was
        // added.
        for (T type : c.added)
            ASSERT_GE(model.addBand(type), 0);
        QStringList order;
        for (const ReportBand &b : model.reportTemplate().bands)
            order << b.name;
        EXPECT_EQ(order, c.order);
        // One command per added band. Creating the blank template itself adds none.
        EXPECT_EQ(model.undoStack()->count(), c.added.size());
    }
}

TEST_F(ReportDesignerTest, BandSettingsAndRemovalAreUndoable)
{
    // The group header is placed above the data band, which moves MasterData1 from index 1 to
    // index 2.
    const int b = model().addBand(ReportBand::Type::GroupHeader);
    ASSERT_GE(b, 0);
    EXPECT_EQ(model().currentBand(), b);
    // The blanks around the expression are dropped on storing, as the check two lines on shows.
    ASSERT_TRUE(model().setBandGroupExpression(b, QStringLiteral(" [Lines.GoodsCode] ")));
    ASSERT_TRUE(model().setBandDataSource(band(QStringLiteral("MasterData1")), QStringLiteral("lines")));
    EXPECT_EQ(tpl().bands[b].groupExpression, QStringLiteral("[Lines.GoodsCode]"));
    // The source was given as "lines" but is stored as Lines, in the spelling of the data, so a
    // difference in case does not stay in the template.
    EXPECT_EQ(tpl().bands[band(QStringLiteral("MasterData1"))].dataSource, QStringLiteral("Lines"));
    const ReportTemplate withGroup = tpl();
    // Looked up after the group header was inserted. The index stays good for the later move
    // because undo puts the band back in its old place.
    const int data = band(QStringLiteral("MasterData1"));
    ASSERT_TRUE(model().removeBand(data));
    EXPECT_EQ(band(QStringLiteral("MasterData1")), -1);
    // Code goes together with its band, and a search that finds nothing returns a default
    // reference.
    EXPECT_EQ(model().findObject(QStringLiteral("Code")), DesignerObjectRef());
    model().undoStack()->undo();
    EXPECT_EQ(tpl(), withGroup);
    ASSERT_TRUE(model().moveBand(data, 0));
    EXPECT_EQ(tpl().bands[0].name, QStringLiteral("MasterData1"));
    model().undoStack()->undo();
    EXPECT_EQ(tpl(), withGroup);
}

TEST_F(ReportDesignerTest, PaperChoiceIncludesReceiptRolls)
{
    ASSERT_TRUE(model().setPaper(QStringLiteral("Roll80")));
    // The whole page setup is compared, so choosing a paper sets margins and everything else that
    // belongs to it, not the width alone.
    EXPECT_EQ(tpl().page, *ReportPageSetup::paper(QStringLiteral("Roll80")));
    EXPECT_TRUE(tpl().page.isContinuous());
    ASSERT_TRUE(model().setPaper(QStringLiteral("A5")));
    ReportPageSetup landscape = tpl().page;
    landscape.orientation = ReportPageSetup::Orientation::Landscape;
    ASSERT_TRUE(model().setPage(landscape));
    // A5 is 148 x 210 mm. In landscape the long side becomes the width, which is 2100 in tenths of
    // a millimetre.
    EXPECT_EQ(tpl().page.pageWidth(), 2100);
    // The two undos take back the orientation and then the A5 choice, which leaves the roll chosen
    // first.
    model().undoStack()->undo();
    model().undoStack()->undo();
    EXPECT_EQ(tpl().page, *ReportPageSetup::paper(QStringLiteral("Roll80")));
}

TEST_F(ReportDesignerTest, ReferencesGoIntoTheSelectedTextAtTheCursor)
{
    const DesignerObjectRef title = model().findObject(QStringLiteral("Title"));
    model().selectObject(title);
    // Position 0 puts the reference in front of the existing text. The returned reference is the
    // selected title, which shows that no new object was made.
    EXPECT_EQ(model().insertReference(QStringLiteral("[Shop]"), 0), title);
    EXPECT_EQ(model().object(title)->text, QStringLiteral("[Shop]Goods"));
    // Without a position the field is added at the end of the selected text.
    EXPECT_EQ(model().insertField(QStringLiteral("Lines"), QStringLiteral("GoodsName")), title);
    EXPECT_EQ(model().object(title)->text, QStringLiteral("[Shop]Goods[Lines.GoodsName]"));

    // Through the window: the field list and the text editor's cursor.
    designer.show();
    // A widget receives focus only in the active window, and a test run does not activate windows
    // by itself.
    QApplication::setActiveWindow(&designer);
    auto *editor = designer.properties()->findChild<QPlainTextEdit *>(QStringLiteral("edtObjText"));
    ASSERT_NE(editor, nullptr);
    // The editor must already show the model's text, otherwise the cursor position set below would
    // refer to a different string.
    ASSERT_EQ(editor->toPlainText(), model().object(title)->text);
    editor->setFocus();
    QTextCursor cursor = editor->textCursor();
    // Position 6 is directly behind "[Shop]", which has six characters. The blank typed next moves
    // the cursor to 7, and that is where the field has to go.
    cursor.setPosition(6);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral(" "));
    // Emitted by hand in place of a click in the list. This tests the designer's wiring, which has
    // to take the cursor position from the editor.
    emit designer.fieldList()->fieldChosen(QStringLiteral("Lines"), QStringLiteral("Amount"));
    EXPECT_EQ(model().object(title)->text, QStringLiteral("[Shop] [Lines.Amount]Goods[Lines.GoodsName]"));
    // The typed blank and the insertion are two steps back.
    model().undoStack()->undo();
    // One undo removes the field and keeps the blank, so an insertion from the list is not merged
    // with the typing before it.
    EXPECT_EQ(model().object(title)->text, QStringLiteral("[Shop] Goods[Lines.GoodsName]"));

    // Nothing selected: a new text object on the data band of that source.
    model().selectBand(-1);
    // Lines is the source of MasterData1, so the new object goes there although no band is
    // current.
    const DesignerObjectRef added = model().insertField(QStringLiteral("Lines"), QStringLiteral("Amount"));
    ASSERT_TRUE(added.isValid());
    EXPECT_EQ(added.band, band(QStringLiteral("MasterData1")));
    EXPECT_EQ(model().object(added)->text, QStringLiteral("[Lines.Amount]"));
    EXPECT_EQ(model().object(added)->x, 300); // beside the code column
}

TEST_F(ReportDesignerTest, PreviewGetsAPreparedPrintAndABrokenTemplateIsExplainedInstead)
{
    // This makes the name known without giving it a value. It is valid in a template, and the
    // preview prints it as nothing.
    designer.setPrintVariables({QStringLiteral("Operator")});
    std::shared_ptr<ReportDocument> shown;
    // The handler takes the place of a preview window. It keeps the document in an outer variable
    // so that it can be examined after preview() has returned.
    designer.setPreviewHandler([&](std::shared_ptr<ReportDocument> doc, QWidget *parent) {
        EXPECT_EQ(parent, &designer);
        shown = std::move(doc);
    });
    const DesignerObjectRef title = model().findObject(QStringLiteral("Title"));
    ASSERT_TRUE(model().setObjectText(title, QStringLiteral("[Shop] by [Operator]")));
    designer.preview();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(shown->pageCount(), 1) << shown->errorText().toStdString();
    // The preview shows the edited, unsaved template, not the one last opened or saved.
    EXPECT_EQ(shown->reportTemplate(), tpl());
    QStringList texts;
    for (const ReportDocument::PlacedText &t : shown->pageTexts(0))
        if (t.objectName == QStringLiteral("Title") || t.objectName == QStringLiteral("Code"))
            texts << t.text;
    // [Shop] becomes North and [Operator] becomes empty, so the title ends with the blank that
    // followed "by". The three codes follow in row order.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("North by "), QStringLiteral("A1"), QStringLiteral("B2"),
                                  QStringLiteral("C3")}));

    // A name no source or variable has: explained, no preview.
    shown.reset();
    ASSERT_TRUE(model().setObjectText(title, QStringLiteral("[Lines.Colour]")));
    designer.preview();
    // The pointer was reset above, so it would be set again only if the handler had been called
    // for the broken template.
    EXPECT_EQ(shown, nullptr);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Colour"))) << messages.last().text.toStdString();
    // The check command says the same without a preview.
    messages.clear();
    designer.checkTemplate();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Colour")));
    // Takes back the text with the unknown name, which leaves the valid one from the start of the
    // test.
    model().undoStack()->undo();
    // An empty string means that nothing was found. Otherwise the text is the explanation, printed
    // here on failure.
    EXPECT_TRUE(model().checkTemplate().isEmpty()) << model().checkTemplate().toStdString();
}

TEST_F(ReportDesignerTest, OnlyPngAndJpegPicturesUpToTheLimitAreEmbedded)
{
    const DesignerObjectRef picture = model().addObject(band(QStringLiteral("PageHeader1")),
                                                        ReportObject::Kind::Picture, QRect(0, 0, 200, 100));
    ASSERT_TRUE(picture.isValid());
    // Encodes a plain red image in memory, so the test needs no picture files of its own.
    auto imageBytes = [](const char *format, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = imageBytes("PNG", QSize(8, 8));
    const QByteArray jpeg = imageBytes("JPEG", QSize(8, 8));
    // JPEG support in Qt comes from a plugin. If it is missing the result is empty, and the test
    // stops here instead of failing later for an unclear reason.
    ASSERT_FALSE(jpeg.isEmpty());
    // BMP data is not compressed: at three bytes per pixel 1200 x 1200 already takes 4,320,000
    // bytes. The next line makes sure that this exceeds the limit.
    QByteArray huge = imageBytes("BMP", QSize(1200, 1200));
    ASSERT_GT(huge.size(), ReportDesignerModel::MaxPictureBytes);
    struct Case {
        const char *what;
        QByteArray bytes;
        bool accepted;
    };
    // The order matters: PNG and JPEG are embedded first, so each refused file afterwards has to
    // leave the JPEG in place.
    const QList<Case> cases{
        {"PNG", png, true},
        {"JPEG", jpeg, true},
        {"BMP", imageBytes("BMP", QSize(8, 8)), false},
        {"text", QByteArray("not a picture"), false},
        {"PNG header only", png.left(20), false},
        {"larger than the limit", huge, false},
        {"empty file", QByteArray(), false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const QByteArray before = model().object(picture)->imageData;
        // The name has no extension, so the kind of picture can be told from the contents alone.
        const QString path = dir.filePath(QStringLiteral("picture"));
        writeFile(path, c.bytes);
        // The panel loads the file into the selected object, so the picture has to be selected
        // first.
        model().selectObject(picture);
        EXPECT_EQ(designer.properties()->setImageFromFile(path), c.accepted);
        // An accepted file is stored byte for byte and is not encoded again.
        EXPECT_EQ(model().object(picture)->imageData, c.accepted ? c.bytes : before);
        EXPECT_EQ(messages.messages().size(), c.accepted ? 0 : 1);
    }
    // What was embedded survives a save.
    const auto saved = ReportTemplate::fromXml(model().templateBytes(), nullptr);
    ASSERT_TRUE(saved);
    // JPEG was the last accepted case, so its bytes are the ones expected after writing and
    // reading.
    EXPECT_EQ(saved->object(model().object(picture)->name)->imageData, jpeg);
}

TEST_F(ReportDesignerTest, PicturesTooLargeForTheReaderAreNotEmbedded)
{
    // The limits the template reader applies, checked before decoding: what
    // the designer embeds can always be saved and read again.
    const int header = band(QStringLiteral("PageHeader1"));
    // Five objects, one more than the limit for the whole template allows at the size used below.
    QList<DesignerObjectRef> pictures;
    for (int i = 0; i < 5; ++i)
        pictures << model().addObject(header, ReportObject::Kind::Picture, QRect(i * 200, 0, 200, 100));
    // 5000 x 5000 is exactly 25 million pixels, the most one picture may have, and four of them
    // make exactly the 100 million allowed together. Both limits are thus tested as still
    // permitted at their very edge.
    const QByteArray side = pictureBytes(QSize(5000, 5000));
    // One step on the same five objects. An empty refusal means that the call must succeed.
    struct Case {
        const char *what;
        int picture;
        QByteArray bytes;
        QString refusal; // empty: embedded
    };
    // The steps build on each other and must stay in this order. 6000 x 5000 is 30 million and
    // fails alone; four sides fill the total; the fifth would make 125 million. Setting empty
    // bytes removes the fourth, which brings the total back to 75 million and lets the fifth in.
    const Case cases[] = {
        {"too many pixels", 0, pictureBytes(QSize(6000, 5000)),
         QStringLiteral("The picture is 6000 x 5000 pixels, more than 25 million.")},
        {"first of four within the limits", 0, side, {}},
        {"second", 1, side, {}},
        {"third", 2, side, {}},
        {"fourth: the template's limit reached", 3, side, {}},
        {"fifth: beyond it", 4, side,
         QStringLiteral("The pictures of the template would have more than 100 million pixels together.")},
        {"the fourth removed", 3, QByteArray(), {}},
        {"then the fifth fits", 4, side, {}},
    };
    // The counter runs on across the program, so it is compared with its value at this point.
    const quint64 decodesBefore = reportPictureDecodeCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = model().object(pictures[c.picture])->imageData;
        EXPECT_EQ(model().setPicture(pictures[c.picture], c.bytes), c.refusal.isEmpty());
        EXPECT_EQ(model().object(pictures[c.picture])->imageData, c.refusal.isEmpty() ? c.bytes : before);
        if (!c.refusal.isEmpty())
            EXPECT_EQ(model().lastError(), c.refusal);
    }
    EXPECT_TRUE(ReportTemplate::fromXml(model().templateBytes(), nullptr));
    // Neither the checks nor reading the template back decoded anything. The sizes are known
    // without unpacking 25 million pixels for each picture.
    EXPECT_EQ(reportPictureDecodeCount(), decodesBefore);
}

TEST_F(ReportDesignerTest, CanvasDecodesAPictureOnceForItsRepaints)
{
    const DesignerObjectRef picture = model().addObject(band(QStringLiteral("PageHeader1")),
                                                        ReportObject::Kind::Picture, QRect(0, 0, 200, 100));
    ASSERT_TRUE(model().setPicture(picture, pictureBytes(QSize(2000, 1000), Qt::red)));
    // Read after the picture is set and before the window is shown, so the difference counts what
    // painting alone causes.
    const quint64 before = reportPictureDecodeCount();
    designer.resize(1200, 800);
    designer.show();
    QApplication::processEvents();
    DesignerCanvas *canvas = designer.canvas();
    const QImage first = canvas->viewport()->grab().toImage();
    // Showing the window and grabbing it may paint more than once, yet the picture is decoded a
    // single time.
    EXPECT_EQ(reportPictureDecodeCount() - before, 1u);
    for (int i = 0; i < 3; ++i)
        canvas->viewport()->grab();
    EXPECT_EQ(reportPictureDecodeCount() - before, 1u) << "repaints draw the decoded picture";
    // Shown: red in the middle of the picture's rectangle.
    const QPointF middle = canvas->objectRect(picture).center() * first.devicePixelRatio();
    EXPECT_EQ(first.pixelColor(middle.toPoint()), QColor(Qt::red));
}

// ---------------------------------------------------------------- widgets

// Sends a press, moves and a release with the left button to the canvas.
void drag(DesignerCanvas *canvas, QPointF from, QPointF to)
{
    // The viewport is the widget that gets mouse events in a scroll area, so positions are
    // relative to it and events are sent to it.
    QWidget *vp = canvas->viewport();
    // sendEvent() returns once the event has been handled, so the model already holds the result
    // when drag() ends.
    auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    // A press names the left button both as the one that changed and as one now held.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Four moves at a quarter, a half, three quarters and the full distance, as a real drag would
    // send. No button changes during a move, but the left one is held.
    for (int i = 1; i <= 4; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 4.0, Qt::NoButton, Qt::LeftButton);
    // On release the left button is the one that changed and is no longer among those held.
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST_F(ReportDesignerTest, CanvasGesturesAreOneCommandEach)
{
    designer.resize(1280, 900);
    designer.show();
    DesignerCanvas *canvas = designer.canvas();
    const double s = canvas->scale();
    // Converts a distance in pixels to template units and rounds it to the grid of ten. At a scale
    // of 0.4, for example, 100 pixels are 250 units, and 5 pixels are 12.5 units, which become 10.
    const auto snapped = [&](double px) { return int(std::lround(px / s / 10)) * 10; };
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    const QRect start = model().object(code)->rect();

    // Move: drag the object's middle.
    const QPointF from = canvas->objectRect(code).center();
    drag(canvas, from, from + QPointF(100, 5));
    // The four moves and the release together leave one command, so a drag is undone in one step.
    EXPECT_EQ(model().undoStack()->count(), 1);
    EXPECT_EQ(model().object(code)->rect(), start.translated(snapped(100), snapped(5)));

    // Resize: the lower right handle.
    const QRect moved = model().object(code)->rect();
    const QPointF corner = canvas->objectRect(code).bottomRight();
    drag(canvas, corner, corner + QPointF(40, 0));
    EXPECT_EQ(model().undoStack()->count(), 2);
    EXPECT_EQ(model().object(code)->rect(), QRect(moved.topLeft(), moved.size() + QSize(snapped(40), 0)));

    // Band height: the band's lower edge.
    const int data = band(QStringLiteral("MasterData1"));
    const QRectF area = canvas->bandRect(data);
    // The drag starts near the right end of the band, away from the Code object at the left, so it
    // takes hold of the band's edge.
    drag(canvas, QPointF(area.right() - 20, area.bottom()), QPointF(area.right() - 20, area.bottom() + 30));
    EXPECT_EQ(model().undoStack()->count(), 3);
    EXPECT_EQ(tpl().bands[data].height, 60 + snapped(30));

    // A new rectangle drawn with its tool.
    designer.findChild<QAction *>(QStringLiteral("actToolRectangle"))->trigger();
    const QRectF summary = canvas->bandRect(band(QStringLiteral("Summary1")));
    drag(canvas, summary.topLeft() + QPointF(2, 2), summary.topLeft() + QPointF(80, 20));
    EXPECT_EQ(model().undoStack()->count(), 4);
    // The new object becomes the current one, which is how the test finds it without knowing its
    // name.
    const DesignerObjectRef rect = model().currentObject();
    ASSERT_NE(model().object(rect), nullptr);
    EXPECT_EQ(model().object(rect)->kind, ReportObject::Kind::Rectangle);
    // A tool serves for one object: afterwards no tool is set, and the button for selecting is
    // checked again.
    EXPECT_FALSE(canvas->tool().has_value());
    EXPECT_TRUE(designer.findChild<QAction *>(QStringLiteral("actToolSelect"))->isChecked());

    // Four gestures, four undos, through the menu action and not the stack, which also shows that
    // the action is connected.
    for (int i = 0; i < 4; ++i)
        designer.findChild<QAction *>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(tpl(), goodsTemplate());
}

TEST_F(ReportDesignerTest, KeysDeleteMoveAndResizeTheSelection)
{
    designer.show();
    DesignerCanvas *canvas = designer.canvas();
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    // One key press with the rectangle expected after it.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QRect expected;
    };
    // The presses add up. Right moves by a grid step of 10, and Ctrl makes the step 1. Shift
    // changes the size instead: Left takes 10 off the width, 300 to 290, and with Ctrl, Up takes 1
    // off the height, 60 to 59.
    const QList<Case> cases{
        {Qt::Key_Right, Qt::NoModifier, QRect(10, 0, 300, 60)},
        {Qt::Key_Down, Qt::ControlModifier, QRect(10, 1, 300, 60)},
        {Qt::Key_Left, Qt::ShiftModifier, QRect(10, 1, 290, 60)},
        {Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, QRect(10, 1, 290, 59)},
    };
    model().selectObject(code);
    for (const Case &c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        // Sent straight to the canvas, so the test does not depend on which widget has the focus.
        QApplication::sendEvent(canvas, &press);
        EXPECT_EQ(model().object(code)->rect(), c.expected) << "key " << c.key;
    }
    // Each press is a step of its own; presses in a row are not merged.
    EXPECT_EQ(model().undoStack()->count(), int(cases.size()));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(canvas, &del);
    EXPECT_EQ(model().findObject(QStringLiteral("Code")), DesignerObjectRef());
}

TEST_F(ReportDesignerTest, ExecReturnsWhenTheWindowCloses)
{
    // The timer cannot fire until exec() runs its event loop, so the close happens while exec() is
    // waiting. If closing did not end that loop, the test would hang here.
    QTimer::singleShot(0, &designer, [&] { designer.close(); });
    designer.exec();
    EXPECT_FALSE(designer.isVisible());
}

TEST_F(ReportDesignerTest, PropertyPanelEditsAreCommands)
{
    designer.show();
    const DesignerObjectRef code = model().findObject(QStringLiteral("Code"));
    model().selectObject(code);
    auto *size = designer.findChild<QDoubleSpinBox *>(QStringLiteral("spnFontSize"));
    auto *width = designer.findChild<QDoubleSpinBox *>(QStringLiteral("spnObjWidth"));
    auto *height = designer.findChild<QDoubleSpinBox *>(QStringLiteral("spnBandHeight"));
    // The widgets are found by object name, so renaming one in the panel shows up here instead of
    // as a null pointer below.
    ASSERT_TRUE(size && width && height);
    // The panel shows millimetres while the model stores tenths: a width of 300 reads 30.0, and a
    // band height of 60 reads 6.0.
    EXPECT_DOUBLE_EQ(width->value(), 30.0);
    EXPECT_DOUBLE_EQ(height->value(), 6.0);
    size->setValue(14);
    width->setValue(42.5);
    // The height belongs to the band of the selected object. 12.3 is stored as 123, just as the
    // width of 42.5 above is stored as 425.
    height->setValue(12.3);
    EXPECT_EQ(model().object(code)->font.pointSize, 14);
    EXPECT_EQ(model().object(code)->width, 425);
    EXPECT_EQ(tpl().bands[code.band].height, 123);
    // Three fields changed give three commands, although all were made through one panel for one
    // object.
    EXPECT_EQ(model().undoStack()->count(), 3);
    // A refused value shows the model's value again.
    auto *name = designer.findChild<QLineEdit *>(QStringLiteral("edtObjName"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Title"));
    // setText() clears the modified mark and does not emit editingFinished, so both are supplied
    // by hand to look like a user's input.
    name->setModified(true);
    emit name->editingFinished();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("already used")));
    EXPECT_EQ(model().object(code)->name, QStringLiteral("Code"));
    EXPECT_EQ(name->text(), QStringLiteral("Code"));
    // The refused name leaves the count at three, so the undo below takes back the band height and
    // not the rename.
    EXPECT_EQ(model().undoStack()->count(), 3);
    model().undoStack()->undo();
    // The panel follows the model on undo, without the object being selected again.
    EXPECT_DOUBLE_EQ(height->value(), 6.0);
}

TEST_F(ReportDesignerTest, ScreenshotOfTheDesigner)
{
    // A fuller sample: frames, a bar code, a picture, a total in words.
    ReportTemplate t = goodsTemplate();
    // A reference into the list of bands, used only until the column header is inserted below.
    // Inserting may move the bands in memory and would leave it dangling.
    ReportBand &header = t.bands[0];
    header.height = 260;
    header.objects[0].font.pointSize = 16;
    header.objects[0].font.bold = true;
    header.objects[0].alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    header.objects << ReportObject::makeText(QStringLiteral("Shop"), QRect(0, 90, 900, 50),
                                             QStringLiteral("Shop: [Shop]"));
    header.objects << ReportObject::makeText(QStringLiteral("Printed"), QRect(0, 140, 900, 50),
                                             QStringLiteral("Printed [DATE] by [Operator]"));
    header.objects << ReportObject::makeBarcode(QStringLiteral("Code128"), QRect(1300, 90, 600, 120),
                                                ReportObject::BarcodeType::Ean13,
                                                QStringLiteral("6901234567892"));
    header.objects << ReportObject::makeLine(QStringLiteral("HeadLine"), QRect(0, 240, 1900, 0));
    ReportBand columns;
    columns.type = ReportBand::Type::ColumnHeader;
    columns.name = QStringLiteral("ColumnHeader1");
    columns.height = 60;
    const QStringList captions{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount")};
    // The widths add up to 1900, the full width of the title. Added up in x they put the captions
    // at 0, 300 and 1200, the same places as the data objects below.
    const int widths[] = {300, 900, 700};
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        ReportObject c = ReportObject::makeText(QStringLiteral("Cap%1").arg(i + 1),
                                                QRect(x, 0, widths[i], 60), captions[i]);
        c.frame.sides = ReportFrame::All;
        c.font.bold = true;
        c.background = QColor(0xee, 0xee, 0xee);
        c.alignment = Qt::AlignCenter;
        columns.objects << c;
        x += widths[i];
    }
    // Goes between the page header and the data, which moves the data band to index 2 and the
    // summary to index 3.
    t.bands.insert(1, columns);
    // Taken after the insertion, so this reference and the one to the summary stay valid while
    // they are used.
    ReportBand &data = t.bands[2];
    data.objects[0].frame.sides = ReportFrame::All;
    ReportObject name = ReportObject::makeText(QStringLiteral("Name"), QRect(300, 0, 900, 60),
                                               QStringLiteral("[Lines.GoodsName]"));
    name.frame.sides = ReportFrame::All;
    ReportObject amount = ReportObject::makeText(QStringLiteral("Amount"), QRect(1200, 0, 700, 60),
                                                 QStringLiteral("[Lines.Amount]"));
    amount.frame.sides = ReportFrame::All;
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Gives amounts thousands separators and two decimals, so 12.5 would print as 12.50.
    amount.format = ReportValueFormat{ReportValueFormat::Kind::Number, QStringLiteral("#,##0.00")};
    data.objects << name << amount;
    ReportBand &summary = t.bands[3];
    // Made higher for a second line: the text in words starts at 70 and is 60 high, so it ends at
    // 130 within 160.
    summary.height = 160;
    summary.objects[0].alignment = Qt::AlignRight | Qt::AlignVCenter;
    summary.objects[0].font.bold = true;
    summary.objects << ReportObject::makeText(QStringLiteral("InWords"), QRect(0, 70, 1900, 60),
                                              QStringLiteral("In words: [ChangeToCh(SUM([Lines.Amount]))]"));
    ReportBand footer;
    footer.type = ReportBand::Type::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.height = 60;
    footer.objects << ReportObject::makeText(QStringLiteral("PageNo"), QRect(1200, 0, 700, 60),
                                             QStringLiteral("Page [PAGE] of [TOTALPAGES]"));
    footer.objects.last().alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Appended last, once the references to the data and summary bands are no longer used, since
    // the list may move its contents here too.
    t.bands << footer;

    // Makes [Operator] in the page header a known name before the template is opened.
    designer.setPrintVariables({QStringLiteral("Operator")});
    ASSERT_TRUE(designer.openBytes(t.toXml()));
    designer.resize(1600, 900);
    designer.show();
    // Selecting an object makes the canvas draw its selection colour, which the search below looks
    // for.
    model().selectObject(model().findObject(QStringLiteral("Amount")));
    QApplication::processEvents();
    const QImage shot = designer.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The image is in device pixels, so the window's size is scaled before comparing.
    EXPECT_EQ(shot.size(), designer.size() * shot.devicePixelRatio());
    // The page is drawn: the canvas holds white and the selection colour.
    const QImage canvas = designer.canvas()->viewport()->grab().toImage();
    bool white = false;
    bool selection = false;
    // Every second pixel in both directions is enough to find an area or a frame, and needs a
    // quarter of the reads.
    for (int y = 0; y < canvas.height(); y += 2) {
        for (int x = 0; x < canvas.width(); x += 2) {
            const QRgb c = canvas.pixel(x, y);
            white = white || c == qRgb(255, 255, 255);
            // An exact match, so changing the canvas's selection colour means changing this value
            // as well.
            selection = selection || c == qRgb(0x1e, 0x6f, 0xd9);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(selection);
    // Written for a person to look at when asked for.
    const QString out = qEnvironmentVariable("VELTO_DESIGNER_SCREENSHOT");
    // Without the variable nothing is written. The format is passed explicitly, so the file is a
    // PNG whatever its extension.
    if (!out.isEmpty()) {
        EXPECT_TRUE(shot.save(out, "PNG"));
    }
}

} // namespace
