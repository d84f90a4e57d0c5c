/*
 * Turns the selected row of the data module's SAT list into a CF-e, has the SAT device issue it
 * and stores the result. SATRADU_Venda drives the chain: folders, component settings,
 * SATRADU_VendaMontar, SATRADU_PreValidacao, the sending call, SATRADU_ProcessaRetorno and
 * satRegistrarEmissao, each step running only when the one before it succeeded. The steps share
 * the component's one CFe and the data module's current rows, so whatever moves a list must reopen
 * the sale by its code. The settings last applied are remembered in satConfigAplicada, which
 * spares the component a new initialisation when nothing changed.
 */
#include "satradu_venda.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_tributos.h"
#include "bibfiscal_xml.h"
#include "chavesconfig.h"
#include "configitens.h"
#include "dm.h"
#include "entrypoints.h"
#include "formauxnfereceita.h"
#include "formferregistro.h"
#include "preencher_interno.h"
#include "radusat.h"
#include "sat_install.h"
#include "satradu_retorno.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_nfe_emitente.h"
#include "vx_radu.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

using preenchernota::Cur;
using preenchernota::Dbl;
using preenchernota::Int;
using preenchernota::Listado;
using preenchernota::Txt;

// Builds a trace label whose number marks the entry point: 1 for SATRADU_PrepararComponente up to
// 7 for CarregaUltimoCupom. The numbers are plain arguments, not source positions, so a new traced
// function needs one of its own.
QString traceSatVenda(int linha)
{
    return QStringLiteral("SATVENDA") + QString::number(linha);
}

constexpr int kSatItemServico = 5; // PRO_TIPO of a service

// The codes of the tax rule the CF-e takes; any other leaves the model's
// default.
constexpr QStringView kSatOrigens[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"};
// Two-digit situations go to the CST field and the three-digit ones of the next table to CSOSN.
// Both tables are tried against the same column, and no code is in both, so an item fills at most
// one of the two.
constexpr QStringView kSatCSTICMS[] = {u"00", u"10", u"20", u"30", u"40", u"41",
                                       u"45", u"50", u"51", u"60", u"70", u"90"};
constexpr QStringView kSatCSOSN[] = {u"101", u"102", u"103", u"201", u"202",
                                     u"203", u"300", u"400", u"500", u"900"};
// The ICMS situations that carry the rate.
constexpr QStringView kSatICMSComAliquota[] = {u"00", u"20", u"90", u"900"};
// The PIS/COFINS situations taxed on the value and on the quantity.
constexpr QStringView kSatPISPorValor[] = {u"01", u"02", u"05", u"99"};
// Situation 99 stands in this table and in the one by value, so satContribuicao() runs both
// branches for it and the rule's rate and unit amount are each carried over.
constexpr QStringView kSatPISPorQuantidade[] = {u"03", u"99"};
// SAG_CMP's payment means.
constexpr int kSatMeiosPagamento[] = {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 99};

QString satTexto(const char8_t *s)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(s));
}

// ---- the component's settings ---------------------------------------------

// The values of sections SAT and SATREDE the component was last set from.
std::optional<QVariantList> &satConfigAplicada()
{
    // An empty optional means that nothing has been applied yet or that the last attempt failed;
    // it never equals a list of values, so the next SATRADU_PrepararComponente applies the
    // settings anew.
    static std::optional<QVariantList> valores;
    return valores;
}

// The order of this table and of kSatChavesRede is the index order satAplicarConfig() reads:
// positions 0 to 3 come from here and 4 to 20 from the network keys. A key inserted, removed or
// moved here has to be matched there.
constexpr const char *kSatChavesSAT[] = {"MODELODLL", "CAMINHODLL", "CODIGOPAGINA", "VERSAO"};
constexpr const char *kSatChavesRede[] = {
    "INTERFACE",    "TIPO",     "WIFI_SSID",   "WIFI_SEG",      "WIFI_SENHA",   "PPPOE_USUARIO",
    "PPPOE_SENHA",  "FIXO_IP",  "FIXO_DNS1",   "FIXO_DNS2",     "FIXO_MASCARA", "FIXO_GATEWAY",
    "PROXY_CONFIG", "PROXY_IP", "PROXY_PORTA", "PROXY_USUARIO", "PROXY_SENHA"};

