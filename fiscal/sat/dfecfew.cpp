/*
 * Turns one TCFe into text through Gerador, all but the item groups, whose turn comes when
 * GerarXml calls GerarDet. GerarXml stores the mode first, because Completo() gives it to the
 * steps that follow, then calls the Gerar methods in document order, since they write one after
 * another to the same generator. What the sale data leave out goes through wCampoCompleto or
 * stands under Completo(); what depends on the layout version stands under Desde or Ate. Bad data
 * do not stop the run: the checks here add an alert and the writing goes on. The cfew functions at
 * the end take the generator as a parameter, so they need no TCFeW.
 */
#include "dfecfew.h"

#include "dfecfe.h"
#include "dfecfewcomum.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "dfeprocdocumento.h"
#include "dfesignature.h"
#include "dfeutil.h"
#include "radudfeutil.h"

#include <algorithm>

namespace dfeCFeW {

using namespace dfeCFe;
using cfew::moeda;

namespace {

// Restores the generator's blank-collapsing option however the block is left.
class RetirarEspacosDesligado
{
  public:
    // The leading :: matters: inside dfeCFeW the plain name means this namespace's own option set,
    // which has no RetirarEspacos. The old value is saved here, before the body switches the
    // option off.
    explicit RetirarEspacosDesligado(::TGeradorOpcoes &opcoes)
        : m_opcoes(opcoes), m_antes(opcoes.RetirarEspacos)
    {
        m_opcoes.RetirarEspacos = false;
    }
    // Puts back the saved value, not simply true, so a document written with the option off keeps
    // it off.
    ~RetirarEspacosDesligado() { m_opcoes.RetirarEspacos = m_antes; }
    // A copy would restore the option a second time when it is destroyed, perhaps over a newer
    // setting.
    RetirarEspacosDesligado(const RetirarEspacosDesligado &) = delete;
    RetirarEspacosDesligado &operator=(const RetirarEspacosDesligado &) = delete;

  private:
    ::TGeradorOpcoes &m_opcoes;
    bool m_antes;
};

} // namespace

TEscritorCFe::TEscritorCFe()
{
    // Both opening tags that GerarInfCFe builds begin with "infCFe versao": the full one goes on
    // with the versao attribute, the sale one with versaoDadosEnt.
    Gerador.IgnorarTagNivel = QStringLiteral("|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|");
}

// The model is held by reference and must outlive the writer. It cannot be const, because
// GerarProd stores indRegra in the items while writing.
TCFeW::TCFeW(TCFe &ACFe) : CFe(ACFe) {}

// The bound itself counts. Currency holds ten-thousandths, so the hundredths are multiplied by
// 100: Desde(8) compares with raw 800, which is 0.08, and Desde(10) with raw 1000, which is 0.10.
// The comparison stays exact because no floating-point number takes part.
bool TCFeW::Desde(int centesimos) const
{
    return CFe.infCFe.versaoDadosEnt >= rtl::Currency::fromRaw(qint64(centesimos) * 100);
}

// The upper counterpart of Desde, also with its bound included. Used as a pair, Ate(7) and
// Desde(8) split the versions: 0.07 passes the first and fails the second, 0.08 the other way
// round.
bool TCFeW::Ate(int centesimos) const
{
    return CFe.infCFe.versaoDadosEnt <= rtl::Currency::fromRaw(qint64(centesimos) * 100);
}

// In sale mode the generator is not called at all, so a field left out cannot raise an alert for
// its size or absence. The value is computed by the caller before the mode is tested, so the
// expression passed must be valid in both modes.
void TCFeW::wCampoCompleto(TdfeTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                           int ocorrencias, const QVariant &valor, const QString &Descricao)
{
    if (Completo())
        Gerador.wCampo(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao);
}

// Reports the excess and nothing more: the caller still writes all the items. The limit is
// repeated in the message, so the number passed must be the one the caller tested.
void TCFeW::AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo)
{
    Gerador.wAlerta(ID, TAG, Descricao,
                    QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                        QString::number(maximo));
}

