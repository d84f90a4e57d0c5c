// The events of a manifest sent through the component against the fake
// service: the signed request saved alone, the procEventoMDFe built, saved
// and handed back, the answers that leave the event as it was and the
// refusals made before anything is sent.
#include "autorizador_mdfe_falso.h"
#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "mdfews_fixture.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfewsteste;
using fiscalteste::AutorizadorMDFeFalso;

namespace {

QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// An authorised manifest loaded in the component, with its protocol.
TManifesto &autorizado(ComponenteWS &c, const QString &nProt = QStringLiteral("941260000000001"))
{
    TManifesto &m = c.novo();
    m.Assinar();
    m.MDFe().procMDFe.nProt = nProt;
    m.MDFe().procMDFe.cStat = 100;
    return m;
}

// One event of the type for the manifest; the author and the protocol left
// for the component to fill.
TInfEvento &evento(ComponenteWS &c, TdfeTpEvento tipo, const QString &chave)
{
    TInfEvento &ev = c.mdfe.EventoMDFe().Evento.New()->InfEvento;
    ev.chMDFe = chave;
    ev.dhEvento = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    ev.tpEvento = tipo;
    if (tipo == teCancelamento) {
        ev.detEvento.xJust = u("Carga desistida pelo cliente");
    } else if (tipo == teEncerramento) {
        ev.detEvento.nProt = u("941260000000001");
        ev.detEvento.dtEnc = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        ev.detEvento.cUF = 35;
        ev.detEvento.cMun = 3550308;
    }
    return ev;
}

} // namespace

// A cancellation and a closure through EnviarEvento: the saved request holds
// the signed eventoMDFe alone and verifies; 135 writes the procEventoMDFe,
// valid, named by the digits of the Id, and sets the same path and XML on
// the event and on the answer's entry.
TEST(MDFeEnvEvento, CancelamentoEEncerramento)
{
    for (const TdfeTpEvento tipo : {teCancelamento, teEncerramento}) {
        SCOPED_TRACE(TpEventoToStr(tipo).toStdString());
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        c.config().Geral().Salvar = true;
        c.config().Arquivos().AdicionarLiteral = true;
        TManifesto &m = autorizado(c);
        TInfEvento &ev = evento(c, tipo, m.NumID());
        c.status.clear();

        ASSERT_TRUE(c.mdfe.EnviarEvento(4601));
        EXPECT_EQ(c.status, (QList<TStatusMDFe>{stEvento, stIdle}));
        EXPECT_EQ(ev.nSeqEvento, 1);
        EXPECT_EQ(ev.CNPJ, u("11222333000181"));
        EXPECT_EQ(ev.tpAmb, taHomologacao);
        EXPECT_EQ(ev.Id, u("ID") + TpEventoToStr(tipo) + m.NumID() + u("01"));
        if (tipo == teCancelamento) {
            EXPECT_EQ(ev.detEvento.nProt, u("941260000000001"));
        }
        EXPECT_TRUE(aut.pedidos(u("MDFeConsulta")).isEmpty());
        const QList<fiscalteste::PedidoMDFeFalso> feitos = aut.pedidos(u("MDFeRecepcaoEvento"));
        ASSERT_EQ(feitos.size(), 1);
        EXPECT_EQ(feitos.first().errosEsquema.toStdString(), "");

        const QString pedido = lerArquivo(QDir(c.caminho(u("salvar"))).filePath(u("4601-ped-eve.xml")));
        EXPECT_TRUE(pedido.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><eventoMDFe ")))
            << pedido.left(120).toStdString();
        EXPECT_TRUE(pedido.endsWith(u("</eventoMDFe>")));
        const auto [rc, saida] = xmlsec1Verificar(pedido, "infEvento");
        EXPECT_EQ(rc, 0) << saida.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(c.caminho(u("salvar"))).filePath(u("4601-eve.xml"))));

        TMDFeEnvEvento &envio = c.ws().EnvEvento();
        EXPECT_EQ(envio.cStat, 135);
        EXPECT_EQ(c.mdfe.EventoMDFe().idLote, 4601);
        const TRetInfEvento &doEvento = c.mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento;
        const TRetInfEvento &daResposta = envio.EventoRetorno().retEvento.Items(0)->RetInfEvento;
        EXPECT_EQ(doEvento.nProt, aut.nProtEvento);
        EXPECT_EQ(doEvento.cStat, 135);
        ASSERT_FALSE(doEvento.NomeArquivo.isEmpty());
        EXPECT_EQ(QFileInfo(doEvento.NomeArquivo).fileName(), ev.Id.mid(2) + u("-procEventoMDFe.xml"));
        EXPECT_EQ(QFileInfo(doEvento.NomeArquivo).absolutePath(),
                  QDir(c.config().Arquivos().GetPathEvento(tipo, u("11222333000181"))).absolutePath());
        EXPECT_EQ(daResposta.NomeArquivo, doEvento.NomeArquivo);
        EXPECT_EQ(daResposta.XML, doEvento.XML);
        // The event's text is the procEventoMDFe element; its file gets the declaration.
        EXPECT_TRUE(doEvento.XML.startsWith(u("<procEventoMDFe versao=\"3.00\" xmlns=")));
        EXPECT_EQ(lerArquivo(doEvento.NomeArquivo), u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doEvento.XML);
        EXPECT_EQ(errosDeEsquema(doEvento.XML, u("schemas/mdfe/procEventoMDFe_v3.00.xsd")).toStdString(), "");
        const auto [rcProc, saidaProc] = xmlsec1Verificar(doEvento.XML, "infEvento");
        EXPECT_EQ(rcProc, 0) << saidaProc.toStdString();
    }
}

