#pragma once
#include <QString>

#include <functional>

namespace till
{

// Work the till does after every linked-net start, once the download has
// run: parts that keep state on both stores add a step here (the sale
// settles what an interrupted save left and aligns its bill numbers).

// Adds the step `name` (a step of that name is replaced).
void AddOnlineStartStep(const QString &name, std::function<void()> step);
// Runs the steps in the order added; a step's failure is shown and the
// next one still runs.
void RunOnlineStartSteps();

} // namespace till