QVariant satLer(const char *secao, const char *chave)
{
    return vxconfig::LerConfiguracaoPrograma(QLatin1String(secao), QLatin1String(chave));
}

// Reads all 21 values as stored, the passwords still scrambled, so that comparing two such lists
// tells whether anything changed without unscrambling any of them.
QVariantList satValoresConfig()
{
    QVariantList v;
    for (const char *c : kSatChavesSAT)
        v << satLer("SAT", c);
    for (const char *c : kSatChavesRede)
        v << satLer("SATREDE", c);
    return v;
}

// CODIGOPAGINA's lines.
constexpr uint16_t kSatPaginas[] = {0, 65001, 1252, 850, 852, 860};
// MODELODLL's lines; no setting names the MF-e.
constexpr TRADuSATModelo kSatModelos[] = {satNenhum, satDinamico_cdecl, satDinamico_stdcall};
// WIFI_SEG's lines.
constexpr TSegSemFio kSatSeguranca[] = {segNONE, segWEP, segWPA_PERSONAL, segWPA_ENTERPRISE};
constexpr TTipoLan kSatTiposLan[] = {lanDHCP, lanPPPoE, lanIPFIX};

// Maps a stored list position to the library's value by index. A negative position or one past the
// end falls back to the first entry, as does text that is no number, since toInt() then gives 0:
// code page position 2 yields 1252, position 6 yields entry 0. Each table must therefore keep the
// order of the lines in the settings table.
template <typename T, std::size_t N> T satPosicao(const QVariant &v, const T (&tabela)[N])
{
    const int i = v.toInt();
    return i >= 0 && i < int(N) ? tabela[i] : tabela[0];
}

QString satSenha(const QVariant &v)
{
    const QString s = v.toString();
    return s.isEmpty() ? QString() : Decripta(s, ChaveConfig(TChaveConfig::Sat));
}

void satAplicarConfig(TRADuSAT &sat, const QVariantList &v)
{
    // The settings are replaced while the component is finalised and take effect with
    // Inicializar() at the end; an ERADuSATErro raised on the way leaves to
    // SATRADU_PrepararComponente, which reports it.
    sat.DesInicializar();
    sat.setModelo(satPosicao(v[0], kSatModelos));
    sat.setNomeDLL(v[1].toString());
    sat.Config().setPaginaDeCodigo(satPosicao(v[2], kSatPaginas));
    SATRADU_ConfigurarDocumento(sat);
    TRede &r = sat.Rede();
    r.Clear();
    // Index 4 is INTERFACE, the first network key; the running index then consumes one value per
    // assignment, so the order of the statements below is part of the contract and the last one
    // reads index 20. Index 3, VERSAO, is read by SATRADU_ConfigurarDocumento itself and sits in
    // the list only so that a change to it is noticed.
    int i = 4;
    r.tipoInter = v[i++].toInt() == 1 ? infWIFI : infETHE;
    r.tipoLan = satPosicao(v[i++], kSatTiposLan);
    r.SSID = v[i++].toString();
    r.seg = satPosicao(v[i++], kSatSeguranca);
    r.codigo = satSenha(v[i++]);
    r.usuario = v[i++].toString();
    r.senha = satSenha(v[i++]);
    r.lanIP = v[i++].toString();
    r.lanDNS1 = v[i++].toString();
    r.lanDNS2 = v[i++].toString();
    r.lanMask = v[i++].toString();
    r.lanGW = v[i++].toString();
    r.proxy = v[i++].toInt();
    r.proxy_ip = v[i++].toString();
    r.proxy_porta = v[i++].toInt();
    r.proxy_user = v[i++].toString();
    r.proxy_senha = satSenha(v[i++]);
    sat.Inicializar();
}

// ---- the sale's rows --------------------------------------------------------

TDM &satDM()
{
    return BibFiscalDM();
}

// The sale row's code and whether it was sent already.
int satCodigoVenda()
{
    return BibFiscalInteiro(satDM().SAT, "SAT_CODIGO");
}

void satErro(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
}