// The same writer can run again, in the same mode or the other, because the mode and the three
// texts are set anew on each call. Every group opened by a step is closed by that step, except
// infCFe and CFe, which are closed here.
bool TCFeW::GerarXml(bool SomenteDadosVenda)
{
    // Has to precede the steps below: they ask Completo(), which would otherwise answer for the
    // mode of the previous call.
    m_somenteDadosVenda = SomenteDadosVenda;
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    Gerador.wGrupo(QStringLiteral("CFe"));
    GerarInfCFe();
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    GerarDet();
    GerarTotal();
    GerarPgto();
    GerarInfAdic();
    // From layout 0.08 the observations stand directly under infCFe, with the ZA codes, and come
    // from the document's own list. Up to 0.07 GerarInfAdic writes those of infAdic, with the Z
    // codes. This call must stay ahead of the closing of infCFe.
    if (Desde(8) && Completo())
        GerarObsFisco(CFe.obsFisco, QStringLiteral("ZA01"), QStringLiteral("ZA02"), QStringLiteral("ZA03"));
    // The closing tag takes the bare element name, without the attributes given at the opening. It
    // must come before the signature, which is a sibling of infCFe and not part of the content it
    // refers to.
    Gerador.wGrupo(QStringLiteral("/infCFe"));

    // The reference names the signed element, "CFe" and the key's digits.
    GerarAssinaturaDoDocumento(Gerador, CFe.signature, Opcoes.GerarTagAssinatura,
                               QStringLiteral("#CFe") + dfeutil::SomenteDigitos(CFe.infCFe.ID));
    Gerador.wGrupo(QStringLiteral("/CFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the opening tag as one string, attributes included, and hands it over as a group name.
// GerarXml closes the group after the last step that writes inside it.
void TCFeW::GerarInfCFe()
{
    // Each attribute brings its own leading blank, so they can be appended in a row. The value is
    // escaped here because it becomes part of the tag text.
    const auto atributo = [](const QString &nome, const QString &valor) {
        return QLatin1Char(' ') + nome + QStringLiteral("=\"") + dfeproc::EscaparAtributo(valor) +
               QLatin1Char('"');
    };
    QString tag = QStringLiteral("infCFe");
    if (Completo())
        tag += atributo(QStringLiteral("versao"), dfeutil::FormatarDecimal(CFe.infCFe.versao, 2));
    // The one attribute written in both modes; it also carries the version that Desde and Ate
    // test.
    tag += atributo(QStringLiteral("versaoDadosEnt"), dfeutil::FormatarDecimal(CFe.infCFe.versaoDadosEnt, 2));
    if (Completo()) {
        // Zeros are added on the left up to six characters, so 10300 becomes "010300". A longer
        // number is not cut.
        tag += atributo(QStringLiteral("versaoSB"),
                        QString::number(CFe.infCFe.versaoSB).rightJustified(6, QLatin1Char('0')));
        // The key is kept with or without its "CFe" prefix; the attribute
        // always carries it, as the layout's 47 characters require.
        const QString digitos = dfeutil::SomenteDigitos(CFe.infCFe.ID);
        // With no digits in the key the ID is written as it stands, so an empty key gives an empty
        // attribute and not a bare "CFe". The signature reference in GerarXml is built from the
        // same digits, and the two must agree for the reference to find this element.
        tag += atributo(QStringLiteral("Id"),
                        digitos.isEmpty() ? CFe.infCFe.ID : QStringLiteral("CFe") + digitos);
    }
    Gerador.wGrupo(tag);
}

// The sale data carry just CNPJ, signAC and numeroCaixa here. The fields under Completo() and the
// QR Code signature belong to the finished CF-e.
void TCFeW::GerarIde()
{
    const Tide &ide = CFe.ide;
    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    if (Completo()) {
        Gerador.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 0, ide.cUF,
                       QStringLiteral("Código IBGE da UF"));
        // A separate test, because the size limits of wCampo cannot tell whether a two-digit
        // number is a real state code. The field has already been written, and the alert does not
        // take it back.
        if (!ValidarCodigoUF(ide.cUF))
            Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                            cfew::kConteudoInvalidoCFe);
        Gerador.wCampo(tcInt, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, 0, ide.cNF,
                       QStringLiteral("Código numérico"));
        Gerador.wCampo(tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, 0, ide.mod,
                       QStringLiteral("Modelo do documento fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, 0, ide.nserieSAT,
                       QStringLiteral("Número de série do SAT"));
        Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, 0, ide.nCFe,
                       QStringLiteral("Número do cupom fiscal eletrônico"));
        Gerador.wCampo(tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, 0, ide.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, 0, ide.hEmi(),
                       QStringLiteral("Hora de emissão"));
        // 0 is a check digit like any other: the element is never left out.
        Gerador.wCampo(tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
                       QStringLiteral("Dígito verificador"));
        Gerador.wCampo(tcStr, QStringLiteral("B10"), QStringLiteral("tpAmb"), 1, 1, 0, TpAmbToStr(ide.tpAmb),
                       QStringLiteral("Identificação do ambiente"));
    }
    // The same code is given twice because the issuer's application has one field code here;
    // GerarDest passes two, E02 and E03, for its CNPJ or CPF.
    Gerador.wCampoCNPJCPF(QStringLiteral("B11"), QStringLiteral("B11"), ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, QStringLiteral("B12"), QStringLiteral("signAC"), 1, 344, 1, ide.signAC,
                   QStringLiteral("Assinatura do aplicativo comercial"));
    wCampoCompleto(tcStr, QStringLiteral("B13"), QStringLiteral("assinaturaQRCODE"), 344, 344, 0,
                   ide.assinaturaQRCODE, QStringLiteral("Assinatura do QR Code"));
    Gerador.wCampo(tcInt, QStringLiteral("B14"), QStringLiteral("numeroCaixa"), 3, 3, 1, ide.numeroCaixa,
                   QStringLiteral("Número do caixa"));
    Gerador.wGrupo(QStringLiteral("/ide"));
}

// Name, trade name, address and cRegTrib are left to the full document; the two registrations and
// the ISSQN indicators go out in both modes.
void TCFeW::GerarEmit()
{
    const TEmit &e = CFe.Emit;
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02"), e.CNPJ, true, true);
    wCampoCompleto(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 0, e.xNome,
                   QStringLiteral("Razão social do emitente"));
    wCampoCompleto(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant,
                   QStringLiteral("Nome fantasia do emitente"));
    if (Completo())
        GerarEnderEmit();
    // Digits and blanks only, written as they are (the blanks are the value).
    Gerador.wCampo(tcStrOrig, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1,
                   cfew::InscricaoEstadualCFe(e.IE), QStringLiteral("Inscrição estadual do emitente"), false);
    // Decides two fields: without a municipal registration neither IM nor cRegTribISSQN is
    // written, even if the model holds a special regime. A registration made of blanks counts as
    // absent.
    const bool temIM = !e.IM.trimmed().isEmpty();
    if (temIM)
        Gerador.wCampo(tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 1, e.IM,
                       QStringLiteral("Inscrição municipal do emitente"));
    // The enumeration is turned into its layout code as text and then into a number, since the
    // field is written as tcInt.
    wCampoCompleto(tcInt, QStringLiteral("C14"), QStringLiteral("cRegTrib"), 1, 1, 1,
                   RegTribToStr(e.cRegTrib).toInt(), QStringLiteral("Regime tributário"));
    if (temIM && e.cRegTribISSQN != RTISSNenhum)
        Gerador.wCampo(tcInt, QStringLiteral("C15"), QStringLiteral("cRegTribISSQN"), 1, 1, 1,
                       RegTribISSQNToStr(e.cRegTribISSQN).toInt(),
                       QStringLiteral("Regime especial de tributação do ISSQN"));
    Gerador.wCampo(tcStr, QStringLiteral("C16"), QStringLiteral("indRatISSQN"), 1, 1, 1,
                   IndRatISSQNToStr(e.indRatISSQN),
                   QStringLiteral("Indicador de rateio do desconto sobre ISSQN"));
    Gerador.wGrupo(QStringLiteral("/emit"));
}

// Called in full mode only. The final 0 makes the address fields optional, so an incomplete
// address is not held against the document.
void TCFeW::GerarEnderEmit()
{
    cfew::GerarEnderEmitCFe(Gerador, CFe.Emit.enderEmit, Opcoes.AjustarTagNro, 0);
}

// The group has no test for an empty buyer: a sale to an unnamed customer still gets its dest
// element.
void TCFeW::GerarDest()
{
    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), CFe.dest.CNPJCPF, false, true);
    Gerador.wCampo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 1, 60, 0, CFe.dest.xNome,
                   QStringLiteral("Nome do destinatário"));
    Gerador.wGrupo(QStringLiteral("/dest"));
}

