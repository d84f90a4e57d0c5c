// The consultation of one NF-e by its key against the fake authoriser: the
// cancelled answers (infCanc, cancellation event), the update decision, the
// events copied and saved one file each with the document-and-events file,
// the key setter, the digest compared ignoring case, and names taken from the
// answer refused unless they are digits of their length.
#include "autorizacao_suporte.h"
#include "platform/net/http.h"
#include "radunfeconsulta.h"

#include <gtest/gtest.h>

using namespace autorizacaoteste;
using fiscalteste::AutorizadorFalso;
using fiscalteste::EventoFalso;
using fiscalteste::ProtocoloFalso;
using fiscalteste::SituacaoFalsa;

namespace {

// Each test runs with the network held to loopback, so a consultation can reach only the local
// fake service. The switch is set through a free function in net and not kept in the fixture, so
// TearDown has to lift it or it would stay on after the test.
class NFeConsulta : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

// The answer for a signed note: its key and an authorisation protocol
// carrying the note's own digest.
SituacaoFalsa situacaoDa(NotaFiscal &nota, int cStat = 100)
{
    // The cStat argument fills only the status of the answer as a whole. The protocol keeps its
    // own default, so situacaoDa(nota, 101) describes a cancelled note whose authorisation still
    // reads 100.
    SituacaoFalsa s;
    s.cStat = cStat;
    s.chNFe = nota.NumID();
    ProtocoloFalso p;
    p.chNFe = nota.NumID();
    // The digest comes from the note's signature, so the note must already be signed. Executar
    // compares the two and refuses the answer when they differ by more than letter case.
    p.digVal = nota.NFe().Signature.DigestValue;
    s.prot = p;
    return s;
}

} // namespace

TEST_F(NFeConsulta, CanceladaPorInfCancComAutorizacaoNaNota)
{
    ComponenteAutorizacao c;
    NotaFiscal &nota = c.notaAssinada();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fake.situacao = situacaoDa(nota, 101);
    fake.situacao.xMotivo = u("Cancelamento de NF-e homologado");
    // This puts a cancellation block in the answer next to the authorisation protocol. The two
    // carry different numbers, ending in 555 and 001, so the checks below can tell which one each
    // field was filled from.
    fake.situacao.cStatCanc = 101;
    // The outcome below holds only with this option off, so the default is checked first.
    // AtualizarXMLCanceladoRegravaANota covers the option switched on.
    ASSERT_FALSE(c.nfe.Configuracoes().Geral().AtualizarXMLCancelado);

    TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());
    consulta.setNFeChave(nota.NumID());
    ASSERT_TRUE(consulta.Executar()) << consulta.Msg.toStdString();
    EXPECT_EQ(fake.chavesConsultadas(), QStringList{nota.NumID()});
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.Protocolo, u("135260000000555"));
    // The offset is given in seconds: -3 * 3600 is -10800, three hours behind UTC, so 10:00 here
    // is 13:00 UTC.
    EXPECT_EQ(consulta.DhRecbto, QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(consulta.RetCancNFe().cStat, 101);
    // Protocolo takes the cancellation's number, while ProtNFe still holds the authorisation as it
    // was answered.
    EXPECT_EQ(consulta.ProtNFe().nProt, u("135260000000001"));
    EXPECT_EQ(consulta.cUF, 35);

    // AtualizarXMLCancelado off: the authorisation protocol (100) still
    // makes the note an nfeProc.
    EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);
    EXPECT_EQ(nota.NFe().ProcNFe.nProt, u("135260000000001"));
    const QString xml = nota.XMLOriginal();
    EXPECT_TRUE(xml.contains(u("<nfeProc versao=\"4.00\"")));
    EXPECT_EQ(nfewteste::errosDeEsquema(xml, u("schemas/nfe/procNFe_v4.00.xsd")), QString());
    EXPECT_EQ(verificarXmlsec1(c.pasta->path(), xml).first, 0);
    // The copy on disk must match the text in memory exactly, so a note updated without being
    // saved again would fail here.
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(c.caminho(u("nfe/") + nota.NumID() + u("-nfe.xml")))),
              xml);
    EXPECT_TRUE(consulta.RetNFeDFe.isEmpty()) << "no events";

    // The request: consSitNFe of the key, valid against its schema.
    const fiscalteste::Requisicao req = ambAutorizacao().servico->requisicoes().last();
    const QString corpo = QString::fromUtf8(req.corpo);
    const qsizetype ini = corpo.indexOf(u("<consSitNFe"));
    // The request is cut out of the SOAP envelope because the schema describes only this element.
    // The 13 is the length of the closing tag, and mid takes a length, not an end position: with
    // the opening at 200 and the closing at 500 it takes 500 + 13 - 200 = 313 characters.
    const QString cons = corpo.mid(ini, corpo.indexOf(u("</consSitNFe>")) + 13 - ini);
    EXPECT_EQ(nfewteste::errosDeEsquema(cons, u("schemas/nfe/consSitNFe_v4.00.xsd")), QString());
    EXPECT_TRUE(req.acaoSoap.endsWith("NFeConsultaProtocolo4/nfeConsultaNF")) << req.acaoSoap.toStdString();
}