// The tax rule's columns of PIS or COFINS.
struct TSatColunasContribuicao
{
    const char *aliquota;     // percentage on the value
    const char *unitario;     // amount per unit
    const char *substituicao; // percentage of the substitution
    const char *unitarioST;   // amount per unit of the substitution
};

constexpr TSatColunasContribuicao kSatColunasPIS{"NFA_PIS", "NFA_PISUNITARIO", "NFA_PISSUB",
                                                 "NFA_PISUNITARIOST"};
constexpr TSatColunasContribuicao kSatColunasCOFINS{"NFA_COFINS", "NFA_COFINSUNITARIO", "NFA_COFINSSUB",
                                                    "NFA_COFINSUNITARIOST"};

// PIS or COFINS of an item and its substitution, which differ only in the
// name of their percentage: on the value for the situations taxed on it, per
// unit for those taxed on the quantity.
template <typename G, typename GST>
void satContribuicao(vxdb::DataSet &nfa, const QString &cst, rtl::Currency base, rtl::Currency qCom,
                     const TSatColunasContribuicao &c, G &grupo, rtl::Currency G::*percentual, GST &st,
                     rtl::Currency GST::*percentualST)
{
    // The percentages are kept in the tax rule as percent figures and given to the CF-e as
    // fractions: 1.65 becomes 0.0165. A base or quantity is set only beside a rate that is not
    // zero, so a zero rate leaves that field as the model made it.
    const rtl::Currency zero;
    if (Listado(cst, kSatPISPorValor)) {
        if (Cur(nfa, c.aliquota) != zero)
            grupo.vBC = base;
        grupo.*percentual = Cur(nfa, c.aliquota) / 100.0;
    }
    if (Listado(cst, kSatPISPorQuantidade)) {
        if (Cur(nfa, c.unitario) != zero)
            grupo.qBCProd = qCom;
        grupo.vAliqProd = Cur(nfa, c.unitario);
    }
    // The substitution does not depend on the situation code. A percentage that is not zero wins
    // and uses the value base; otherwise the amount per unit is written, even when it is zero.
    if (Cur(nfa, c.substituicao) != zero) {
        st.vBC = base;
        st.*percentualST = Cur(nfa, c.substituicao) / 100.0;
    } else {
        if (Cur(nfa, c.unitarioST) != zero)
            st.qBCProd = qCom;
        st.vAliqProd = Cur(nfa, c.unitarioST);
    }
}

