#pragma once
#include "definitions/defregistry.h"

class TzoContextWindow;
class TzoChildWindow;

// The request a kind's window factory gets: partitions open their table or
// index (the name up to its first "."), schema icons and profiles open the
// schema window, the code 2 user the user window.
TzoOpenRequest NormalizeOpenRequest(const TzoOpenRequest &request);

// Opens (or brings to the front) the window of an object through its kind's
// registered factory. Null when the kind has no window yet (why says so) or
// the window could not open (its own errors are its own to report).
TzoChildWindow *OpenObjectWindow(TzoContextWindow *objectList, const TzoOpenRequest &request, QString *why = nullptr);