TEST_F(NFeConsulta, EventoDeCancelamentoEEventosExtraidos)
{
    ComponenteAutorizacao c;
    c.nfe.Configuracoes().Arquivos().AdicionarLiteral = true;
    NotaFiscal &nota = c.notaAssinada();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    // The overall status stays 100, so the cancellation can be learned only from the event list.
    fake.situacao = situacaoDa(nota, 100);
    EventoFalso cce;
    cce.chNFe = nota.NumID();
    cce.tpEvento = u("110110");
    cce.cStat = 135;
    cce.nProt = u("135260000000666");
    EventoFalso canc;
    // Type, status and protocol are left at the defaults of EventoFalso, which the checks below
    // show to be a cancellation, 110111, with the protocol ending in 777.
    canc.chNFe = nota.NumID();
    fake.situacao.eventos = {cce, canc};

    TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());
    consulta.setNFeChave(nota.NumID());
    consulta.ExtrairEventos = true;
    ASSERT_TRUE(consulta.Executar()) << consulta.Msg.toStdString();
    // Protocol and time of the cancellation event.
    EXPECT_EQ(consulta.Protocolo, u("135260000000777"));
    EXPECT_EQ(consulta.DhRecbto, QDateTime(QDate(2026, 12, 14), QTime(9, 0, 5), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(consulta.Msg, u("Evento registrado e vinculado a NF-e"));
    ASSERT_EQ(consulta.ProcEventoNFe().Count(), 2);
    EXPECT_EQ(consulta.ProcEventoNFe().Items(0)->RetEventoNFe.RetInfEvento.Items(0)->RetInfEvento.tpEvento,
              teCCe);
    EXPECT_EQ(consulta.ProcEventoNFe().Items(1)->RetEventoNFe.InfEvento.chNFe, nota.NumID());

    // One file per event, named by its id, in the folder of its type; the
    // document with its events under the key.
    const QString idCCe = u("110110") + nota.NumID() + u("01");
    // An event id is the type, the key and a two-digit sequence: 6 + 44 + 2 = 52 digits. The XML
    // attribute puts ID in front of it, and the file name leaves that prefix out.
    const QString idCanc = u("110111") + nota.NumID() + u("01");
    const QStringList arquivos = c.arquivos();
    QStringList eventos;
    // Other files are saved in the same folders, so only names with the event suffix are counted.
    for (const QString &a : arquivos)
        if (a.endsWith(u("-procEventoNFe.xml")))
            eventos << a;
    ASSERT_EQ(eventos.size(), 2) << arquivos.join(u(", ")).toStdString();
    EXPECT_TRUE(eventos.at(0).startsWith(u("evento/"))) << eventos.at(0).toStdString();
    EXPECT_TRUE(eventos.filter(idCCe + u("-procEventoNFe.xml")).size() == 1)
        << eventos.join(u(", ")).toStdString();
    EXPECT_TRUE(eventos.filter(idCanc + u("-procEventoNFe.xml")).size() == 1);
    const QString textoCanc =
        QString::fromUtf8(testutil::readFile(c.caminho(eventos.filter(idCanc).first())));
    EXPECT_TRUE(
        textoCanc.contains(u("<procEventoNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                             "<evento versao=\"1.00\"><infEvento Id=\"ID") +
                           idCanc))
        << textoCanc.left(300).toStdString();
    EXPECT_TRUE(textoCanc.endsWith(u("</retEvento></procEventoNFe>")));

    ASSERT_TRUE(arquivos.contains(u("nfe/NFe/") + nota.NumID() + u("-NFeDFe.xml")))
        << arquivos.join(u(", ")).toStdString();
    const QString dfe =
        QString::fromUtf8(testutil::readFile(c.caminho(u("nfe/NFe/") + nota.NumID() + u("-NFeDFe.xml"))));
    // RetNFeDFe must be the very text that was written, XML declaration included.
    EXPECT_EQ(dfe, consulta.RetNFeDFe);
    EXPECT_TRUE(dfe.startsWith(
        u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\"><NFe ")));
    EXPECT_TRUE(
        dfe.contains(u("</protNFe></procNFe><procEventoNFe versao=\"4.00\"><procEventoNFe versao=\"1.00\"")));
    EXPECT_TRUE(dfe.endsWith(u("</procEventoNFe></procEventoNFe></NFeDFe>")));
    // The blank after the name makes the search match opening tags with attributes and not the
    // closing ones, so the count is one per event.
    EXPECT_EQ(dfe.count(u("<retEvento ")), 2);

    // Without notes the events are saved only when asked and saving is on.
    ComponenteAutorizacao semNotas;
    TNFeConsulta s(&semNotas.nfe, semNotas.nfe.NotasFiscais());
    s.setNFeChave(nota.NumID());
    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(semNotas.arquivos().filter(u("procEventoNFe")).isEmpty());
    s.ExtrairEventos = true;
    // The two conditions are tried one at a time: first extraction off, then extraction on with
    // saving off, and last both on. Only the last run may write the two files.
    semNotas.nfe.Configuracoes().Arquivos().Salvar = false;
    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(semNotas.arquivos().filter(u("procEventoNFe")).isEmpty());
    semNotas.nfe.Configuracoes().Arquivos().Salvar = true;
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(semNotas.arquivos().filter(u("-procEventoNFe.xml")).size(), 2);
    // Even with both conditions met, the file joining document and events is not written, as there
    // is no loaded note to supply the document.
    EXPECT_TRUE(semNotas.arquivos().filter(u("NFeDFe")).isEmpty());
}