// One non-blank field out of six is enough to open the group. From then on the fields passed with
// 1 are required, so a delivery with just a city filled in is also asked for its street, number,
// district and state.
void TCFeW::GerarEntrega()
{
    const TEntrega &e = CFe.entrega;
    const bool preenchida =
        !(e.xLgr.trimmed().isEmpty() && e.nro.trimmed().isEmpty() && e.xCpl.trimmed().isEmpty() &&
          e.xBairro.trimmed().isEmpty() && e.xMun.trimmed().isEmpty() && e.UF.trimmed().isEmpty());
    // Leaving here also skips the state check below, so a sale without delivery draws no alert for
    // its empty UF.
    if (!preenchida)
        return;
    Gerador.wGrupo(QStringLiteral("entrega"), QStringLiteral("G01"));
    Gerador.wCampo(tcStr, QStringLiteral("G02"), QStringLiteral("xLgr"), 2, 60, 1, e.xLgr,
                   QStringLiteral("Logradouro"));
    Gerador.wCampo(tcStr, QStringLiteral("G03"), QStringLiteral("nro"), 1, 60, 1,
                   AjustarNumeroLogradouro(Opcoes.AjustarTagNro, e.nro), QStringLiteral("Número"));
    Gerador.wCampo(tcStr, QStringLiteral("G04"), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl,
                   QStringLiteral("Complemento"));
    Gerador.wCampo(tcStr, QStringLiteral("G05"), QStringLiteral("xBairro"), 1, 60, 1, e.xBairro,
                   QStringLiteral("Bairro"));
    Gerador.wCampo(tcStr, QStringLiteral("G06"), QStringLiteral("xMun"), 2, 60, 1, e.xMun,
                   QStringLiteral("Município"));
    Gerador.wCampo(tcStr, QStringLiteral("G07"), QStringLiteral("UF"), 2, 2, 1, e.UF,
                   QStringLiteral("Sigla da UF"));
    if (!ValidarUF(e.UF))
        Gerador.wAlerta(QStringLiteral("G07"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"),
                        cfew::kConteudoInvalidoCFe);
    Gerador.wGrupo(QStringLiteral("/entrega"));
}

namespace {

// One money field of a totals group: its code, tag, value and description.
struct ValorTotalCFe
{
    // The texts are pointers to literals, which live as long as the program; a pointer into a
    // temporary string would not last until the group is written.
    const char16_t *ID;
    const char16_t *TAG;
    rtl::Currency valor;
    const char16_t *descricao;
};

// A totals group, written only when one of its values is above zero.
void gerarGrupoDeTotaisCFe(TGerador &g, const QString &grupo, const QString &ID,
                           std::initializer_list<ValorTotalCFe> campos, int ocorrencias)
{
    // A negative value does not open the group, nor does an empty list. Once one value is above
    // zero all the fields are handed over with the same ocorrencias: with 1, a vProd of 10.00
    // brings along the zero vICMS and the rest.
    if (std::none_of(campos.begin(), campos.end(),
                     [](const ValorTotalCFe &c) { return c.valor > rtl::Currency(); }))
        return;
    g.wGrupo(grupo, ID);
    for (const ValorTotalCFe &c : campos)
        g.wCampo(tcDe2, QString::fromUtf16(c.ID), QString::fromUtf16(c.TAG), 3, 15, ocorrencias,
                 moeda(c.valor), QString::fromUtf16(c.descricao));
    g.wGrupo(QLatin1Char('/') + grupo);
}

} // namespace

// In sale mode just DescAcrEntr, when it has a value, and vCFeLei12741 are written; the sums
// belong to the full document. The calls follow the W codes, and their order is the order of the
// elements.
void TCFeW::GerarTotal()
{
    const TTotal &t = CFe.total;
    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));

    if (Completo()) {
        const TICMSTot &icms = t.ICMSTot;
        gerarGrupoDeTotaisCFe(Gerador, QStringLiteral("ICMSTot"), QStringLiteral("W02"),
                              {{u"W03", u"vICMS", icms.vICMS, u"Valor total do ICMS"},
                               {u"W04", u"vProd", icms.vProd, u"Valor total dos produtos e serviços"},
                               {u"W05", u"vDesc", icms.vDesc, u"Valor total dos descontos"},
                               {u"W06", u"vPIS", icms.vPIS, u"Valor total do PIS"},
                               {u"W07", u"vCOFINS", icms.vCOFINS, u"Valor total do COFINS"},
                               {u"W08", u"vPISST", icms.vPISST, u"Valor total do PIS ST"},
                               {u"W09", u"vCOFINSST", icms.vCOFINSST, u"Valor total do COFINS ST"},
                               {u"W10", u"vOutro", icms.vOutro, u"Valor total de outras despesas"}},
                              1);
        Gerador.wCampo(tcDe2, QStringLiteral("W11"), QStringLiteral("vCFe"), 3, 15, 1, moeda(t.vCFe),
                       QStringLiteral("Valor total do CF-e"));
        const TISSQNtot &iss = t.ISSQNtot;
        gerarGrupoDeTotaisCFe(
            Gerador, QStringLiteral("ISSQNtot"), QStringLiteral("W12"),
            {{u"W13", u"vBC", iss.vBC, u"Base de cálculo do ISSQN"},
             {u"W14", u"vISS", iss.vISS, u"Valor total do ISSQN"},
             {u"W15", u"vPIS", iss.vPIS, u"Valor total do PIS sobre serviços"},
             {u"W16", u"vCOFINS", iss.vCOFINS, u"Valor total do COFINS sobre serviços"},
             {u"W17", u"vPISST", iss.vPISST, u"Valor total do PIS ST sobre serviços"},
             {u"W18", u"vCOFINSST", iss.vCOFINSST, u"Valor total do COFINS ST sobre serviços"}},
            1);
    }
    // The discount and the surcharge are optional on their own, hence the 0: giving one does not
    // force the other to appear as zero.
    gerarGrupoDeTotaisCFe(
        Gerador, QStringLiteral("DescAcrEntr"), QStringLiteral("W19"),
        {{u"W20", u"vDescSubtot", t.DescAcrEntr.vDescSubtot, u"Desconto sobre o subtotal"},
         {u"W21", u"vAcresSubtot", t.DescAcrEntr.vAcresSubtot, u"Acréscimo sobre o subtotal"}},
        0);
    Gerador.wCampo(tcDe2, QStringLiteral("W22"), QStringLiteral("vCFeLei12741"), 3, 15, 1,
                   moeda(t.vCFeLei12741), QStringLiteral("Valor aproximado dos tributos do CF-e"));
    Gerador.wGrupo(QStringLiteral("/total"));
}

