// The data messages of the NFS-e calls: one stored message per family of
// each builder (byte for byte, and well-formed), the ABRASF forms against
// their schemas, the providers without a message, the attribute rules and
// the values that are written as raw text.
#include "certificados_teste.h"
#include "dateutils.h"
#include "esperados.h"
#include "nfsenfseg.h"
#include "nfseprovedores.h"
#include "radudfessl.h"
#include "radudfexslibxml2.h"
#include "testutil.h"

#include <QFile>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixed instant that preencher hands to the builder as its clock. Values made from the date or
// time repeat on every run because of it: the Siam batch id expected below,
// Lote_15_10032026_143005, is the 10th of March 2026 at 14:30:05. Changing this constant changes
// such ids and every stored message that carries them.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 30, 5));
const QString kNameSpaceV1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
// Goes into NameSpaceDad for every provider that preencher fills in, whichever version is asked
// for, and is also the target namespace of the ABRASF 2.02 schema check. The version 1 namespace
// above is used in the schema check alone.
const QString kNameSpaceV2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

using Metodo = QString (TNFSeG::*)();
// Ties the name used in the test tables to the builder method itself. A pointer to member lets one
// table drive every builder, which works because they share one signature: no arguments, a QString
// returned, not const.
struct Construtor
{
    const char *nome;
    Metodo gerar;
};
// The names do double duty: metodo looks them up, and they are the folder names of the stored
// messages under nfse/mensagens. Renaming an entry here therefore means renaming it in casos, in
// the table of empty messages and in the stored files.
const Construtor kConstrutores[] = {
    {"EnviarLote", &TNFSeG::GerarDadosEnviarLote},   {"EnviarSincrono", &TNFSeG::GerarDadosEnviarSincrono},
    {"GerarNFSe", &TNFSeG::GerarDadosGerarNFSe},     {"ConsSitLote", &TNFSeG::GerarDadosConsSitLote},
    {"ConsLote", &TNFSeG::GerarDadosConsLote},       {"ConsNFSeRps", &TNFSeG::GerarDadosConsNFSeRps},
    {"ConsNFSe", &TNFSeG::GerarDadosConsNFSe},       {"ConsURL", &TNFSeG::GerarDadosConsURL},
    {"Cancelar", &TNFSeG::GerarDadosCancelar},       {"Substituir", &TNFSeG::GerarDadosSubstituir},
    {"AbrirSessao", &TNFSeG::GerarDadosAbrirSessao}, {"FecharSessao", &TNFSeG::GerarDadosFecharSessao},
};

Metodo metodo(const QString &nome)
{
    for (const Construtor &c : kConstrutores)
        if (nome == QLatin1String(c.nome))
            return c.gerar;
    // A name missing from the table is a typing error in a test table. ADD_FAILURE marks the test
    // as failed without leaving the function, so a usable pointer must still be returned: the
    // callers apply it at once, and a null pointer to member would be undefined behaviour.
    ADD_FAILURE() << nome.toStdString();
    return &TNFSeG::GerarDadosEnviarLote;
}

// What a web-service operation would copy into the builder; fixed values and clock.
void preencher(TNFSeG &g, TnfseProvedor p, TVersaoNFSe v, bool prefixos)
{
    // Replaces the builder's clock before anything is generated. RelogioPadraoEOdaEstacao is the
    // test that leaves Agora alone in order to see what the builder does by itself.
    g.Agora = [] { return kAgora; };
    g.Provedor = p;
    g.VersaoNFSe = v;
    if (prefixos) {
        // The colon is part of the prefix, since the builder puts the text straight before the
        // element name, as in <ns3:LoteRps. Without prefixes both fields keep the value they have
        // in a new builder.
        g.Prefixo3 = QStringLiteral("ns3:");
        g.Prefixo4 = QStringLiteral("ns4:");
    }
    g.Identificador = QStringLiteral("Id");
    // The leading space matters: the text is pasted directly after an element name, which gives
    // <Pedido xmlns="..."> in the WebISS 2 cancellation. Without it the name and the attribute
    // would run together.
    g.NameSpaceDad = QStringLiteral(" xmlns=\"%1\"").arg(kNameSpaceV2);
    // Any version other than ve100 gets 2.02. The value comes back in the version attribute of the
    // providers that write one, for example versao="2.02" on the ABRASF 2 batch.
    g.VersaoDados = v == TVersaoNFSe::ve100 ? QStringLiteral("1.00") : QStringLiteral("2.02");
    g.NumeroLote = QStringLiteral("15");
    // The documents are given with punctuation on purpose, so that each message also shows the
    // setter at work: 11.222.333/0001-81 has to come out as 11222333000181, except where a
    // provider such as Adm writes the punctuation itself.
    g.SetCNPJ(QStringLiteral("11.222.333/0001-81"));
    g.IM = QStringLiteral("12345");
    g.QtdeNotas = 1;
    // A minimal RPS that is only well-formed, not valid against a schema. It carries no prefix and
    // is inserted as XML, not as text. MensagensABRASFValidamNoEsquema replaces it with complete
    // ones.
    g.Notas = QStringLiteral("<Rps><Numero>123</Numero></Rps>");
    g.Protocolo = QStringLiteral("2026000123");
    g.FraseSecreta = QStringLiteral("frase secreta");
    g.RazaoSocial = QStringLiteral("Loja Ltda");
    g.NumeroRps = QStringLiteral("123");
    g.SerieRps = QStringLiteral("A");
    g.TipoRps = QStringLiteral("1");
    g.DataInicial = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    g.DataFinal = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    g.NumeroNFSe = QStringLiteral("987");
    g.SerieNFSe = QStringLiteral("E");
    g.Pagina = 1;
    g.SetCNPJTomador(QStringLiteral("123.456.789-09"));
    g.IMTomador = QStringLiteral("555");
    g.SetCNPJInter(QStringLiteral("46.395.000/0001-39"));
    g.IMInter = QStringLiteral("777");
    g.NomeInter = QStringLiteral("Intermediario SA");
    // The Equiplano family numbers its municipalities.
    g.CodMunicipio = p == proEquiplano ? 4102307 : 3550308;
    g.CodMunicipioTOM = 7107;
    g.CodigoCanc = QStringLiteral("1");
    g.MotivoCanc = QStringLiteral("Servico nao prestado");
    g.CodigoTribMun = QStringLiteral("0107");
    g.VersaoXML = QStringLiteral("1");
    g.Transacao = true;
    g.ValorTotalServicos = rtl::Currency(1500.0);
    g.ValorTotalDeducoes = rtl::Currency(100.5);
    g.UserWeb = QStringLiteral("usuario");
    g.SenhaWeb = QStringLiteral("senha1");
    g.QtdTributos = 2;
    g.ValorNota = rtl::Currency(1500.5);
    g.AliquotaSN = rtl::Currency(2.5);
    g.ValorIss = rtl::Currency(30.0);
    g.ValorTotalTributos = rtl::Currency(45.75);
    g.DataOptanteSimples = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    g.ChaveAcessoPrefeitura = QStringLiteral("CHAVE");
    g.CodVerificacaoRPS = QStringLiteral("AB12");
    g.SetCNPJPrefeitura(QStringLiteral("46.395.000/0001-39"));
    g.AssinaturaCan = QStringLiteral("QXNzaW5hdHVyYQ==");
    g.HashIdent = QStringLiteral("hash123");
    g.IdCanc = QStringLiteral("C987");
    g.Key = QStringLiteral("chave1");
    g.Auth = QStringLiteral("autent");
    g.RequestId = QStringLiteral("pedido1");
    g.Resposta = 1;
}

// What a test needs after the builder is gone. The alert flag and the alert list are copied
// separately because they come from different objects, the builder and its writer, and
// ProvedoresSemMensagemPorConstrutor checks that the two agree.
struct Mensagem
{
    QString xml;
    bool possuiAlertas = false;
    QStringList alertas;
};

