// The one QApplication of a window test program.
#pragma once

class QApplication;

namespace quorvel::testing {

// Made on first use and kept for the whole test program.
QApplication& qt_application();

}  // namespace quorvel::testing
