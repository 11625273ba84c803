#pragma once
// The main window's hidden developer menu ("NDesign"). Windows below the shell
// (the company window, the department tree) toggle it through this hook,
// which the main window fills when it is created.
#include <functional>

// Installs the function that shows or hides the developer menu on behalf of
// `owner` (the main window); ClearDesignMenuToggle removes it again when that
// owner still holds it.
void SetDesignMenuToggle(const void *owner, std::function<void()> toggle);
void ClearDesignMenuToggle(const void *owner);

// Toggles the developer menu when the operator at the keyboard is a system
// administrator; for anyone else, or with no main window, it does nothing.
// Returns whether the menu was toggled.
bool ToggleDesignMenuForAdministrator();