TEST_F(NFeConsulta, AtualizarXMLCanceladoRegravaANota)
{
    ComponenteAutorizacao c;
    c.nfe.Configuracoes().Geral().AtualizarXMLCancelado = true;
    NotaFiscal &nota = c.notaAssinada();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fake.situacao = situacaoDa(nota, 101);
    // situacaoDa has already filled prot, so it can be changed through the arrow here. The
    // protocol itself now reports 101 too, unlike in the first test.
    fake.situacao.prot->cStat = 101;
    fake.situacao.prot->xMotivo = u("Cancelamento de NF-e homologado");
    fake.situacao.xMotivo = u("Cancelamento de NF-e homologado");
    fake.situacao.cStatCanc = 101;
    TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());
    consulta.setNFeChave(nota.NumID());
    ASSERT_TRUE(consulta.Executar());
    // The note takes the cancellation and is written again.
    EXPECT_EQ(nota.NFe().ProcNFe.cStat, 101);
    // The number is the one from the cancellation block, not the 001 that the protocol in the same
    // answer still carries.
    EXPECT_EQ(nota.NFe().ProcNFe.nProt, u("135260000000555"));
    EXPECT_EQ(nota.NFe().ProcNFe.xMotivo, u("Cancelamento de NF-e homologado"));
    EXPECT_TRUE(nota.XMLOriginal().contains(u("<nProt>135260000000555</nProt>")))
        << nota.XMLOriginal().right(400).toStdString();
}

