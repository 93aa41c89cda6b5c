// Bars that keep their design height, or grow past it when their text needs more room: with a
// large desktop font the status bar grows with its text instead of clipping it.
#pragma once

#include <functional>

class QWidget;

// Fixes `bar`'s height at `designHeight` or at `needed()`, whichever is more, now and again
// whenever its font or style changes. `needed` reads the bar's font as it is at that moment.
void GrowWithFont(QWidget& bar, int designHeight, std::function<int()> needed);
