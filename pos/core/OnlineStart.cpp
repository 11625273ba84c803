/*
 * Keeps a process-wide list of named steps and runs them in order, showing a failure without
 * stopping the rest.
 */
#include "pos/core/OnlineStart.h"

#include "common/Messages.h"

#include <QList>
#include <QPair>

#include <exception>

namespace till
{

namespace
{
QList<QPair<QString, std::function<void()>>> &steps()
{
    // Created on first use, so a step can be added even during static initialisation.
    static QList<QPair<QString, std::function<void()>>> list;
    return list;
}
} // namespace

void AddOnlineStartStep(const QString &name, std::function<void()> step)
{
    for (auto &entry : steps())
        if (entry.first == name) {
            // The replaced step keeps its place in the order.
            entry.second = std::move(step);
            return;
        }
    steps().append({name, std::move(step)});
}

void RunOnlineStartSteps()
{
    // A step must not add new ones: growing the list could move it under this loop.
    for (const auto &entry : steps()) {
        try {
            entry.second();
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
}

} // namespace till
