/*
 * Prepares the shared NF-e component for an operation by copying settings from the INI file and
 * from the configuration and company rows onto it. NFeRADU_SetConfig drives the sequence: emission
 * form and model, document folder, environment and connection, paths, service table, general
 * options and, last, the certificate. Since the component outlives each operation, a value that a
 * step does not recognise leaves the earlier one in force. The remaining routines read the same
 * rows and INI file to answer single questions, except the contingency check, which also writes to
 * the configuration row.
 */
#include "bibfiscal_config.h"

#include "bibfiscal_dm.h"
#include "bibglobal.h"
#include "chavesconfig.h"
#include "configitens.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_radu.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>

#include <array>
#include <filesystem>
#include <system_error>

namespace {

const QString kTraceBibConfig = QStringLiteral("BIBFISCALCFG");

// The number tells the traced routines apart: 3 gives "BIBFISCALCFG3", the full configuration.
QString traceBibConfig(int linha)
{
    return kTraceBibConfig + QString::number(linha);
}

// An integer of the program's INI file. A blank or absent key gives the
// default; any other text that is not a number raises the conversion error,
// so a mistyped setting is seen instead of silently replaced.
int bibConfigIniInteiro(const char *secao, const char *chave, int padrao)
{
    const QString texto =
        LoadConfig(QLatin1String(secao), QLatin1String(chave), QString::number(padrao)).toString().trimmed();
    return texto.isEmpty() ? padrao : rtl::StrToInt(texto);
}

QString bibConfigIniTexto(const char *secao, const char *chave)
{
    return LoadConfig(QLatin1String(secao), QLatin1String(chave), QString()).toString();
}

// The executable's folder with its closing "/".
QString bibConfigPastaPrograma()
{
    return GetDirConfig(QString());
}

// Indexed by the emission code minus one, so the order is part of the meaning: code 1 is teNormal,
// code 6 teSVCAN and code 9 teOffLine. Inserting or sorting entries would send notes under another
// form.
constexpr std::array<TdfeTipoEmissao, 9> kBibConfigFormas{
    {teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine}};

// Texts of the contingency question's list: shown and returned alike.
const char *const kBibContAtualizar = "ATUALIZAR PARA A DATA DE HOJE";
const char *const kBibContEncerrar = "ENCERRAR A CONTINGÊNCIA";
const char *const kBibContManter = "MANTER COMO ESTÁ";

} // namespace

// A number of section NFE_CONEXAO; blank or absent gives the settings
// vocabulary's default (or the caller's, when it gives one of 0 or more),
// any other text that is not a number raises the conversion error.
static int bibConfigConexao(const char *chave, int padrao = -1)
{
    const QString secao = QStringLiteral("NFE_CONEXAO");
    const QString nome = QLatin1String(chave);
    const QString texto = LoadConfig(secao, nome, QString()).toString().trimmed();
    // Three sources in order: the INI text, the caller's default, the vocabulary's default. With
    // TIMEOUT blank and a caller's 30, the result is 30; with "45" in the INI it is 45 whatever
    // the caller gave.
    if (!texto.isEmpty())
        return rtl::StrToInt(texto);
    // Zero counts as a real default; only a negative value means that the caller has none.
    if (padrao >= 0)
        return padrao;
    // A key unknown to the vocabulary has no default to fall back on, so it raises an error naming
    // section and key instead of inventing a number.
    const vxconfig::TConfiguracao *c = vxconfig::ConfiguracaoPrograma(secao, nome);
    if (!c)
        throw rtl::Exception(QStringLiteral("Configuração desconhecida: ") + secao + QLatin1Char('/') + nome);
    return rtl::StrToInt(c->padrao());
}

