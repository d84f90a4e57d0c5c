#pragma once
// Small helpers shared by the test programs.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testutil {

// Path of a file under tests/fixtures.
QString fixture(const QString &relative);

// Path of a file under the source tree (schemas/, data/, db/ ...).
QString sourcePath(const QString &relative);

// A fresh temporary folder removed when the object dies.
std::unique_ptr<QTemporaryDir> tempDir();

// Whole file as bytes; empty when missing.
QByteArray readFile(const QString &path);

} // namespace testutil
