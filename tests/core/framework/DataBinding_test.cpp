// Binding edits to a data set's date and number fields, typed into key by
// key: a line edit keeps the text on its way to a value, and a date or time
// edit writes what was typed (blank: NULL).
#include "MessageRecorder.h"
#include "core/framework/DataBinding.h"
#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

namespace
{
class BoundDates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField("EndDate", QMetaType::fromType<QDate>());
        ds.addField("Quantity", QMetaType::fromType<double>());
        ds.addField("BackTime", QMetaType::fromType<QTime>());
        ds.addField("BeginDate", QMetaType::fromType<QDate>());
        ds.createDataSet();
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w :
             {static_cast<QWidget *>(date), static_cast<QWidget *>(number), static_cast<QWidget *>(time),
              static_cast<QWidget *>(day), static_cast<QWidget *>(next)})
            layout->addWidget(w);
        date->setObjectName("date");
        ASSERT_TRUE(binding.bind(date, "EndDate"));
        ASSERT_TRUE(binding.bind(number, "Quantity"));
        time->setDisplayFormat("HH:mm:ss");
        ASSERT_TRUE(binding.bind(time, "BackTime"));
        day->setDisplayFormat("yyyy-MM-dd");
        ASSERT_TRUE(binding.bind(day, "BeginDate"));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTest::qWaitForWindowActive(&form);
    }
    // Focuses `w` as Tab does, types `text` key by key, then Tab.
    static void typeInto(QWidget *w, const QString &text, bool tab = true)
    {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w, text);
        if (tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QString stored(const char *field) const
    {
        return ds.recNo() < 0 ? QStringLiteral("(no row)") : DataSet::valueText(ds.value(field));
    }

    MessageRecorder messages;
    DataSet ds;
    QWidget form;
    QLineEdit *date = new QLineEdit(&form);
    QLineEdit *number = new QLineEdit(&form);
    QTimeEdit *time = new QTimeEdit(&form);
    QDateEdit *day = new QDateEdit(&form);
    QLineEdit *next = new QLineEdit(&form);
    DataBinding binding{&ds};
};
} // namespace

TEST_F(BoundDates, ALineEditOnADateKeepsTheTextOnItsWayAndWritesTheDate)
{
    typeInto(date, "2026-1", false);
    EXPECT_EQ(date->text(), "2026-1");
    EXPECT_EQ(date->placeholderText(), "yyyy-mm-dd");
    QTest::keyClicks(date, "2-24");
    EXPECT_EQ(stored("EndDate"), "2026-12-24");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->text(), "2026-12-24");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();

    // A number on its way ("-") is kept too.
    typeInto(number, "-2.5");
    EXPECT_EQ(number->text(), "-2.5");
    EXPECT_EQ(stored("Quantity"), "-2.5");
}

TEST_F(BoundDates, LeavingWithATextThatIsNoDateSaysSoAndShowsTheValueAgain)
{
    typeInto(date, "2026-12-24");
    typeInto(date, "2026-13-01");
    EXPECT_EQ(date->text(), "2026-12-24");
    EXPECT_EQ(stored("EndDate"), "2026-12-24");
    EXPECT_EQ(messages.texts(), QStringList{"\"2026-13-01\" is not a valid date! Type it as YYYY-MM-DD."});
}

TEST_F(BoundDates, DateAndTimeEditsWriteWhatIsTyped)
{
    // NULL: the date edit is blank, the time edit shows midnight.
    EXPECT_EQ(day->text().trimmed(), QString());
    EXPECT_EQ(time->text(), "00:00:00");
    typeInto(day, "2026-3-5");
    EXPECT_EQ(stored("BeginDate"), "2026-03-05");
    typeInto(time, "21:45:30");
    EXPECT_EQ(stored("BackTime"), "21:45:30");
    // A date shown blank again writes NULL.
    ds.setValue("BeginDate", QVariant());
    EXPECT_EQ(day->text().trimmed(), QString());
    EXPECT_EQ(stored("BeginDate"), "");
}