// With saving off no file but the XML; an answer about another key leaves
// the event as it was; a rejection raises its reason.
TEST(MDFeEnvEvento, RespostasQueNaoGravam)
{
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        c.config().Arquivos().Salvar = false;
        TManifesto &m = autorizado(c);
        evento(c, teEncerramento, m.NumID());
        ASSERT_TRUE(c.mdfe.EnviarEvento(1));
        const TRetInfEvento &r = c.mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento;
        EXPECT_TRUE(r.NomeArquivo.isEmpty());
        EXPECT_TRUE(r.XML.contains(u("<procEventoMDFe")));
        EXPECT_TRUE(c.arquivos(u("-procEventoMDFe.xml")).isEmpty());
    }
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = autorizado(c);
        evento(c, teEncerramento, m.NumID());
        aut.chaveRespostaEvento = chave(58, 9);
        ASSERT_TRUE(c.mdfe.EnviarEvento(2));
        const TRetInfEvento &r = c.mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento;
        EXPECT_TRUE(r.nProt.isEmpty());
        EXPECT_EQ(r.cStat, 0);
        EXPECT_TRUE(r.XML.isEmpty());
        EXPECT_TRUE(c.arquivos(u("-procEventoMDFe.xml")).isEmpty());
    }
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = autorizado(c);
        evento(c, teEncerramento, m.NumID());
        aut.cStatEvento = 631;
        EXPECT_EQ(erroDe([&] { c.mdfe.EnviarEvento(3); }), u("Rejeição: Duplicidade de evento"));
        EXPECT_EQ(c.mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento.cStat, 0);
    }
}

// A cancellation without protocol, of a manifest without one: the fake sees
// one key query before the event, whose protocol the event takes.
TEST(MDFeEnvEvento, CancelamentoSemProtocoloConsultaAntes)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TManifesto &m = autorizado(c, QString());
    aut.digValManifesto[m.NumID()] = m.MDFe().signature.DigestValue;
    aut.nProtConsulta = u("941260000000033");
    TInfEvento &ev = evento(c, teCancelamento, m.NumID());
    const qsizetype antes = servico().requisicoes().size();

    ASSERT_TRUE(c.mdfe.EnviarEvento(5));
    EXPECT_EQ(ev.detEvento.nProt, u("941260000000033"));
    QList<QByteArray> caminhos;
    const QList<fiscalteste::Requisicao> todos = servico().requisicoes();
    for (qsizetype i = antes; i < todos.size(); ++i)
        caminhos << todos.at(i).caminho;
    EXPECT_EQ(caminhos, (QList<QByteArray>{fiscalteste::caminhoMDFe(u("MDFeConsulta")),
                                           fiscalteste::caminhoMDFe(u("MDFeRecepcaoEvento"))}));
    EXPECT_TRUE(
        aut.pedidos(u("MDFeRecepcaoEvento")).first().mensagem.contains(u("<nProt>941260000000033</nProt>")));
}

// Refusals before anything is sent: no event, two events, a key matching no
// loaded manifest, a type without a detail schema.
TEST(MDFeEnvEvento, Recusas)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TManifesto &m = autorizado(c);
    const qsizetype antes = servico().requisicoes().size();

    EXPECT_EQ(erroDe([&] { c.mdfe.EnviarEvento(1); }), u("ERRO: Nenhum Evento adicionado ao Lote"));

    evento(c, teEncerramento, m.NumID());
    evento(c, teEncerramento, m.NumID()).nSeqEvento = 2;
    EXPECT_EQ(erroDe([&] { c.mdfe.EnviarEvento(1); }),
              u("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: 2"));

    c.mdfe.EventoMDFe().Evento.Clear();
    const QString outra = chave(58, 9);
    evento(c, teEncerramento, outra);
    EXPECT_EQ(erroDe([&] { c.mdfe.EnviarEvento(1); }),
              u("Não existe MDFe com a chave [") + outra + u("] carregado"));

    c.mdfe.EventoMDFe().Evento.Clear();
    evento(c, teEncerramentoFisco, m.NumID()).detEvento.nProt = u("941260000000001");
    const QString erro = erroDe<ERADuMDFeException>([&] { c.mdfe.EnviarEvento(1); });
    EXPECT_TRUE(erro.startsWith(u("Falha na validação dos dados do Evento: "))) << erro.toStdString();
    EXPECT_GT(erro.size(), u("Falha na validação dos dados do Evento: ").size());
    EXPECT_EQ(c.mdfe.Status(), stIdle);

    EXPECT_EQ(servico().requisicoes().size(), antes);
}
