// The screen's commands after a send: the query by key and its recording of
// a protocol, the query of the manifests not closed, and the closure and
// cancellation events with their inputs, archive rows and failures.
#include "mdfe_operacoes.h"

#include "bibmdfe_emissao.h"
#include "bibmdfe_eventos.h"
#include "bibmdfe_preencher.h"
#include "entrypoints.h"
#include "esquema_xml.h"
#include "mdfe_install.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "vx_lib.h"

#include "platform/ui/form.h"

#include <QLineEdit>

namespace {

using namespace mdfeemissao;

// Shared helpers for the tests below, which run the screen's commands against a fake authority,
// then check the table row, the log, the archive and the dialogues. Dialogues and log pile up
// across commands, so a test clears them before a step whose exact output it compares.
class MdfeEventos : public MdfeOperacoes
{
  protected:
    // The complete manifest sent synchronously and authorised.
    QString transmitido()
    {
        // The row is selected again after the send, and the dialogues are emptied, so a test
        // starts on the sent manifest with only its own messages to count. The status uses EXPECT
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        selecionar(kCompleto);
        MDFeRADU_GerarTransmitir();
        const QString chave = col("MDF_ENVIO_CHAVE");
        EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
        selecionar(kCompleto);
        dialogos.clear();
        return chave;
    }
    // Answers the input box of the title with the text.
    void digitar(const char *titulo, const QString &texto)
    {
        // The text is captured by value because the answer runs later, when the command opens its
        // box. The reference cast throws if another kind of form appears under this title; an
        // input that is not a line edit is left untouched and still confirmed.
        respostas->add(u(titulo), [texto](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(texto);
            return ui::mrOk;
        });
    }
    // The events the fake received.
    QStringList eventos() const
    {
        QStringList r;
        // Filtering on the event service leaves out the send itself, so after transmitido() the
        // list is empty until a closure or cancellation goes out.
        for (const auto &p : autorizador->pedidos(u("MDFeRecepcaoEvento")))
            r << p.mensagem;
        return r;
    }
};

// The manifest is generated but never sent, so a protocol can reach the row only through a query.
// The same row then meets four kinds of answer in turn, and the ones that must leave it blank come
// before the one that fills it.
TEST_F(MdfeEventos, consulta_registra_o_protocolo_uma_vez)
{
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    const QString chave = col("MDF_ENVIO_CHAVE");
    ASSERT_EQ(chave.size(), 44);
    // Generating the XML may already have archived something, so later counts are relative to this
    // one: +2 after two queries, +3 after the failed third.
    const int arquivados = int(arquivo().size());

    // The run's own protocol: the row stays as it is.
    MDFeUltimoProtocolo() = u("941260000000001");
    selecionar(kCompleto);
    MDFeRADU_Consultar();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
    EXPECT_EQ(col("MDF_INT_STATUS"), u("XML GERADO"));

    // A cancelled manifest's answer keeps the status.
    MDFeUltimoProtocolo().clear();
    // The run's protocol is emptied first; otherwise the unchanged row could be owed to the
    // matching protocol and not to status 101.
    autorizador->cStatConsulta = 101;
    selecionar(kCompleto);
    MDFeRADU_Consultar();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
    EXPECT_EQ(col("MDF_INT_STATUS"), u("XML GERADO"));
    EXPECT_EQ(int(arquivo().size()), arquivados + 2);

    // A failed query leaves the row, but the command goes to its end: the
    // manifest is archived again and the log closes.
    autorizador->cStatConsulta = 217;
    selecionar(kCompleto);
    dialogos.clear();
    MDFeRADU_Consultar();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
    EXPECT_EQ(col("MDF_INT_STATUS"), u("XML GERADO"));
    EXPECT_EQ(int(arquivo().size()), arquivados + 3);
    EXPECT_EQ(dialogos,
              QStringList{u("ERRO Erro: A consulta do MDF-e falhou!\rConsulta do MDF-e\r Codigo: 217\r "
                            "Motivo/Descrição: Rejeição: MDF-e não consta na base de dados da SEFAZ\r "
                            "Chave: ") +
                          chave + u("\r Protocolo: ")});
    // Only the tail is taken because earlier queries also logged. A shorter log would give fewer
    // than three entries, and the ASSERT stops the test before they are indexed.
    const QStringList falha = logs().mid(logs().size() - 3);
    ASSERT_EQ(falha.size(), 3);
    EXPECT_TRUE(falha[0].startsWith(u("CONSULTAR|CONSULTA FALHOU: ")));
    EXPECT_EQ(falha[1], u("CONSULTAR|PROTOCOLO = "));
    EXPECT_EQ(falha[2], u("CONSULTAR|PROCESSO CONCLUÍDO"));

    // Authorised: recorded once.
    autorizador->cStatConsulta = 100;
    // With the log emptied, the whole sequence of this one query can be compared, not just its
    // end.
    exec(u("DELETE FROM MDFE_LOG"));
    selecionar(kCompleto);
    dialogos.clear();
    entrypoints::RunCommand(u("ConsultarEntrega1Click"), u("Consultar Entrega"), nullptr);
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
    const QString texto =
        u("Consulta do MDF-e\r Codigo: 100\r Motivo/Descrição: Autorizado o uso do MDF-e\r Chave: ") + chave +
        u("\r Protocolo: 941260000000001");
    EXPECT_EQ(dialogos, QStringList{u("INFO Consultar MDF-e: ") + texto});
    const QString op = u("CONSULTAR|");
    EXPECT_EQ(logs(), (QStringList{op + u("PROCESSO INICIADO"), op + u("MDF-E Nº 15"),
                                   op + u("AJUSTANDO CONFIGURAÇÕES..."), op + u("CARREGANDO XML..."),
                                   op + u("CONSULTANDO..."), op + u("CONSULTA REALIZADA: ") + texto,
                                   op + u("PROTOCOLO = 941260000000001"),
                                   op + u("ATUALIZANDO DADOS DO SISTEMA"), op + u("PROCESSO CONCLUÍDO")}));
    // A protocol found by query is archived under GERAR as a successful transmission, with the key
    // and protocol as its last two fields.
    EXPECT_EQ(arquivo().last(), u("GERAR|TRANSMITIDO COM SUCESSO|") + chave + u("|941260000000001"));

    // The authority now reports another protocol, ending in 2. The row already holds the one
    // ending in 1 and must keep it.
    autorizador->nProtConsulta = u("941260000000002");
    selecionar(kCompleto);
    MDFeRADU_Consultar();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    // The log was not emptied, so the earlier recording's update line is still in it. In a
    // recording run that line stands just before the closing one, hence the look at the last two
    // entries only.
    EXPECT_FALSE(logs().last(2).contains(u("CONSULTAR|ATUALIZANDO DADOS DO SISTEMA")));
}

// No XML is generated here, so the selected row has no key and the query stops at once. The query
// of manifests not closed needs no key and still works afterwards.
TEST_F(MdfeEventos, consulta_recusada_sem_chave_e_nao_encerrados)
{
    selecionar(kCompleto);
    MDFeRADU_Consultar();
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: A chave de consulta do MDF-e não foi gerada, impossível "
                                      "consultar!")});
    // Unlike a query the authority rejects, this refusal ends the log without the closing line.
    EXPECT_EQ(logs(), (QStringList{u("CONSULTAR|PROCESSO INICIADO"), u("CONSULTAR|CHAVE EM BRANCO")}));

    // Each pair is a key and its protocol, and the dialogue must list them in this order. Digits 7
    // to 20 of both keys are 11222333000181, the CNPJ the request is checked for below.
    autorizador->naoEncerrados = {{u("41261211222333000181580010000000151123456708"), u("941260000000001")},
                                  {u("41261211222333000181580010000000161123456705"), u("941260000000002")}};
    dialogos.clear();
    entrypoints::RunCommand(u("ConsultarNoEncerrados1Click"), u("Consultar Não Encerrados"), nullptr);
    EXPECT_EQ(dialogos,
              QStringList{u("INFO Consulta Não Encerrados: Consulta MDF-e Não Encerrados\r Codigo: 111\r "
                            "Motivo/Descrição: Consulta não encerrados localizou MDF-e nessa situação\r "
                            "Chave MDF-e: 41261211222333000181580010000000151123456708\r Protocolo MDF-e: "
                            "941260000000001\r Chave MDF-e: 41261211222333000181580010000000161123456705\r "
                            "Protocolo MDF-e: 941260000000002")});
    ASSERT_EQ(autorizador->pedidos(u("MDFeConsNaoEnc")).size(), 1);
    EXPECT_TRUE(
        autorizador->pedidos(u("MDFeConsNaoEnc")).at(0).mensagem.contains(u("<CNPJ>11222333000181</CNPJ>")));

    autorizador->cStatNaoEnc = 215;
    dialogos.clear();
    MDFeRADU_ConsultarNaoEncerrados();
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(
        dialogos.at(0).startsWith(u("ERRO Consulta Não Encerrados: Erro consultando não encerrados!\r")))
        << dialogos.at(0).toStdString();
}