// Fills one CF-e item from the current rows of SAP, PRO, PRC and NFA, and from CON and REG for a
// service, so the caller must have opened the rows of this very item first. ICMS codes that the
// tables above do not list are skipped and the model's default stays.
void satPreencherItem(dfeCFe::TDetCollectionItem &item, TDM &dm, bool servico, double versaoDados)
{
    vxdb::DataSet &sap = dm.SAP;
    vxdb::DataSet &pro = dm.PRO;
    vxdb::DataSet &nfa = dm.NFA;
    dfeCFe::TProd &p = item.prod;

    item.nItem = Int(sap, "SAP_NITEM");
    p.cProd = Txt(pro, "PRO_CODBARRAS");
    // The text is raised to capitals so that the marker is found in any letter case; its eight
    // characters are cut out, so a product holding only the marker gets an empty cEAN.
    QString gtin = Txt(dm.PRC, "PRC_GTIN").toUpper();
    const qsizetype semGtin = gtin.indexOf(QStringLiteral("SEM GTIN"));
    if (semGtin >= 0)
        gtin.remove(semGtin, 8);
    p.cEAN = gtin.trimmed();
    p.xProd = Txt(pro, "PRO_NOME");
    p.NCM = servico ? QStringLiteral("99") : ExtractNumbers(Txt(pro, "PRO_NCM"));
    const QString cest = Txt(pro, "PRO_NFE_CEST").trimmed();
    // The CEST goes to one place only: its own field from layout 0.08 on, or below that an
    // obsFiscoDet note, written further down when the code is not blank.
    if (versaoDados >= 0.08)
        p.CEST = Txt(pro, "PRO_NFE_CEST");
    p.CFOP = Txt(nfa, "NFA_CFOP");
    p.uCom = Txt(pro, "PRO_UNIDADE");
    p.RegraTruncamento = false;
    p.qCom = Cur(sap, "SAP_QCOM");
    p.vUnCom = Dbl(sap, "SAP_VUNCOM");
    const int regra = Int(sap, "SAP_INDREGRA");
    if (regra == 0)
        p.indRegra = irgA;
    else if (regra == 1)
        p.indRegra = irgT;
    p.vDesc = Cur(sap, "SAP_VDESC");
    p.vOutro = Cur(sap, "SAP_VOUTRO");
    if (!cest.isEmpty() && versaoDados < 0.08) {
        dfeCFe::TobsFiscoDetCollectionItem &o = *p.obsFiscoDet.New();
        o.xCampoDet = QStringLiteral("Cod. CEST");
        o.xTextoDet = cest;
    }
    const QString anp = Txt(nfa, "NFA_COMB_CPRODANP").trimmed();
    if (!anp.isEmpty()) {
        dfeCFe::TobsFiscoDetCollectionItem &o = *p.obsFiscoDet.New();
        o.xCampoDet = QStringLiteral("Cod. Produto ANP");
        o.xTextoDet = anp;
    }

    dfeCFe::TImposto &imp = item.imposto;
    imp.vItem12741 = Cur(sap, "SAP_VITEM12741");
    bool ok = false;
    const QString orig = Txt(nfa, "NFA_NFE_ICMS_ORIGEM");
    if (Listado(orig, kSatOrigens)) {
        const TdfeOrig o = StrToOrig(ok, orig);
        if (ok)
            imp.ICMS.Orig = o;
    }
    const QString situacao = Txt(nfa, "NFA_NFE_ICMS_SITUACAOTRIB");
    if (Listado(situacao, kSatCSTICMS)) {
        const TdfeCSTICMS cst = StrToCSTICMS(ok, situacao);
        if (ok)
            imp.ICMS.CST = cst;
    }
    // Cleared first so that an item with a two-digit situation carries no CSOSN; only a code from
    // kSatCSOSN sets it again.
    imp.ICMS.CSOSN = csosnVazio;
    if (Listado(situacao, kSatCSOSN)) {
        const TdfeCSOSN csosn = StrToCSOSN(ok, situacao);
        if (ok)
            imp.ICMS.CSOSN = csosn;
    }
    if (Listado(situacao, kSatICMSComAliquota))
        imp.ICMS.pICMS = Cur(nfa, "NFA_ICMS");

    // The base of PIS and COFINS is the item's value: the unit price times
    // the quantity, less the item's discount, plus its other charges (both
    // totals of the item, never multiplied by the quantity).
    const rtl::Currency base = rtl::Currency(p.vUnCom * p.qCom.toDouble()) - p.vDesc + p.vOutro;
    bool okPIS = false;
    const TdfeCSTPIS cstPIS = StrToCSTPIS(okPIS, Txt(nfa, "NFA_NFE_PIS_SITUACAOTRIB"));
    if (okPIS)
        imp.PIS.CST = cstPIS;
    satContribuicao(nfa, Txt(nfa, "NFA_NFE_PIS_SITUACAOTRIB"), base, p.qCom, kSatColunasPIS, imp.PIS,
                    &dfeCFe::TPIS::pPIS, imp.PISST, &dfeCFe::TPISST::pPIS);
    bool okCOFINS = false;
    const TdfeCSTCOFINS cstCOFINS = StrToCSTCOFINS(okCOFINS, Txt(nfa, "NFA_NFE_COFINS_SITUACAOTRIB"));
    if (okCOFINS)
        imp.COFINS.CST = cstCOFINS;
    satContribuicao(nfa, Txt(nfa, "NFA_NFE_COFINS_SITUACAOTRIB"), base, p.qCom, kSatColunasCOFINS, imp.COFINS,
                    &dfeCFe::TCOFINS::pCOFINS, imp.COFINSST, &dfeCFe::TCOFINSST::pCOFINS);

    if (!servico)
        return;
    dfeCFe::TISSQN &iss = imp.ISSQN;
    // The sale tables hold no ISS deduction.
    iss.vDeducISSQN = rtl::Currency();
    iss.vAliq = Cur(nfa, "NFA_ISS");
    const QString lista = Txt(nfa, "NFA_NFE_ISS_CODIGOSERV");
    if (!lista.trimmed().isEmpty())
        iss.cListServ = lista;
    iss.cServTribMun = Txt(nfa, "NFA_NFE_ISS_CODSERVMUN");
    QString municipio;
    // Value 2 places the taxed event in the customer's city. When that city yields no code, and
    // for every other value, the city of the REG row is used; if neither is found cMunFG keeps its
    // default.
    if (Int(nfa, "NFA_NFE_ISS_MUNFATOGERADOR") == 2)
        municipio = GetMunicipioIBGE(Txt(dm.CON, "CON_CIDADE"), Txt(dm.CON, "CON_UF"));
    if (municipio.isEmpty())
        municipio = GetMunicipioIBGE(Txt(dm.REG, "REG_CIDADE"), Txt(dm.REG, "REG_UF"));
    if (!municipio.isEmpty())
        iss.cMunFG = municipio.toInt();
    iss.cNatOp = Int(nfa, "NFA_SAT_ISS_CNATOP");
    const QString incentivo = Txt(nfa, "NFA_NFE_ISS_INCENTIVOFISCAL");
    if (incentivo == QLatin1String("1") || incentivo == QLatin1String("2")) {
        const TdfeIndIncentivo ind = StrToIndIncentivo(ok, incentivo);
        if (ok)
            iss.indIncFisc = ind;
    }
}