void TCFeW::GerarPgto()
{
    const TMPCollection &pgto = CFe.pgto;
    Gerador.wGrupo(QStringLiteral("pgto"), QStringLiteral("WA01"));
    // Tested before the loop and without cutting the list: eleven means of payment give one alert
    // and eleven MP groups.
    if (pgto.Count() > 10)
        AlertarOcorrencias(QStringLiteral("WA02"), QStringLiteral("MP"), QStringLiteral("Meio de pagamento"),
                           10);
    for (const TMPCollectionItem &mp : pgto) {
        Gerador.wGrupo(QStringLiteral("MP"), QStringLiteral("WA02"));
        Gerador.wCampo(tcStr, QStringLiteral("WA03"), QStringLiteral("cMP"), 2, 2, 0, CMPToStr(mp.cMP),
                       QStringLiteral("Código do meio de pagamento"));
        Gerador.wCampo(tcDe2, QStringLiteral("WA04"), QStringLiteral("vMP"), 3, 15, 1, moeda(mp.vMP),
                       QStringLiteral("Valor do meio de pagamento"));
        Gerador.wCampo(tcInt, QStringLiteral("WA05"), QStringLiteral("cAdmC"), 3, 3, 0, mp.cAdmC,
                       QStringLiteral("Credenciadora do cartão"));
        // The authorization number exists from layout 0.09 on; for an older version it is dropped
        // without an alert.
        if (Desde(9))
            Gerador.wCampo(tcStr, QStringLiteral("WA07"), QStringLiteral("cAut"), 1, 20, 0, mp.cAut,
                           QStringLiteral("Número da autorização"));
        Gerador.wGrupo(QStringLiteral("/MP"));
    }
    // The change belongs to pgto as a whole, so it comes after the loop, outside the MP groups,
    // although its code is lower than that of cAut.
    wCampoCompleto(tcDe2, QStringLiteral("WA06"), QStringLiteral("vTroco"), 3, 15, 1, moeda(pgto.vTroco),
                   QStringLiteral("Valor do troco"));
    Gerador.wGrupo(QStringLiteral("/pgto"));
}

