// vx_createdb <script> <database>: makes a working database (default
// character set WIN1252) from the schema script through the program's own
// routine, for scripts/prepare-run.sh. Exit code 0 when it was made; else the
// reason goes to the error output and no database is left behind.
#include "vx_firebird.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vx_createdb <script> <database>\n");
        return 2;
    }
    // The embedded engine makes the database for SYSDBA, the user the program
    // connects with.
    FirebirdUser = QStringLiteral("SYSDBA");
    QString message;
    if (vxfirebird::createDatabaseFromScript(args.at(2), args.at(1), QStringLiteral("WIN1252"), &message,
                                             false))
        return 0;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return 1;
}
