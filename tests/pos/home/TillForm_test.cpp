// What every till window shares: skins from SysFile/Themes and the keys that
// move the focus.
#include "pos/core/PosContext.h"
#include "pos/home/TillForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace till;

// Two independent tests drive ApplyTillSkins() and TillFormKeys() on plain QWidget windows. The
// first points PosContext.IniFileName into a temporary folder, from which the style sheets are
// found, and resets that shared context before and after so no other test inherits the path. The
// second hands key events straight to TillFormKeys() and reads the returned bool as whether the
// key was used up.
TEST(TillForm, ControlsGetTheSheetOfTheSkinTheyName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SysFile/Themes")));
    ResetPosContext();
    PosContext.IniFileName = dir.filePath(QStringLiteral("SysFile/QTSet.ini"));
    const QString sheet = QStringLiteral("QPushButton { color: navy; }");
    QFile file(dir.filePath(QStringLiteral("SysFile/Themes/Blue.qss")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheet.toUtf8());
    // Closing flushes the sheet to disk; without it the lookup below could read an empty file.
    file.close();

    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe")); // no sheet of its own
    auto *blue = new QPushButton(QStringLiteral("Blue"), &window);
    blue->setProperty(SkinProperty, QStringLiteral("Blue"));
    auto *red = new QPushButton(QStringLiteral("Red"), &window); // no file: left as it is
    red->setProperty(SkinProperty, QStringLiteral("Red"));
    // The result counts sheets applied, not widgets visited: Blue has a file, Red has none and the
    // window has no sheet, so three widgets give 1.
    EXPECT_EQ(ApplyTillSkins(&window), 1);
    EXPECT_EQ(blue->styleSheet(), sheet);
    EXPECT_EQ(red->styleSheet(), QString());
    EXPECT_EQ(window.styleSheet(), QString());
    ResetPosContext();
}

TEST(TillForm, EnterAndArrowsMoveTheFocusUnlessTheControlUsesThem)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *memo = new QTextEdit(&window);
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{first, second, memo, list})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);

    // The event never passes through the focused control, so only the form's decision is tested.
    // That is why the list's row is set by hand below.
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return TillFormKeys(&window, &event);
    };
    first->setFocus();
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(window.focusWidget(), second);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(window.focusWidget(), first);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(window.focusWidget(), second);

    memo->setFocus();
    EXPECT_FALSE(press(Qt::Key_Return)); // a memo keeps Enter and the arrows
    EXPECT_FALSE(press(Qt::Key_Down));
    list->setFocus();
    list->setCurrentRow(0);
    EXPECT_FALSE(press(Qt::Key_Down)); // the list moves to its next row itself
    list->setCurrentRow(1);
    EXPECT_FALSE(press(Qt::Key_Up));

    // Esc closes the window even with the list focused. It comes last because it hides the window.
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(window.isVisible());
}
