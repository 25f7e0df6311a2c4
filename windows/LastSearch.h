#pragma once
// What the search window looked for last. A note window's find that has no text of its own
// looks for it; the search window sets it. GUI thread only.
#include <QString>

namespace qel {

extern QString LastSearchText;

} // namespace qel
