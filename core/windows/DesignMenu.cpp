/*
 * Keeps one callback and its owner in function-local statics, so windows can toggle the developer
 * menu without knowing the main window.
 */
#include "core/windows/DesignMenu.h"

#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DbError.h"

namespace {
std::function<void()> &toggleHook()
{
    static std::function<void()> hook;
    return hook;
}
const void *&toggleOwner()
{
    static const void *owner = nullptr;
    return owner;
}
} // namespace

void SetDesignMenuToggle(const void *owner, std::function<void()> toggle)
{
    toggleOwner() = owner;
    toggleHook() = std::move(toggle);
}

void ClearDesignMenuToggle(const void *owner)
{
    // A later Set call may have replaced this owner; its hook must survive.
    if (toggleOwner() != owner)
        return;
    toggleOwner() = nullptr;
    toggleHook() = nullptr;
}

bool ToggleDesignMenuForAdministrator()
{
    bool admin = false;
    try {
        admin = !LoginContext.UserName.isEmpty() && IsSystemUser(LoginContext.UserCode);
    } catch (const DbError &) {
        // A failed rights lookup counts as not an administrator.
        admin = false;
    }
    if (!admin || !toggleHook())
        return false;
    toggleHook()();
    return true;
}
