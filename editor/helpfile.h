#pragma once

// The editor's help: the help file is "АРОР.HLP" in the user's documents
// folder. Asking for help opens it with the desktop's handler for the file;
// a missing file is reported in an information message naming its path.

#include <QString>

QString defaultHelpFile();
QString helpFile();
void setHelpFile(const QString& path);

void showHelpContents(const QString& path);