TEST_F(NFeConsulta, ChaveDigestESituacaoDesconhecida)
{
    ComponenteAutorizacao c;
    NotaFiscal &nota = c.notaAssinada();
    const QString chave = nota.NumID();
    TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());

    // Dots and blanks are dropped; a wrong check digit is refused as typed.
    const QString pontuada =
        chave.left(2) + u(" ") + chave.mid(2, 4) + u(".") + chave.mid(6, 14) + u(".") + chave.mid(20);
    consulta.setNFeChave(pontuada);
    EXPECT_EQ(consulta.NFeChave(), chave);
    QString errada = pontuada;
    // Adding one modulo 10 always gives a different digit and keeps it a single digit: 4 becomes
    // 5, and 9 becomes 0. Only the check digit is wrong, so nothing else can cause the refusal.
    errada[errada.size() - 1] = QChar(u'0' + (chave.right(1).toInt() + 1) % 10);
    EXPECT_EQ(erroDe<ERADuNFeException>([&] { consulta.setNFeChave(errada); }),
              u("Chave \"") + errada + u("\" inválida."));
    // A refused key leaves the earlier one in place, and the consultations below rely on it.
    EXPECT_EQ(consulta.NFeChave(), chave);

    // A digest that differs only in letter case passes.
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fake.situacao = situacaoDa(nota);
    // Base64 text is normally case-sensitive, so this is strictly another value, yet the
    // comparison is expected to accept it.
    fake.situacao.prot->digVal = trocarCaixa(nota.NFe().Signature.DigestValue);
    ASSERT_TRUE(consulta.Executar());
    EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);

    // The same digest passes.
    fake.situacao = situacaoDa(nota);
    ASSERT_TRUE(consulta.Executar());
    EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);
    EXPECT_EQ(consulta.Protocolo, u("135260000000001"));

    // Another digest is refused with the key; the note keeps what it had.
    ComponenteAutorizacao outro;
    // A second component gives a note that no consultation has touched, so its status of 0 shows
    // that no protocol was taken.
    NotaFiscal &n2 = outro.notaAssinada();
    const QString antes = n2.XMLOriginal();
    fake.situacao = situacaoDa(n2);
    fake.situacao.prot->digVal = u("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    TNFeConsulta c2(&outro.nfe, outro.nfe.NotasFiscais());
    c2.setNFeChave(n2.NumID());
    EXPECT_EQ(erroDe([&] { c2.Executar(); }),
              u("\r\nDigestValue do documento ") + n2.NumID() +
                  u(" não confere."));
    EXPECT_EQ(n2.NFe().ProcNFe.cStat, 0);
    EXPECT_EQ(n2.XMLOriginal(), antes);

    // Key not found (217): false, no note touched.
    SituacaoFalsa nada;
    // This answer has neither key nor protocol. Executar reports it by returning false with the
    // text in Msg, whereas a digest mismatch raises an exception.
    nada.cStat = 217;
    nada.xMotivo = u("Rejeição: NF-e não consta na base de dados da SEFAZ");
    fake.situacao = nada;
    EXPECT_FALSE(c2.Executar());
    EXPECT_EQ(c2.Msg, u("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    EXPECT_EQ(n2.NFe().ProcNFe.cStat, 0);
    EXPECT_EQ(n2.XMLOriginal(), antes);

    // A malformed answer is a failure of the service, not a situation.
    ambAutorizacao().servico->rota(
        fiscalteste::caminhoNFe(u("NfeConsultaProtocolo")),
        fiscalteste::roteiroNFe4(u("NFeConsultaProtocolo4"),
                                 u("<retConsSitNFe><cStat>100</cStat><protNFe><cStat>100</retConsSitNFe>")));
    // The body has a readable status of 100 but never closes protNFe. It must raise an error and
    // not pass for an authorisation on the strength of that status.
    const QString erro = erroDe([&] { c2.Executar(); });
    EXPECT_TRUE(
        erro.startsWith(u("\r\nErro ao obter resposta do webservice.\r\n<retConsSitNFe>")))
        << erro.toStdString();
    EXPECT_EQ(n2.NFe().ProcNFe.cStat, 0);
    EXPECT_EQ(n2.XMLOriginal(), antes);
}

TEST_F(NFeConsulta, NomesForjadosNaRespostaSaoRecusados)
{
    ComponenteAutorizacao c;
    NotaFiscal &nota = c.notaAssinada();
    const QString antes = nota.XMLOriginal();
    const QStringList arquivosAntes = c.arquivos(false);
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fake.situacao = situacaoDa(nota);
    EventoFalso forjado;
    forjado.chNFe = nota.NumID();
    // The file name is taken from the Id without its ID prefix, so this value would become a path
    // climbing out of the folder. The error below quotes it from the first dots on, with the
    // prefix already gone.
    forjado.Id = u("ID../../../../../../../../../../../../../../../../fora/x");
    fake.situacao.eventos = {forjado};

    TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());
    consulta.setNFeChave(nota.NumID());
    // Without extraction no event file would be named, and the forged id would not be put to the
    // test.
    consulta.ExtrairEventos = true;
    const QString erro = erroDe([&] { consulta.Executar(); });
    EXPECT_TRUE(
        erro.startsWith(u("\r\nIdentificador do evento inválido para nome de "
                          "arquivo: \"../")))
        << erro.toStdString();
    EXPECT_EQ(c.arquivos(false), arquivosAntes) << "nothing written";
    EXPECT_FALSE(QDir(c.pasta->path() + u("/../fora")).exists());
    // The refusal must come before the note is updated, although the protocol in the same answer
    // is valid for it.
    EXPECT_EQ(nota.XMLOriginal(), antes);

    // Called directly: an event CNPJ that is not 14 digits, then a good block.
    EventoFalso cnpjRuim;
    cnpjRuim.chNFe = nota.NumID();
    cnpjRuim.CNPJ = u("../../x");
    EventoFalso bom;
    bom.chNFe = nota.NumID();
    bom.tpEvento = u("110110");
    // The good block goes first on purpose: if blocks were checked and saved one by one, its file
    // would already exist when the second is refused. Called directly, the message lacks the line
    // break that leads the errors coming out of Executar.
    EXPECT_EQ(erroDe<ERADuNFeException>([&] {
                  consulta.SalvarEventos(fiscalteste::procEventoNFe(bom) +
                                         fiscalteste::procEventoNFe(cnpjRuim));
              }),
              u("CNPJ do evento inválido para nome de arquivo: \"../../x\""));
    EXPECT_EQ(c.arquivos(false), arquivosAntes) << "no block written when one is refused";
    consulta.SalvarEventos(fiscalteste::procEventoNFe(bom));
    // The good block alone gives exactly one file, which shows that the refusal above was due to
    // the other block and that the earlier attempts left nothing behind.
    EXPECT_EQ(c.arquivos(false).filter(u("-procEventoNFe.xml")).size(), 1);
}
