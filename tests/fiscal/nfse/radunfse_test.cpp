// The NFS-e component: the file identifier of a document (and its safe
// characters), the public link, the addresses and versions of the methods,
// the integrity digest against sha512sum, the status events and the
// base's slots.
#include "componente_nfse.h"
#include "nfsenfse.h"
#include "radudfeexception.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::erroDe;
using componentenfse::TProvedorTeste;

namespace {

// trocas are pairs of old and new text applied to the provider file, and chaves are extra keys for
// the municipality's row. Both are taken by value and moved on, so a caller can pass temporaries.
TProvedorTeste abrasf2(QList<std::pair<QString, QString>> trocas = {},
                       QList<QPair<QString, QString>> chaves = {})
{
    return {u("ABRASFv2"), u("ABRASFv2"), std::move(trocas), std::move(chaves)};
}

TEST(NFSeComponente, IdentificadorDoArquivo)
{
    Componente c(abrasf2(), false);
    TRADuNFSe &nfse = c.nfse;
    // The NFS-e number wins over the RPS number when there is one: 300 with RPS 15 and series A
    // gives 300A, and without it the result is 15A. Dots, slashes, backslashes and blanks are
    // dropped, while letters, digits, underscore and hyphen stay.
    const struct
    {
        const char *numeroNFSe;
        const char *numeroRps;
        const char *serie;
        const char *esperado;
    } casos[] = {
        {"", "15", "A", "15A"},
        {"300", "15", "A", "300A"},
        // numbers and series a provider returned keep only safe characters
        {"../../etc/passwd", "15", "A", "etcpasswdA"},
        {"30 0", "", "A/..\\B", "300AB"},
        {"", "7", "s_1-x", "7s_1-x"},
    };
    for (const auto &k : casos) {
        TNFSe n;
        n.Numero = u(k.numeroNFSe);
        n.IdentificacaoRps.Numero = u(k.numeroRps);
        n.IdentificacaoRps.Serie = u(k.serie);
        EXPECT_EQ(nfse.GerarIdArquivo(&n), u(k.esperado)) << k.numeroNFSe << " " << k.serie;
    }

    // Nothing left: an empty identifier, which the RPS file name refuses.
    radunfse::NotaFiscal &vazio = nfse.NotasFiscais().Add();
    // The RPS number and the series are blank too, so removing the dots and the slash leaves
    // nothing at all.
    vazio.NFSe().Numero = u("../");
    EXPECT_EQ(nfse.GerarIdArquivo(&vazio.NFSe()), QString());
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { vazio.CalcularNomeArquivo(); }),
              u("ID Inválido. Impossível Salvar XML"));
    // vazio refers to a note of this list and must not be used from here on.
    nfse.NotasFiscais().Clear();
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { nfse.GerarIdArquivo(nullptr); }),
              u("Não foi informado o objeto TNFSe para gerar a chave!"));

    // The long name: state code, YYMM, CNPJ digits (the NFS-e's provider
    // first), model 56 and the number in 15 digits (0 when not numeric).
    c.nfse.Configuracoes().Arquivos().NomeLongoNFSe = true;
    TNFSe longo;
    longo.Numero = u("300");
    longo.DataEmissao = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    longo.Prestador.Cnpj = u("11.222.333/0001-81");
    // The parts are 35, then 2603 for March 2026, then the 14 CNPJ digits without punctuation,
    // then 56, then 300 padded to 15 digits: 37 characters. The series has no place in this form.
    EXPECT_EQ(nfse.GerarIdArquivo(&longo), u("35260311222333000181") + u("56") + u("000000000000300"));
    // The CNPJ in Prestador is still filled, so the new result shows that this one takes
    // precedence and is not just a fallback.
    longo.PrestadorServico.IdentificacaoPrestador.Cnpj = u("04252011000110");
    longo.Numero = u("A1");
    EXPECT_EQ(nfse.GerarIdArquivo(&longo), u("35260304252011000110") + u("56") + u("000000000000000"));
}

