#pragma once

class QWidget;

// Runs `window` modally and returns when it has closed: a QDialog through
// exec(); any other widget is shown application-modal and a local event
// loop runs until it hides or is destroyed.
void RunModally(QWidget *window);
