// The TXT layouts of every version, held to the bytes they are written with:
// a fingerprint a version, and the line count beside it so that a row lost or
// doubled shows as such.
#include "dfenfetxt.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

TEST(DfeNFeTXT, LayoutsFixos)
{
    struct Caso
    {
        const char *versao;
        int linhas;
        const char *sha1;
    };
    const Caso casos[] = {
        {"1.10", 92, "26f90be364dad64c7013a61e3933cf3664a4e114"},
        {"2.00", 104, "899e3d70e6cee3f18f042f061213fe795686f65f"},
        {"3.10", 121, "1ec79e843d2c581d74ebf237a677641b6e2dc682"},
        {"4.00", 130, "6415aee6094eea2b9e8531c6767233672c791768"},
    };
    for (const Caso &c : casos) {
        const QString layout = ObterLayoutTXT(QString::fromLatin1(c.versao));
        const QByteArray sha1 = QCryptographicHash::hash(layout.toUtf8(), QCryptographicHash::Sha1).toHex();
        EXPECT_EQ(layout.count(QStringLiteral("\n\r")), c.linhas) << c.versao;
        EXPECT_EQ(sha1.toStdString(), c.sha1) << c.versao;
    }
}