TEST(NFSeComponente, LinkDaNFSe)
{
    // The number appears twice on purpose, to prove that each occurrence of a placeholder is
    // replaced and not only the first.
    const QString todos = u("n=%NumeroNFSe%&c=%CodVerif%&m=%NomeMunicipio%&im=%InscMunic%&k=%ChaveAcesso%"
                            "&cnpj=%Cnpj%&l=%LinkURL%&n2=%NumeroNFSe%");
    // The first text of each pair has to match the line of the provider file exactly, or the link
    // under test would never get in. The four keys give different values per environment, so a
    // mix-up between them shows in the result.
    Componente c(
        abrasf2({{u("Producao=https://%NomeURL_P%/abrasf2/visualizar?nfse=%NumeroNFSe%&codigo=%CodVerif%"),
                  u("Producao=P?") + todos},
                 {u("Homologacao=https://%NomeURL_H%/abrasf2/visualizar?nfse=%NumeroNFSe%&codigo=%CodVerif%"),
                  u("Homologacao=H?") + todos}},
                {{u("NomeURL_H"), u("homolog.cidade")},
                 {u("NomeURL_P"), u("cidade")},
                 {u("LinkURL_H"), u("lh")},
                 {u("LinkURL_P"), u("lp")}}));
    TGeralConfNFSe &g = c.nfse.Configuracoes().Geral();
    g.Emitente.InscMun = u("12345");
    g.Emitente.CNPJ = u("11222333000181");

    // Still in homologation, so the H line and the keys ending in _H are used. The placeholder for
    // the city's name receives the NomeURL value, homolog.cidade, and not a display name.
    EXPECT_EQ(c.nfse.LinkNFSe(u("987"), u("AB-CD"), u("K1")),
              u("H?n=987&c=AB-CD&m=homolog.cidade&im=12345&k=K1&cnpj=11222333000181&l=lh&n2=987"));
    c.nfse.Configuracoes().WebServices().Ambiente = taProducao;
    // A placeholder without a value becomes empty; the integer form is the text form.
    EXPECT_EQ(c.nfse.LinkNFSe(987, u("AB-CD")),
              u("P?n=987&c=AB-CD&m=cidade&im=12345&k=&cnpj=11222333000181&l=lp&n2=987"));

    // A link without placeholders comes back as written, and the number and code passed in leave
    // no trace.
    Componente fixo(
        abrasf2({{u("Producao=https://%NomeURL_P%/abrasf2/visualizar?nfse=%NumeroNFSe%&codigo=%CodVerif%"),
                  u("Producao=https://portal/fixo")}}));
    fixo.nfse.Configuracoes().WebServices().Ambiente = taProducao;
    EXPECT_EQ(fixo.nfse.LinkNFSe(1, u("X")), u("https://portal/fixo"));
    // Renaming the section hides it from the loader. A provider without a link then gives an empty
    // text instead of an exception.
    Componente sem(abrasf2({{u("[LinkNFSe]"), u("[SemLink]")}}));
    EXPECT_EQ(sem.nfse.LinkNFSe(1, u("X")), QString());
}

