// What a screen reader meets in a window: every control must have a name to
// announce. A new window's test calls expect_every_control_named on it.
#pragma once

class QWidget;

namespace quorvel::testing {

// Adds a test failure, naming the widget, for each control of window (the
// window included) whose accessible name is empty or blank. Qt's own inner
// parts of a composite control (a list's scroll bars and viewport) and plain
// containers that only group other controls are not announced and are skipped.
void expect_every_control_named(QWidget& window);

}  // namespace quorvel::testing
