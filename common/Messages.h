#pragma once
#include <QString>

// The three message boxes every window uses: modal, OK only, information icon,
// shown through the program's message service (MessageService::current()).
void ShowError(const QString &text);  // caption "Error!"
void ShowHint(const QString &text);   // caption "Hint!"
void ShowNotice(const QString &text); // caption "Notice!"

// True when one of the program's open windows has exactly the object name
// `name` (letter case counts). A window that may exist only once is created
// and shown only while this is false.
//
// The windows looked at are every widget that is a window (main window,
// dialogs, tool windows) and every MDI child of a QMdiArea: the QMdiSubWindow
// and the widget it holds, which is the child window's own class and carries
// its name. A window counts from its creation (also before it is first shown)
// until it is closed or hidden; a closed window that only waits for its
// deferred deletion no longer counts. An empty name never matches.
bool FormExists(const QString &name);