void BibFiscalCriarPasta(const QString &pasta)
{
    std::error_code erro;
    // The path is built from UTF-16 so that accented folder names do not depend on the system's
    // narrow encoding. This overload reports failure through the error code, and a folder that
    // already exists is not a failure, so repeated calls are harmless.
    std::filesystem::create_directories(std::filesystem::path(pasta.toStdU16String()), erro);
    if (erro)
        throw rtl::Exception(QStringLiteral("Não foi possível criar a pasta \"%1\": %2")
                                 .arg(pasta, QString::fromLocal8Bit(erro.message().c_str())));
}

void BibFiscalConfigurarConexao(TWebServicesConf &ws, int timeoutPadrao)
{
    TDM &dm = BibFiscalDM();
    ws.setProxyHost(bibConfigIniTexto("NFE", "PROXYHOST"));
    ws.setProxyPort(bibConfigIniTexto("NFE", "PROXYPORT"));
    ws.setProxyUser(bibConfigIniTexto("NFE", "PROXYUSER"));
    const QString senhaProxy = bibConfigIniTexto("NFE", "PROXYPASS");
    // An empty password bypasses Decripta, so a proxy without one gets an empty text rather than
    // the result of decrypting nothing.
    ws.setProxyPass(senhaProxy.isEmpty() ? QString()
                                         : Decripta(senhaProxy, ChaveConfig(TChaveConfig::Proxy)));

    const int fuso = BibFiscalInteiro(dm.CFG, "CFG_NFE_TIMEZONE");
    // The range check protects the cast: a number outside 0 to 2 is no mode of the enumeration and
    // leaves the component's present mode.
    if (fuso >= 0 && fuso <= 2)
        ws.TimeZoneConf.setModoDeteccao(static_cast<TTimeZoneModoDeteccao>(fuso));
    // Tests the mode on the component, not the number just read, so a manual mode kept from before
    // still receives the current zone text.
    if (ws.TimeZoneConf.ModoDeteccao() == tzManual)
        ws.TimeZoneConf.setTimeZoneStr(BibFiscalTexto(dm.CFG, "CFG_NFE_TIMEZONESTR"));

    ws.setTentativas(bibConfigConexao("TENTATIVAS"));
    // INI seconds become milliseconds: 30 gives 30000. The caller's default is in seconds too and
    // must not be multiplied beforehand.
    ws.setTimeOut(bibConfigConexao("TIMEOUT", timeoutPadrao) * 1000);
    ws.AguardarConsultaRet = static_cast<uint32_t>(bibConfigConexao("AGUARDARET") * 1000);
    ws.setIntervaloTentativas(static_cast<uint32_t>(bibConfigConexao("INTERVALOTENTATIVAS") * 1000));
}

TRADuNFe &NFeRADU_Componente()
{
    // Callers get a reference and need no null test; those that can do without the component ask
    // dmfiscal::NFe() themselves.
    TRADuNFe *nfe = dmfiscal::NFe();
    if (!nfe)
        throw rtl::Exception(QStringLiteral("O componente de NF-e não foi criado."));
    return *nfe;
}

QString NFeRADU_PastaDocumento(const QString &modelo, const QDate &data)
{
    const QString tipo =
        modelo.trimmed() == QLatin1String("65") ? QStringLiteral("NFCE/") : QStringLiteral("NFE/");
    // The day is left out, so the documents of one model and month share a folder.
    return bibConfigPastaPrograma() + tipo + data.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/');
}

void NFeRADU_SetConfigServico(const QString &modelo, const QString &versao)
{
    TraceExec(QStringLiteral("NFeRADU_SetConfigServico"), traceBibConfig(1));
    TGeralConfNFe &geral = NFeRADU_Componente().Configuracoes().Geral();
    // Compared exactly, without trimming: a text such as "55 " changes nothing and the component
    // keeps the model of the operation before.
    if (versao == QLatin1String("4.00"))
        geral.setVersaoDF(ve400);
    if (modelo == QLatin1String("55"))
        geral.setModeloDF(moNFe);
    else if (modelo == QLatin1String("65"))
        geral.setModeloDF(moNFCe);
}