// Runs one builder on a new TNFSeG, so nothing carries over between calls. The order is fixed:
// preencher sets the common values, ajustar then overrides what the case needs, the method runs,
// and only after that are the alerts read, because writing the message is what produces them.
Mensagem gerar(Metodo m, TnfseProvedor p, TVersaoNFSe v = TVersaoNFSe::ve200, bool prefixos = false,
               const std::function<void(TNFSeG &)> &ajustar = {})
{
    TNFSeG g;
    preencher(g, p, v, prefixos);
    // The default argument is an empty std::function, and calling an empty one throws
    // std::bad_function_call, so it is tested first.
    if (ajustar)
        ajustar(g);
    Mensagem r;
    r.xml = (g.*m)();
    r.possuiAlertas = g.PossuiAlertas;
    r.alertas = g.Gerador().ListaDeAlertas;
    return r;
}

// Empty when the text, inside a root that declares the prefixes the
// messages use, is well-formed XML; else the parser's complaint.
QString erroDeFormacao(const QString &xml)
{
    // The wrapping root is needed because a message may be several sibling elements, or bare text
    // as in NFSeBrasil's queries, and neither is a document by itself. It also declares the
    // prefixes, which the parser would otherwise reject as unbound. The offset in the complaint
    // counts from the start of this wrapper, so it is larger than the position in the message.
    QXmlStreamReader r(QStringLiteral("<r xmlns:ns3=\"urn:ns3\" xmlns:ns4=\"urn:ns4\" xmlns:rgm=\"urn:rgm\" "
                                      "xmlns:xsi=\"urn:xsi\" xmlns:xsd=\"urn:xsd\">") +
                       xml + QStringLiteral("</r>"));
    // atEnd also becomes true at the first error, so the loop ends on malformed input as well, and
    // hasError then tells the two endings apart.
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() + QStringLiteral(" at ") + QString::number(r.characterOffset())
                        : QString();
}

// One stored message. The builder and family names form the file name, while the provider,
// version, prefixes and adjustment decide the text. The defaults are version 2.00, no prefixes and
// no adjustment, so a short row such as {"EnviarLote", "padrao_abrasf2", proABRASFv2} is complete.
struct Caso
{
    const char *construtor;
    const char *familia;
    TnfseProvedor provedor;
    TVersaoNFSe versao = TVersaoNFSe::ve200;
    bool prefixos = false;
    std::function<void(TNFSeG &)> ajustar = {};
};

// Used by the equiplano_periodo case. With the note number gone but the dates of preencher still
// set, the query has only the period to go by, whereas the plain equiplano case has both.
const auto semNumeroNFSe = [](TNFSeG &g) { g.NumeroNFSe.clear(); };

