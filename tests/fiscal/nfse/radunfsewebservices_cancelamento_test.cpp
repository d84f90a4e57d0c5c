// Cancellation, substitution and sessions against the loopback fake
// provider: the request's identifier by provider, the first note's values,
// the São Paulo signature checked with openssl, the verdicts of the
// answers, the providers that need a loaded note, the DSF list built from
// the call, the substitution's request and the EL session.
#include "cenario_ws.h"
#include "dfeutil.h"
#include "nfsenfse.h"
#include "platform/rtl/cp1252.h"
#include "radunfse.h"
#include "radunfsewebservices_cancelamento.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using cenariows::Cenario;
using componentenfse::erroDe;

namespace {

// Path on the fake provider that the ABRASF 2 scenarios below send a cancellation to. The SP
// scenarios run on another template and register their own path, so an answer put under this one
// would not reach them.
const QByteArray kCancelar = "/abrasf2/homologacao/cancelar";

// Returns the path it was given so the call can sit inside an argument list. The QFile closes as
// the function ends, which flushes the bytes before openssl is started on that path.
QString gravar(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    return arquivo;
}

// Waits at most 60 seconds for the program and returns its standard output followed by its
// standard error. The public key is taken from this return value, while the signature check shows
// it on failure and decides by the exit code, which is written when rc is not null.
QByteArray executar(const QString &programa, const QStringList &args, int *rc = nullptr)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (rc)
        *rc = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// The text between the first start and end tag of the name.
QString entre(const QString &texto, const QString &tag)
{
    const QString ini = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype a = texto.indexOf(ini);
    const qsizetype b = texto.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'));
    // A missing end tag gives b = -1, so b < a covers it along with an end tag placed before the
    // start tag. With tag X around the text "ab", a is 0, the start tag has 3 characters and b is
    // 5, so mid(3, 2) yields "ab". A start tag with attributes is not found and gives an empty
    // string.
    return a < 0 || b < a ? QString() : texto.mid(a + ini.size(), b - a - ini.size());
}

} // namespace

TEST(NFSeCancelamento, IdentificadorDoPedidoPorProvedor)
{
    const QString cnpj = u("11222333000181");
    struct Caso
    {
        const char *provedor;
        QString uri;
    };
    // The note number 987 appears bare, behind a prefix or padded: ABase expects it with leading
    // zeros up to 16 digits after the CNPJ. WebISSv2 puts the municipal registration 12345 between
    // the CNPJ and the number, Adm takes the batch number L5, and ISSNet leaves the identifier
    // empty.
    const Caso casos[] = {
        {"WebISSv2", u("Canc_") + cnpj + u("12345987")},
        {"Recife", u("Cancelamento_NF987")},
        {"Publica", u("CANC987")},
        {"Saatri", u("Cancelamento_") + cnpj},
        {"GovDigital", u("987")},
        {"CONAM", u("Sdt_cancelanfe")},
        {"ABase", u("2") + cnpj + u("0000000000000987")},
        {"Adm", u("L5")},
        {"ISSNet", QString()},
    };
    for (const Caso &k : casos) {
        auto c = cenariows::ABRASF2(u(k.provedor));
        // The same ABRASF answer is served whichever provider is under test. The identifier is set
        // while the request is built, so a failure to read the answer does not disturb the
        // comparison.
        c->respostas(kCancelar, {cenariows::CancelamentoABRASF2(u("987"), u("2026-03-11T10:00:00"))});
        TNFSeCancelarNFSe op(&c->nfse());
        op.NumeroNFSe = u("987");
        op.NumeroLote = u("L5");
        op.CodigoCancelamento = u("2");
        try {
            op.Executar();
        } catch (const std::exception &) {
            // Only the identifier counts here.
        }
        EXPECT_EQ(op.URI, k.uri) << k.provedor;
    }
}