// Refused inputs come first, while the manifest is still open, then a closure that succeeds, then
// one the authority rejects. The order lets the last step prove that a rejection does not
// overwrite a recorded closure.
TEST_F(MdfeEventos, encerramento_guarda_cidade_e_uf_como_digitadas)
{
    const QString chave = transmitido();
    // Unknown state, then unknown city: nothing sent.
    struct Caso
    {
        const char *cidade, *uf, *dialogo, *log;
    };
    // Each case has one wrong input: Joinville is accepted later with SC, so XX alone causes the
    // first refusal, and SC is valid, so the city alone causes the second.
    const Caso casos[] = {
        {"Joinville", "XX", "ERRO Erro: A uf XX não é válida!", "ENCERRAR|UF INVÁLIDA"},
        {"Atlantida do Norte", "SC", "ERRO Erro: A cidade Atlantida do Norte não é válida!",
         "ENCERRAR|CIDADE INVÁLIDA"},
    };
    for (const Caso &c : casos) {
        // Both answers are registered before the command, since its boxes open while it runs.
        digitar("Cidade de Encerramento", u(c.cidade));
        digitar("UF de Encerramento", u(c.uf));
        dialogos.clear();
        MDFeRADU_Encerrar();
        // The refusal is the second dialogue; the first is only counted. The ASSERT also protects
        // the index on the next line.
        ASSERT_EQ(dialogos.size(), 2) << dialogos.join(u("\n")).toStdString();
        EXPECT_EQ(dialogos.at(1), u(c.dialogo));
        EXPECT_EQ(logs().last(), u(c.log));
    }
    EXPECT_TRUE(eventos().isEmpty());

    digitar("Cidade de Encerramento", u("Joinville"));
    digitar("UF de Encerramento", u("SC"));
    exec(u("DELETE FROM MDFE_LOG"));
    dialogos.clear();
    entrypoints::RunCommand(u("Encerramento1Click"), u("Encerramento"), nullptr);
    EXPECT_EQ(col("MDF_INT_STATUS"), u("ENCERRADO")) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(col("MDF_ENCERRA_CIDADE"), u("Joinville"));
    EXPECT_EQ(col("MDF_ENCERRA_UF"), u("SC"));
    EXPECT_EQ(col("MDF_ENCERRA_PROTOCOLO"), u("941260000000099"));
    EXPECT_EQ(col("MDF_ENCERRA_DATA"), u("2026-12-14"));
    // The closure has its own protocol column, ending in 99; the key and protocol of the send must
    // survive beside it.
    EXPECT_EQ(col("MDF_ENVIO_CHAVE"), chave);
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    ASSERT_EQ(eventos().size(), 1);
    const QString ev = eventos().at(0);
    EXPECT_TRUE(ev.contains(u("<tpEvento>110112</tpEvento>")));
    // The row keeps the names as typed, but the event carries codes: SC becomes 42 and Joinville
    // 4209102, whose first two digits repeat the state.
    EXPECT_TRUE(ev.contains(u("<cUF>42</cUF><cMun>4209102</cMun>"))) << ev.toStdString();
    EXPECT_TRUE(ev.contains(u("<nProt>941260000000001</nProt>")));
    EXPECT_EQ(autorizador->pedidos(u("MDFeRecepcaoEvento")).at(0).errosEsquema, QString());
    const QString texto =
        u("Envio do MDF-e\r Codigo: 135\r Motivo/Descrição: Evento registrado e vinculado a MDF-e\r "
          "Protocolo: 941260000000099\r Chave: ") +
        chave;
    EXPECT_EQ(dialogos.last(), u("INFO Encerramento: ") + texto);
    const QString op = u("ENCERRAR|");
    // The steps are logged under ENCERRAR, but the authority's answer under ENCERRAMENTO.
    EXPECT_EQ(logs(),
              (QStringList{op + u("PROCESSO INICIADO"), op + u("CARREGANDO XML..."), op + u("MDF-E Nº 15"),
                           op + u("SELECIONAR CIDADE"), op + u("SELECIONAR UF"),
                           op + u("AJUSTANDO CONFIGURAÇÕES..."), u("ENCERRAMENTO|") + texto}));
    EXPECT_EQ(arquivo().last(), u("ENCERRAR|TRANSMITIDO COM SUCESSO|") + chave + u("|941260000000099"));
    // The archived document is the processed event, so it is validated against that schema,
    // separately from the request checked above.
    const QString proc = xmlArquivado(u("TRANSMITIDO COM SUCESSO"));
    EXPECT_TRUE(proc.contains(u("<procEventoMDFe"))) << proc.left(300).toStdString();
    EXPECT_EQ(esquemateste::errosDeEsquema(proc, u("schemas/mdfe/procEventoMDFe_v3.00.xsd")), QString());

    // A rejected event: archived as an error with the authority's text.
    autorizador->cStatEvento = 631;
    dialogos.clear();
    MDFeRADU_Encerrar();
    EXPECT_EQ(dialogos.last(), u("ERRO Encerramento: Rejeição: Duplicidade de evento"));
    // The protocol field is empty because a rejected event yields none.
    EXPECT_EQ(arquivo().last(), u("ENCERRAR|ERRO NA TRANSMISSÃO|") + chave + u("|"));
    EXPECT_EQ(col("MDF_INT_STATUS"), u("ENCERRADO"));
    EXPECT_EQ(col("MDF_ENCERRA_PROTOCOLO"), u("941260000000099"));
}

