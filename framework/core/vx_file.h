#pragma once
// Finding and measuring files.
#include <QString>
#include <QStringList>

// The path with a final "/" (an empty path gives "/").
QString ValidaPath(const QString &path);

// Appends to list the full names of the files that match pathMask: a folder
// followed by one or more name masks separated by ";" ("/dados/Modelos/*.rtf;*.doc").
// With recursive set, every subfolder is searched the same way, the files of a
// folder before those of its subfolders. Names are matched without case.
void Localizar(const QString &pathMask, bool recursive, QStringList &list);

// One folder of Localizar: the files of the mask's folder that match its masks.
void BuscaDir(const QString &pathMask, QStringList &list);

// Size in bytes of the first entry that matches the path (which may hold a
// mask); 0 when none does.
qint64 fileSize(const QString &path);
