/*
 * Configures the manifest component from the settings and the current rows, queries the service
 * status, and turns service answers into text for dialogs. The configuration stays in the
 * component returned by MDFeRADU(), so what one command sets holds until the next call of
 * MDFeRADU_SetConfig. The status query runs in that order: configure, call under the busy guard,
 * build the text, mask the proxy password, show it. The last functions read the component's first
 * manifest and the last reception answer, so they depend on the calls made before them.
 */
#include "bibmdfe_config.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibmdfe_comum.h"
#include "dm.h"
#include "mdfe_install.h"
#include "radumdfe.h"
#include "radumdfeconfiguracoes.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_radu.h"
#include "vx_trataerros.h"

#include "dfeutil.h"
#include "mdfemodelo.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>

namespace {

using namespace mdfe;

const QString kMdfeTituloStatus = QStringLiteral("Consulta Status do Serviço");

// A secret of the settings (the proxy password) never reaches a dialog.
QString mdfeSemSegredos(const QString &texto)
{
    // Without a component there are no settings to take a password from, so the text goes back
    // unchanged.
    mdfe::TRADuMDFe *c = dmmdfe::MDFe();
    if (!c)
        return texto;
    return dfeutil::OcultarSegredos(texto, {c->Configuracoes().WebServices().ProxyPass()});
}

QString mdfeTextoLinhas(const QString &titulo, const QStringList &linhas)
{
    // The title comes first and each line follows after a carriage return: a title T with lines A
    // and B gives T, CR, A, CR, B.
    return (QStringList{titulo} + linhas).join(QLatin1Char('\r'));
}

} // namespace

QString MDFeRADU_PastaSalvar(const QDate &data)
{
    // One folder per month, with a closing slash so that names can be appended directly: 15 March
    // 2024 gives "MDFE/2024-03/" below the configuration folder.
    return GetDirConfig(QString()) + QStringLiteral("MDFE/") + data.toString(QStringLiteral("yyyy-MM")) +
           QLatin1Char('/');
}

void MDFeRADU_SetConfig(int formaEmissao, int ambiente, bool comCertificado, const QDate &data)
{
    TDM &dm = BibFiscalDM();
    TRADuMDFe &mdf = MDFeRADU();
    TConfiguracoesMDFe &conf = mdf.Configuracoes();

    // 1-3
    const QString pasta = MDFeRADU_PastaSalvar(data);
    TGeralConfMDFe &geral = conf.Geral();
    // A value other than 1 or 2 changes nothing here, so the component keeps the emission form of
    // its last configuration. The version and the environment below behave alike.
    if (formaEmissao == 1)
        geral.FormaEmissao = teNormal;
    else if (formaEmissao == 2)
        geral.FormaEmissao = teContingencia;
    // Comparing doubles for equality works here because 1.0 and 3.0 are exactly representable;
    // another version, such as 3.5, leaves VersaoDF as it was.
    const double versao = BibFiscalLinha(dm.CFG).FieldByName(QStringLiteral("CFG_MDFE_VERSAO")).AsFloat();
    if (versao == 1.0)
        geral.VersaoDF = ve100;
    else if (versao == 3.0)
        geral.VersaoDF = ve300;

    // 4
    BibFiscalCriarPasta(pasta);

    // 5
    TWebServicesConf &ws = conf.WebServices();
    if (ambiente == 1)
        ws.Ambiente = taProducao;
    else if (ambiente == 2)
        ws.Ambiente = taHomologacao;
    ws.setUF(BibFiscalTexto(dm.REG, "REG_UF"));
    ws.Visualizar = false;

    // 6-8: the manifests wait 10 seconds for an answer when TIMEOUT is not set.
    BibFiscalConfigurarConexao(ws, 10);

    // 9
    TArquivosConfMDFe &arq = conf.Arquivos();
    arq.AdicionarLiteral = false;
    arq.EmissaoPathMDFe = true;
    // The month is already part of pasta, so a further split by month would nest a second level
    // under it.
    arq.setSepararPorMes(false);
    arq.SepararPorModelo = false;
    arq.SepararPorCNPJ = false;
    // The levels are made from the flags above the next time a path is asked.
    arq.OrdenacaoPath.clear();
    // Transmitted manifests and events get subfolders of the month's folder, while PathSalvar is
    // that folder itself.
    arq.PathMDFe = pasta + QStringLiteral("TRANSMITIDOS/");
    arq.PathArquivoMunicipios.clear();
    arq.PathEvento = pasta + QStringLiteral("EVENTOS/");
    arq.Salvar = true;
    arq.setPathSalvar(pasta);
    arq.SalvarApenasMDFeProcessados = true;

    // 10: the store's own service table replaces the built-in one, read anew
    // so that a table changed since the last operation counts.
    const QString tabela = GetDirConfig(QStringLiteral("RADuMDFeServicos.ini"));
    // Without the file this whole step is skipped, and the component keeps the service table it
    // has.
    if (QFileInfo(tabela).isFile()) {
        arq.setIniServicos(tabela);
        // The old parameters are emptied after the new file name is set and before the table is
        // read, so LerParamsIni does not find those of the former table.
        ws.setParams({});
        mdf.LerParamsIni(false);
    }

    // 11-12
    arq.setPathSchemas(GetDirConfig(QString()) + QStringLiteral("SCHEMASMDFE/"));
    radu_lerconfigcertificado(comCertificado, mdf);
}