TEST(NFSeCancelamento, PrimeiraNotaDaColecaoSubstituiOsValoresDoChamador)
{
    // The family's request has no element of the ABRASF signature.
    auto c = cenariows::ABRASF2(u("CONAM"), {{u("Cancelar=1"), u("Cancelar=0")}});
    c->geral().Salvar = true;
    radunfse::NotaFiscal &item = c->notas().Add();
    item.NFSe().Numero = u("77");
    item.NFSe().SeriePrestacao = u("S1");
    item.NFSe().IdentificacaoRps.Numero = u("5");
    item.NFSe().IdentificacaoRps.Serie = u("B");
    item.NFSe().ValoresNfse.ValorLiquidoNfse = rtl::Currency(123.45);
    c->falso->servico().rota(kCancelar, respostasenvio::NoEnvelope(respostasenvio::Fixtura(
                                            u("cancnfse"), u("conam-cancelado.xml"))));

    // NumeroNFSe stays unset, and the series, RPS and value fields get data unlike the note's (X,
    // 9, Z and 1.0 against S1, 5, B and 123.45). The checks below therefore pass only if the
    // loaded note replaced the caller's values.
    TNFSeCancelarNFSe op(&c->nfse());
    op.SerieNFSe = u("X");
    op.NumeroRps = u("9");
    op.SerieRps = u("Z");
    op.ValorNFSe = 1.0;
    op.MotivoCancelamento = u("Erro");
    EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();
    EXPECT_EQ(op.NumeroNFSe, u("77"));
    EXPECT_TRUE(
        op.DadosMsg.contains(u("<SerieNota>S1</SerieNota><NumeroNota>77</NumeroNota><SerieRPS>B</SerieRPS>"
                               "<NumeroRps>5</NumeroRps><ValorNota>123.45</ValorNota>")))
        << op.DadosMsg.toStdString();
    EXPECT_TRUE(op.MsgLog.contains(u("Numero da NFSe : 77\r\n"))) << op.MsgLog.toStdString();
    const QMap<QString, QString> salvos = componentenfse::Salvos(c->comp->caminho(u("salvar")));
    EXPECT_TRUE(salvos.contains(u("77-can.xml"))) << salvos.keys().join(u(",")).toStdString();
}

TEST(NFSeCancelamento, AssinaturaSPSobreInscricaoENumeroEmLarguraFixa)
{
    // Cancelar=0 turns off the XML signature of the request. AssinaturaCancelamento is a separate
    // signature inside the data and is still produced.
    auto c = cenariows::NoFalso(u("SP"), u("SP"), {{u("Cancelar=1"), u("Cancelar=0")}});
    c->falso->servico().rota("/sp/homologacao/cancelar", respostasenvio::NoEnvelope(respostasenvio::Fixtura(
                                                             u("cancnfse"), u("sp-cancelado.xml"))));
    TNFSeCancelarNFSe op(&c->nfse());
    op.NumeroNFSe = u("987");
    op.Executar();

    const QString base64 = entre(op.DadosMsg, u("AssinaturaCancelamento"));
    ASSERT_FALSE(base64.isEmpty()) << op.DadosMsg.toStdString();
    const QString pasta = c->comp->caminho(u("sp"));
    // The signed text is the registration 12345 padded to 8 digits followed by the note number 987
    // padded to 12: "00012345" and "000000000987", 20 characters in all. A change to either width
    // makes the verification fail.
    const QString dados = gravar(pasta + u("/texto.bin"), rtl::toCp1252(u("00012345000000000987")));
    const QString sig = gravar(pasta + u("/assinatura.bin"), dfeutil::DecodificarBase64(base64));
    // The -verify option expects a public key, not a certificate, so the key is first extracted
    // from the test certificate into a file of its own.
    const QString chave =
        gravar(pasta + u("/publica.pem"),
               executar(u("openssl"), {u("x509"), u("-in"), componentenfse::Certificados().a1.arquivoCertPEM,
                                       u("-pubkey"), u("-noout")}));
    int rc = -1;
    const QByteArray saida = executar(
        u("openssl"), {u("dgst"), u("-sha1"), u("-verify"), chave, u("-signature"), sig, dados}, &rc);
    EXPECT_EQ(rc, 0) << saida.toStdString();
}