void NFeRADU_SetConfigNFE(const QString &modelo, const QString &versao, const QString &protocolo,
                          int formaEmissao)
{
    TraceExec(QStringLiteral("NFeRADU_SetConfigNFE"), traceBibConfig(2));
    TGeralConfNFe &geral = NFeRADU_Componente().Configuracoes().Geral();
    // Code 9 picks entry 8, teOffLine. The check keeps the index inside the table; code 0 leaves
    // the form as it stands, and the protocol test below then looks at that older form.
    if (formaEmissao >= 1 && formaEmissao <= 9)
        geral.FormaEmissao = kBibConfigFormas[static_cast<size_t>(formaEmissao - 1)];
    // A note that already holds an authorisation is always handled as a
    // normal emission, whatever form it was first sent under.
    if (geral.FormaEmissao != teNormal && !protocolo.trimmed().isEmpty())
        geral.FormaEmissao = teNormal;
    NFeRADU_SetConfigServico(modelo, versao);
}

void NFeRADU_SetConfig(const QString &modelo, const QString &versao, const QString &protocolo,
                       bool certificado, int formaEmissao, const QDate &data)
{
    TraceExec(QStringLiteral("NFeRADU_SetConfig"), traceBibConfig(3));
    TDM &dm = BibFiscalDM();
    TRADuNFe &nfe = NFeRADU_Componente();
    TConfiguracoesNFe &conf = nfe.Configuracoes();
    const QString uf = BibFiscalTexto(dm.REG, "REG_UF");

    // 1-2
    radu_configurarresptec(nfe, uf, ExtractNumbers(BibFiscalTexto(dm.REG, "REG_CPF")));
    // Passing a protocol here can override the emission code: code 9 with an authorised note ends
    // as teNormal.
    NFeRADU_SetConfigNFE(modelo, versao, protocolo, formaEmissao);

    // 3
    const QString pasta = NFeRADU_PastaDocumento(modelo, data);
    // Made before any path is handed to the component, so a folder that cannot be created stops
    // the operation before the steps that follow.
    BibFiscalCriarPasta(pasta);

    // 4-5
    TWebServicesConf &ws = conf.WebServices();
    // A blank or absent setting counts as 0 and therefore selects production; testing needs an
    // explicit 1. Another number keeps the environment already set.
    const int ambiente = bibConfigIniInteiro("NFE", "AMBIENTE", 0);
    if (ambiente == 0)
        ws.Ambiente = taProducao;
    else if (ambiente == 1)
        ws.Ambiente = taHomologacao;
    ws.setUF(uf);
    ws.Visualizar = false;

    // 6-8
    BibFiscalConfigurarConexao(ws);

    // 9
    TArquivosConfNFe &arq = conf.Arquivos();
    // The folder built above already carries the model and the month, so the component's own
    // splitting is switched off; otherwise those levels could appear twice in a path.
    arq.AdicionarLiteral = false;
    arq.EmissaoPathNFe = true;
    arq.setSepararPorMes(false);
    arq.SepararPorModelo = false;
    arq.SepararPorCNPJ = false;
    // The levels are made from the flags above the next time a path is asked.
    arq.OrdenacaoPath.clear();
    // Sent notes, voidings and events each get a subfolder of the month's folder. Both the names
    // and the closing "/" matter to whoever looks for the files later.
    arq.PathNFe = pasta + QStringLiteral("TRANSMITIDAS/");
    arq.PathInu = pasta + QStringLiteral("INUTILIZADAS/");
    arq.PathEvento = pasta + QStringLiteral("EVENTO/");
    arq.Salvar = true;
    arq.setPathSalvar(pasta);
    arq.SalvarApenasNFeProcessadas = true;

    // 10: the store's own service table replaces the built-in one, read anew
    // so that a table changed since the last operation counts.
    const QString tabela = bibConfigPastaPrograma() + QStringLiteral("DIReVUdUvizeduz.ini");
    if (QFileInfo(tabela).isFile()) {
        arq.setIniServicos(tabela);
        // The parameters held in memory are emptied before the reload, so that values from the
        // earlier table do not survive. Without the file, this block leaves the component's table
        // alone.
        ws.setParams({});
        nfe.LerParamsIni(false);
    }

    // 11
    TGeralConfNFe &geral = conf.Geral();
    // The sense is inverted: 0 in the configuration row makes the billing fields mandatory, and
    // another number turns that off.
    geral.CamposFatObrigatorios = BibFiscalInteiro(dm.CFG, "CFG_NFE_CAMPOSFATOBRIGATORIOS") == 0;
    geral.VersaoQRCode = veqr200;
    geral.setIdCSC(BibFiscalTexto(dm.CFG, "CFG_NFE_TOKENID"));
    geral.setCSC(SegredoLido(BibFiscalTexto(dm.CFG, "CFG_NFE_TOKEN"), TChaveConfig::Csc));
    // Only the value 1 suppresses the tag; every other value forces it.
    geral.ForcarGerarTagRejeicao938 =
        BibFiscalInteiro(dm.CFG, "CFG_NFE_REJEICAO938") == 1 ? fgtNunca : fgtSempre;

    // 12-13
    arq.setPathSchemas(bibConfigPastaPrograma() + QStringLiteral("SCHEMAS/"));
    // Comes last, on a component otherwise ready. Printing passes false for the certificate, while
    // an operation that signs has to pass true.
    radu_lerconfigcertificado(certificado, nfe);
}

