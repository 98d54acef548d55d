#pragma once
// The one window toggle of the View menu and the toolbar, for the auxiliary windows (options,
// messages, values, log, macro and object editors).

class QWidget;

namespace tw {

// A minimised window is restored to its normal size and nothing more happens; otherwise a
// visible window is hidden (it keeps its contents) and a hidden one is shown modeless.
void toggleWindow(QWidget& window);

}  // namespace tw
