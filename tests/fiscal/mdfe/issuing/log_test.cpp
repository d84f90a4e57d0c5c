// The manifest log, the operations log, the texts of the answers, the
// authorisation test, the protocol lookup and the key helpers.
#include "mdfe_fixture.h"

#include "bibmdfe_config.h"
#include "bibmdfe_log.h"
#include "chavesconfig.h"
#include "dm.h"
#include "inicio.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "vx_cripto.h"
#include "vx_datacase.h"
#include "vx_inifile.h"
#include "vx_log.h"

#include "tests/db/fbtestdb.h"

namespace {

using namespace mdfeemissao;
using namespace mdfe;
using MdfeLog = MdfeTest;

// The proxy password is in the text of the three steps that carry a manifest, so this checks three
// things at once: how many rows the buffer holds after each append, how the text is converted, and
// that the password never reaches the stored rows.
TEST_F(MdfeLog, linhas_do_log_do_manifesto)
{
    // The password is saved encrypted while the log texts below carry it in clear. A stored row
    // must show *** in its place, so masking has to work on the decrypted value.
    SaveConfig(u("NFE"), u("PROXYPASS"), Encripta(u("s3nh@Proxy"), ChaveConfig(TChaveConfig::Proxy)));
    MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
    // The buffer keeps the row appended; with two it is reopened empty, so
    // no stored row is ever read back.
    QList<int> linhas;
    for (const char *passo : {"GERAR XML", "ENVIAR XML", "CONSULTAR"}) {
        MDFeRADU_GravaLog(u(kCompleto), u(passo), u("passo ") + u(passo) + u(" pelo proxy s3nh@Proxy"));
        linhas << dm->MDL.RecordCount();
    }
    // The text goes in as 8-bit text: what the code page lacks becomes "?",
    // in the buffer as in the stored row.
    MDFeRADU_GravaLog(QString(), u("ENCERRAR"), u("sem manifesto → Ω ok"));
    linhas << dm->MDL.RecordCount();
    // One count per append: GERAR XML gives 1, ENVIAR XML gives 2, CONSULTAR finds two rows and
    // starts again at 1, and ENCERRAR gives 2.
    EXPECT_EQ(linhas, (QList<int>{1, 2, 1, 2}));
    // The buffer still stands on the row just appended, so its text can be read without moving the
    // cursor.
    EXPECT_EQ(dm->MDL.FieldByName(u("MDL_LOG")).AsString(), u("sem manifesto ? ? ok"));

    fbtest::Database db(path);
    QStringList gravadas;
    // The identifier differs on each run, so only its length of 36 is checked and it is replaced
    // by "id"; any other value would show up in the comparison. The hour is used for sorting but
    // left out of the text.
    for (const auto &r :
         db.rows(u("SELECT MDF_UUID, MDL_DATA, MDL_HORA, MDL_OPERA, MDL_LOG, MDL_UUID FROM MDFE_LOG "
                   "ORDER BY MDL_HORA, MDL_OPERA")))
        gravadas << r.value(0) + u("|") + r.value(1) + u("|") + r.value(3) + u("|") + r.value(4) + u("|") +
                        (r.value(5).size() == 36 ? u("id") : r.value(5));
    // The rows come back by operation name and not in the order written, which means their hours
    // tie under the test clock. The call without a manifest leaves the first column empty.
    EXPECT_EQ(
        gravadas,
        (QStringList{u("%1|2026-12-14|CONSULTAR|passo CONSULTAR pelo proxy ***|id").arg(u(kCompleto)),
                     u("|2026-12-14|ENCERRAR|sem manifesto ? ? ok|id"),
                     u("%1|2026-12-14|ENVIAR XML|passo ENVIAR XML pelo proxy ***|id").arg(u(kCompleto)),
                     u("%1|2026-12-14|GERAR XML|passo GERAR XML pelo proxy ***|id").arg(u(kCompleto))}));
}

// The entry is built from the current manifest row and the connected user, so both are set before
// the call.
TEST_F(MdfeLog, registro_de_operacoes)
{
    // The log settings are global. They are put back before the first assertion, because a failing
    // ASSERT leaves the function and would skip a later restore.
    const TLogSettings anterior = LogSettings;
    ConfigurarLogOperacoes();
    dm->DataCase.UserConected = u("CAIXA1");
    exec(u("DELETE FROM LOG"));
    selecionar(kCompleto);
    MDFeRADU_AddLog(u("ENCERRAMENTO"), u(", PROTOCOLO: 941260000000099"));
    LogSettings = anterior;
    fbtest::Database db(path);
    const auto r = db.rows(u("SELECT LOG_USER, LOG_OPER, LOG_DETA FROM LOG"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).value(0), u("CAIXA1"));
    EXPECT_EQ(r.at(0).value(1), u("MDF-E - ENCERRAMENTO"));
    // The number and series come from the selected row; the caller's detail is appended as given,
    // which is why it brings its own leading comma.
    EXPECT_EQ(r.at(0).value(2), u("MDF-E Nº: 15, SÉRIE: 1, PROTOCOLO: 941260000000099"));
}

// The answer fields are filled by hand, so no service is called. Each kind of answer has its own
// title, fields and order, parted by a carriage return and a space.
TEST_F(MdfeLog, texto_de_cada_resposta)
{
    TWebServices &ws = mdf().WebServices();
    QString texto;
    // Every call gets the same string, still holding the previous answer's text. An exact match
    // therefore also proves that the text is replaced and not appended to.
    const auto textoDe = [&](TDFeWebService &s) {
        MDFeRADU_TextoRetorno(s, texto);
        return texto;
    };
    ws.StatusServico().cStat = 107;
    ws.StatusServico().xMotivo = u("Serviço em Operação");
    ws.StatusServico().tMed = 2;
    EXPECT_EQ(textoDe(ws.StatusServico()), u("Consulta de Status do Serviço\r Código: 107\r "
                                             "Motivo/Descrição: Serviço em Operação\r Tempo Médio: 2"));

    ws.Recepcao().cStat = 103;
    ws.Recepcao().xMotivo = u("Lote recebido");
    ws.Recepcao().tMed = 1;
    EXPECT_EQ(
        textoDe(ws.Recepcao()),
        u("Recepção do MDF-e - Envio\r Codigo: 103\r Motivo/Descrição: Lote recebido\r Tempo Médio: 1"));

    const QString chave = u("41261211222333000181580010000000151123456706");
    ws.RetRecepcao().cStat = 104;
    ws.RetRecepcao().xMotivo = u("Lote processado");
    ws.RetRecepcao().ChaveMDFe = chave;
    ws.RetRecepcao().Protocolo = u("941260000000001");
    EXPECT_EQ(textoDe(ws.RetRecepcao()),
              u("Recepção do MDF-e - Retorno\r Codigo: 104\r Motivo/Descrição: Lote "
                "processado\r Chave: ") +
                  chave + u("\r Protocolo: 941260000000001"));

    ws.Consulta().setMDFeChave(chave);
    ws.Consulta().cStat = 100;
    ws.Consulta().xMotivo = u("Autorizado o uso do MDF-e");
    ws.Consulta().Protocolo = u("941260000000002");
    EXPECT_EQ(textoDe(ws.Consulta()),
              u("Consulta do MDF-e\r Codigo: 100\r Motivo/Descrição: Autorizado o uso do "
                "MDF-e\r Chave: ") +
                  chave + u("\r Protocolo: 941260000000002"));

    // An event answer without results has no text.
    EXPECT_EQ(textoDe(ws.EnvEvento()), QString());
    // One result is enough to give the event answer a text. The values are read from that result,
    // with the protocol before the key, the reverse of the two manifest queries above.
    TRetInfEvento &ev = ws.EnvEvento().EventoRetorno().retEvento.New()->RetInfEvento;
    ev.cStat = 135;
    ev.xMotivo = u("Evento registrado");
    ev.nProt = u("941260000000099");
    ev.chMDFe = chave;
    EXPECT_EQ(textoDe(ws.EnvEvento()),
              u("Envio do MDF-e\r Codigo: 135\r Motivo/Descrição: Evento registrado\r "
                "Protocolo: 941260000000099\r Chave: ") +
                  chave);

    TMDFeConsultaMDFeNaoEnc &nao = ws.ConsultaMDFeNaoEnc();
    nao.cStat = 111;
    nao.xMotivo = u("Consulta não encerrados localizou MDF-e");
    // Three items show that the title, code and reason appear once, while the key and protocol
    // pair repeats for each item in collection order.
    for (int i = 1; i <= 3; ++i) {
        TRetInfMDFeCollectionItem *item = nao.InfMDFe().Add();
        item->chMDFe = u("CHAVE%1").arg(i);
        item->nProt = u("PROT%1").arg(i);
    }
    EXPECT_EQ(textoDe(nao),
              u("Consulta MDF-e Não Encerrados\r Codigo: 111\r Motivo/Descrição: Consulta não "
                "encerrados localizou MDF-e\r Chave MDF-e: CHAVE1\r Protocolo MDF-e: PROT1\r Chave "
                "MDF-e: CHAVE2\r Protocolo MDF-e: PROT2\r Chave MDF-e: CHAVE3\r Protocolo MDF-e: PROT3"));

    // The two numbers differ to tell their sources apart: the last NSU is taken from the answer
    // (9) and the plain NSU from the query object (1). The CPF/CNPJ was not set, yet its label
    // stays.
    ws.DistribuicaoDFe().ultNSU = u("000000000000001");
    ws.DistribuicaoDFe().RetDistMDFe().ultNSU = u("000000000000009");
    EXPECT_EQ(textoDe(ws.DistribuicaoDFe()),
              u("Distribuição de MDF-e\r CPF/CNPJ: \r Último NSU: 000000000000009\r NSU: 000000000000001"));

    // A call without a text of its own.
    texto = u("antigo");
    // The old text must be cleared; a variable left untouched would still read "antigo".
    EXPECT_EQ(textoDe(ws.Recibo()), QString());
}

TEST_F(MdfeLog, autorizacao_e_protocolo)
{
    EXPECT_FALSE(MDFeRADU_Autorizado()); // no manifest
    TManifesto &man = mdf().Manifestos().Add();
    struct Caso
    {
        int cStat;
        bool autorizado;
    };
    // A denial is a processed answer, not an authorisation; nor is a batch
    // that was merely received.
    for (const Caso &c :
         {Caso{100, true}, Caso{150, true}, Caso{110, false}, Caso{103, false}, Caso{135, false}}) {
        // The manifest's status and the send's status get the same code, so a refused code is
        // refused whichever of the two is consulted.
        man.MDFe().procMDFe.cStat = c.cStat;
        mdf().WebServices().Recepcao().cStat = c.cStat;
        EXPECT_EQ(MDFeRADU_Autorizado(), c.autorizado) << c.cStat;
    }

    // The manifest's protocol first, then the result query's, then the
    // first protocol of its answer.
    QString protocolo = u("x");
    // The sources are filled from the lowest priority to the highest, so each new value has to win
    // over those already there: 3 from the list, then 2 from the query, then 1 from the manifest.
    // With all of them empty, the initial "x" is cleared.
    TMDFeRetRecepcao &ret = mdf().WebServices().RetRecepcao();
    MDFeRADU_GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QString());
    ret.MDFeRetorno().ProtDFe.New()->nProt = u("941260000000003");
    MDFeRADU_GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, u("941260000000003"));
    ret.Protocolo = u("941260000000002");
    MDFeRADU_GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, u("941260000000002"));
    man.MDFe().procMDFe.nProt = u("941260000000001");
    MDFeRADU_GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, u("941260000000001"));
}