// Records the issue on the sale row and archives the CF-e.
void satRegistrarEmissao(TRADuSAT &sat)
{
    // The first callback runs while the sale row is in edit state, the second after the row is
    // posted and before the commit. Both read the component's CFe, so it must still hold the
    // answered sale when this is called.
    SATRADU_GravarVenda(
        [&sat](vxdb::DataSet &linha) {
            const TCFe &cfe = sat.CFe();
            linha.FieldByName(QStringLiteral("SAT_INTER_CHAVE")).setAsString(cfe.infCFe.ID);
            linha.FieldByName(QStringLiteral("SAT_INTER_NSERIESAT")).setAsInteger(cfe.ide.nserieSAT);
            linha.FieldByName(QStringLiteral("SAT_INTER_NCFE")).setAsInteger(cfe.ide.nCFe);
            linha.FieldByName(QStringLiteral("SAT_INTER_TESTE")).setAsInteger(1);
            linha.FieldByName(QStringLiteral("SAT_INTER_DATAENVIA")).setAsDate(SATRADU_DataServidor());
            linha.FieldByName(QStringLiteral("SAT_INTER_HORAENVIA")).setAsTime(SATRADU_HoraServidor());
        },
        [&sat] { XML_GravarSAT(0, QStringLiteral("TRANSMITIDO"), sat); });
}

} // namespace

void SATRADU_GravarVenda(const std::function<void(vxdb::DataSet &)> &alterar,
                         const std::function<void()> &arquivar)
{
    TDM &dm = satDM();
    vxdb::DataSet &linha = BibFiscalLinha(dm.SAT);
    // Kept before anything is changed, because the handler at the end needs the code to find the
    // sale again when the list is reopened.
    const int codigo = satCodigoVenda();
    try {
        vxdb::UnitOfWork trabalho(dm.DBTrans);
        linha.Edit();
        try {
            alterar(linha);
            VXDBManager()->PostDataSet(&linha);
        } catch (...) {
            // The row may have left the edit state already when the failure came from posting, so
            // Cancel() is called only if it is still being edited. The rethrow reaches the outer
            // handler after trabalho has gone out of scope, and the list is reopened there.
            if (linha.State() == vxdb::DataSetState::Edit)
                linha.Cancel();
            throw;
        }
        arquivar();
        trabalho.CommitRetaining();
    } catch (...) {
        BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);
        throw;
    }
}

QDate SATRADU_DataServidor()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
        .toDate();
}

QTime SATRADU_HoraServidor()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME"))
        .toTime();
}

TRADuSAT &SATRADU_Componente()
{
    TRADuSAT *sat = dmsat::SAT();
    if (!sat)
        throw rtl::Exception(QStringLiteral("O componente SAT não foi criado!"));
    return *sat;
}

