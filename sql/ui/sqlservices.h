#pragma once

// Plugs the SQL workbench windows into the main window's actions: "SQL実行"
// opens a new SQL window and "スクリプト実行" a new script window, each for
// the current object list window.
void InstallSqlWorkbench();