TdfeIdDest NFeRADU_Getiddest()
{
    TraceExec(QStringLiteral("NFeRADU_Getiddest"), traceBibConfig(4));
    TDM &dm = BibFiscalDM();
    // Only 0 derives the destination from the states; 2 and 3 on the note are taken as given,
    // without looking at the customer.
    switch (BibFiscalInteiro(dm.NTF, "NTF_IDDEST")) {
    case 0: {
        // States are kept as typed: "pr" and " PR" are the company's "PR".
        const QString ufCliente = BibFiscalTexto(dm.CON, "CON_UF").trimmed().toUpper();
        // With the company in PR, a customer in "pr" gives idd1, one in SP idd2 and one in "EX"
        // idd3. Model 65 gives idd1 whatever the state, and so does a customer without a state,
        // since nothing shows the sale leaving the company's own.
        if (BibFiscalTexto(dm.REG, "REG_UF").trimmed().toUpper() == ufCliente ||
            BibFiscalTexto(dm.NTF, "NTF_MODELO").trimmed() == QLatin1String("65") ||
            ufCliente.isEmpty())
            return idd1;
        return ufCliente == QLatin1String("EX") ? idd3 : idd2;
    }
    case 2:
        return idd2;
    case 3:
        return idd3;
    default:
        return idd1;
    }
}