void MDFeRADU_StatusServico(bool producao)
{
    // Uses normal emission and today's date, as no manifest is involved. It stands outside the
    // try, so a configuration error goes to the caller instead of the dialog below. The chosen
    // environment stays in the component afterwards.
    MDFeRADU_SetConfig(1, producao ? 1 : 2, true, rtl::Date());
    try {
        TMDFeStatusServico &status = MDFeRADU().WebServices().StatusServico();
        // The call is true only for 107 (in operation); any other answer is
        // a failed query.
        bool emOperacao = false;
        {
            // The inner block ends the guard before any dialog opens, so the cursor and the menu
            // are back by then; an exception also destroys it before the catch runs.
            TMDFeEspera espera;
            emOperacao = status.Executar();
        }
        if (!emOperacao) {
            MsgErro(kMdfeTituloStatus, QStringLiteral("A consulta do status do serviço do MDF-e falhou!"));
            return;
        }
        QString texto;
        MDFeRADU_TextoRetorno(status, texto);
        texto = mdfeSemSegredos(texto);
        if (status.cStat == 107)
            MsgInfo(kMdfeTituloStatus, texto);
        else
            MsgErro(kMdfeTituloStatus, texto);
    } catch (const std::exception &e) {
        // The exception's text is masked like the answer's, because it too may carry connection
        // settings.
        MsgErro(kMdfeTituloStatus,
                QStringLiteral("Erro consultando status!\r\n") + mdfeSemSegredos(vxtrataerros::messageOf(e)));
    }
}