// One message per family of every builder; the first of each builder was
// written by hand.
const std::vector<Caso> &casos()
{
    using V = TVersaoNFSe;
    // Built on the first call and kept for the whole run, which is why a reference can be
    // returned. The columns are builder, family, provider, version, prefixes and adjustment. A
    // family that differs with prefixes has a second row ending in _ns. A new row needs its own
    // file under nfse/mensagens, and two rows with the same builder and family would be compared
    // with the same file.
    static const std::vector<Caso> c = {
        {"EnviarLote", "padrao_abrasf2", proABRASFv2},
        {"EnviarLote", "padrao_abrasf2_ns", proABRASFv2, V::ve200, true},
        {"EnviarLote", "padrao_abrasf1", proGINFES, V::ve100},
        {"EnviarLote", "padrao_abrasf1_ns", proGINFES, V::ve100, true},
        {"EnviarLote", "dsf", proIssDSF, V::ve100},
        {"EnviarLote", "cta", proCTA, V::ve100},
        {"EnviarLote", "equiplano", proEquiplano, V::ve100},
        {"EnviarLote", "agili_v1", proAgili, V::ve100, true},
        {"EnviarLote", "agili_v2", proAgiliv2, V::ve200, true},
        {"EnviarLote", "el", proEL, V::ve100},
        {"EnviarLote", "infisc", proInfisc, V::ve100, true},
        {"EnviarLote", "nfsebrasil", proNFSeBrasil, V::ve100, true},
        {"EnviarLote", "conam", proCONAM, V::ve100},
        {"EnviarLote", "conam_nao_optante", proCONAM, V::ve100, false,
         [](TNFSeG &g) {
             // preencher sets neither of these fields, so the plain conam case shows the builder's
             // initial values and this one shows a provider that is not in the Simples regime and
             // whose ISS is suspended by a court decision.
             g.OptanteSimples = snNao;
             g.ExigibilidadeISS = exiSuspensaDecisaoJudicial;
         }},
        {"EnviarLote", "governa", proGoverna, V::ve100, true},
        {"EnviarLote", "sp", proSP, V::ve100},
        {"EnviarLote", "smarapd", proSMARAPD, V::ve100},
        {"EnviarLote", "familia11", proGiss, V::ve200},
        {"EnviarLote", "familia11_ns", proGiss, V::ve200, true},
        {"EnviarLote", "familia12", proISSJoinville, V::ve200},
        {"EnviarLote", "familia12_ns", proISSJoinville, V::ve200, true},
        {"EnviarLote", "assessorpublico", proAssessorPublico, V::ve100},
        {"EnviarLote", "geisweb", proGeisWeb, V::ve100},
        {"EnviarLote", "sigep", proSigep, V::ve200, true},
        {"EnviarLote", "elotech", proElotech, V::ve200},
        {"EnviarLote", "coplan", proCoplan, V::ve200},
        {"EnviarLote", "siapsistemas", proSiapSistemas, V::ve200},
        {"EnviarLote", "adm", proAdm, V::ve200},
        {"EnviarLote", "betha_sem_im", proBetha, V::ve100, true, [](TNFSeG &g) { g.IM.clear(); }},
        {"EnviarSincrono", "padrao_abrasf2", proWebISSv2},

        {"GerarNFSe", "webiss", proWebISS, V::ve100},
        {"GerarNFSe", "webiss_ns", proWebISS, V::ve100, true},
        {"GerarNFSe", "agili", proAgili, V::ve100},
        {"GerarNFSe", "sp", proSP, V::ve100},
        {"GerarNFSe", "sigep", proSigep, V::ve200, true},
        {"GerarNFSe", "siapsistemas", proSiapSistemas, V::ve200, false,
         [](TNFSeG &g) {
             // The RPS set by preencher has no InfDeclaracaoPrestacaoServico element. This case
             // supplies one, with an Id attribute and some content, so that the stored message
             // shows what SiapSistemas makes of it.
             g.Notas = QStringLiteral("<Rps><InfDeclaracaoPrestacaoServico Id=\"1\"><Servico>x</Servico>"
                                      "</InfDeclaracaoPrestacaoServico></Rps>");
         }},
        {"GerarNFSe", "padrao", proWebISSv2},
        {"GerarNFSe", "nada", proEL, V::ve100},

        {"ConsSitLote", "padrao_abrasf2", proWebISSv2},
        {"ConsSitLote", "padrao_abrasf2_ns", proWebISSv2, V::ve200, true},
        {"ConsSitLote", "padrao_abrasf1", proGINFES, V::ve100},
        {"ConsSitLote", "padrao_simpliss", proSimplISS, V::ve100, true},
        {"ConsSitLote", "dsf", proIssDSF, V::ve100},
        {"ConsSitLote", "equiplano", proEquiplano, V::ve100},
        {"ConsSitLote", "publica", proPublica, V::ve100, true},
        {"ConsSitLote", "el", proEL, V::ve100},
        {"ConsSitLote", "infisc", proInfisc, V::ve100},
        {"ConsSitLote", "nfsebrasil", proNFSeBrasil, V::ve100},
        {"ConsSitLote", "conam", proCONAM, V::ve100},
        {"ConsSitLote", "sp", proSP, V::ve100},
        {"ConsSitLote", "assessorpublico", proAssessorPublico, V::ve100},

        {"ConsURL", "padrao_abrasf2", proWebISSv2},
        {"ConsURL", "padrao_abrasf2_ns", proWebISSv2, V::ve200, true},
        {"ConsURL", "bethav2_sem_im", proBethav2, V::ve200, true, [](TNFSeG &g) { g.IM.clear(); }},

        {"ConsLote", "padrao_abrasf2", proWebISSv2},
        {"ConsLote", "padrao_abrasf2_ns", proWebISSv2, V::ve200, true},
        {"ConsLote", "padrao_abrasf1", proGINFES, V::ve100},
        {"ConsLote", "dsf", proIssDSF, V::ve100},
        {"ConsLote", "cta", proCTA, V::ve100},
        {"ConsLote", "equiplano", proEquiplano, V::ve100},
        {"ConsLote", "agili_v1", proAgili, V::ve100},
        {"ConsLote", "agili_v2", proAgiliv2, V::ve200},
        {"ConsLote", "el", proEL, V::ve100},
        {"ConsLote", "infisc", proInfisc, V::ve100},
        {"ConsLote", "nfsebrasil", proNFSeBrasil, V::ve100},
        {"ConsLote", "conam", proCONAM, V::ve100},
        {"ConsLote", "sp", proSP, V::ve100},
        {"ConsLote", "smarapd", proSMARAPD, V::ve100},
        {"ConsLote", "ipm", proIPM, V::ve100},
        {"ConsLote", "assessorpublico", proAssessorPublico, V::ve100},
        {"ConsLote", "geisweb", proGeisWeb, V::ve100},
        {"ConsLote", "sigep", proSigep, V::ve200, true},
        {"ConsLote", "protecnos", ProTecnos, V::ve200},
        {"ConsLote", "issdigital", proISSDigital, V::ve200},
        {"ConsLote", "adm", proAdm, V::ve200},

        {"ConsNFSeRps", "padrao_abrasf2", proWebISSv2},
        {"ConsNFSeRps", "padrao_abrasf2_ns", proWebISSv2, V::ve200, true},
        {"ConsNFSeRps", "padrao_abrasf1", proGINFES, V::ve100},
        {"ConsNFSeRps", "padrao_4r", pro4R, V::ve100},
        {"ConsNFSeRps", "dsf", proIssDSF, V::ve100},
        {"ConsNFSeRps", "equiplano", proEquiplano, V::ve100},
        {"ConsNFSeRps", "agili_v1", proAgili, V::ve100, true},
        {"ConsNFSeRps", "agili_v2", proAgiliv2, V::ve200, true},
        {"ConsNFSeRps", "el", proEL, V::ve100},
        {"ConsNFSeRps", "infisc", proInfisc, V::ve100},
        {"ConsNFSeRps", "governa", proGoverna, V::ve100, true},
        {"ConsNFSeRps", "sp", proSP, V::ve100},
        {"ConsNFSeRps", "ipm", proIPM, V::ve100},
        {"ConsNFSeRps", "giap", proGiap, V::ve100},
        {"ConsNFSeRps", "sigiss", proSigIss, V::ve100},
        {"ConsNFSeRps", "sigep", proSigep, V::ve200, true},
        {"ConsNFSeRps", "megasoft", proMegaSoft, V::ve200},
        {"ConsNFSeRps", "asten", proAsten, V::ve200},
        {"ConsNFSeRps", "protecnos", ProTecnos, V::ve200},
        {"ConsNFSeRps", "issdigital", proISSDigital, V::ve200},
        {"ConsNFSeRps", "adm", proAdm, V::ve200},

        {"ConsNFSe", "padrao_abrasf2", proDigifred},
        {"ConsNFSe", "padrao_abrasf2_ns", proDigifred, V::ve200, true},
        {"ConsNFSe", "padrao_abrasf1", proGINFES, V::ve100},
        {"ConsNFSe", "padrao_vazio", proGINFES, V::ve100, false,
         [](TNFSeG &g) {
             // Takes away the filters of the query one by one. The intermediary keeps its CNPJ and
             // registration and loses only its name, which is the difference from the similar
             // check in FormasDasConsultas, where the CNPJ is removed and the name stays.
             g.NumeroNFSe.clear();
             g.DataInicial = g.DataFinal = QDateTime();
             g.SetCNPJTomador(QString());
             g.IMTomador.clear();
             g.NomeInter.clear();
         }},
        {"ConsNFSe", "webissv2", proWebISSv2, V::ve200, true},
        {"ConsNFSe", "issdigital", proISSDigital, V::ve200},
        {"ConsNFSe", "dsf", proIssDSF, V::ve100},
        {"ConsNFSe", "siat", proSiat, V::ve100},
        {"ConsNFSe", "cta", proCTA, V::ve100},
        {"ConsNFSe", "equiplano", proEquiplano, V::ve100},
        {"ConsNFSe", "equiplano_periodo", proEquiplano, V::ve100, false, semNumeroNFSe},
        {"ConsNFSe", "agili_v1", proAgili, V::ve100},
        {"ConsNFSe", "el", proEL, V::ve100},
        {"ConsNFSe", "infisc", proInfisc, V::ve100},
        {"ConsNFSe", "governa", proGoverna, V::ve100, true},
        {"ConsNFSe", "sp", proSP, V::ve100},
        {"ConsNFSe", "sigiss", proSigIss, V::ve100, true},
        {"ConsNFSe", "webfisco", proWebFisco, V::ve100, false,
         [](TNFSeG &g) {
             // The common user and password are words. The WebFisco cases, here and in the
             // cancellation, use digits instead, so their stored messages hold 123 and 456.
             g.UserWeb = QStringLiteral("123");
             g.SenhaWeb = QStringLiteral("456");
         }},
        {"ConsNFSe", "geisweb", proGeisWeb, V::ve100},
        {"ConsNFSe", "sigep", proSigep, V::ve200, true},

        {"Cancelar", "padrao_abrasf2", proWebISSv2},
        {"Cancelar", "padrao_abrasf2_ns", proGiss, V::ve200, true},
        {"Cancelar", "padrao_abrasf1", proBHISS, V::ve100},
        {"Cancelar", "padrao_abrasf1_ns", proBHISS, V::ve100, true},
        {"Cancelar", "ginfes", proGINFES, V::ve100, true},
        {"Cancelar", "dsf", proIssDSF, V::ve100},
        {"Cancelar", "equiplano", proEquiplano, V::ve100},
        {"Cancelar", "isscuritiba", proIssCuritiba, V::ve100, true},
        {"Cancelar", "agili_v1", proAgili, V::ve100, true},
        {"Cancelar", "agili_v2", proAgiliv2, V::ve200, true},
        {"Cancelar", "el", proEL, V::ve100},
        {"Cancelar", "egoverneiss", proEgoverneISS, V::ve100},
        {"Cancelar", "infisc", proInfisc, V::ve100},
        {"Cancelar", "nfsebrasil", proNFSeBrasil, V::ve100},
        {"Cancelar", "conam", proCONAM, V::ve100},
        {"Cancelar", "governa", proGoverna, V::ve100, true},
        {"Cancelar", "sp", proSP, V::ve100},
        {"Cancelar", "smarapd", proSMARAPD, V::ve100},
        {"Cancelar", "ipm", proIPM, V::ve100},
        {"Cancelar", "giap", proGiap, V::ve100},
        {"Cancelar", "assessorpublico", proAssessorPublico, V::ve100},
        {"Cancelar", "sigiss", proSigIss, V::ve100},
        {"Cancelar", "webfisco", proWebFisco, V::ve100, false,
         [](TNFSeG &g) {
             g.UserWeb = QStringLiteral("123");
             g.SenhaWeb = QStringLiteral("456");
         }},
        {"Cancelar", "geisweb", proGeisWeb, V::ve100},
        {"Cancelar", "adm", proAdm, V::ve200},
        {"Cancelar", "fiorilli", proFiorilli, V::ve200, true},
        {"Cancelar", "speedgov", proSpeedGov, V::ve100, true},
        {"Cancelar", "sigep", proSigep, V::ve200, true,
         [](TNFSeG &g) { g.CodigoCanc = QStringLiteral("EE"); }},
        {"Cancelar", "elotech", proElotech, V::ve200, true},
        {"Cancelar", "centi", proCenti, V::ve200},
        {"Cancelar", "issnet", proISSNet, V::ve100},
        {"Cancelar", "publica", proPublica, V::ve100},
        {"Substituir", "padrao_abrasf2", proWebISSv2},

        {"AbrirSessao", "el", proEL, V::ve100},
        {"AbrirSessao", "el_ns", proEL, V::ve100, true},
        {"FecharSessao", "el", proEL, V::ve100},
        {"FecharSessao", "el_ns", proEL, V::ve100, true},
    };
    return c;
}