bool SATRADU_PrepararComponente()
{
    TraceExec(QStringLiteral("SATRADU_PrepararComponente"), traceSatVenda(1));
    TRADuSAT &sat = SATRADU_Componente();
    const QVariantList valores = satValoresConfig();
    // Equal settings are not enough: a component finalised elsewhere since then also has to go
    // through satAplicarConfig() again.
    if (satConfigAplicada() == valores && sat.Inicializado())
        return true;
    try {
        satAplicarConfig(sat, valores);
    } catch (const ERADuSATErro &e) {
        satConfigAplicada().reset();
        satErro(QString::fromUtf8(e.what()));
        return false;
    }
    satConfigAplicada() = valores;
    return true;
}

void SATRADU_ConfigurarDocumento(TRADuSAT &sat)
{
    sat.Config().infCFe_versaoDadosEnt = satLer("SAT", "VERSAO").toDouble();
}

void SATRADU_EsquecerConfiguracao()
{
    satConfigAplicada().reset();
}

void SATRADU_SetConfig()
{
    TraceExec(QStringLiteral("SATRADU_SetConfig"), traceSatVenda(2));
    TRADuSATConfigArquivos &a = SATRADU_Componente().ConfigArquivos();
    a.SalvarCFe = true;
    a.SalvarCFeCanc = true;
    a.SalvarEnvio = true;
    // The month is worked out on each call, and SATRADU_Venda calls this for each sale, so a
    // program left running over the end of a month moves to the new folder.
    const QString mes = QFileInfo(vxinifile::programPath()).absolutePath() + QStringLiteral("/SAT/") +
                        rtl::Date().toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/');
    const QString vendas = mes + QStringLiteral("VENDAS/");
    const QString cancelamentos = mes + QStringLiteral("CANCELAMENTOS/");
    const QString envios = mes + QStringLiteral("ENVIOS/");
    a.setPastaCFeVenda(vendas);
    a.setPastaCFeCancelamento(cancelamentos);
    a.setPastaEnvio(envios);
    a.SepararPorCNPJ = false;
    a.setSepararPorMes(false);
    for (const QString &pasta : {vendas, cancelamentos, envios})
        if (!QDir().mkpath(pasta))
            throw rtl::Exception(QStringLiteral("Não foi possível criar a pasta ") + pasta +
                                 QLatin1Char('!'));
}

