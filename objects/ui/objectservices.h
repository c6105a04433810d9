#pragma once

// The object list's services offered to the main window: the script output
// options dialog of the tool menu.
void InstallObjectServices();
