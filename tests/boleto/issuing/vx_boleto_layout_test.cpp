// The layout texts of the bank writers: a text is read into records that
// write as the compiled tables did, every text compiled into the program
// reads, and a text that breaks a rule is refused naming its line.
#include "vx_boleto_banco.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "platform/rtl/exceptions.h"

#include <QDir>

#include <array>

#include <gtest/gtest.h>

namespace {

using vxremessa::TLayoutCNAB;

TEST(LayoutRemessaTest, TextoLidoMontaORegistro)
{
    const TLayoutCNAB layout(QStringLiteral("# a comment\n"
                                            "\n"
                                            "[Curto 240 2] registro de teste\n"
                                            "Fixo 1 3 \"0 1\"\n"
                                            "Num 4 5 1\n"
                                            "Txt 9 4 0\n"
                                            "Zeros 13 2\n"
                                            "Brancos 15 226\n"
                                            "[Fontes 400]\n"
                                            "NumBrancos 1 4 Sequencia\n"
                                            "Exato 5 2 UF\n"
                                            "Brancos 7 394\n"),
                             QStringLiteral("teste"));
    ASSERT_EQ(layout.Registros().size(), 2u);
    EXPECT_EQ(layout.Registros()[0].Descricao, QByteArray("registro de teste"));
    EXPECT_EQ(layout.Registros()[1].Descricao, QByteArray("Fontes"));
    EXPECT_EQ(layout.Registros()[0].Fontes, 2);
    EXPECT_EQ(layout.Registros()[1].Fontes, int(vxremessa::cpFontes));

    const std::array<QString, 2> curto = {QStringLiteral("AB"), QStringLiteral("42")};
    const QString r = cnab::MontarRegistro(layout.Campos(u"Curto"), curto);
    EXPECT_EQ(r.left(14), QStringLiteral("0 100042AB  00"));
    EXPECT_EQ(r.size(), 240);

    std::array<QString, vxremessa::cpFontes> v;
    v[vxremessa::cpSequencia] = QStringLiteral("7");
    v[vxremessa::cpUF] = QStringLiteral("SP");
    EXPECT_EQ(cnab::MontarRegistro(layout.Campos(u"Fontes"), v).left(8), QStringLiteral("   7SP  "));

    EXPECT_THROW(layout.Campos(u"Outro"), rtl::Exception);
}

// Shared rows named in a text are the rows of the shared tables, with their
// own sources and the bank's code and value from the text.
TEST(LayoutRemessaTest, LinhasComunsDoTexto)
{
    const TLayoutCNAB layout(QStringLiteral("[Q 240]\nComum SegmentoQ 748 1\n"
                                            "[R 240]\nComum MultaR 756\nComum SemDebitoAutomaticoR\n"
                                            "[T 400]\nComum Trailer400\n"),
                             QStringLiteral("teste"));
    auto iguais = [](std::span<const TCampoCNAB> a, std::span<const TCampoCNAB> b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].Inicio != b[i].Inicio || a[i].Tamanho != b[i].Tamanho || a[i].Tipo != b[i].Tipo ||
                a[i].Fonte != b[i].Fonte || a[i].Preenche != b[i].Preenche ||
                (a[i].Fixo == nullptr) != (b[i].Fixo == nullptr) ||
                (a[i].Fixo && QByteArray(a[i].Fixo) != QByteArray(b[i].Fixo)))
                return false;
        return true;
    };
    namespace f = vxremessa::febraban240;
    EXPECT_TRUE(iguais(layout.Campos(u"Q"), f::SegmentoQ("748", "1")));
    EXPECT_TRUE(iguais(layout.Campos(u"R"), cnab::Juntar(f::MultaR("756"), f::SemDebitoAutomaticoR())));
    EXPECT_TRUE(iguais(layout.Campos(u"T"), vxremessa::kTrailer400));
    EXPECT_EQ(layout.Registro(u"Q")->Fontes, int(f::sqFontes));
    EXPECT_EQ(layout.Registro(u"R")->Fontes, int(f::srFontes));
    EXPECT_EQ(layout.Registro(u"T")->Fontes, 1);
}

TEST(LayoutRemessaTest, TextoComErroRecusadoNaLinha)
{
    struct TCaso
    {
        const char *Texto;
        const char *Linha;
    };
    const TCaso casos[] = {
        {"[A 240]\nBrancos 1 10\nBrancos 12 229\n", "linha 1:"},          // gap
        {"[A 240]\nBrancos 1 10\nBrancos 10 231\n", "linha 1:"},          // overlap
        {"[A 240]\nBrancos 1 200\n", "linha 1:"},                         // short of the length
        {"[A 300]\nBrancos 1 300\n", "linha 1:"},                         // not 240 or 400
        {"[A 240]\nNum 1 5 Inexistente\n", "linha 2:"},                   // unknown source
        {"[A 240]\nFixo 1 3 \"AB\"\nBrancos 4 237\n", "linha 2:"},        // constant of another width
        {"[A 240]\nLetra 1 240 Nome\n", "linha 2:"},                      // unknown kind
        {"[A 240]\nFixo 1 240\n", "linha 2:"},                            // constant without its text
        {"Brancos 1 240\n", "linha 1:"},                                  // field before a record
        {"[A 240]\nBrancos 1 240\n[A 240]\nBrancos 1 240\n", "linha 3:"}, // the same name twice
        {"[A 240 1]\nNum 1 240 Nome\n", "linha 1:"},                      // source beyond the record's count
        {"[A\nBrancos 1 240\n", "linha 1:"},
        {"[A 240]\nComum Inexistente 021\n", "linha 2:"}, // unknown shared rows
        {"[A 240]\nComum TrailerLote\n", "linha 2:"},     // shared rows without their bank
        {"[A 240]\nComum MultaR 021\n", "linha 1:"}, // shared rows short of the length // broken record line
    };
    for (const TCaso &c : casos) {
        try {
            TLayoutCNAB(QString::fromUtf8(c.Texto), QStringLiteral("teste"));
            ADD_FAILURE() << "accepted: " << c.Texto;
        } catch (const rtl::Exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.Linha))) << e.what();
        }
    }
}

TEST(LayoutRemessaTest, TodoLayoutDoProgramaLido)
{
    const QStringList arquivos =
        QDir(QStringLiteral(":/boletos/layouts")).entryList({QStringLiteral("*.cnab")});
    EXPECT_EQ(arquivos.size(), 16);
    for (const QString &arquivo : arquivos) {
        const QByteArray banco = arquivo.chopped(5).toLatin1();
        const TLayoutCNAB &layout = vxremessa::LayoutDoBanco(banco.constData());
        EXPECT_FALSE(layout.Registros().empty()) << arquivo.toStdString();
        for (const vxremessa::TRegistroLayout &r : layout.Registros())
            EXPECT_TRUE(cnab::RegistroValido(r.Campos, r.Tamanho, r.Fontes)) << r.Nome.toStdString();
    }
    EXPECT_THROW(vxremessa::LayoutDoBanco("inexistente_000"), rtl::Exception);
}

} // namespace