TEST_F(MdfeLog, chaves_e_codigos_ibge)
{
    struct Caso
    {
        const char *chave;
        int uf;
    };
    // Letters before the digits are passed over, so "MDFe4126" gives 41. A single digit stands for
    // itself, and a text without digits gives 0 instead of an error.
    for (const Caso &c : {Caso{"35261211222333000181580010000000151123456707", 35}, Caso{"MDFe4126", 41},
                          Caso{"7", 7}, Caso{"", 0}, Caso{"ABC", 0}})
        EXPECT_EQ(MDFeRADU_ChaveUF(u(c.chave)), c.uf) << c.chave;
    QString cnpj;
    // After the prefix come two digits of state and four of year and month, 41 and 2612; the next
    // fourteen are the CNPJ.
    MDFeRADU_ChaveCNPJ(u("MDFe41261211222333000181580010000000151123456706"), cnpj);
    EXPECT_EQ(cnpj, u("11222333000181"));

    EXPECT_EQ(MDFeRADU_GetCodUF(u("PR"), u("M")), 41);
    EXPECT_EQ(MDFeRADU_GetCodIBGE(u("Florianópolis"), u("SC"), u("M")), 4205407);
    // The exception is caught by hand because its message matters: the caller's text comes first,
    // then the state that was not found. ADD_FAILURE covers the case where nothing is thrown.
    try {
        MDFeRADU_GetCodUF(u("ZZ"), u("UF ruim"));
        ADD_FAILURE();
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), u("UF ruim\rUF: ZZ"));
    }
}

} // namespace
