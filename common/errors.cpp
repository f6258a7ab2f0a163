/*
 * Shows errors under the program's title, passing each message through errorBoxText() first.
 */
#include "errors.h"

#include "dialogs.h"

void showError(const QString& message) { dialogs::seam().errorBox(programTitle(), errorBoxText(message)); }