TEST(NFSeComponente, EnderecoDeCadaMetodoPorAmbiente)
{
    Componente c(abrasf2());
    const TConfigURL &url = c.nfse.Configuracoes().Geral().ConfigURL();
    // The position in both arrays is the numeric value of MetodoNFSe, which the loops below cast
    // from the index. This is not the order in which the loader reads the addresses, so a new
    // method must go to its enum position here.
    const QString hom[] = {url.HomRecepcaoLoteRPS,    url.HomConsultaLoteRPS,  url.HomConsultaNFSeRPS,
                           url.HomConsultaSitLoteRPS, url.HomConsultaNFSe,     url.HomCancelaNFSe,
                           url.HomGerarNFSe,          url.HomRecepcaoSincrono, url.HomSubstituiNFSe,
                           url.HomAbrirSessao,        url.HomFecharSessao,     url.HomConsultaURL};
    const QString pro[] = {url.ProRecepcaoLoteRPS,    url.ProConsultaLoteRPS,  url.ProConsultaNFSeRPS,
                           url.ProConsultaSitLoteRPS, url.ProConsultaNFSe,     url.ProCancelaNFSe,
                           url.ProGerarNFSe,          url.ProRecepcaoSincrono, url.ProSubstituiNFSe,
                           url.ProAbrirSessao,        url.ProFecharSessao,     url.ProConsultaURL};
    // A literal ending anchors the test: the loop alone would also pass if the addresses were all
    // empty.
    EXPECT_TRUE(c.nfse.LerURL(mnConsultaNfseRps).endsWith(u("/abrasf2/homologacao/nfse-rps")));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c.nfse.LerURL(MetodoNFSe(i)), hom[i]) << i;
    // One past the last method in the arrays: an unknown method gives an empty address and no
    // exception.
    EXPECT_EQ(c.nfse.LerURL(MetodoNFSe(12)), QString());
    c.nfse.Configuracoes().WebServices().Ambiente = taProducao;
    EXPECT_TRUE(c.nfse.LerURL(mnConsultaNfseRps).endsWith(u("/abrasf2/producao/nfse-rps")));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c.nfse.LerURL(MetodoNFSe(i)), pro[i]) << i;
        // The two environments must differ for each method, otherwise a wrong choice of
        // environment would go unnoticed.
        EXPECT_NE(pro[i], hom[i]) << i;
    }
}

TEST(NFSeComponente, VersaoDoServicoNaTabela)
{
    Componente c(abrasf2(), false);
    TConfiguracoesNFSe &cfg = c.nfse.Configuracoes();
    const QString tabela = c.caminho(u("tabela")) + u("/servicos.ini");
    {
        QFile f(tabela);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[NFSe_SP_H]\r\nNfseConsultaLote_0.50=https://h/consulta\r\n"
                "NfseConsultaLote_1.20=https://h/nova\r\n");
    }
    const QString schemas = c.caminho(u("schemas"));
    // The temporary QFile only creates an empty file, so nothing but its name can count.
    QFile(schemas + u("/outro_v1.00.xsd")).open(QIODevice::WriteOnly);
    cfg.Arquivos().setIniServicos(tabela);
    cfg.Arquivos().setPathSchemas(schemas);
    // The highest version of the table not above 1.00.
    EXPECT_EQ(c.nfse.LerVersaoServico(mnConsultaLote), u("0.50"));
    // The table has no line for this service, and the error has to name it so that the missing key
    // can be found.
    EXPECT_NE(erroDe([&] { c.nfse.LerVersaoServico(mnGerar); }).indexOf(u("NfseGerar")), -1);
}

