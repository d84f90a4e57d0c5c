// The merge of returned NFS-e into the RPS collection: matching by number,
// series and type or identifier, items added, the file in the NFS-e folder
// whatever the answer's number says, the summaries, messages and the verdict
// of each provider family, and the documents composed for Equiplano and EL.
#include "componente_nfse.h"
#include "formatting.h"
#include "nfsenfse.h"
#include "radudfeexception.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices.h"
#include "respostas_envio.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::erroDe;
using componentenfse::TProvedorTeste;
using respostasenvio::TNfseRetorno;

namespace {

const QString kNs2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

// A component of the provider on the ABRASF 2 template and an operation of
// the given method holding the answer.
struct Mescla
{
    // The merge runs without a call: comp reads a provider file made from the template with one
    // text swap, and op is bound to that component. Provider and template are separate arguments
    // because a provider can run on another one's template, as IssDSF and Giap do in the verdict
    // table.
    explicit Mescla(const QString &provedor = u("ABRASFv2"), MetodoNFSe metodo = mnConsultaLote,
                    const QString &modelo = u("ABRASFv2"))
        : comp(TProvedorTeste{provedor,
                              modelo,
                              {{u("<CompNfse xmlns=\"%NameSpace%\">"),
                                u("<CompNfse xmlns=\"") + kNs2 + u("\">")}},
                              {}},
               false),
          op(&comp.nfse)
    {
        // Nothing runs Executar here, so the provider and the method that the merge goes by are
        // set by hand. The method also names the operation in the log, as in "Consultar Lote".
        op.Provedor = comp.nfse.Configuracoes().Geral().Provedor();
        op.Metodo = metodo;
    }

    // Adds an RPS at the end of the collection and hands back a reference that the tests go on
    // reading after the merge has added further items. That holds as long as adding an item leaves
    // the existing ones at their address.
    radunfse::NotaFiscal &rps(const QString &numero, const QString &serie = u("A"), TnfseTipoRPS tipo = trRPS,
                              const QString &id = QString())
    {
        radunfse::NotaFiscal &n = comp.nfse.NotasFiscais().Add();
        n.NFSe().IdentificacaoRps.Numero = numero;
        n.NFSe().IdentificacaoRps.Serie = serie;
        n.NFSe().IdentificacaoRps.Tipo = tipo;
        n.NFSe().InfID.ID = id;
        return n;
    }

    bool mesclar(const QString &resposta)
    {
        op.RetWS = resposta;
        return op.ExtrairNotasRetorno();
    }

    radunfse::TNotasFiscais &notas() { return comp.nfse.NotasFiscais(); }
    QString pastaNFSe()
    {
        return comp.nfse.Configuracoes().Arquivos().GetPathNFSe(u("11222333000181"), QString(),
                                                                comp.nfse.Relogio.Agora());
    }

