#pragma once
// Golden files of the tests, under tests/fixtures. A test compares what
// it produced with the stored file; only a run with VX_REGRAVAR_ESPERADOS=1
// writes the file (review the difference before committing it). A missing
// file is a failure, never created on the quiet.
#include <QByteArray>
#include <QString>

namespace teste {

// Empty when equal (or when rewriting); otherwise what differs.
QString ConferirEsperado(const QString &relativoAFixtures, const QByteArray &obtido);

} // namespace teste