// Compares each message with its stored file and then parses it. The checks are EXPECT and not
// ASSERT, so one run reports every family that changed and not just the first. The parse is
// separate because a stored file that was itself malformed would still compare equal.
TEST(NFSeG, MensagemDeCadaFamiliaIgualAEsperadaEBemFormada)
{
    for (const Caso &c : casos()) {
        // Gives, for example, EnviarLote/dsf, which becomes the file
        // nfse/mensagens/EnviarLote/dsf.xml. The same text names the case when a check fails.
        const QString nome =
            QStringLiteral("%1/%2").arg(QLatin1String(c.construtor), QLatin1String(c.familia));
        const Mensagem m =
            gerar(metodo(QLatin1String(c.construtor)), c.provedor, c.versao, c.prefixos, c.ajustar);
        // ConferirEsperado answers with a description of the difference, and an empty answer means
        // equal. Comparing that answer with "" makes the test print the description. The message
        // is passed as UTF-8 because the comparison is of bytes, not of characters.
        EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("nfse/mensagens/%1.xml").arg(nome), m.xml.toUtf8())
                      .toStdString(),
                  "")
            << nome.toStdString();
        EXPECT_EQ(erroDeFormacao(m.xml).toStdString(), "") << nome.toStdString() << "\n"
                                                           << m.xml.toStdString();
    }
}

// The synchronous batch is the batch and the substitution the cancellation,
// wherever they have a message.
TEST(NFSeG, SincronoELoteSubstituicaoECancelamento)
{
    // Walks the provider enumeration by number, so a provider added later is covered without
    // touching the test. It starts at 1; the value 0 is covered by the test of the empty messages
    // below.
    for (int i = 1; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        const auto p = TnfseProvedor(i);
        const QString sincrono = gerar(&TNFSeG::GerarDadosEnviarSincrono, p).xml;
        // Only a message that exists is compared: GINFES, for instance, has a batch but no
        // synchronous one, so the empty text would differ from the batch. The substitution below
        // needs no such test, since where the cancellation is empty the substitution must be empty
        // too.
        if (!sincrono.isEmpty()) {
            EXPECT_EQ(sincrono, gerar(&TNFSeG::GerarDadosEnviarLote, p).xml) << i;
        }
        EXPECT_EQ(gerar(&TNFSeG::GerarDadosSubstituir, p).xml, gerar(&TNFSeG::GerarDadosCancelar, p).xml)
            << i;
    }
}

// ---- Providers without a message ---------------------------------------------

QList<TnfseProvedor> lista(std::initializer_list<TnfseProvedor> l)
{
    // Gives the braced lists a type. A bare initializer list has no operator+, and the table below
    // joins lists with it, as in sitLote + lista({proIssDSF, proSiat}).
    return QList<TnfseProvedor>(l);
}

// States for each builder exactly which providers give an empty message. It works in both
// directions: a listed provider that starts to write something fails, and so does an unlisted one
// that stops. Giving a provider a new message therefore means taking it off the list here, and
// usually adding a case to casos.
TEST(NFSeG, ProvedoresSemMensagemPorConstrutor)
{
    const QList<TnfseProvedor> sincrono = lista(
        {proTiplan,    proISSNet,   proWebISS,   proGINFES,     proProdemge,    proAbaco,    proBetha,
         proEquiplano, proISSIntel, proGovBR,    proRecife,     proSimplISS,    proThema,    proRJ,
         proPublica,   proBetim,    proFISSLex,  proGoiania,    proIssCuritiba, proBHISS,    proNatal,
         proProdata,   proAgili,    proFreire,   proSpeedGov,   proPronim,      proSalvador, proDBSeller,
         proLexsom,    proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus});
    const QList<TnfseProvedor> gerarNFSe =
        lista({proTiplan,    proISSNet,      proGINFES, proIssDSF,   proProdemge, proAbaco,      proBetha,
               proEquiplano, proISSIntel,    proGovBR,  proSimplISS, proThema,    proRJ,         proBetim,
               proFISSLex,   proIssCuritiba, proNatal,  proSpeedGov, proPronim,   proActcon,     proInfisc,
               proSalvador,  proDBSeller,    proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus,
               proSiam,      proInfiscv11,   proDSFSJC, proSiat});
    // Shared by the batch status query and the URL query. DSF and Siat are added only to the first
    // in the table below, because they do write a URL query.
    const QList<TnfseProvedor> sitLote =
        lista({profintelISS,  proSaatri,   proGoiania, proISSDigital, proISSe,    pro4R,
               proGovDigital, proFiorilli, proCoplan,  proProdata,    proAgili,   proVirtual,
               proPVH,        proFreire,   proVitoria, ProTecnos,     proSisPMJP, proSystemPro,
               proABRASFv1,   proABRASFv2, proSiam,    proFriburgo});
    const QList<TnfseProvedor> abrasf = lista({proABRASFv1, proABRASFv2});
    // Siam is kept apart from the two generic ABRASF providers because it does write the batch
    // query, while its queries by RPS and by note, its cancellation and its substitution are
    // empty.
    const QList<TnfseProvedor> abrasfSiam = lista({proABRASFv1, proABRASFv2, proSiam});
    // Families whose message is empty by their own form with these values.
    const QList<TnfseProvedor> gerarNada = lista({proEL});
    // These providers still have cases in casos, such as ConsLote/infisc, so their stored file is
    // compared as well. The lists here and those files must agree that the message is empty.
    const QList<TnfseProvedor> loteNada = lista({proInfisc, proInfiscv11});
    const QList<TnfseProvedor> rpsNada = lista({proInfisc, proInfiscv11, proNFSeBrasil});
    // Only EL has a session to open and close, so the list is made by exclusion. Writing it out
    // would mean extending it with every new provider.
    QList<TnfseProvedor> todosMenosEL;
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i)
        if (TnfseProvedor(i) != proEL)
            todosMenosEL << TnfseProvedor(i);

    struct Linha
    {
        const char *construtor;
        // The providers for which the builder must return an empty text. proNenhum is not listed
        // in the rows, since the loop expects it to be empty everywhere. An empty list, as for
        // EnviarLote, says that every real provider has a message.
        QList<TnfseProvedor> vazios;
    };
    const Linha linhas[] = {
        {"EnviarLote", {}},
        {"EnviarSincrono", sincrono},
        {"GerarNFSe", gerarNFSe + gerarNada},
        {"ConsSitLote", sitLote + lista({proIssDSF, proSiat})},
        {"ConsURL", sitLote},
        {"ConsLote", abrasf + loteNada},
        {"ConsNFSeRps", abrasfSiam + rpsNada},
        {"ConsNFSe", abrasfSiam},
        {"Cancelar", abrasfSiam},
        {"Substituir", abrasfSiam},
        {"AbrirSessao", todosMenosEL},
        {"FecharSessao", todosMenosEL},
    };
    // Guards for the comparison of the flag with the list below. If no message raised an alert, or
    // all of them did, that comparison could hold without showing anything, so both outcomes must
    // occur at least once.
    int comAlertas = 0, semAlertas = 0;
    for (const Linha &l : linhas) {
        for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
            const auto p = TnfseProvedor(i);
            // Both versions are tried with the same expectation: whether a provider has a message
            // depends on the provider, not on the version.
            for (TVersaoNFSe v : {TVersaoNFSe::ve100, TVersaoNFSe::ve200}) {
                const Mensagem m = gerar(metodo(QLatin1String(l.construtor)), p, v);
                const bool vazia = p == proNenhum || l.vazios.contains(p);
                EXPECT_EQ(m.xml.isEmpty(), vazia)
                    << l.construtor << " " << NomeEnumeradoNFSe(p).toStdString();
                EXPECT_EQ(m.possuiAlertas, !m.alertas.isEmpty()) << l.construtor << " " << i;
                (m.possuiAlertas ? comAlertas : semAlertas)++;
            }
        }
    }
    EXPECT_GT(comAlertas, 0);
    EXPECT_GT(semAlertas, 0);
}

