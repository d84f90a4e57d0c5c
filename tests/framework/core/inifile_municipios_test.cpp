// The municipality table read for every address of a note: kept parsed
// between lookups, and read again as soon as the file is replaced, changed or
// removed.
#include "settings_fixture.h"

#include "vx_inifile.h"

#include <QFile>

namespace {

class MunicipiosTest : public ProgramFolderTest
{
};

} // namespace

TEST_F(MunicipiosTest, TheKeptTableFollowsTheFile)
{
    const QString arquivo = QStringLiteral("municipios_ibge.ini");
    writeBytes(arquivo, "[UF_SP]\r\nCOD_IBGE=35\r\n[UF35-SAO PAULO]\r\nCOD_IBGE=3550308\r\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("São Paulo"), QStringLiteral("SP")), QStringLiteral("3550308"));

    // Another code, and a city the first file did not have.
    writeBytes(arquivo, "[UF_SP]\r\nCOD_IBGE=35\r\n[UF35-SAO PAULO]\r\nCOD_IBGE=3550309\r\n"
                        "[UF35-CAMPINAS]\r\nCOD_IBGE=3509502\r\n");
    EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("São Paulo"), QStringLiteral("SP")), QStringLiteral("3550309"));
    EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("Campinas"), QStringLiteral("SP")), QStringLiteral("3509502"));
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("SP")), QStringLiteral("35"));

    // Without the file nothing is found, and nothing kept answers for it.
    ASSERT_TRUE(QFile::remove(path(arquivo)));
    EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("Campinas"), QStringLiteral("SP")), QString());
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("SP")), QString());
    writeBytes(arquivo, "[UF_RJ]\r\nCOD_IBGE=33\r\n");
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("RJ")), QStringLiteral("33"));
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("SP")), QString());
}
