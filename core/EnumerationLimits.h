#pragma once

namespace zent::core {

// Enough calls of a paged enumeration for any real server; a server that keeps
// answering "more" stops here.
inline constexpr int kMaxEnumerationCalls = 1000;

}  // namespace zent::core