    // Declared before op, whose constructor takes the address of comp.nfse: members are built in
    // the order of declaration and destroyed in reverse, so op goes while the component still
    // exists.
    Componente comp;
    TNFSeWebService op;
};

QStringList arquivosEm(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir::cleanPath(it.next());
    return r;
}

TNfseRetorno nfse(const QString &numero, const QString &rpsNumero, const QString &serie = u("A"),
                  const QString &tipo = u("1"))
{
    // The number of the NFS-e comes first and that of its RPS second: nfse("70", "5") is NFS-e 70
    // issued for RPS 5. Type "1" is the one that matches trRPS. Fields not set here keep what
    // TNfseRetorno starts with.
    TNfseRetorno n;
    n.numero = numero;
    n.rpsNumero = rpsNumero;
    n.rpsSerie = serie;
    n.rpsTipo = tipo;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Matching

TEST(NFSeMescla, NumeroDoRpsComparadoComoNumeroComSerieETipoOuId)
{
    // A row gives one RPS and one returned NFS-e. "0012" and "12" agree because numbers are
    // compared by value, so text without a number counts as 0 and meets "0". With the type
    // differing, the pair still matches when the RPS holds "NFSe1", the identifier of the returned
    // NFS-e 1, and fails when it holds "X". The long row of nines is beyond a signed 64-bit
    // number; it must neither match 12 nor raise.
    const struct
    {
        const char *nome;
        const char *provedor;
        const char *rpsNumero, *rpsSerie;
        TnfseTipoRPS rpsTipo;
        const char *rpsId;
        TNfseRetorno retornada;
        bool casou;
    } casos[] = {
        {"zeros à esquerda", "ABRASFv2", "12", "A", trRPS, "", nfse(u("1"), u("0012")), true},
        {"outra série", "ABRASFv2", "12", "A", trRPS, "", nfse(u("1"), u("0012"), u("B")), false},
        {"outro tipo, outro id", "ABRASFv2", "12", "A", trRPS, "X", nfse(u("1"), u("12"), u("A"), u("2")),
         false},
        {"outro tipo, mesmo id", "ABRASFv2", "12", "A", trRPS, "NFSe1", nfse(u("1"), u("12"), u("A"), u("2")),
         true},
        {"outro número", "ABRASFv2", "13", "A", trRPS, "", nfse(u("1"), u("12")), false},
        {"texto que não é número vale 0", "ABRASFv2", "abc", "A", trRPS, "", nfse(u("1"), u("0")), true},
        {"número enorme não levanta", "ABRASFv2", "99999999999999999999", "A", trRPS, "",
         nfse(u("1"), u("12")), false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        Mescla m{u(k.provedor)};
        radunfse::NotaFiscal &rps = m.rps(u(k.rpsNumero), u(k.rpsSerie), k.rpsTipo, u(k.rpsId));
        m.mesclar(respostasenvio::ConsultaLoteABRASF2({k.retornada}));
        EXPECT_EQ(m.notas().Count(), k.casou ? 1 : 2);
        EXPECT_EQ(rps.Confirmada, k.casou);
        // The last item is where the NFS-e landed in both outcomes: the RPS itself when it
        // matched, the appended item when it did not.
        radunfse::NotaFiscal &usado = m.notas()[m.notas().Count() - 1];
        EXPECT_TRUE(usado.Confirmada);
        EXPECT_EQ(usado.NFSe().Numero, u("1"));
        EXPECT_EQ(usado.NFSe().InfID.ID, u("NFSe1"));
    }
}

TEST(NFSeMescla, RpsDesconhecidoEntraNoFimEDuasNotasDoMesmoRpsFicamNele)
{
    // RPS 5 is known and RPS 6 is not. Of the NFS-e 70, 71 and 72, the first and the last go to
    // item 0 and 71 makes item 1, which gives the count of 2.
    Mescla m;
    radunfse::NotaFiscal &conhecido = m.rps(u("5"));
    m.mesclar(respostasenvio::ConsultaLoteABRASF2(
        {nfse(u("70"), u("5")), nfse(u("71"), u("6")), nfse(u("72"), u("5"))}));
    ASSERT_EQ(m.notas().Count(), 2);
    // The second NFS-e of RPS 5 overwrote the first.
    EXPECT_EQ(conhecido.NFSe().Numero, u("72"));
    radunfse::NotaFiscal &novo = m.notas()[1];
    EXPECT_TRUE(novo.Confirmada);
    EXPECT_EQ(novo.NFSe().IdentificacaoRps.Numero, u("6"));
    EXPECT_EQ(novo.NFSe().Numero, u("71"));
    EXPECT_EQ(QFileInfo(novo.NomeArq).fileName(), u("71A-nfse.xml"));
    EXPECT_TRUE(QFile::exists(novo.NomeArq));
    // Overwriting the item does not remove the file of the earlier NFS-e: 70A stays on disk beside
    // the file that the item names now.
    EXPECT_TRUE(QFile::exists(QFileInfo(conhecido.NomeArq).path() + u("/70A-nfse.xml")));
    EXPECT_EQ(m.op.DataRecebimento, QDateTime(QDate(2026, 3, 11), QTime(9, 15)));
    EXPECT_EQ(m.op.MsgLog, u("Método........ : Consultar Lote\r\n"
                             "Situação...... : 4\r\n"
                             "Recebimento... : ") +
                               rtl::DateTimeToStr(m.op.DataRecebimento) +
                               u("\r\n"
                                 "Protocolo..... : \r\n"
                                 "Provedor...... : ABRASFv2\r\n"));
}

TEST(NFSeMescla, ListaABRASF1NoRpsDoLote)
{
    Mescla m{u("Ginfes"), mnConsultaLote, u("Ginfes")};
    radunfse::NotaFiscal &rps = m.rps(u("7"));
    EXPECT_TRUE(m.mesclar(respostasenvio::ConsultaLoteABRASF1({nfse(u("88"), u("0007"))})))
        << m.op.Msg.toStdString();
    ASSERT_EQ(m.notas().Count(), 1);
    EXPECT_TRUE(rps.Confirmada);
    EXPECT_EQ(rps.NFSe().Numero, u("88"));
    EXPECT_EQ(rps.NFSe().CodigoVerificacao, u("CV123"));
    EXPECT_EQ(QFileInfo(rps.NomeArq).fileName(), u("88A-nfse.xml"));
    EXPECT_TRUE(QFile::exists(rps.NomeArq));
}

// ---------------------------------------------------------------------------
// The file

TEST(NFSeMescla, NumeroForjadoNaoLevaOArquivoParaForaDaPasta)
{
    // Both the number and the CNPJ of the answer hold path steps. The steps are dropped, "../../x"
    // leaving x, and the file goes to the same folder as for the plain CNPJ.
    Mescla m;
    m.rps(u("1"));
    TNfseRetorno forjada = nfse(u("../../x"), u("1"));
    forjada.cnpj = u("../11222333000181");
    m.mesclar(respostasenvio::ConsultaLoteABRASF2({forjada}));
    const QString pasta = QDir::cleanPath(m.pastaNFSe());
    const radunfse::NotaFiscal &item = m.notas()[0];
    EXPECT_EQ(QDir::cleanPath(QFileInfo(item.NomeArq).path()), pasta);
    EXPECT_EQ(QFileInfo(item.NomeArq).fileName(), u("xA-nfse.xml"));
    // Goes through what was written under the component's folder: apart from the parameter files,
    // nothing may lie outside the NFS-e folder, so an extra copy in a wrong place is caught as
    // well.
    for (const QString &f : arquivosEm(m.comp.pasta->path()))
        EXPECT_TRUE(f.startsWith(pasta + u("/")) || f.contains(u("/parametros/"))) << f.toStdString();

    // The name is the returned number and series only: nothing left of
    // them still saves, in the folder; no number leaves the series alone.
    Mescla vazio;
    // The null series leaves the item without one, and "../.." has nothing left after the path
    // steps go, so the name is down to its ending.
    vazio.rps(u("1"), QString());
    EXPECT_TRUE(vazio.mesclar(respostasenvio::ConsultaLoteABRASF2({nfse(u("../.."), u("1"), QString())})))
        << vazio.op.Msg.toStdString();
    EXPECT_EQ(QDir::cleanPath(QFileInfo(vazio.notas()[0].NomeArq).path()), QDir::cleanPath(vazio.pastaNFSe()));
    EXPECT_EQ(QFileInfo(vazio.notas()[0].NomeArq).fileName(), u("-nfse.xml"));
    EXPECT_TRUE(QFile::exists(vazio.notas()[0].NomeArq));
    Mescla semNumero;
    semNumero.rps(u("1"));
    EXPECT_TRUE(semNumero.mesclar(respostasenvio::ConsultaLoteABRASF2({nfse(QString(), u("1"))})));
    EXPECT_EQ(QFileInfo(semNumero.notas()[0].NomeArq).fileName(), u("A-nfse.xml"));
}

// ---------------------------------------------------------------------------
// Messages and verdicts

TEST(NFSeMescla, SoL000ContaComoMensagemSemNadaEmMsg)
{
    // One operation takes three answers in turn, so each merge has to start with its messages
    // cleared: the last check would otherwise still see the text of E4.
    Mescla m;
    m.rps(u("1"));
    // L000 counts as a message, which keeps the summary of the third answer out of the log, but
    // the code itself is not reported.
    EXPECT_FALSE(m.mesclar(respostasenvio::ConsultaLoteABRASF2({}, {{u("L000"), u("Processado"), {}}})));
    EXPECT_TRUE(m.op.Msg.isEmpty());
    EXPECT_TRUE(m.op.MsgLog.isEmpty());

    EXPECT_FALSE(
        m.mesclar(respostasenvio::ConsultaLoteABRASF2({}, {{u("E4"), u("Lote nao encontrado"), u("Veja")}})));
    EXPECT_EQ(m.op.Msg, u("Lote nao encontrado\r\nVeja\r\n"));
    EXPECT_EQ(m.op.MsgLog,
              u("Método..... : Consultar Lote\r\nCódigo Erro : E4\r\nMensagem... : Lote nao encontrado\r\n"
                "Correção... : Veja\r\nProvedor... : ABRASFv2\r\n"));

    EXPECT_FALSE(m.mesclar(respostasenvio::ConsultaLoteABRASF2({})));
    EXPECT_EQ(m.op.MsgLog, u("Método........ : Consultar Lote\r\nRecebimento... : \r\nProtocolo..... : \r\n"
                             "Provedor...... : ABRASFv2\r\n"));
}

TEST(NFSeMescla, VeredictoPorProvedor)
{
    const auto fixtura = [](const char *arquivo) {
        return respostasenvio::Fixtura(u("lerlistanfse"), u(arquivo));
    };
    QString dsf203 = fixtura("issdsf-erros.xml");
    // The two IssDSF answers differ in this code alone, 207 for false and 203 for true, so the
    // verdict of that pair rests on the code. Should the fixture no longer contain the text,
    // replace would change nothing and the second row would fail.
    dsf203.replace(u("<Codigo>207</Codigo>"), u("<Codigo>203</Codigo>"));
    QString tecnosAnoUm = fixtura("tecnos-data-envio.xml");
    // A date in year 1 counts as no date: the merge must answer false and leave DataRecebimento
    // invalid.
    tecnosAnoUm.replace(u("2026-03-09T08:07:06"), u("0001-01-01T00:00:00"));
    const struct
    {
        const char *provedor;
        QString resposta;
        bool veredicto;
    } casos[] = {
        {"IssDSF", fixtura("issdsf-erros.xml"), false},
        {"IssDSF", dsf203, true},
        {"EgoverneISS", fixtura("egoverneiss-emitida.xml"), true},
        {"EgoverneISS", fixtura("egoverneiss-erro.xml"), false},
        {"SigIss", fixtura("sigiss-nota.xml"), true},
        {"SigIss", fixtura("sigiss-erro.xml"), false},
        {"SP", fixtura("sp-consulta.xml"), true},
        {"Giap", fixtura("giap-existe.xml"), true},
        {"Giap", fixtura("giap-nao-existe.xml"), false},
        {"Tecnos", fixtura("tecnos-data-envio.xml"), true},
        {"Tecnos", tecnosAnoUm, false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.provedor) + " " + k.resposta.left(60).toStdString());
        Mescla m{u(k.provedor)};
        m.rps(u("16"));
        EXPECT_EQ(m.mesclar(k.resposta), k.veredicto) << m.op.Msg.toStdString();
        if (u(k.provedor) == u("Tecnos") && !k.veredicto) {
            EXPECT_FALSE(m.op.DataRecebimento.isValid());
        }
    }
}

TEST(NFSeMescla, EgoverneISSEIPMPoemAPrimeiraNotaNoPrimeiroItem)
{
    Mescla e{u("EgoverneISS")};
    e.rps(u("1"));
    EXPECT_TRUE(e.mesclar(respostasenvio::Fixtura(u("lerlistanfse"), u("egoverneiss-emitida.xml"))));
    ASSERT_EQ(e.notas().Count(), 1);
    EXPECT_EQ(e.notas()[0].NFSe().Autenticador, u("AUT-9"));
    EXPECT_EQ(e.notas()[0].NFSe().Link, u("https://egov.exemplo.test/9"));
    EXPECT_EQ(e.notas()[0].NFSe().Numero, u("9"));
    EXPECT_EQ(e.op.MsgLog, u("Método........ : Consultar Lote\r\nAutenticador.. : AUT-9\r\n"
                             "Link.......... : https://egov.exemplo.test/9\r\nNumero........ : 9\r\n"
                             "Provedor...... : EgoverneISS\r\n"));

    Mescla i{u("IPM")};
    // The collection starts empty here, so the merge has to make the item itself. The XML is kept
    // in the item while NomeArq stays empty.
    i.mesclar(respostasenvio::Fixtura(u("lerlistanfse"), u("ipm-nfse.xml")));
    ASSERT_EQ(i.notas().Count(), 1) << "one item made for the NFS-e";
    const TNFSe &n = i.notas()[0].NFSe();
    EXPECT_EQ(n.Numero, u("15"));
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_FALSE(n.XML.isEmpty());
    EXPECT_TRUE(i.notas()[0].NomeArq.isEmpty()) << "no file of its own";
}

// ---------------------------------------------------------------------------
// Documents composed

TEST(NFSeMescla, DocumentosDeEquiplanoEELComposto)
{
    // No component is needed: the number of the RPS is taken from the batch that was sent and that
    // of the NFS-e from the answer, and both are put into a new document, NFS-e number first.
    EXPECT_EQ(
        TNFSeWebService::MontarNFSeEquiplano(
            u("<es:enviarLoteRps><rps><nrRps>7</nrRps></rps></es:enviarLoteRps>"), u("<nrNfse>70</nrNfse>")),
        u("<compNfse xmlns=\"http://www.equiplano.com.br/esnfs\"><nfse><nrNfse>70</nrNfse><nrRps>7</nrRps>"
          "</nfse></compNfse>"));

    // The result joins two sources. Id, Numero and NumeroRps come from the answer, so ID9 replaces
    // R1; the other fields come from the RPS that was sent, with Tipo moved into
    // IdentificacaoNfse. The series "NFS-e" is in neither input and is written by the method.
    const QString rps =
        u("<Lote><Rps><Id>R1</Id><LocalPrestacao>1</LocalPrestacao><IssRetido>2</IssRetido>"
          "<DataEmissao>2026-03-10</DataEmissao><Tipo>1</Tipo><DadosPrestador>P</DadosPrestador>"
          "<DadosTomador>T</DadosTomador><Servicos>S</Servicos><Valores>V</Valores>"
          "<Status>1</Status></Rps></Lote>");
    const QString resposta = u("<nfeRpsNotaFiscal><idNota>ID9</idNota><numero>90</numero>"
                               "<rpsnumero>7</rpsnumero></nfeRpsNotaFiscal>");
    EXPECT_EQ(
        TNFSeWebService::MontarNFSeEL(rps, resposta),
        u("<tcListaNFse xmlns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\"><Nfse><Id>ID9</Id>"
          "<LocalPrestacao>1</LocalPrestacao><IssRetido>2</IssRetido><DataEmissao>2026-03-10</DataEmissao>"
          "<IdentificacaoNfse><Numero>90</Numero><NumeroRps>7</NumeroRps><Serie>NFS-e</Serie><Tipo>1</Tipo>"
          "</IdentificacaoNfse><DadosPrestador>P</DadosPrestador><DadosTomador>T</DadosTomador>"
          "<Servicos>S</Servicos><Valores>V</Valores><Status>1</Status></Nfse></tcListaNFse>"));
}