// Blank text and an empty list together leave the group out. Either one alone opens it.
void TCFeW::GerarInfAdic()
{
    const TInfAdic &inf = CFe.infAdic;
    if (inf.infCpl.trimmed().isEmpty() && inf.obsFisco.Count() == 0)
        return;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    {
        // The free text keeps its runs of blanks. The guard needs a name, since an unnamed one
        // would be destroyed at once, and the braces end it before the observations, which are
        // written with the document's own option again.
        const RetirarEspacosDesligado semRetirar(Gerador.Opcoes);
        Gerador.wCampo(tcStr, QStringLiteral("Z02"), QStringLiteral("infCpl"), 1, 5000, 0, inf.infCpl,
                       QStringLiteral("Informações complementares"));
    }
    if (Ate(7) && Completo())
        GerarObsFisco(inf.obsFisco, QStringLiteral("Z03"), QStringLiteral("Z04"), QStringLiteral("Z05"));
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

void TCFeW::GerarObsFisco(const TobsFiscoCollection &lista, const QString &IDLista, const QString &IDGrupo,
                          const QString &IDTexto)
{
    cfew::GerarObsFiscoCFe(Gerador, lista, IDLista, IDGrupo, IDTexto);
}

} // namespace dfeCFeW

namespace cfew {

// The digits are counted after punctuation is dropped: "1.234.567" gives seven digits and five
// blanks. Twelve or more digits pass unchanged, and a registration without digits becomes twelve
// blanks.
QString InscricaoEstadualCFe(const QString &IE)
{
    QString digitos = dfeutil::SomenteDigitos(IE.trimmed());
    if (digitos.size() < 12)
        digitos = digitos.leftJustified(12, QLatin1Char(' '));
    return digitos;
}

// Works on the generator it is given and reads no writer state, so the caller must pass both the
// number option and the occurrence rule.
void GerarEnderEmitCFe(TGerador &Gerador, const dfeCFe::TenderEmit &e, bool AjustarTagNro, int ocorrencias)
{
    Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
    Gerador.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, ocorrencias, e.xLgr,
                   QStringLiteral("Logradouro"));
    Gerador.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, ocorrencias,
                   AjustarNumeroLogradouro(AjustarTagNro, e.nro), QStringLiteral("Número"));
    Gerador.wCampo(tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl,
                   QStringLiteral("Complemento"));
    Gerador.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, ocorrencias, e.xBairro,
                   QStringLiteral("Bairro"));
    Gerador.wCampo(tcStr, QStringLiteral("C10"), QStringLiteral("xMun"), 2, 60, ocorrencias, e.xMun,
                   QStringLiteral("Município"));
    Gerador.wCampo(tcInt, QStringLiteral("C11"), QStringLiteral("CEP"), 8, 8, ocorrencias, e.CEP,
                   QStringLiteral("CEP"));
    Gerador.wGrupo(QStringLiteral("/enderEmit"));
}

