#pragma once
// xmllint over a golden RPS file of the layouts that have no published
// schema: the file is only checked to be well-formed. Layouts whose elements
// carry prefixes they never declare (the declaration is the envelope's) are
// checked inside a wrapper that declares them.
#include <QString>
#include <QStringList>

namespace xmllintnfse {

// Empty when the fixture file is well-formed; else what xmllint said.
QString ErrosXmllint(const QString &fixtura, const QStringList &prefixosNaoDeclarados = {});

} // namespace xmllintnfse