// sha512sum of the bytes, in its lower-case hexadecimal.
QString sha512sum(const QByteArray &dados)
{
    QProcess p;
    p.start(u("sha512sum"), {});
    p.write(dados);
    // sha512sum prints nothing until its input ends. Leaving the channel open would block it until
    // the 30 second limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // The tool prints the digest, blanks and a file name, so the text before the first blank is
    // the digest. If the tool is missing the result is empty.
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

TEST(NFSeComponente, IntegridadeIgualAoSha512sum)
{
    Componente c(abrasf2(), false);
    c.nfse.Configuracoes().Geral().setSSLLib(libOpenSSL);
    c.nfse.Configuracoes().Geral().Emitente.WebChaveAcesso = u("ChaveWeb-01");
    const QString texto = u("<Rps>\r\n  <Numero>12</Numero>\t<Nome>Loja Ação ~ fim</Nome>\n</Rps> ");
    const QString integridade = c.nfse.GerarIntegridade(texto);
    // Blanks, tabs and line ends go, and so do the letters outside ASCII: "Loja Ação ~ fim"
    // becomes "LojaAo~fim". The tilde, the last printable ASCII character, stays. The access key
    // follows the text directly, without a separator.
    const QString esperado = sha512sum("<Rps><Numero>12</Numero><Nome>LojaAo~fim</Nome></Rps>ChaveWeb-01");
    // 512 bits are 128 hexadecimal digits. Checking the expected value first catches a tool that
    // did not run.
    EXPECT_EQ(esperado.size(), 128);
    EXPECT_EQ(integridade, esperado);
    EXPECT_EQ(integridade, integridade.toLower());
}

TEST(NFSeComponente, StatusAvisaUmaVezPorMudanca)
{
    Componente c(abrasf2(), false);
    QList<int> avisos;
    c.nfse.OnStatusChange = [&](TRADuDFe *quem) {
        EXPECT_EQ(quem, &c.nfse);
        // Status is read inside the event, which proves that the new value is already stored when
        // the handler runs.
        avisos << int(static_cast<TRADuNFSe *>(quem)->Status());
    };
    c.nfse.SetStatus(stNFSeRecepcao);
    c.nfse.SetStatus(stNFSeRecepcao);
    c.nfse.SetStatus(stNFSeConsultaSituacao);
    c.nfse.SetStatus(stNFSeConsultaSituacao);
    c.nfse.SetStatus(stNFSeIdle);
    // Five calls and three notices: setting the status it already has stays silent, and going back
    // to idle is announced like other changes.
    EXPECT_EQ(avisos, (QList<int>{1, 3, 0}));

    // Sending e-mail is status 5, and idle again when it fails.
    avisos.clear();
    EXPECT_EQ(erroDe([&] { c.nfse.EnviarEmail(u("a@b.c"), u("NFS-e")); }),
              u("Componente RADuMail não associado"));
    // The failure does not swallow the return to idle: the exception reaches the caller and the
    // handler still hears both changes.
    EXPECT_EQ(avisos, (QList<int>{5, 0}));
    EXPECT_EQ(c.nfse.Status(), stNFSeIdle);
}

TEST(NFSeComponente, SlotsDaBase)
{
    TRADuNFSe nfse;
    // Calling through the base class checks that the overrides are reached the way shared code
    // reaches them.
    TRADuDFe &base = nfse;
    EXPECT_EQ(base.GetNomeModeloDFe(), u("NFSe"));
    EXPECT_TRUE(base.GetNameSpaceURI().isEmpty());
    EXPECT_EQ(base.NomeServicoToNomeSchema(u("NfseConsultaLote")), u("ConsNFSe"));
    EXPECT_EQ(base.NomeServicoToNomeSchema(u("NfseCancelaNfse")), u("CancNFSe"));
    // A service name of another document type is answered with an empty text and not with a guess.
    EXPECT_TRUE(base.NomeServicoToNomeSchema(u("NFeAutorizacao")).isEmpty());
    EXPECT_EQ(base.Configuracoes().WebServices().ResourceName, u("RADuNFSeServicos"));
    // The pointer form gives null for a wrong type, where the reference form would throw.
    EXPECT_NE(dynamic_cast<TConfiguracoesNFSe *>(&base.Configuracoes()), nullptr);
    EXPECT_EQ(nfse.NotasFiscais().Count(), 0);
    EXPECT_EQ(&nfse.NotasFiscais().RADuNFSe(), &nfse);
    EXPECT_EQ(nfse.Status(), stNFSeIdle);

    QObject outro;
    // A plain QObject and a null owner end in the same exception, so the type is checked before
    // the owner is used.
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { radunfse::TNotasFiscais n(&outro); }),
              u("AOwner deve ser do tipo TRADuNFSe"));
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { radunfse::TNotasFiscais n(nullptr); }),
              u("AOwner deve ser do tipo TRADuNFSe"));
}

} // namespace
