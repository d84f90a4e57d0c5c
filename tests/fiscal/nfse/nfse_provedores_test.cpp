/*
 * Pins the fixed tables of the NFS-e library by calling its free functions and comparing the
 * values they give. Provider names are read back into the enum and lead to a layout and a version;
 * operations lead to service names, descriptions and schemas; the last tests cover version texts
 * and the long document name. Two tests walk the whole provider enum, the others check chosen
 * rows, fallback values included. The tests share no state and can run in any order.
 */
#include "nfsemetodos.h"
#include "nfseprovedores.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

namespace {

using enum TSchemaNFSe;
using enum TVersaoNFSe;

// Reads the literals as UTF-8 because the operation table holds accents, such as "Sessão"; read as
// Latin-1, an accented letter would become two characters.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(NFSeProvedores, CadaNomeLevaAoSeuProvedor)
{
    // The names are the value names without "pro"; one carries a hyphen.
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        const auto p = static_cast<TnfseProvedor>(i);
        // Drops three characters whatever their case, so ProTecnos, the value with a capital P,
        // gives "Tecnos" as well.
        QString nome = NomeEnumeradoNFSe(p).mid(3);
        // An identifier can't hold a hyphen, so this name is set by hand; "Infiscv11" without it
        // is refused, as NomesDaTabela shows.
        if (p == proInfiscv11)
            nome = s("Infisc-v11");
        bool ok = false;
        EXPECT_EQ(NomeParaProvedor(ok, nome), p) << nome.toStdString();
        EXPECT_TRUE(ok);
        // Since the lookup ignores case, no two providers may have names that differ in case
        // alone.
        EXPECT_EQ(NomeParaProvedor(ok, nome.toUpper()), p) << nome.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(NFSeProvedores, NomesDaTabela)
{
    // proNenhum comes back both for its own name "Nenhum", with ok true, and for unknown text,
    // with ok false, so a caller has to look at ok. The prefix is not accepted and spaces are not
    // trimmed.
    struct
    {
        const char *nome;
        TnfseProvedor provedor;
        bool ok;
    } casos[] = {
        {"ginfes", proGINFES, true},
        {"GINFES", proGINFES, true},
        {"Ginfes", proGINFES, true},
        {"Infisc-v11", proInfiscv11, true},
        {"Infiscv11", proNenhum, false},
        {"Nenhum", proNenhum, true},
        {"", proNenhum, false},
        {"Tecnos", ProTecnos, true},
        {"ProTecnos", proNenhum, false},
        {"WEBFISCO", proWebFisco, true},
        {"Smarapd", proSMARAPD, true},
        {"ISSCuritiba", proIssCuritiba, true},
        {"fintelISS", profintelISS, true},
        {"geNFe", progeNFe, true},
        {"iiBrasilv2", proiiBrasilv2, true},
        {"4R", pro4R, true},
        {"Abacov2", proAbacov2, true},
        {" Betha", proNenhum, false},
        {"Betha ", proNenhum, false},
    };
    for (const auto &c : casos) {
        // Starts as the opposite of the expected value, so a function that left ok untouched would
        // fail.
        bool ok = !c.ok;
        EXPECT_EQ(NomeParaProvedor(ok, s(c.nome)), c.provedor) << c.nome;
        EXPECT_EQ(ok, c.ok) << c.nome;
    }
}

TEST(NFSeProvedores, LayoutEVersao)
{
    // Layout and version are separate answers: proGINFES and proNFSeBrasil share loABRASFv1 but
    // have ve100 and ve200. The last two rows lie beyond the enum, whose 124 values end at 123,
    // and fall back to loNone and ve100.
    struct
    {
        TnfseProvedor provedor;
        TLayOutXML layout;
        TVersaoNFSe versao;
    } casos[] = {
        {proNenhum, loNone, ve100},
        {proProdam, loNone, ve100},
        {proBetim, loNone, ve100},
        {proFreire, loNone, ve100},
        {proGINFES, loABRASFv1, ve100},
        {proNFSeBrasil, loABRASFv1, ve200},
        {proSmarAPDv1, loABRASFv1, ve100},
        {proiiBrasilv2, loABRASFv2, ve100},
        {proElotech, loABRASFv2, ve200},
        {proAbacov2, loABRASFv2, ve200},
        {ProTecnos, loABRASFv2, ve200},
        {proEgoverneISS, loEGoverneISS, ve100},
        {proEL, loEL, ve100},
        {proEquiplano, loEquiplano, ve100},
        {proInfisc, loInfisc, ve100},
        {proInfiscv11, loInfisc, ve110},
        {proIssDSF, loISSDSF, ve100},
        {proCTA, loISSDSF, ve100},
        {proGoverna, loGoverna, ve100},
        {proSP, loSP, ve100},
        {proNotaBlu, loSP, ve100},
        {proCONAM, loCONAM, ve100},
        {proAgili, loAgili, ve100},
        {proAgiliv2, loAgili, ve200},
        {proSMARAPD, loSMARAPD, ve100},
        {proIPM, loIPM, ve100},
        {proGiap, loGiap, ve200},
        {proAssessorPublico, loAssessorPublico, ve100},
        {proSigIss, loSigIss, ve100},
        {proWebFisco, loWebFisco, ve100},
        {proLencois, loLencois, ve110},
        {proSiat, loSiat, ve100},
        {proGeisWeb, loGeisWeb, ve100},
        {static_cast<TnfseProvedor>(124), loNone, ve100},
        {static_cast<TnfseProvedor>(255), loNone, ve100},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(LayoutDoProvedor(c.provedor), c.layout) << int(c.provedor);
        EXPECT_EQ(VersaoDoProvedor(c.provedor), c.versao) << int(c.provedor);
    }
}

TEST(NFSeProvedores, ContagensDaTabela)
{
    std::map<TLayOutXML, int> porLayout;
    std::map<TVersaoNFSe, int> porVersao;
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        const auto p = static_cast<TnfseProvedor>(i);
        ++porLayout[LayoutDoProvedor(p)];
        ++porVersao[VersaoDoProvedor(p)];
    }
    // The versions add up to 56 + 2 + 66 = 124 providers. The layouts below cover 4 + 34 + 64 =
    // 102 of them, leaving 22 with layouts of their own. A new provider changes one count of each
    // kind.
    EXPECT_EQ(porLayout[loNone], 4);
    EXPECT_EQ(porLayout[loABRASFv1], 34);
    EXPECT_EQ(porLayout[loABRASFv2], 64);
    // proElotech uses loABRASFv2, so its namesake layout has no provider.
    EXPECT_EQ(porLayout.count(loElotech), 0u);
    EXPECT_EQ(porVersao[ve100], 56);
    EXPECT_EQ(porVersao[ve110], 2);
    EXPECT_EQ(porVersao[ve200], 66);
}

TEST(NFSeMetodos, NomesDasOperacoes)
{
    struct
    {
        MetodoNFSe metodo;
        const char *servico, *descricao, *schema;
    } linhas[] = {
        {mnRecepcaoLote, "NfseRecepcaoLote", "Enviar Lote", "NFSe"},
        {mnConsultaLote, "NfseConsultaLote", "Consultar Lote", "ConsNFSe"},
        {mnConsultaNfseRps, "NfseConsultaNfseRps", "Consultar NFS-e por RPS", "ConsNFSe"},
        {mnConsultaSitLoteRps, "NfseConsultaSitLoteRps", "Consultar Situação do Lote", "ConsNFSe"},
        {mnConsultaNfse, "NfseConsultaNfse", "Consultar NFS-e", "ConsNFSe"},
        {mnCancelaNfse, "NfseCancelaNfse", "Cancelar NFS-e", "CancNFSe"},
        {mnGerar, "NfseGerar", "Gerar", "NFSe"},
        {mnRecepcaoLoteSincrono, "NfseRecepcaoLoteSincrono", "Enviar Lote - Síncrono", "NFSe"},
        {mnSubstituiNfse, "NfseSubstituiNfse", "Substituir NFS-e", "SubNFSe"},
        {mnAbrirSessao, "NfseAbrirSessao", "Abrir Sessão", "AbrirSessao"},
        {mnFecharSessao, "NfseFecharSessao", "Fechar Sessão", "FecharSessao"},
    };
    for (const auto &l : linhas) {
        EXPECT_EQ(MetodoNFSeToServico(l.metodo), s(l.servico));
        EXPECT_EQ(MetodoNFSeToDescricao(l.metodo), s(l.descricao));
        EXPECT_EQ(SchemaNFSeToStr(MetodoNFSeToSchema(l.metodo)), s(l.schema));
        EXPECT_EQ(ServicoToSchemaNFSe(s(l.servico)), s(l.schema));
        bool ok = false;
        // The service name is found in lower case too, so its lookup ignores case.
        EXPECT_EQ(ServicoToMetodoNFSe(ok, s(l.servico).toLower()), l.metodo);
        EXPECT_TRUE(ok);
    }
    const auto fora = mnConsultaURL; // the URL query has no names
    EXPECT_EQ(MetodoNFSeToServico(fora), QString());
    EXPECT_EQ(MetodoNFSeToDescricao(fora), QString());
    EXPECT_EQ(MetodoNFSeToSchema(fora), schErro);
    EXPECT_EQ(SchemaNFSeToStr(schErro), s("Erro"));

    bool ok = true;
    // The name lacks its "Nfse" prefix. The fallback is a real operation, mnRecepcaoLote, so a
    // caller that ignored ok would send a batch instead of noticing the bad name.
    EXPECT_EQ(ServicoToMetodoNFSe(ok, s("ConsultaLote")), mnRecepcaoLote);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ServicoToSchemaNFSe(s("ConsultaLote")), QString());
}