bool SATRADU_VendaMontar(bool ignorarEmitido, bool teste)
{
    TraceExec(QStringLiteral("SATRADU_VendaMontar"), traceSatVenda(3));
    TDM &dm = satDM();
    TRADuSAT &sat = SATRADU_Componente();
    vxdb::DataSet &venda = BibFiscalLinha(dm.SAT);
    const int codigo = satCodigoVenda();
    if (codigo == 0) {
        satErro(QStringLiteral("Nenhuma venda selecionada!"));
        return false;
    }
    if (!ignorarEmitido) {
        if (!XML_BuscarSAT(0).trimmed().isEmpty()) {
            satErro(satTexto(u8"Há um xml associado a este CF-e-SAT, o que significa que ele já foi "
                             u8"transmitido anteriormente!"));
            return false;
        }
        if (!Txt(venda, "SAT_INTER_CHAVE").trimmed().isEmpty()) {
            satErro(satTexto(u8"Há um chave associada a este CF-e-SAT, o que significa que ele já foi "
                             u8"transmitido anteriormente!"));
            return false;
        }
    }
    if (!ValidarDocumentoFiscal(QStringLiteral("SAT"))) {
        satErro(satTexto(u8"Processo cancelado, para emitir o cupom tecle F6, selecione-o na lista e use a "
                         u8"função de envio do botão AÇÃO!"));
        return false;
    }
    // The checks may have moved the lists: the sale is read again.
    BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);

    TCFe &cfe = sat.CFe();
    // The component has one CFe, reused from sale to sale and also loaded by CarregaUltimoCupom,
    // so it is emptied before items and payments are added to it with New().
    cfe.ClearVenda();
    sat.PrepararCFe();
    cfe.infCFe.versaoDadosEnt = Cur(venda, "SAT_VERSAODADOSENT");
    vxdb::DataSet &reg = BibFiscalLinha(dm.REG);
    radu_configurarresptec(sat, Txt(reg, "REG_UF"), ExtractNumbers(Txt(reg, "REG_CPF")));
    cfe.ide.signAC = teste ? QString(344, QLatin1Char('0')) : ProgramaSATSignAC();
    cfe.ide.numeroCaixa = Int(venda, "SAT_NUMEROCAIXA");
    CarregaEmitente(nullptr);
    radu_preencheremitente(sat);

    BibFiscalAbrirCaso("CON", "CON_CODIGO", Int(venda, "CON_CODIGO"));
    const QString cpfVenda = Txt(venda, "SAT_INTER_CPF");
    // A CPF held by the sale itself takes precedence over the one registered for the contact; a
    // blank one falls back to the contact opened just above.
    cfe.dest.CNPJCPF = cpfVenda.trimmed().isEmpty() ? Txt(dm.CON, "CON_CPF") : cpfVenda;
    cfe.dest.xNome = Txt(dm.CON, "CON_RAZAO");
    if (Int(venda, "SAT_INTER_ENDERECO") != 0) {
        dfeCFe::TEntrega &e = cfe.entrega;
        e.xLgr = Txt(dm.CON, "CON_ENDERECO");
        e.nro = Txt(dm.CON, "CON_ENDNUMERO");
        e.xCpl = Txt(dm.CON, "CON_COMPLEMENTO");
        e.xBairro = Txt(dm.CON, "CON_BAIRRO");
        e.xMun = Txt(dm.CON, "CON_CIDADE");
        e.UF = Txt(dm.CON, "CON_UF");
    }

    // Taken from the component's configuration, not from the sale row, so
    // SATRADU_PrepararComponente or SATRADU_ConfigurarDocumento must have run before this
    // function.
    const double versaoDados = sat.Config().infCFe_versaoDadosEnt;
    bool temServico = false;
    dm.DataCase.OpenDataSetSQL(QStringLiteral("SAP"),
                               QStringLiteral("WHERE SAT_CODIGO = :VENDA ORDER BY SAP_NITEM"), 0,
                               {{QStringLiteral("VENDA"), codigo}});
    vxdb::DataSet &sap = dm.SAP;
    // Each turn brings PRO, PRC and the tax rule to the item's own codes before satPreencherItem()
    // reads them; filling the item earlier would mix it with the previous item's product and
    // taxes.
    for (sap.First(); !sap.Eof(); sap.Next()) {
        BibFiscalAbrirCaso("PRO", "PRO_CODIGO", Int(sap, "PRO_CODIGO"));
        BibFiscalAbrirCaso("PRC", "PRC_UUID", Txt(sap, "PRC_UUID"));
        CarregaImpostoCodigo(Int(sap, "NFA_CODIGO"));
        const bool servico = Int(dm.PRO, "PRO_TIPO") == kSatItemServico;
        temServico = temServico || servico;
        satPreencherItem(*cfe.det.New(), dm, servico, versaoDados);
    }
    // One service item is enough to keep the issuer's IM; a sale of goods alone is sent without
    // it.
    if (!temServico)
        cfe.Emit.IM.clear();

    cfe.total.DescAcrEntr.vDescSubtot = Cur(venda, "SAT_VDESCSUBTOT");
    cfe.total.DescAcrEntr.vAcresSubtot = Cur(venda, "SAT_VACRESSUBTOT");
    cfe.total.vCFeLei12741 = Cur(venda, "SAT_VCFELEI12741");

    BibFiscalAbrirCaso("SAG", "SAT_CODIGO", codigo);
    vxdb::DataSet &sag = dm.SAG;
    for (sag.First(); !sag.Eof(); sag.Next()) {
        dfeCFe::TMPCollectionItem &mp = *cfe.pgto.New();
        const int meio = Int(sag, "SAG_CMP");
        for (int m : kSatMeiosPagamento)
            if (m == meio) {
                bool ok = false;
                // The code is padded to two digits for the conversion, 1 becoming "01". A code
                // outside kSatMeiosPagamento, such as 14, leaves the model's default in cMP, while
                // the amount of the row is still recorded.
                const TdfeCMP cmp = StrToCMP(ok, QString::number(meio).rightJustified(2, QLatin1Char('0')));
                if (ok)
                    mp.cMP = cmp;
            }
        mp.cAdmC = Int(sag, "SAT_CADMC");
        mp.vMP = Cur(sag, "SAG_VMP");
    }
    cfe.infAdic.infCpl = Txt(venda, "SAT_INFCPL");
    return true;
}