// The three codes come from the caller because they change with the place of the list: Z03 to Z05
// inside infAdic, ZA01 to ZA03 directly under infCFe.
void GerarObsFiscoCFe(TGerador &Gerador, const dfeCFe::TobsFiscoCollection &lista, const QString &IDLista,
                      const QString &IDGrupo, const QString &IDTexto)
{
    const QString descricao = QStringLiteral("Identificação do Campo");
    if (lista.Count() > 10)
        Gerador.wAlerta(IDLista, QStringLiteral("obsFisco"), QStringLiteral("Observações do fisco"),
                        QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10"));
    for (const dfeCFe::TobsFiscoCollectionItem &obs : lista) {
        // Trimmed once, so the name that is measured is the name that is written; a name of blanks
        // counts as empty.
        const QString xCampo = obs.xCampo.trimmed();
        // The name goes into the tag as an attribute and never passes through wCampo, so its
        // length is checked by hand. Twenty characters are accepted, twenty-one give an alert, and
        // the group is written in either case.
        if (xCampo.size() > 20)
            Gerador.wAlerta(IDGrupo, QStringLiteral("xCampo"), descricao,
                            QStringLiteral("Tamanho maior que o máximo permitido"));
        else if (xCampo.isEmpty())
            Gerador.wAlerta(IDGrupo, QStringLiteral("xCampo"), descricao,
                            QStringLiteral("Nenhum valor informado"));
        Gerador.wGrupo(QStringLiteral("obsFisco xCampo=\"") + dfeproc::EscaparAtributo(xCampo) +
                           QLatin1Char('"'),
                       IDGrupo);
        Gerador.wCampo(tcStr, IDTexto, QStringLiteral("xTexto"), 1, 60, 1, obs.xTexto,
                       QStringLiteral("Conteúdo do campo"));
        Gerador.wGrupo(QStringLiteral("/obsFisco"));
    }
}

} // namespace cfew
