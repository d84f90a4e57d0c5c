#include "shellopen.h"

#include <QDesktopServices>
#include <QUrl>

namespace os {

namespace {

ShellOpener &opener()
{
    static ShellOpener o;
    return o;
}

} // namespace

bool ShellOpen(const QString &fileName)
{
    if (opener())
        return opener()(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void setShellOpener(ShellOpener o)
{
    opener() = std::move(o);
}

} // namespace os
