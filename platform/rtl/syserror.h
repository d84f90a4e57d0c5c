#pragma once
// The reason the system gave for a failed file or device operation, as the
// user reads it: a sentence in Portuguese for the reasons a store meets (a
// full disk, a file too large, no permission, a read-only disk, a missing
// folder), the system's own text for the rare others.
#include <QString>

namespace rtl {

// The text of an errno value; 0 gives an empty text.
QString SystemErrorText(int code);

} // namespace rtl