TEST(NFSeG, AlertasDoEscritor)
{
    // Complete values: no alert. A missing required value: an alert, and
    // the message is still written.
    const Mensagem ok = gerar(&TNFSeG::GerarDadosConsSitLote, proWebISSv2);
    EXPECT_FALSE(ok.possuiAlertas) << ok.alertas.join(QLatin1Char('\n')).toStdString();
    // The value is cleared after preencher has set it, so the protocol is the only difference from
    // the message above. The required element is still written, as <Protocolo/>, and the caller
    // learns of the gap from the alert alone.
    const Mensagem falta = gerar(&TNFSeG::GerarDadosConsSitLote, proWebISSv2, TVersaoNFSe::ve200, false,
                                 [](TNFSeG &g) { g.Protocolo.clear(); });
    EXPECT_TRUE(falta.possuiAlertas);
    EXPECT_TRUE(falta.xml.endsWith(QStringLiteral("<Protocolo/>"))) << falta.xml.toStdString();
    // Sigep's cancellation code has exactly two characters.
    EXPECT_FALSE(gerar(&TNFSeG::GerarDadosCancelar, proSigep, TVersaoNFSe::ve200, false, [](TNFSeG &g) {
                     g.CodigoCanc = QStringLiteral("EE");
                     g.MotivoCanc = QStringLiteral("Servico nao prestado ao tomador");
                 }).possuiAlertas);
    // The code stays at the "1" that preencher sets, one character where two are required. The
    // longer reason is given here and in the check above alike, so the code is the only thing that
    // can cause the alert.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosCancelar, proSigep, TVersaoNFSe::ve200, false, [](TNFSeG &g) {
                    g.MotivoCanc = QStringLiteral("Servico nao prestado ao tomador");
                }).possuiAlertas);
}

// ---- Attributes -----------------------------------------------------------------

TEST(NFSeG, AtributosDoLote)
{
    // One provider with the attributes expected for it. The municipality and the batch number are
    // part of the row because for some providers they change the result.
    struct Linha
    {
        TnfseProvedor provedor;
        int32_t municipio;
        const char *numeroLote;
        const char *aVersao;
        const char *idLote;
        // Null means that the row does not check this attribute. An empty text is a real
        // expectation: the provider writes no identifier, as for GovBR and Elotech.
        const char *aIdentificador;
    };
    // The batch ids are joined from the values of preencher. WebISS 2 has Lote, the CNPJ
    // 11222333000181, the registration 12345 and the batch 15. Tecnos ends in the batch number
    // padded with zeros, or in 1 when the number is not numeric, as with L15. EL uses the RPS 123
    // and the series A, not the batch. Abaco and fintelISS appear twice because one municipality
    // changes the id of the first and the version attribute of the second.
    const Linha linhas[] = {
        {proABRASFv2, 3550308, "15", " versao=\"2.02\"", "15", " Id=\"15\""},
        {proGINFES, 3550308, "15", "", "15", " Id=\"15\""},
        {proSP, 3550308, "15", " Versao=\"2.02\"", "15", " Id=\"15\""},
        {profintelISS, 3550308, "15", "", "15", " Id=\"15\""},
        {profintelISS, 3136702, "15", " versao=\"2.02\"", "15", " Id=\"15\""},
        {proWebISSv2, 3550308, "15", " versao=\"2.02\"", "Lote112223330001811234515",
         " Id=\"Lote112223330001811234515\""},
        {proBethav2, 3550308, "15", " versao=\"2.02\"", "lote15", " Id=\"lote15\""},
        {proAbaco, 1302603, "15", "", "L15", " Id=\"L15\""},
        {proAbaco, 3550308, "15", "", "15", " Id=\"15\""},
        {proSaatri, 3550308, "15", " versao=\"2.02\"", "Lote_15_11222333000181",
         " Id=\"Lote_15_11222333000181\""},
        {ProTecnos, 3550308, "15", " versao=\"2.02\"", "12026112223330001810000000000000015", nullptr},
        {ProTecnos, 3550308, "L15", " versao=\"2.02\"", "12026112223330001810000000000000001", nullptr},
        {proEL, 3550308, "15", " versao=\"2.02\"", "00000000000123A", nullptr},
        {proSiam, 3550308, "15", " versao=\"2.02\"", "Lote_15_10032026_143005", nullptr},
        {proGovBR, 3550308, "15", "", "15", ""},
        {proElotech, 3550308, "15", " versao=\"2.02\"", "15", ""},
    };
    for (const Linha &l : linhas) {
        TNFSeG g;
        preencher(g, l.provedor, TVersaoNFSe::ve200, true);
        // The row's values replace those of preencher, and they must be in place before
        // DefinirAtributos, which works out IdLote and the attribute texts from the fields as they
        // are at that moment.
        g.CodMunicipio = l.municipio;
        g.NumeroLote = QString::fromLatin1(l.numeroLote);
        g.DefinirAtributos();
        const std::string nome = NomeEnumeradoNFSe(l.provedor).toStdString();
        EXPECT_EQ(g.aVersao(), QLatin1String(l.aVersao)) << nome;
        EXPECT_EQ(g.IdLote, QLatin1String(l.idLote)) << nome;
        if (l.aIdentificador) {
            EXPECT_EQ(g.aIdentificador(), QLatin1String(l.aIdentificador)) << nome;
        }
        // The cancellation's attribute comes from IdCanc and is the same for all the rows, even
        // for those whose batch has no identifier.
        EXPECT_EQ(g.aIdentificadorCanc(), QStringLiteral(" Id=\"C987\"")) << nome;
        // NameSpaceDad is filled in for every row, yet only EL turns it into a namespace attribute
        // here.
        EXPECT_EQ(g.aNameSpace().isEmpty(), l.provedor != proEL) << nome;
    }
    // EL: the last fifteen characters of the zeros, the RPS digits and the series.
    TNFSeG el;
    preencher(el, proEL, TVersaoNFSe::ve100, false);
    el.NumeroRps = QStringLiteral("12");
    el.DefinirAtributos();
    EXPECT_EQ(el.IdLote, QStringLiteral("00000000000012A"));
    // No identifier name: no Id attribute at all.
    TNFSeG semId;
    preencher(semId, proABRASFv2, TVersaoNFSe::ve200, false);
    semId.Identificador.clear();
    semId.DefinirAtributos();
    EXPECT_TRUE(semId.aIdentificador().isEmpty());
    EXPECT_TRUE(semId.aIdentificadorCanc().isEmpty());
}