TEST(NFSeMetodos, VersoesDoSchema)
{
    struct
    {
        const char *texto;
        TVersaoNFSe versao;
        bool ok;
    } casos[] = {{"1.00", ve100, true}, {"1.10", ve110, true}, {"2.00", ve200, true},
                 {"2.0", ve100, false}, {"", ve100, false},    {"1,10", ve100, false}};
    // The text must match exactly: "2.0" and "1,10" fall back to ve100 with ok false.
    for (const auto &c : casos) {
        bool ok = !c.ok;
        EXPECT_EQ(StrToVersaoNFSe(ok, s(c.texto)), c.versao) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve100), 1.0);
    EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve110), 1.1);
    EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve200), 2.0);
    EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(static_cast<TVersaoNFSe>(3)), 0.0);
}

TEST(NFSeMetodos, NomeLongoDaNFSe)
{
    const QDateTime marco(QDate(2021, 3, 5), QTime(10, 30));
    // The name is 2 digits of uf, 4 of year and month, 14 of CNPJ, 2 of model and 15 of number, 37
    // in all: 35, 2103, 12345678000100, 56, 000000000000123. Short values get leading zeros and
    // long ones keep their first digits, so uf 123 gives 12.
    struct
    {
        int uf;
        QDateTime data;
        const char *cnpj;
        int modelo;
        int64_t numero;
        const char *nome;
    } casos[] = {
        {35, marco, "12345678000100", 56, 123, "3521031234567800010056000000000000123"},
        {5, QDateTime(QDate(1999, 12, 31), QTime()), "12345678000100", 56, 1,
         "0599121234567800010056000000000000001"},
        {123, marco, "12345678000100", 7, 0, "1221031234567800010007000000000000000"},
        {35, marco, "12345678000100", 56, 1234567890123456789LL, "3521031234567800010056123456789012345"},
    };
    for (const auto &c : casos) {
        const QString nome = GerarNomeNFSe(c.uf, c.data, s(c.cnpj), c.modelo, c.numero);
        EXPECT_EQ(nome, s(c.nome));
        EXPECT_EQ(nome.size(), 37);
    }
}

} // namespace