void NFeRADU_VerificaContingencia()
{
    TraceExec(QStringLiteral("NFeRADU_VerificaContingencia"), traceBibConfig(5));
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &cfg = BibFiscalLinha(dm.CFG);
    const QDate inicio = cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTDATA")).AsDate();
    // Asks only for emission code 9 begun on a day other than today, so a contingency started this
    // morning raises no question.
    if (BibFiscalInteiro(dm.CFG, "CFG_NFCE_FORMAEMISSAO") != 9 || inicio == rtl::Date())
        return;

    const QStringList opcoes{QString::fromUtf8(kBibContAtualizar), QString::fromUtf8(kBibContEncerrar),
                             QString::fromUtf8(kBibContManter)};
    // The list is passed to the dialog through shared variables, which must be filled before the
    // question. The previous choice is cleared so that an old answer cannot be taken for this one.
    MsgListaItens = opcoes;
    MsgListaValores = opcoes;
    MsgListaPadrao = opcoes.first();
    MsgListaEscolhido.clear();
    const QDateTime desde(inicio, cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTHORA")).AsTime());
    const QString texto =
        QStringLiteral(
            "A contingência off-line da NFC-e está ativa com uma data diferente do dia de hoje!\r") +
        QStringLiteral("Contingência iniciada em ") + rtl::DateTimeToStr(desde) +
        QStringLiteral(", pelo motivo ") + BibFiscalTexto(dm.CFG, "CFG_NFCE_CONTMOTIVO") +
        QStringLiteral("\rO que você deseja fazer? (selecione abaixo)") +
        QStringLiteral("\rCaso clique em cancelar os dados ficarão como estão.");
    if (MsgPerguntaAviso(QStringLiteral("Aviso"), texto, true) != 1)
        return;

    const QString escolha = MsgListaEscolhido;
    const bool atualizar = escolha == opcoes[0];
    // Keeping things as they are, or choosing nothing, ends here before the row enters edit mode.
    if (!atualizar && escolha != opcoes[1])
        return;
    cfg.Edit();
    try {
        // Moving to today restarts date and time together and replaces the reason with the
        // automatic justification held in the same row.
        if (atualizar) {
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTDATA")).setAsDate(rtl::Date());
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTHORA")).setAsTime(rtl::Time());
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTMOTIVO"))
                .setAsString(cfg.FieldByName(QStringLiteral("CFG_NFCEC_CONTAUTOJUST")).AsString());
        } else {
            // Ending returns to emission code 1, the normal form, and empties start and reason so
            // that no trace of the finished contingency stays in the row.
            cfg.FieldByName(QStringLiteral("CFG_NFCE_FORMAEMISSAO")).setAsInteger(1);
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTDATA")).Clear();
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTHORA")).Clear();
            cfg.FieldByName(QStringLiteral("CFG_NFCE_CONTMOTIVO")).Clear();
        }
        // Posted inside the try, so a database refusal is undone in the same way as a failed
        // assignment.
        VXDBManager()->PostDataSet(&cfg);
    } catch (...) {
        // The row goes back to what the database holds.
        cfg.Cancel();
        // Passed on after the undo, so the caller sees the error and the success message below is
        // not reached.
        throw;
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Atualização concluída com sucesso!"));
}

int ProgramaModeloNota()
{
    return SistemaCodigo == QLatin1String("PDV") ? 65 : 55;
}

QString ProgramaSATSignAC()
{
    return LoadConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QString()).toString();
}

int ProgramaSATFiscal()
{
    // Blanks alone count as not in use, although ProgramaSATSignAC itself returns them untouched.
    if (ProgramaSATSignAC().trimmed().isEmpty())
        return 0;
    return SistemaCodigo == QLatin1String("PDV") ? 2 : 1;
}

QString NFEGetLogoDanfe()
{
    TraceExec(QStringLiteral("NFEGetLogoDanfe"), traceBibConfig(6));
    // The data module may not exist yet, hence the null test; a recorded logo whose file has since
    // vanished falls through to the next choice.
    if (DM && !DM->LogoDanfe.isEmpty() && QFileInfo(DM->LogoDanfe).isFile())
        return DM->LogoDanfe;
    // Asked directly instead of through NFeRADU_Componente, which would raise: a missing component
    // just means no logo. The count test guards Items(0) below.
    TRADuNFe *nfe = dmfiscal::NFe();
    if (!nfe || nfe->NotasFiscais().Count() == 0)
        return {};
    const QString logo = bibConfigPastaPrograma() + QStringLiteral("logo_nfe.jpg");
    // The fallback picture belongs to model 55 alone, so the note has to be loaded before the logo
    // is requested.
    if (nfe->NotasFiscais().Items(0).NFe().Ide.mod == 55 && QFileInfo(logo).isFile())
        return logo;
    return {};
}

void Sintegra()
{
    TraceExec(QStringLiteral("Sintegra"), traceBibConfig(7));
    entrypoints::OpenWindow(QStringLiteral("TFrmAuxSintegra"), QStringLiteral("Gerador do SINTEGRA"));
}