TEST(NFSeG, RelogioPadraoEOdaEstacao)
{
    // Agora is not assigned in this test, so the time in the id has to come from the clock that
    // TestClock sets. The instant differs from kAgora and from the real time, so a match cannot be
    // chance: 31 December 2025 at 23:59:58 gives 31122025_235958.
    rtl::TestClock relogio(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    TNFSeG g;
    g.Provedor = proSiam;
    g.NumeroLote = QStringLiteral("7");
    g.DefinirAtributos();
    EXPECT_EQ(g.IdLote, QStringLiteral("Lote_7_31122025_235958"));
}

TEST(NFSeG, DocumentosSoComDigitos)
{
    TNFSeG g;
    // The four setters drop whatever is not a digit, not just the usual punctuation: here there
    // are spaces at both ends, and below there are the letters ab before the number.
    g.SetCNPJ(QStringLiteral(" 11.222.333/0001-81 "));
    g.SetCNPJTomador(QStringLiteral("123.456.789-09"));
    g.SetCNPJInter(QStringLiteral("46.395.000/0001-39"));
    g.SetCNPJPrefeitura(QStringLiteral("ab46395000000139"));
    EXPECT_EQ(g.CNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(g.CNPJTomador(), QStringLiteral("12345678909"));
    EXPECT_EQ(g.CNPJInter(), QStringLiteral("46395000000139"));
    EXPECT_EQ(g.CNPJPrefeitura(), QStringLiteral("46395000000139"));
}

TEST(NFSeG, CodigoEntidadeEquiplano)
{
    // Equiplano writes its own entity number in place of the IBGE code. 4102307 is the
    // municipality that preencher gives this family, so its stored messages depend on the 23. A
    // municipality outside the table, such as the 3550308 used for the other providers, gives an
    // empty text and not an error.
    EXPECT_EQ(TNFSeG::CodigoEntidade(4102307), QStringLiteral("23"));
    EXPECT_EQ(TNFSeG::CodigoEntidade(4109807), QStringLiteral("332"));
    EXPECT_EQ(TNFSeG::CodigoEntidade(4127700), QStringLiteral("136"));
    EXPECT_EQ(TNFSeG::CodigoEntidade(3550308), QString());
}

// ---- Edge forms ----------------------------------------------------------------

TEST(NFSeG, FormasDoLote)
{
    const Mensagem v2 = gerar(&TNFSeG::GerarDadosEnviarLote, proABRASFv2);
    EXPECT_TRUE(
        v2.xml.startsWith(QStringLiteral("<LoteRps Id=\"15\" versao=\"2.02\"><NumeroLote>15</NumeroLote>")))
        << v2.xml.toStdString();
    // preencher did set NameSpaceDad, so the absence of xmlns shows that the batch leaves the
    // namespace out, not that there was none to write.
    EXPECT_FALSE(v2.xml.contains(QStringLiteral("xmlns")));
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosEnviarLote, proGINFES, TVersaoNFSe::ve100)
                    .xml.startsWith(QStringLiteral("<LoteRps Id=\"15\"><NumeroLote>")));

    // Betha: no outer prefix anywhere, no empty registration.
    const Mensagem betha = gerar(&TNFSeG::GerarDadosEnviarLote, proBetha, TVersaoNFSe::ve100, true,
                                 [](TNFSeG &g) { g.IM.clear(); });
    // Prefixes were asked for, so ns3: would appear if Betha did not suppress it. The inner ns4:
    // stays, which makes the batch open as <LoteRps> with <ns4:NumeroLote> inside.
    EXPECT_FALSE(betha.xml.contains(QStringLiteral("ns3:")));
    EXPECT_FALSE(betha.xml.contains(QStringLiteral("InscricaoMunicipal")));
    EXPECT_TRUE(betha.xml.startsWith(QStringLiteral("<LoteRps Id=\"15\"><ns4:NumeroLote>")));

    // CpfCnpj holds Cnpj or Cpf by the number of digits.
    const auto comDocumento = [](const char *doc) {
        // The inner function keeps a copy of the pointer, not of the text. This is sound because
        // it is given string literals, which live as long as the program.
        return [doc](TNFSeG &g) { g.SetCNPJ(QString::fromLatin1(doc)); };
    };
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosEnviarLote, proWebISSv2, TVersaoNFSe::ve200, false,
                      comDocumento("11222333000181"))
                    .xml.contains(QStringLiteral("<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>")));
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosEnviarLote, proWebISSv2, TVersaoNFSe::ve200, false,
                      comDocumento("12345678909"))
                    .xml.contains(QStringLiteral("<CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj>")));
    // Adm punctuates; SiapSistemas names the group Cnpj.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosEnviarLote, proAdm)
                    .xml.contains(QStringLiteral("<CpfCnpj><Cnpj>11.222.333/0001-81</Cnpj></CpfCnpj>")));
    // A length between the two documents: twelve digits are not a Cpf, so the element is Cnpj,
    // while the punctuation is that of a Cpf and holds the first eleven digits, 123.456.789-01.
    EXPECT_TRUE(
        gerar(&TNFSeG::GerarDadosEnviarLote, proAdm, TVersaoNFSe::ve200, false, comDocumento("123456789012"))
            .xml.contains(QStringLiteral("<Cnpj>123.456.789-01</Cnpj>")));
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosEnviarLote, proSiapSistemas)
                    .xml.contains(QStringLiteral("<Cnpj><Cnpj>11222333000181</Cnpj></Cnpj>")));
}

TEST(NFSeG, FormasDasConsultas)
{
    // The protocol for CTA, the batch number for DSF.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosConsLote, proCTA, TVersaoNFSe::ve100)
                    .xml.contains(QStringLiteral("<NumeroLote>2026000123</NumeroLote>")));
    // The two numbers are different in preencher, 2026000123 for the protocol and 15 for the
    // batch, so the same element name shows which field each provider reads.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosConsLote, proIssDSF, TVersaoNFSe::ve100)
                    .xml.contains(QStringLiteral("<NumeroLote>15</NumeroLote>")));

    // WebISS 2: a number range and the page, never the period.
    const QString webiss = gerar(&TNFSeG::GerarDadosConsNFSe, proWebISSv2).xml;
    EXPECT_TRUE(webiss.contains(QStringLiteral(
        "<Faixa><NumeroNfseInicial>987</NumeroNfseInicial><NumeroNfseFinal>987</NumeroNfseFinal></Faixa>")));
    EXPECT_TRUE(webiss.endsWith(QStringLiteral("<Pagina>1</Pagina>")));
    EXPECT_FALSE(webiss.contains(QStringLiteral("PeriodoEmissao")));

    // Nothing to filter by: the provider group only.
    EXPECT_EQ(
        gerar(&TNFSeG::GerarDadosConsNFSe, proGINFES, TVersaoNFSe::ve100, false,
              [](TNFSeG &g) {
                  // Only part of each filter is removed. DataFinal stays set, so a missing start
                  // date is enough to drop the period, and the intermediary's name and
                  // registration stay set, so a missing CNPJ is enough to drop that group. The
                  // expected text is the whole message, so any group that came back would show.
                  g.NumeroNFSe.clear();
                  g.DataInicial = QDateTime();
                  g.SetCNPJTomador(QString());
                  g.IMTomador.clear();
                  g.SetCNPJInter(QString());
              })
            .xml,
        QStringLiteral("<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                       "</Prestador>"));
}

TEST(NFSeG, FormasDoCancelamento)
{
    // GINFES cancels with the provider group and the note number alone, without the Pedido
    // envelope of the ABRASF form. Searching for the bare word Pedido also catches
    // InfPedidoCancelamento.
    const QString ginfes = gerar(&TNFSeG::GerarDadosCancelar, proGINFES, TVersaoNFSe::ve100).xml;
    EXPECT_FALSE(ginfes.contains(QStringLiteral("Pedido")));
    EXPECT_TRUE(ginfes.endsWith(QStringLiteral("</Prestador><NumeroNfse>987</NumeroNfse>")));
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosCancelar, proABRASFv1, TVersaoNFSe::ve100).xml.isEmpty());
    // The request closes straight after the code although preencher gives a reason, so Agili 2
    // leaves MotivoCanc out of the message.
    EXPECT_TRUE(
        gerar(&TNFSeG::GerarDadosCancelar, proAgiliv2)
            .xml.endsWith(QStringLiteral("<CodigoCancelamento>1</CodigoCancelamento></PedidoCancelamento>")));
    const QString sigep = gerar(&TNFSeG::GerarDadosCancelar, proSigep).xml;
    EXPECT_FALSE(sigep.contains(QStringLiteral("CodigoMunicipio")));
    EXPECT_TRUE(sigep.contains(QStringLiteral("<CodigoVerificacao>AB12</CodigoVerificacao>")));
    // The namespace goes on the outer Pedido and the identifier on the element inside it, which is
    // the one that gets signed, as the table of the schema check shows.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosCancelar, proWebISSv2)
                    .xml.startsWith(QStringLiteral("<Pedido xmlns=\"%1\"><InfPedidoCancelamento Id=\"C987\">")
                                        .arg(kNameSpaceV2)));
}