// The reason's length is tested around its lower limit of 15, then a rejection by the authority.
// Every case works on the same sent manifest, so the row is put back between cases.
TEST_F(MdfeEventos, cancelamento_e_o_tamanho_da_justificativa)
{
    // Refused without key or protocol.
    selecionar(kCompleto);
    MDFeRADU_Cancelar();
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: A chave do MDF-e 15 não está preenchido!")});

    const QString chave = transmitido();
    // Another manifest left in the component does not stand in the way.
    selecionar(kSimples);
    // The component now holds a different manifest from the one to be cancelled. The archive rows
    // checked below must still carry the key of the complete one.
    ASSERT_TRUE(MDFeRADU_Preencher());
    ASSERT_EQ(mdf().Manifestos().Count(), 1);
    // The length counts the reason as typed; trailing blanks then fail the
    // event's own schema before anything is sent.
    enum Resultado { Recusado, Enviado, Invalido };
    struct Caso
    {
        QString motivo;
        Resultado resultado;
    };
    // The first reason has 14 characters and is refused; the second has 15 and is sent. The third
    // is 12 characters plus three blanks: it passes the length check at 15 but fails the schema.
    // The last is only blanks and counts as no reason.
    const Caso casos[] = {
        {u("Frete desistid"), Recusado},
        {u("Frete desistido"), Enviado},
        {u("Frete desist   "), Invalido},
        {u("               "), Recusado},
    };
    const auto justificar = [this](const QString &motivo) {
        respostas->add(u("Justificativa"), [motivo](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(motivo);
            return ui::mrOk;
        });
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        justificar(c.motivo);
        // A case that succeeds leaves the row cancelled with its reason filled in, so both are
        // reset before the next one.
        exec(u("UPDATE MDFE SET MDF_INT_STATUS = 'TRANSMITIDO', MDF_CANCELA_MOTIVO = NULL WHERE MDF_UUID = "
               "'") +
             u(kCompleto) + u("'"));
        const int antes = int(eventos().size());
        selecionar(kCompleto);
        dialogos.clear();
        entrypoints::RunCommand(u("Cancelar32Click"), u("Cancelamento"), nullptr);
        // Only the accepted reason may add a request; the count is compared with the one taken
        // before the command because the fake keeps earlier events.
        EXPECT_EQ(int(eventos().size()), antes + (c.resultado == Enviado ? 1 : 0));
        ASSERT_EQ(dialogos.size(), 2) << dialogos.join(u("\n")).toStdString();
        switch (c.resultado) {
        case Enviado:
            EXPECT_TRUE(dialogos.at(1).startsWith(u("INFO Cancelamento: Envio do MDF-e\r Codigo: 135")));
            EXPECT_EQ(col("MDF_CANCELA_MOTIVO"), c.motivo);
            EXPECT_EQ(col("MDF_INT_STATUS"), u("CANCELADO"));
            EXPECT_EQ(col("MDF_CANCELA_PROTOCOLO"), u("941260000000099"));
            EXPECT_TRUE(eventos().last().contains(u("<xJust>") + c.motivo + u("</xJust>")));
            EXPECT_EQ(arquivo().last(),
                      u("CANCELAR|TRANSMITIDO COM SUCESSO|") + chave + u("|941260000000099"));
            break;
        case Invalido:
            EXPECT_TRUE(dialogos.at(1).startsWith(u("ERRO Cancelamento: "))) << dialogos.at(1).toStdString();
            EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
            // A schema failure is archived as a transmission error although no request went out.
            EXPECT_EQ(arquivo().last(), u("CANCELAR|ERRO NA TRANSMISSÃO|") + chave + u("|"));
            break;
        case Recusado:
            // Trimming only picks the expected message here: blanks alone give the missing-reason
            // text, while 14 real characters give the length text.
            EXPECT_EQ(dialogos.at(1),
                      c.motivo.trimmed().isEmpty()
                          ? u("ERRO Erro: Não é possível cancelar a nota sem justificativa!")
                          : u("ERRO Erro: A justificativa deve ter entre 15 e 255 caracteres!"));
            EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
            break;
        }
    }

    // The last case was refused and left the row as transmitted, so no reset is needed. This
    // reason has 28 characters, so it passes the length check and the error comes from the
    // authority.
    justificar(u("Frete desistido pelo cliente"));
    autorizador->cStatEvento = 631;
    selecionar(kCompleto);
    dialogos.clear();
    MDFeRADU_Cancelar();
    EXPECT_EQ(dialogos.last(), u("ERRO Cancelamento: Rejeição: Duplicidade de evento"));
    EXPECT_EQ(arquivo().last(), u("CANCELAR|ERRO NA TRANSMISSÃO|") + chave + u("|"));
    EXPECT_EQ(logs().last(), u("CANCELAMENTO|Rejeição: Duplicidade de evento"));
}

} // namespace
