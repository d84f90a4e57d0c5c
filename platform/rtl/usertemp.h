#pragma once
// A temporary folder that belongs to the user running the program: working
// files (a report saved for an e-mail, pictures being edited) go there rather
// than under fixed names beside the executable, where another user of the same
// workstation could read them or plant a link in their place.
#include <QString>

namespace rtl {

// "<system temp>/<program>-<user id>", created with owner-only access on first
// use. Raises rtl::Exception when the folder cannot be made, or when something
// at that path is not a folder of the current user with owner-only access.
QString UserTempDir();

// A file of that folder.
QString UserTempFile(const QString &fileName);

} // namespace rtl