// The batch tag of reception family 12 and generation family 1 opens and
// closes with the outer prefix.
TEST(NFSeG, LoteComPrefixoBemFormado)
{
    // Inside the loop the name metodo is the builder of the current pair and hides the lookup
    // function of the same name. The pairs must all have the same type for the braced list to be
    // deduced. Prefixes are on, since without them the opening and closing tags could not
    // disagree.
    for (auto [metodo, provedor] : {std::pair{&TNFSeG::GerarDadosEnviarLote, proISSJoinville},
                                    std::pair{&TNFSeG::GerarDadosEnviarLote, proAbacov2},
                                    std::pair{&TNFSeG::GerarDadosGerarNFSe, proWebISS},
                                    std::pair{&TNFSeG::GerarDadosGerarNFSe, proBHISS}}) {
        const QString xml = gerar(metodo, provedor, TVersaoNFSe::ve200, true).xml;
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<ns3:LoteRps"))) << xml.toStdString();
        EXPECT_TRUE(xml.endsWith(QStringLiteral("</ns3:LoteRps>"))) << xml.toStdString();
        // The start and the end are checked above; parsing also finds a tag in between that opens
        // with one prefix and closes with another.
        EXPECT_EQ(erroDeFormacao(xml).toStdString(), "");
    }
}

// Values written as raw element text are escaped once; texts that already
// are XML (the RPS) are not.
TEST(NFSeG, ValoresEmTextoCruSaoEscapados)
{
    // Holds the three characters that XML text has to escape, spread over fields that CONAM writes
    // as raw text. The four messages below share the login group, where the password goes into
    // CodigoContribuinte and the user into CodigoUsuario.
    const auto senha = [](TNFSeG &g) {
        g.SenhaWeb = QStringLiteral("a<b&c");
        g.UserWeb = QStringLiteral("u>1");
        g.Protocolo = QStringLiteral("P<1>");
    };
    for (Metodo m : {&TNFSeG::GerarDadosEnviarLote, &TNFSeG::GerarDadosConsSitLote,
                     &TNFSeG::GerarDadosConsLote, &TNFSeG::GerarDadosCancelar}) {
        const QString xml = gerar(m, proCONAM, TVersaoNFSe::ve100, false, senha).xml;
        EXPECT_TRUE(xml.contains(QStringLiteral("<CodigoContribuinte>a&lt;b&amp;c</CodigoContribuinte>")))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<CodigoUsuario>u&gt;1</CodigoUsuario>")))
            << xml.toStdString();
        EXPECT_EQ(erroDeFormacao(xml).toStdString(), "") << xml.toStdString();
    }
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosConsSitLote, proCONAM, TVersaoNFSe::ve100, false, senha)
                    .xml.contains(QStringLiteral("<Protocolo>P&lt;1&gt;</Protocolo>")));

    const QString smarapd =
        gerar(&TNFSeG::GerarDadosCancelar, proSMARAPD, TVersaoNFSe::ve100, false, [](TNFSeG &g) {
            // The value closes its own element and opens another numeronf. If it were written as
            // it is, the message could still be well-formed, so the parse alone proves little. The
            // count of one numeronf, the message's own, is what shows that the value stayed text.
            g.MotivoCanc = QStringLiteral("erro</motivocancelamento><numeronf>1</numeronf>");
        }).xml;
    EXPECT_EQ(erroDeFormacao(smarapd).toStdString(), "");
    EXPECT_EQ(smarapd.count(QStringLiteral("<numeronf>")), 1) << smarapd.toStdString();
    EXPECT_TRUE(smarapd.contains(
        QStringLiteral("<motivocancelamento>erro&lt;/motivocancelamento&gt;&lt;numeronf&gt;1&lt;/numeronf&gt;"
                       "</motivocancelamento>")));

    const QString giap =
        gerar(&TNFSeG::GerarDadosCancelar, proGiap, TVersaoNFSe::ve100, false, [](TNFSeG &g) {
            // Escaping has to happen once: 1&2 becomes 1&amp;2, and a second pass would give
            // 1&amp;amp;2.
            g.CodigoCanc = QStringLiteral("1&2");
        }).xml;
    EXPECT_TRUE(giap.contains(QStringLiteral("<codigoMotivo>1&amp;2</codigoMotivo>"))) << giap.toStdString();
    EXPECT_EQ(erroDeFormacao(giap).toStdString(), "");

    // AssessorPublico: the inner XML is the text of Webxml, so an escaped
    // value is escaped once more with it, and the RPS keeps its tags inside.
    const QString ap =
        gerar(&TNFSeG::GerarDadosEnviarLote, proAssessorPublico, TVersaoNFSe::ve100, false, [](TNFSeG &g) {
            g.IM = QStringLiteral("1<2");
        }).xml;
    // The registration 1<2 becomes 1&lt;2 when the inner XML is written, and 1&amp;lt;2 when that
    // XML is turned into the text of Webxml. The tags around it were never escaped before, so they
    // show one level only. A reader who undoes one level gets the inner XML back, with the value
    // still escaped in it.
    EXPECT_TRUE(ap.contains(QStringLiteral("&lt;INSCRICAO&gt;1&amp;lt;2&lt;/INSCRICAO&gt;")))
        << ap.toStdString();
    EXPECT_TRUE(ap.contains(QStringLiteral("&lt;NOTAS&gt;&lt;Rps&gt;"))) << ap.toStdString();

    // Ordinary values: the same text as written field by field.
    EXPECT_TRUE(gerar(&TNFSeG::GerarDadosConsLote, proCONAM, TVersaoNFSe::ve100)
                    .xml.contains(QStringLiteral("<Login><CodigoUsuario>usuario</CodigoUsuario>"
                                                 "<CodigoContribuinte>senha1</CodigoContribuinte></Login>")));
}

// The two messages built from bare values: NFSeBrasil's protocol and RPS
// number are escaped like any element text, Publica's provider attribute is
// left out when it has no name and escaped when it has one.
TEST(NFSeG, MensagensDeValorSoltoEscapadasESemAtributoSemNome)
{
    // The note number stays at 987, so the 12<3 expected in the cancellation shows that NFSeBrasil
    // identifies the document by its RPS number.
    const auto valores = [](TNFSeG &g) {
        g.Protocolo = QStringLiteral("P<1>&2");
        g.NumeroRps = QStringLiteral("12<3");
    };
    // Both queries are the protocol and nothing else, with no element around it, so the whole
    // message is compared.
    for (Metodo m : {&TNFSeG::GerarDadosConsSitLote, &TNFSeG::GerarDadosConsLote})
        EXPECT_EQ(gerar(m, proNFSeBrasil, TVersaoNFSe::ve100, false, valores).xml,
                  QStringLiteral("P&lt;1&gt;&amp;2"));
    // The cancellation wraps its RPS number in the standard request, which the
    // substitution takes out whole.
    EXPECT_EQ(gerar(&TNFSeG::GerarDadosCancelar, proNFSeBrasil, TVersaoNFSe::ve100, false, valores).xml,
              QStringLiteral(
                  "<Pedido><InfPedidoCancelamento Id=\"C987\">12&lt;3</InfPedidoCancelamento></Pedido>"));

    // Hides the Caso of the stored messages within this test.
    struct Caso
    {
        const char *identificador;
        const char *im;
        const char *abertura;
    };
    // The attribute value is Ass_ followed by the CNPJ and the registration: 11222333000181 and
    // 12345 in the second row. The third row has a quotation mark in the registration, which would
    // end the attribute early if it were not escaped. The attribute name is taken from
    // Identificador as given, Id or id.
    for (const Caso &c : {Caso{"", "12345", "<ns3:Prestador>"},
                          Caso{"Id", "12345", "<ns3:Prestador Id=\"Ass_1122233300018112345\">"},
                          Caso{"id", "1\"2&", "<ns3:Prestador id=\"Ass_112223330001811&quot;2&amp;\">"}}) {
        const QString xml =
            gerar(&TNFSeG::GerarDadosConsSitLote, proPublica, TVersaoNFSe::ve100, true, [&c](TNFSeG &g) {
                g.Identificador = QString::fromUtf8(c.identificador);
                g.IM = QString::fromUtf8(c.im);
            }).xml;
        EXPECT_TRUE(xml.startsWith(QString::fromUtf8(c.abertura))) << xml.toStdString();
        // Looks for an equals sign right after a space, which is what an attribute with an empty
        // name would leave behind.
        EXPECT_FALSE(xml.contains(QStringLiteral(" =\""))) << xml.toStdString();
        EXPECT_EQ(erroDeFormacao(xml).toStdString(), "") << xml.toStdString();
    }
}