TEST(NFSeCancelamento, VereditosDaResposta)
{
    // A date with an error message: cancelled, the message kept.
    {
        auto c = cenariows::ABRASF2();
        c->respostas(kCancelar,
                     {cenariows::CancelamentoABRASF2(u("987"), u("2026-03-11T10:00:00"),
                                                     {{u("A7"), u("Cancelada com aviso"), u("")}})});
        TNFSeCancelarNFSe op(&c->nfse());
        op.NumeroNFSe = u("987");
        EXPECT_TRUE(op.Executar());
        EXPECT_EQ(op.DataHora, QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
        // The message text and its correction each end with CR LF. The correction of A7 is empty,
        // which leaves the second CR LF standing alone.
        EXPECT_EQ(op.Msg, u("Cancelada com aviso\r\n\r\n"));
    }
    // A success text "TRUE" without a date.
    {
        auto c = cenariows::NoFalso(u("SP"), u("SP"), {{u("Cancelar=1"), u("Cancelar=0")}});
        QString doc = respostasenvio::Fixtura(u("cancnfse"), u("sp-cancelado.xml"));
        // The capital letters check that the success flag is read without regard to case. The
        // fixture is then cut from its Alerta block onwards, and the closing root tag is put back
        // to keep the XML well formed.
        doc.replace(u("<Sucesso>true</Sucesso>"), u("<Sucesso>TRUE</Sucesso>"));
        doc.truncate(doc.indexOf(u("<Alerta>")));
        doc += u("</RetornoCancelamentoNFe>");
        c->falso->servico().rota("/sp/homologacao/cancelar", respostasenvio::NoEnvelope(doc));
        TNFSeCancelarNFSe op(&c->nfse());
        op.NumeroNFSe = u("987");
        EXPECT_TRUE(op.Executar());
        EXPECT_FALSE(op.DataHora.isValid());
    }
    // An answer without anything: not cancelled, and the sequence raises.
    {
        auto c = cenariows::ABRASF2();
        c->respostas(kCancelar, {u("<CancelarNfseResposta/>")});
        TNFSeCancelarNFSe op(&c->nfse());
        op.NumeroNFSe = u("987");
        EXPECT_FALSE(op.Executar());
        // The one answer registered above also serves this second request. Executar reports the
        // refusal by returning false, while the component's CancelarNFSe turns the same result
        // into an exception.
        EXPECT_NE(erroDe<ERADuNFSeException>([&] { c->nfse().CancelarNFSe(u("2"), u("987")); }),
                  u("(nada levantado)"));
    }
}

TEST(NFSeCancelamento, ProvedoresQueLeemANotaRecusamColecaoVazia)
{
    for (const char *provedor : {"Infisc", "Governa", "SigIss", "Centi", "Fiorilli"}) {
        auto c = cenariows::ABRASF2(u(provedor));
        TNFSeCancelarNFSe op(&c->nfse());
        op.NumeroNFSe = u("987");
        // Giving NumeroNFSe is not enough for these providers, whose request reads the loaded
        // note. No answer is registered because the refusal has to come before anything is sent.
        EXPECT_EQ(erroDe([&] { op.Executar(); }), u("ERRO: Nenhuma NFS-e carregada ao componente"))
            << provedor;
        EXPECT_TRUE(c->requisicoes().isEmpty()) << provedor;
    }
}

TEST(NFSeCancelamento, DSFSemNotaMandaUmaNotaComOsDadosDaChamada)
{
    auto c = cenariows::ABRASF2(u("IssDSF"));
    c->respostas(kCancelar, {u("<RetornoCancelamentoNFSe/>")});
    TNFSeCancelarNFSe op(&c->nfse());
    op.NumeroNFSe = u("55");
    op.CodigoVerificacao = u("CV9");
    // Mixes characters reserved in XML with accented letters: in the list the former are expected
    // escaped and the latter without accents, "digitação" becoming "digitacao".
    op.MotivoCancelamento = u("Erro & <digitação>");
    try {
        op.Executar();
    } catch (const std::exception &) {
        // The message is what counts.
    }
    EXPECT_EQ(op.ListaRps.count(u("<Nota ")), 1);
    EXPECT_TRUE(op.ListaRps.contains(u("<Nota Id=\"nota:55\"><InscricaoMunicipalPrestador>12345"
                                       "</InscricaoMunicipalPrestador><NumeroNota>55</NumeroNota>"
                                       "<CodigoVerificacao>CV9</CodigoVerificacao><MotivoCancelamento>"
                                       "Erro &amp; &lt;digitacao&gt;</MotivoCancelamento></Nota>")))
        << op.ListaRps.toStdString();
}

TEST(NFSeSubstituicao, CancelamentoEOsRpsNumPedidoAssinado)
{
    auto c = cenariows::ABRASF2();
    c->rps(1);
    // Signs the loaded RPS before the request wraps it; its signature is one of the three counted
    // below.
    c->notas().Assinar(true);
    cenariows::TNfseRetorno n;
    n.numero = u("78");
    c->respostas("/abrasf2/homologacao/substituir", {cenariows::SubstituicaoABRASF2(n)});
    TNFSeSubstituirNFSe op(&c->nfse());
    op.NumeroNFSe = u("77");
    op.CodigoCancelamento = u("2");
    op.MotivoCancelamento = u("Substituída");
    // An exception is recorded as a failure without ending the test, so the checks on DadosMsg
    // still run and show what was built.
    try {
        op.Executar();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    const QString m = op.DadosMsg;
    // The Id joins "sub" and the number of the note being replaced, 77, not the 78 that the answer
    // gives to the new one.
    EXPECT_TRUE(m.contains(u("<SubstituirNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                             "<SubstituicaoNfse Id=\"sub77\"><Pedido ")))
        << m.left(400).toStdString();
    EXPECT_TRUE(m.contains(u("</Pedido><Rps>"))) << m.toStdString();
    EXPECT_TRUE(m.contains(u("<Numero>77</Numero>")));
    // The cancellation, the RPS and the whole request are signed.
    EXPECT_EQ(m.count(u("<SignatureValue>")), 3) << m.toStdString();
    EXPECT_TRUE(m.endsWith(u("</Signature></SubstituirNfseEnvio>"))) << m.right(200).toStdString();
}

TEST(NFSeSessao, ELAbreComOHashEOutrosNaoTemSessao)
{
    auto el = cenariows::NoFalso(u("EL"), u("EL"));
    el->respostas("/el/homologacao/abrir-sessao",
                  {respostasenvio::Fixtura(u("abrirsessao"), u("el-aceito.xml"))});
    TNFSeAbrirSessao abrir(&el->nfse());
    abrir.NumeroLote = u("88");
    EXPECT_TRUE(abrir.Executar()) << abrir.Msg.toStdString();
    EXPECT_EQ(abrir.HashIdentificador, u("9F8E7D6C5B4A"));

    // The default scenario uses WebISSv2, which offers no session opening, so the error is raised
    // before any request leaves.
    auto outro = cenariows::ABRASF2();
    TNFSeAbrirSessao semSessao(&outro->nfse());
    EXPECT_EQ(erroDe([&] { semSessao.Executar(); }),
              u("A funcionalidade [Abrir Sessão] não foi disponibilizada pelo provedor: WebISSv2"));
    EXPECT_TRUE(outro->requisicoes().isEmpty());
}
