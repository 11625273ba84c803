#pragma once
class QDateTimeEdit;
class QWidget;

// Typing a date or a time into a date, time or date-time edit as a person
// types it: "2026-12-20", "20261220", "2026-3-5", "9:05". The plain edit
// moves on by itself when a section is full and then takes the separator a
// person types next as "skip the next section" (so "2026-12-20" became
// 2026-12-12 and "14:35:20" became 14:00:35), and it takes no typing at all
// while it shows a blank. Once installed on an edit:
//   * a separator typed right after the edit moved on by itself is taken as
//     already done, so each typed part lands in its own section;
//   * a blank edit (showing its special value text at its minimum) starts
//     from today at the first digit or arrow key: the digit goes into the
//     first section, an arrow shows today;
//   * its calendar opens on today's month while it is blank (not on the
//     month of its minimum).
// The edit keeps its value, range and format; the helper lives as its child.
namespace DateTimeTyping
{
// Installs the behaviour on `edit` (once; again does nothing).
void install(QDateTimeEdit *edit);
// Installs it on every date, time and date-time edit in `root` (root included).
void installAll(QWidget *root);
// The edit shows a blank: it has a special value text and stands at its minimum.
bool isBlank(const QDateTimeEdit *edit);
} // namespace DateTimeTyping
