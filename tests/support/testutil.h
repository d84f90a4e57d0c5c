#pragma once
// Small helpers shared by the test programs.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <ostream>

// A UTF-8 literal as a QString: the tests' texts are written in Portuguese.
inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Texts as gtest prints them in a failure.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testutil {

// Path of a file under tests/fixtures.
QString fixture(const QString &relative);

// Path of a file under the source tree (schemas/, data/, db/ ...); the tree
// itself when empty.
QString sourcePath(const QString &relative = {});

// Path of a file under the build tree (bin/, screens/ ...); the tree itself
// when empty.
QString buildPath(const QString &relative = {});

// A fresh temporary folder removed when the object dies.
std::unique_ptr<QTemporaryDir> tempDir();

// Whole file as bytes; empty when missing.
QByteArray readFile(const QString &path);

// Standard output of a program run to its end; empty when it cannot start or
// runs past the limit.
QString runOutput(const QString &program, const QStringList &args, int limitMs = 60000);

// True when every program named is on the PATH.
bool haveTools(std::initializer_list<const char *> programs);

// Text of a PDF through pdftotext: the options come before the file.
QString pdfText(const QString &pdf, const QStringList &options = {QStringLiteral("-layout")});

} // namespace testutil
