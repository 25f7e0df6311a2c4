#include "LastSearch.h"

namespace qel {

QString LastSearchText;

} // namespace qel