// ---- Schemas -------------------------------------------------------------------

QString errosDeEsquema(const QString &xml, const QString &esquema)
{
    // An empty result means valid, as in erroDeFormacao. Failures that come without a message are
    // reported by their number, so that they are never mistaken for success.
    dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
    dfexml::ErroXml erro;
    if (dfexml::ValidarComSchema(xml, testutil::sourcePath(QStringLiteral("schemas/nfse/") + esquema), falha,
                                 erro))
        return QString();
    return erro.mensagem.isEmpty() ? QStringLiteral("falha %1").arg(int(falha)) : erro.mensagem;
}

// An RPS of the writers' stored set, in the form the schema takes (see the
// writers' schema checks: the ABRASF 1 schema spells the construction group
// "ContrucaoCivil" and takes the operation natures as the codes 50 to 79).
QString rpsDosEscritores(const QString &arquivo)
{
    QString rps =
        QString::fromUtf8(testutil::readFile(testutil::fixture(QStringLiteral("nfse/rps/") + arquivo)));
    if (arquivo.startsWith(QLatin1String("abrasfv1/"))) {
        // The closing bracket in the search text makes one replacement serve both the opening and
        // the closing tag, with or without a prefix, because both end in ConstrucaoCivil>. Below,
        // the brackets on both sides of the 1 keep codes that merely contain that digit unchanged.
        rps.replace(QLatin1String("ConstrucaoCivil>"), QLatin1String("ContrucaoCivil>"));
        rps.replace(QLatin1String("NaturezaOperacao>1<"), QLatin1String("NaturezaOperacao>51<"));
    }
    return rps;
}

// Builds the complete request for each ABRASF message, signs it where the form asks for it and
// validates it against the schema of its version. Each request is made without and with prefixes,
// since a prefix on the wrong element is still well-formed and only a schema finds it.
TEST(NFSeG, MensagensABRASFValidamNoEsquema)
{
    struct Versao
    {
        TnfseProvedor provedor;
        TVersaoNFSe versao;
        // Path of the schema below schemas/nfse, to which errosDeEsquema adds the folder.
        const char *esquema;
        QString nameSpace;
        // Name of the identifier attribute, id in ABRASF 1 and Id in ABRASF 2. It goes to the
        // builder, which writes it, and to the signer, so the two must be the same.
        const char *identificador;
        const char *rps;
        const char *rpsPrefixado; // the RPS written with the element prefix
    };
    const Versao v1{proThema,
                    TVersaoNFSe::ve100,
                    "abrasf-1.00/nfse.xsd",
                    kNameSpaceV1,
                    "id",
                    "abrasfv1/GINFES_empresa.xml",
                    "abrasfv1/GINFES_empresa_ns4.xml"};
    const Versao v2{proWebISSv2,
                    TVersaoNFSe::ve200,
                    "abrasf-2.02/nfse_v2_02.xsd",
                    kNameSpaceV2,
                    "Id",
                    "abrasfv2/WebISSv2_empresa.xml",
                    "abrasfv2/WebISSv2_empresa.xml"};
    struct Envio
    {
        // A reference to v1 or v2 above, not a copy, so those two must outlive the table.
        const Versao &versao;
        Metodo metodo;
        const char *raiz;
        // The signed messages: the element holding the signature and the signed one.
        const char *assinado = nullptr;
        // The two names go together: when assinado is null the request is validated unsigned and
        // this field is not read.
        const char *assinar = nullptr;
    };
    const Envio envios[] = {
        {v1, &TNFSeG::GerarDadosEnviarLote, "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio", "LoteRps"},
        {v1, &TNFSeG::GerarDadosConsSitLote, "ConsultarSituacaoLoteRpsEnvio"},
        {v1, &TNFSeG::GerarDadosConsLote, "ConsultarLoteRpsEnvio"},
        {v1, &TNFSeG::GerarDadosConsNFSeRps, "ConsultarNfseRpsEnvio"},
        {v1, &TNFSeG::GerarDadosConsNFSe, "ConsultarNfseEnvio"},
        // The ABRASF 1 request signs the cancellation beside the Pedido, the ABRASF 2 one inside it.
        {v1, &TNFSeG::GerarDadosCancelar, "CancelarNfseEnvio", "CancelarNfseEnvio", "InfPedidoCancelamento"},
        {v2, &TNFSeG::GerarDadosEnviarLote, "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio", "LoteRps"},
        {v2, &TNFSeG::GerarDadosEnviarSincrono, "EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoEnvio",
         "LoteRps"},
        {v2, &TNFSeG::GerarDadosGerarNFSe, "GerarNfseEnvio"},
        {v2, &TNFSeG::GerarDadosConsLote, "ConsultarLoteRpsEnvio"},
        {v2, &TNFSeG::GerarDadosConsNFSeRps, "ConsultarNfseRpsEnvio"},
        {v2, &TNFSeG::GerarDadosCancelar, "CancelarNfseEnvio", "Pedido", "InfPedidoCancelamento"},
    };
    // The folder holds the certificate file that the signer is given, so it is declared before the
    // factory and the signer and goes away after them.
    const auto pasta = testutil::tempDir();
    certteste::Fabrica fabrica(pasta->path());
    const certteste::Certificado certificado = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
    // Set up once and used for every signed request. The libraries, the certificate file and its
    // password are all set before the first call of Assinar.
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(certificado.arquivoPFX);
    ssl.setSenha(certificado.senha);
    int validadas = 0;
    for (const Envio &e : envios) {
        const Versao &v = e.versao;
        for (bool prefixos : {false, true}) {
            const QString xml =
                gerar(e.metodo, v.provedor, v.versao, prefixos, [&](TNFSeG &g) {
                    g.Identificador = QString::fromLatin1(v.identificador);
                    g.Notas = rpsDosEscritores(QString::fromLatin1(prefixos ? v.rpsPrefixado : v.rps));
                    g.SetCNPJInter(QString()); // the ABRASF 1 intermediary takes CpfCnpj
                }).xml;
            // Fatal, unlike the other checks: with no message there is nothing to wrap, sign or
            // validate.
            ASSERT_FALSE(xml.isEmpty()) << e.raiz;
            // The RPS of the writers declares its own namespace or prefix.
            const QString raiz = (prefixos ? QStringLiteral("ns3:") : QString()) + QLatin1String(e.raiz);
            // The default namespace and both prefixes are bound to the same address, so <LoteRps>,
            // <ns3:LoteRps> and <ns4:LoteRps> are the same element to the schema. The three values
            // are passed in one arg call, which fills all the places in a single pass. With
            // chained calls, a percent sign followed by a digit inside the message could be taken
            // for another place to fill.
            QString envio = QStringLiteral("<%1 xmlns=\"%2\" xmlns:ns3=\"%2\" xmlns:ns4=\"%2\">%3</%1>")
                                .arg(raiz, v.nameSpace, xml);
            if (e.assinado) {
                // Signing comes before validation because the signature becomes part of the
                // request that the schema sees. The result replaces the unsigned text.
                envio = ssl.Assinar(envio, QLatin1String(e.assinado), QLatin1String(e.assinar), {}, {}, {},
                                    QString::fromLatin1(v.identificador));
                EXPECT_TRUE(envio.contains(QStringLiteral("<SignatureValue>"))) << e.raiz;
            }
            ++validadas;
            EXPECT_EQ(errosDeEsquema(envio, QString::fromLatin1(v.esquema)).toStdString(), "")
                << v.esquema << " " << e.raiz << (prefixos ? " ns3/ns4" : "") << "\n"
                << envio.left(1500).toStdString();
        }
    }
    // Twelve requests, six for each version, each in two prefix forms. The number makes a row that
    // is removed or skipped show up as a failure, and it has to be raised by two for each row
    // added.
    EXPECT_EQ(validadas, 24);
}

} // namespace
