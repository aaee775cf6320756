// The columns of an interface row, as the catalogue writes them, the window's
// list shows them and a generation reads its request from them.
#pragma once

namespace quorvel::catalogue::interface_column {

inline constexpr int number = 0;  // the row's place in the index, from 1
inline constexpr int name = 1;
inline constexpr int method = 2;  // "GET" or "POST"
inline constexpr int author = 3;
inline constexpr int version = 4;
inline constexpr int data_template = 5;  // the request data with its $Url$ placeholder
inline constexpr int api_path = 6;
inline constexpr int spare = 7;  // shown, never filled
inline constexpr int count = 8;

}  // namespace quorvel::catalogue::interface_column
