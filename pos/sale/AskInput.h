#pragma once
#include <QString>

#include <optional>

class QWidget;

namespace till
{

// Runs the till's one-field input (TfrmRootInput) modally over `owner`:
// caption, label, type (1 integer, 2 text, 3 number), masked with "*" when
// asked. The confirmed text, or nothing when cancelled.
std::optional<QString> AskInput(QWidget *owner, const QString &caption, const QString &label, int type,
                                bool masked = false);

} // namespace till