void MDFeRADU_TextoRetorno(TDFeWebService &servico, QString &texto)
{
    const auto n = [](int v) { return QString::number(v); };
    // The class name decides the cast, so each name tested must belong to exactly the type cast
    // to: static_cast checks nothing at run time. An unlisted class leaves the text empty.
    const QString classe = servico.ClassName();
    texto.clear();
    if (classe == QLatin1String("TMDFeStatusServico")) {
        auto &s = static_cast<TMDFeStatusServico &>(servico);
        texto = mdfeTextoLinhas(QStringLiteral("Consulta de Status do Serviço"),
                                {QStringLiteral("Código: ") + n(s.cStat),
                                 QStringLiteral("Motivo/Descrição: ") + s.xMotivo,
                                 QStringLiteral("Tempo Médio: ") + n(s.tMed)});
    } else if (classe == QLatin1String("TMDFeRecepcao")) {
        auto &s = static_cast<TMDFeRecepcao &>(servico);
        texto = mdfeTextoLinhas(QStringLiteral("Recepção do MDF-e - Envio"),
                                {QStringLiteral("Codigo: ") + n(s.cStat),
                                 QStringLiteral("Motivo/Descrição: ") + s.xMotivo,
                                 QStringLiteral("Tempo Médio: ") + n(s.tMed)});
    } else if (classe == QLatin1String("TMDFeRetRecepcao")) {
        auto &s = static_cast<TMDFeRetRecepcao &>(servico);
        texto = mdfeTextoLinhas(
            QStringLiteral("Recepção do MDF-e - Retorno"),
            {QStringLiteral("Codigo: ") + n(s.cStat), QStringLiteral("Motivo/Descrição: ") + s.xMotivo,
             QStringLiteral("Chave: ") + s.ChaveMDFe, QStringLiteral("Protocolo: ") + s.Protocolo});
    } else if (classe == QLatin1String("TMDFeConsulta")) {
        auto &s = static_cast<TMDFeConsulta &>(servico);
        texto = mdfeTextoLinhas(
            QStringLiteral("Consulta do MDF-e"),
            {QStringLiteral("Codigo: ") + n(s.cStat), QStringLiteral("Motivo/Descrição: ") + s.xMotivo,
             QStringLiteral("Chave: ") + s.MDFeChave(), QStringLiteral("Protocolo: ") + s.Protocolo});
    } else if (classe == QLatin1String("TMDFeEnvEvento")) {
        auto &s = static_cast<TMDFeEnvEvento &>(servico);
        // The codes come from the first event's own result, not from the service object; with no
        // event returned the text stays empty.
        if (s.EventoRetorno().retEvento.Count() > 0) {
            const TRetInfEvento &r = s.EventoRetorno().retEvento.Items(0)->RetInfEvento;
            texto = mdfeTextoLinhas(
                QStringLiteral("Envio do MDF-e"),
                {QStringLiteral("Codigo: ") + n(r.cStat), QStringLiteral("Motivo/Descrição: ") + r.xMotivo,
                 QStringLiteral("Protocolo: ") + r.nProt, QStringLiteral("Chave: ") + r.chMDFe});
        }
    } else if (classe == QLatin1String("TMDFeConsultaMDFeNaoEnc")) {
        auto &s = static_cast<TMDFeConsultaMDFeNaoEnc &>(servico);
        QStringList linhas{QStringLiteral("Codigo: ") + n(s.cStat),
                           QStringLiteral("Motivo/Descrição: ") + s.xMotivo};
        // Adds two lines per open manifest, so an answer listing three gives eight lines below the
        // title: code, reason and three pairs.
        for (int i = 0; i < s.InfMDFe().Count(); ++i) {
            const TRetInfMDFeCollectionItem *item = s.InfMDFe().Items(i);
            linhas << QStringLiteral("Chave MDF-e: ") + item->chMDFe
                   << QStringLiteral("Protocolo MDF-e: ") + item->nProt;
        }
        texto = mdfeTextoLinhas(QStringLiteral("Consulta MDF-e Não Encerrados"), linhas);
    } else if (classe == QLatin1String("TDistribuicaoDFe")) {
        // The manifests' distribution request carries no CPF/CNPJ of its own
        // (the certificate's is used): the line stays for the layout of the
        // text.
        auto &s = static_cast<TDistribuicaoDFe &>(servico);
        texto = mdfeTextoLinhas(QStringLiteral("Distribuição de MDF-e"),
                                {QStringLiteral("CPF/CNPJ: "),
                                 QStringLiteral("Último NSU: ") + s.RetDistMDFe().ultNSU,
                                 QStringLiteral("NSU: ") + s.ultNSU});
    }
    // Each line after the title gets a leading space. This runs after the branches, so it covers
    // all layouts, and also any carriage return inside a service's own message.
    texto.replace(QLatin1Char('\r'), QStringLiteral("\r "));
}

bool MDFeRADU_Autorizado()
{
    TManifestos &lista = MDFeRADU().Manifestos();
    // The count is tested first, so Items(0) is not asked of an empty list; only the first
    // manifest counts.
    return lista.Count() > 0 && lista.Items(0).Confirmado();
}

// Tries three sources in order: the protocol stored in the first manifest, the one kept by the
// reception answer, and the first entry of that answer's protocol list. A later source is used
// only while the text is still blank, so the manifest's own number wins.
void MDFeRADU_GetProtocolo(QString &texto)
{
    TRADuMDFe &mdf = MDFeRADU();
    texto.clear();
    if (mdf.Manifestos().Count() > 0)
        texto = mdf.Manifestos().Items(0).MDFe().procMDFe.nProt;
    TMDFeRetRecepcao &ret = mdf.WebServices().RetRecepcao();
    if (texto.trimmed().isEmpty())
        texto = ret.Protocolo;
    if (texto.trimmed().isEmpty()) {
        try {
            // Reading the first entry may throw, and the handler turns that into an empty text,
            // which callers receive as no protocol.
            texto = ret.MDFeRetorno().ProtDFe.Items(0)->nProt;
        } catch (const std::exception &) {
            // An answer without protocols gives none.
            texto.clear();
        }
    }
}
