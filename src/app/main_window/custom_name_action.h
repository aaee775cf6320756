// "自定义短链…" in the generate button's context menu: a small dialog asks for
// the short link's name, then the generation runs with it.
#pragma once

#include <QString>
#include <functional>

class QPushButton;

namespace quorvel::app {

// `generate_with` runs a generation with the accepted name (ASCII, already
// 1 to 64 of A-Z a-z 0-9 _ -).
void add_custom_name_action(QPushButton& generate, std::function<void(const QString& name)> generate_with);

}  // namespace quorvel::app