bool SATRADU_PreValidacao()
{
    TraceExec(QStringLiteral("SATRADU_PreValidacao"), traceSatVenda(4));
    TRADuSAT &sat = SATRADU_Componente();
    const TCFe &cfe = sat.CFe();
    const auto registro = [](const QString &mensagem) {
        satErro(mensagem);
        AcessaRegistro();
        return false;
    };
    const QString cnpj = cfe.Emit.CNPJ;
    if (cnpj.trimmed().isEmpty())
        return registro(satTexto(u8"O CNPJ do emitente não foi preenchido!"));
    if (CalculaCnpjCpf(cnpj) != cnpj)
        return registro(satTexto(u8"O CNPJ do emitente inválido!"));
    if (cfe.Emit.IE.trimmed().isEmpty())
        return registro(satTexto(u8"A I.E do emitente não foi preenchida!"));
    if (ValidaIE(cfe.Emit.IE.trimmed(), BibFiscalTexto(satDM().REG, "REG_UF").trimmed()) == 1)
        return registro(satTexto(u8"A I.E do emitente é inválida!"));
    const QString dest = cfe.dest.CNPJCPF;
    // An unidentified consumer is accepted, so only a number that was given is checked.
    if (dest.trimmed().isEmpty())
        return true;
    if (CalculaCnpjCpf(dest) != dest) {
        satErro(satTexto(u8"O CPF/CNPJ do cliente/destinatário é inválido!"));
        AcessaSAT();
        return false;
    }
    return true;
}

void AcessaSAT()
{
    TraceExec(QStringLiteral("AcessaSAT"), traceSatVenda(5));
    satDM().DataCase.ExecuteGrid(QStringLiteral("SAT"));
}

void SATRADU_Venda(bool silencioso)
{
    TraceExec(QStringLiteral("SATRADU_Venda"), traceSatVenda(6));
    TRADuSAT &sat = SATRADU_Componente();
    SATRADU_SetConfig();
    if (!SATRADU_PrepararComponente())
        return;
    if (!SATRADU_VendaMontar(false, false))
        return;
    const int codigo = satCodigoVenda();
    if (!SATRADU_PreValidacao()) {
        BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);
        if (MsgPergunta(QStringLiteral("Enviar Venda"),
                        QStringLiteral("Deseja tentar enviar a venda novamente!")) == 1)
            SATRADU_Venda(silencioso);
        // The nested call has gone through the whole issue by itself, including the sending.
        // Falling through here would send the sale again.
        return;
    }
    sat.EnviarDadosVenda();
    if (!SATRADU_ProcessaRetorno(sat, QStringLiteral("EnviarDadosVenda"), silencioso))
        return;
    satRegistrarEmissao(sat);
    AddLog(QStringLiteral("SAT"), QStringLiteral("ENVIADO"), QString());
    SaveConfig(QStringLiteral("SATENVIADO"), QStringLiteral("ULTIMOCUPOM"), sat.CFe().infCFe.ID);
    // CarregaUltimoCupom reads this code back to find the archived CF-e; without it the last sale
    // could not be located from this workstation.
    SaveConfig(QStringLiteral("SATENVIADO"), QStringLiteral("ULTIMOCODIGO"), codigo);
    // The extract of the sale just issued: not a reprint asked from the list.
    entrypoints::RunPrint(QStringLiteral("SATRADU_Imprimir"), {codigo, false, false});
}

bool CarregaUltimoCupom()
{
    TraceExec(QStringLiteral("CarregaUltimoCupom"), traceSatVenda(7));
    const int codigo = LoadConfig(QStringLiteral("SATENVIADO"), QStringLiteral("ULTIMOCODIGO"), 0).toInt();
    BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);
    const QString xml = XML_BuscarSAT(0);
    if (xml.trimmed().isEmpty())
        return false;
    SATRADU_Componente().CFe().SetAsXMLString(xml.toUtf8());
    return true;
}
