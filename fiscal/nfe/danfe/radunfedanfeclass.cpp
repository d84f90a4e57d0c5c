/*
 * Builds the item descriptions and the additional-information text that the NF-e printouts show.
 * Two methods assemble the rest: TextoInfAdProd joins an item's base text, taxes and specific
 * details, and TextoInformacoesComplementares joins the texts about the note as a whole. The texts
 * that can be missing come back empty when their data is absent or their setting is off, so the
 * assemblers concatenate without testing. The Det sets choose which members of a vehicle,
 * medicine, arm, fuel or batch are printed. The numeric helpers turn discounts and taxes into the
 * figures of the layout, following the same settings.
 */
#include "radunfedanfeclass.h"

#include "dfenfe.h"
#include "dfeutil.h"
#include "formatting.h"
#include "radudfeutil.h"

namespace {

// The mask is built for the requested number of decimals: 2 for money, while the callers pass 3
// for medicine lots and pump readings and 4 for fuel quantities and CIDE rates.
QString danfeClassBR(rtl::Currency v, int casas = 2)
{
    return dfeutil::FormatarFloatBR(v.toDouble(), dfeutil::MascaraDecimaisBR(casas));
}

// "label (value)" lists of the box: a label already present is not repeated,
// the values follow one another after ", ".
void danfeClassAcrescentar(QString &texto, const QString &rotulo, const QString &valor, bool parenteses)
{
    // With values A and B under "NFe Ref.:" and then C under "CTe Ref.:", all in parentheses, the
    // text grows to "NFe Ref.:(A)", "NFe Ref.:(A), (B)" and "NFe Ref.:(A), (B), CTe Ref.:(C)". The
    // label is searched in the whole text, so no label may be a substring of another one used in
    // the same list.
    if (texto.isEmpty())
        texto = rotulo;
    else if (texto.contains(rotulo))
        texto += QStringLiteral(", ");
    else
        texto += QStringLiteral(", ") + rotulo;
    // Callers that pass false bring their own brackets, as TextoPagamentos does by opening one in
    // its label.
    texto += parenteses ? QLatin1Char('(') + valor + QLatin1Char(')') : valor;
}

} // namespace

TRADuNFeDANFEClass::TRADuNFeDANFEClass(QObject *AOwner) : TRADuDFeDANFeReport(AOwner) {}

void TRADuNFeDANFEClass::setTributosPercentual(TdfePercentualTributos AValue)
{
    // The base is stored first and the custom percentage is cleared afterwards, so
    // PercentualTributos cannot return a stale custom value if ptPersonalizado is chosen again
    // later.
    m_tributosPercentual = AValue;
    if (AValue != ptPersonalizado)
        m_tributosPercentualPersonalizado = 0;
}

void TRADuNFeDANFEClass::setTributosPercentualPersonalizado(double AValue)
{
    // Set the base to ptPersonalizado before calling this: under another base the value is dropped
    // and 0 is stored, and changing the base afterwards does not bring it back.
    m_tributosPercentualPersonalizado = m_tributosPercentual == ptPersonalizado ? AValue : 0;
}

QString TRADuNFeDANFEClass::TextoInfAdProd(const TNFe &ANFe, int AItem)
{
    // The qualified call reaches the base class's text; an unqualified one would call this
    // override again without end. The taxes come right after it and depend on
    // ExibeTotalTributosItem, not on ImprimeDetalhamentoEspecifico.
    QString texto = TRADuDFeDANFeReport::TextoInfAdProd(ANFe, AItem) + TextoTributosItem(ANFe, AItem);
    if (ImprimeDetalhamentoEspecifico)
        texto += TextoVeiculo(ANFe, AItem) + TextoMedicamentos(ANFe, AItem) + TextoRastros(ANFe, AItem) +
                 TextoArmamentos(ANFe, AItem) + TextoCombustivel(ANFe, AItem);
    return texto;
}

QString TRADuNFeDANFEClass::TextoTributosItem(const TNFe &ANFe, int AItem)
{
    // ItemValido has to pass before Det.Items(AItem) is dereferenced; the other item texts keep
    // the same order.
    if (!ExibeTotalTributosItem || !ItemValido(ANFe, AItem))
        return QString();
    const TDetCollectionItem &det = *ANFe.Det.Items(AItem);
    const rtl::Currency tributos = det.Imposto.vTotTrib;
    if (tributos.raw() == 0)
        return QString();

    const TProd &prod = det.Prod;
    rtl::Currency divisor = prod.vProd;
    // Under ptValorNF the divisor is the item's share of the note: product, freight, other
    // expenses, insurance, IPI and ICMS ST. The other bases, ptPersonalizado included, divide by
    // vProd alone. Taxes of 12.50 on a product of 100.00 are 12.5 percent; with 25.00 of freight,
    // ptValorNF divides by 125.00 and gives 10 percent.
    if (TributosPercentual() == ptValorNF)
        divisor = prod.vProd + prod.vFrete + prod.vOutro + prod.vSeg + det.Imposto.IPI.vIPI +
                  det.Imposto.ICMS.vICMSST;

    QString texto =
        SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + danfeClassBR(tributos);
    // A zero divisor leaves out only the percentage; the amount in reais is still printed.
    if (divisor.raw() != 0)
        texto += QStringLiteral(" (") +
                 dfeutil::FormatarFloatBR(tributos.toDouble() * 100 / divisor.toDouble()) +
                 QStringLiteral("%)");
    return texto;
}

QString TRADuNFeDANFEClass::TextoVeiculo(const TNFe &ANFe, int AItem)
{
    if (!ItemValido(ANFe, AItem))
        return QString();
    const TveicProd &v = ANFe.Det.Items(AItem)->Prod.veicProd;
    // The chassis number marks an item as a vehicle: without it nothing is printed, whatever the
    // other members hold.
    if (v.chassi.isEmpty())
        return QString();

    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    // Adds one "label value" entry when the member is in DetVeiculos, and closes it with the
    // separator so that the next entry can follow directly. Only the set is tested, so a selected
    // member with an empty value still prints its label. The order on paper is the order of the
    // calls below, not that of the set.
    auto entrada = [&](TDetVeiculo membro, const QString &rotulo, const QString &valor) {
        if (DetVeiculos.count(membro))
            texto += rotulo + valor + sep;
    };
    entrada(dv_tpOp, QStringLiteral("TIPO DA OPERAÇÃO: "), TpOpToDescStr(v.tpOp));
    entrada(dv_chassi, QStringLiteral("CHASSI: "), v.chassi);
    entrada(dv_cCor, QStringLiteral("CÓDIGO DA COR: "), v.cCor);
    entrada(dv_xCor, QStringLiteral("NOME DA COR: "), v.xCor);
    entrada(dv_pot, QStringLiteral("POTÊNCIA DO MOTOR: "), v.pot);
    entrada(dv_cilin, QStringLiteral("CILINDRADAS: "), v.cilin);
    entrada(dv_pesoL, QStringLiteral("PESO LÍQUIDO: "), v.pesoL);
    entrada(dv_pesoB, QStringLiteral("PESO BRUTO: "), v.pesoB);
    entrada(dv_nSerie, QStringLiteral("NÚMERO DE SÉRIE: "), v.nSerie);
    entrada(dv_tpComb, QStringLiteral("COMBUSTÍVEL: "), TpCombToDescStr(v.tpComb));
    entrada(dv_nMotor, QStringLiteral("NÚMERO DO MOTOR: "), v.nMotor);
    entrada(dv_CMT, QStringLiteral("CAP. MÁX. TRAÇÃO: "), v.CMT);
    entrada(dv_dist, QStringLiteral("DISTÂNCIA ENTRE EIXOS: "), v.dist);
    entrada(dv_anoMod, QStringLiteral("ANO DO MODELO: "), QString::number(v.anoMod));
    entrada(dv_anoFab, QStringLiteral("ANO DE FABRICAÇÃO: "), QString::number(v.anoFab));
    entrada(dv_tpPint, QStringLiteral("TIPO DE PINTURA: "), v.tpPint);
    entrada(dv_tpVeic, QStringLiteral("TIPO DE VEÍCULO: "), TpVeicToDescStr(v.tpVeic));
    entrada(dv_espVeic, QStringLiteral("ESPÉCIE DO VEÍCULO: "), EspVeicToDescStr(v.espVeic));
    entrada(dv_VIN, QStringLiteral("VIN (CHASSI): "), VINToDescStr(v.VIN));
    entrada(dv_condVeic, QStringLiteral("CONDIÇÃO DO VEÍCULO: "), CondVeicToDescStr(v.condVeic));
    entrada(dv_cMod, QStringLiteral("CÓDIGO MARCA MODELO: "), v.cMod);
    entrada(dv_cCorDENATRAN, QStringLiteral("CÓDIGO COR DENATRAN: "), CorDENATRANToDescStr(v.cCorDENATRAN));
    entrada(dv_lota, QStringLiteral("CAPACIDADE MÁXIMA DE LOTAÇÃO: "), QString::number(v.lota));
    entrada(dv_tpRest, QStringLiteral("RESTRIÇÃO: "), TpRestToDescStr(v.tpRest));
    return texto;
}

QString TRADuNFeDANFEClass::TextoMedicamentos(const TNFe &ANFe, int AItem)
{
    if (!ItemValido(ANFe, AItem))
        return QString();
    const TmedCollection &med = ANFe.Det.Items(AItem)->Prod.med;
    if (med.Count() == 0)
        return QString();

    const QString sep = SeparadorDetalhamentos();
    // From layout 4.0 on, an item's medicine entry gives the ANVISA product code, printed whatever
    // DetMedicamentos holds. Earlier layouts carry lot, quantity and dates here, each subject to
    // the set; in 4.0 notes batches are printed by TextoRastros.
    const bool v4 = ANFe.InfNFe.GetVersao() >= 4.0;
    QString texto = sep;
    for (int i = 0; i < med.Count(); ++i) {
        const TmedCollectionItem &m = *med.Items(i);
        if (v4) {
            texto += QStringLiteral("C.P. ANVISA ") + m.cProdANVISA + sep;
        } else {
            if (DetMedicamentos.count(dm_nLote))
                texto += QStringLiteral("LOTE: ") + m.nLote + sep;
            if (DetMedicamentos.count(dm_qLote))
                texto += QStringLiteral("QTD: ") + danfeClassBR(m.qLote, 3) + sep;
            if (DetMedicamentos.count(dm_dFab))
                texto += QStringLiteral("FAB: ") + rtl::DateToStr(m.dFab.date()) + sep;
            if (DetMedicamentos.count(dm_dVal))
                texto += QStringLiteral("VAL: ") + rtl::DateToStr(m.dVal.date()) + sep;
        }
        // The maximum consumer price belongs to both layouts, so it stays outside the version
        // test; a price of zero is left out even when dm_vPMC is selected.
        if (DetMedicamentos.count(dm_vPMC) && m.vPMC.raw() > 0)
            texto += QStringLiteral("PMC: R$") + danfeClassBR(m.vPMC) + sep;
    }
    return texto;
}

QString TRADuNFeDANFEClass::TextoArmamentos(const TNFe &ANFe, int AItem)
{
    if (!ItemValido(ANFe, AItem))
        return QString();
    const TarmaCollection &arma = ANFe.Det.Items(AItem)->Prod.arma;
    if (arma.Count() == 0)
        return QString();

    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    // An item may carry several arms; their entries follow one another in one run, with the same
    // separator between two arms as between two members of one arm.
    for (int i = 0; i < arma.Count(); ++i) {
        const TarmaCollectionItem &a = *arma.Items(i);
        if (DetArmamentos.count(da_tpArma))
            texto += QStringLiteral("TIPO DE ARMA: ") + TpArmaToDescStr(a.tpArma) + sep;
        if (DetArmamentos.count(da_nSerie))
            texto += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + sep;
        if (DetArmamentos.count(da_nCano))
            texto += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + sep;
        if (DetArmamentos.count(da_descr))
            texto += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + sep;
    }
    return texto;
}

QString TRADuNFeDANFEClass::TextoCombustivel(const TNFe &ANFe, int AItem)
{
    if (!ItemValido(ANFe, AItem))
        return QString();
    const TComb &c = ANFe.Det.Items(AItem)->Prod.Comb;
    // A positive ANP product code marks the item as fuel; zero or less yields an empty text.
    if (c.cProdANP <= 0)
        return QString();

    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    if (DetCombustiveis.count(dc_cProdANP))
        texto += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
    // CODIF and the quantity at ambient temperature need both their place in the set and a value,
    // while the ANP code and the state of consumption depend on the set alone.
    if (DetCombustiveis.count(dc_CODIF) && !c.CODIF.isEmpty())
        texto += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
    if (DetCombustiveis.count(dc_qTemp) && c.qTemp.raw() > 0)
        texto += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + danfeClassBR(c.qTemp, 4) + sep;
    if (DetCombustiveis.count(dc_UFCons))
        texto += QStringLiteral("UF DE CONSUMO: ") + c.UFCons + sep;

    // The three CIDE lines depend on a positive tax base: with qBCProd at 0, the rate and the
    // amount are skipped too, even if selected.
    if (c.CIDE.qBCProd.raw() > 0) {
        if (DetCombustiveis.count(dc_qBCProd))
            texto += QStringLiteral("BASE DE CÁLCULO CIDE: ") + danfeClassBR(c.CIDE.qBCProd, 4) + sep;
        if (DetCombustiveis.count(dc_vAliqProd))
            texto += QStringLiteral("ALÍQUOTA CIDE: ") + danfeClassBR(c.CIDE.vAliqProd, 4) + sep;
        if (DetCombustiveis.count(dc_vCIDE))
            texto += QStringLiteral("VALOR CIDE: ") + danfeClassBR(c.CIDE.vCIDE) + sep;
    }

    const Tencerrante &e = c.encerrante;
    // The pump meter group is tied to the nozzle number and to no member of DetCombustiveis. Once
    // nBico is positive, nozzle, tank and both readings are printed, and the pump number joins
    // them only when it is positive.
    if (e.nBico > 0) {
        texto += QStringLiteral("ENCERRANTE") + sep;
        texto += QStringLiteral("BICO: ") + QString::number(e.nBico) + sep;
        if (e.nBomba > 0)
            texto += QStringLiteral("BOMBA: ") + QString::number(e.nBomba) + sep;
        texto += QStringLiteral("TANQUE: ") + QString::number(e.nTanque) + sep;
        texto += QStringLiteral("NO INÍCIO: ") + danfeClassBR(e.vEncIni, 3) + sep;
        texto += QStringLiteral("NO FINAL: ") + danfeClassBR(e.vEncFin, 3) + sep;
    }
    return texto;
}

QString TRADuNFeDANFEClass::TextoRastros(const TNFe &ANFe, int AItem)
{
    // With no member selected the loop would add nothing, and the text would be a lone separator;
    // leaving early returns an empty text instead.
    if (DetRastros.empty() || !ItemValido(ANFe, AItem))
        return QString();
    const TRastroCollection &rastro = ANFe.Det.Items(AItem)->Prod.Rastro;
    if (rastro.Count() == 0)
        return QString();

    const QString sep = SeparadorDetalhamentos();
    const QString data = QStringLiteral("dd/MM/yyyy");
    QString texto = sep;
    for (int i = 0; i < rastro.Count(); ++i) {
        const TRastroCollectionItem &r = *rastro.Items(i);
        if (DetRastros.count(dr_nLote))
            texto += QStringLiteral("LOTE: ") + r.nLote + sep;
        if (DetRastros.count(dr_qLote))
            texto += QStringLiteral("QTD: ") + danfeClassBR(r.qLote) + sep;
        if (DetRastros.count(dr_dFab))
            texto += QStringLiteral("FAB: ") + r.dFab.toString(data) + sep;
        if (DetRastros.count(dr_dVal))
            texto += QStringLiteral("VAL: ") + r.dVal.toString(data) + sep;
        if (DetRastros.count(dr_cAgreg) && !r.cAgreg.isEmpty())
            texto += QStringLiteral("C.AGREGAÇÃO: ") + r.cAgreg + sep;
    }
    return texto;
}

double TRADuNFeDANFEClass::ValorDescontoImpresso(double AQuantidade, double AValorUnitario, double ADesconto)
{
    // Without the percentage setting the amount passes through untouched. Otherwise 10 units at
    // 5.00 with a discount of 2.50 give 2.50 * 100 / 50.00 = 5 percent, and a quantity, price or
    // discount that is not positive gives 0, which also avoids dividing by zero.
    if (!ImprimeDescPorPercentual)
        return ADesconto;
    if (AQuantidade > 0 && AValorUnitario > 0 && ADesconto > 0)
        return ADesconto * 100 / (AValorUnitario * AQuantidade);
    return 0;
}

bool TRADuNFeDANFEClass::ExibirDescontoItem(double AValor) const
{
    switch (ImprimeDescAcrescItem) {
    case idaiSempre:
        return true;
    case idaiNunca:
        return false;
    // Only amounts above zero show the discount in this mode; zero and negative values hide it.
    case idaiComValor:
        return AValor > 0;
    }
    return true;
}

double TRADuNFeDANFEClass::PercentualTributos(double AValorNF, double AValorProdutos, double ATributos)
{
    // Taxes of 18 on products of 120 in a note of 150 give 15 percent under ptValorProdutos and 12
    // under ptValorNF. A base that is not positive gives 0, and ptPersonalizado returns the
    // configured percentage without looking at the three amounts.
    switch (TributosPercentual()) {
    case ptValorProdutos:
        return AValorProdutos > 0 ? ATributos * 100 / AValorProdutos : 0;
    case ptValorNF:
        return AValorNF > 0 ? ATributos * 100 / AValorNF : 0;
    case ptPersonalizado:
        return TributosPercentualPersonalizado();
    }
    return 0;
}

QString TRADuNFeDANFEClass::TextoDocumentosReferenciados(const TNFe &ANFe)
{
    const TNFrefCollection &refs = ANFe.Ide.NFref;
    if (!ExibeDadosDocReferenciados || refs.Count() == 0)
        return QString();

    QString texto;
    // The kinds of reference are tested independently, so an item with more than one filled in
    // adds an entry for each.
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem &r = *refs.Items(i);
        if (!r.refNFe.isEmpty()) {
            const QString chave = dfeutil::SomenteDigitos(r.refNFe);
            // In a 44-digit access key the 21st and 22nd digits are the document model, hence
            // offset 20 once everything but digits is gone. Model 65 is labelled "NFCe Ref.:", 59
            // "CFe-SAT Ref.:", and any other value, even the empty one of a short key, "NFe
            // Ref.:".
            const QString modelo = chave.mid(20, 2);
            const QString rotulo = modelo == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                                   : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                                   : QStringLiteral("NFe Ref.:");
            danfeClassAcrescentar(texto, rotulo, FormatarChaveAcesso(chave), true);
        }
        if (!r.refCTe.isEmpty())
            danfeClassAcrescentar(texto, QStringLiteral("CTe Ref.:"), FormatarChaveAcesso(r.refCTe), true);
        if (r.RefECF.mod != ecfVazio)
            danfeClassAcrescentar(texto, QStringLiteral("ECF Ref.:"),
                                  QStringLiteral("modelo: ") + RefECFModToStr(r.RefECF.mod) +
                                      QStringLiteral(" ECF: ") + r.RefECF.nECF + QStringLiteral(" COO: ") +
                                      r.RefECF.nCOO,
                                  true);
        if (!r.RefNF.CNPJ.isEmpty())
            danfeClassAcrescentar(texto, QStringLiteral("NF Ref.:"),
                                  QStringLiteral("série: ") + QString::number(r.RefNF.serie) +
                                      QStringLiteral(" número: ") + QString::number(r.RefNF.nNF) +
                                      QStringLiteral(" emit: ") + DocumentoFormatado(r.RefNF.CNPJ) +
                                      QStringLiteral(" modelo: ") + QString::number(r.RefNF.mod),
                                  true);
        // A producer's note is recognised by its number, since zero means it was not filled in,
        // whereas the plain NF above is recognised by its CNPJ.
        if (r.RefNFP.nNF > 0)
            danfeClassAcrescentar(texto, QStringLiteral("NFP Ref.:"),
                                  QStringLiteral("série: ") + QString::number(r.RefNFP.serie) +
                                      QStringLiteral(" número: ") + QString::number(r.RefNFP.nNF) +
                                      QStringLiteral(" modelo: ") + r.RefNFP.mod + QStringLiteral(" emit: ") +
                                      DocumentoFormatado(r.RefNFP.CNPJCPF) + QStringLiteral(" IE: ") +
                                      r.RefNFP.IE + QStringLiteral(" UF: ") + CUFtoUF(r.RefNFP.cUF),
                                  true);
    }
    // The closing separator is added only to a text with content, so a list whose items matched no
    // kind leaves no blank entry in the box.
    return texto.isEmpty() ? texto : texto + SeparadorDetalhamentos();
}

QString TRADuNFeDANFEClass::TextoContingencia(const TNFe &ANFe)
{
    // Normal emission has no notice and DPEC has one with start time and reason, where a missing
    // value becomes a space. Every other type, teContingencia and teFSDA included, gets the
    // general notice. The semicolons are line ends that TextoInformacoesComplementares converts.
    switch (ANFe.Ide.tpEmis) {
    case teNormal:
        return QString();
    case teDPEC:
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA "
                              "FEDERAL DO BRASIL;") +
               QStringLiteral("DATA/HORA INÍCIO: ") +
               (ANFe.Ide.dhCont.isValid() ? rtl::DateTimeToStr(ANFe.Ide.dhCont) : QStringLiteral(" ")) +
               QStringLiteral(";") + QStringLiteral("MOTIVO CONTINGÊNCIA: ") +
               (ANFe.Ide.xJust.isEmpty() ? QStringLiteral(" ") : ANFe.Ide.xJust) + QStringLiteral(";");
    default:
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
    }
}

QString TRADuNFeDANFEClass::TextoProtocoloContingencia(const TNFe &ANFe)
{
    const bool contingencia = ANFe.Ide.tpEmis == teContingencia || ANFe.Ide.tpEmis == teFSDA;
    // Status 100 means the use of the note was authorised; before that there is no protocol worth
    // printing, so the text stays empty.
    if (!contingencia || ANFe.ProcNFe.cStat != 100)
        return QString();
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + ANFe.ProcNFe.nProt + QLatin1Char(' ') +
           ANFe.ProcNFe.dhRecbto.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(';');
}

QString TRADuNFeDANFEClass::TextoSuframa(const TNFe &ANFe)
{
    if (!ExibeDadosInscricaoSuframa || ANFe.Dest.ISUF.isEmpty())
        return QString();
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + ANFe.Dest.ISUF + QLatin1Char(';');
}

QString TRADuNFeDANFEClass::TextoPagamentos(const TNFe &ANFe)
{
    // Payments go to this box only in the eipAdicionais mode. Leaving when the list is empty also
    // ensures that the bracket closed at the end was opened.
    if (ExibeCampoDePagamento != eipAdicionais || ANFe.pag.Count() == 0)
        return QString();
    QString texto;
    for (int i = 0; i < ANFe.pag.Count(); ++i) {
        const TpagCollectionItem &p = *ANFe.pag.Items(i);
        // The label carries the opening bracket and is written once, so payments X and Y come out
        // as "Pagamento(s): (X R$10,00, Y R$5,00)", the last bracket being added after the loop.
        danfeClassAcrescentar(texto, QStringLiteral("Pagamento(s): ("),
                              TPagToDescricao(p.tPag, p.xPag) + QStringLiteral(" R$") + danfeClassBR(p.vPag),
                              false);
    }
    return texto + QLatin1Char(')') + SeparadorDetalhamentos();
}

QString TRADuNFeDANFEClass::TextoInformacoesComplementares(const TNFe &ANFe)
{
    // The order of the terms is the order on paper. The parts end their lines with ";", and the
    // replacement runs once over the joined text, so semicolons inside free text such as the
    // complementary information become line breaks as well.
    QString texto = TextoProtocoloContingencia(ANFe) + TextoSuframa(ANFe) + TextoPagamentos(ANFe) +
                    TextoDocumentosReferenciados(ANFe) + TextoInfAdFisco(ANFe) + TextoObsFisco(ANFe) +
                    TextoProcessosReferenciados(ANFe) + TextoObsCont(ANFe) + TextoInfCpl(ANFe) +
                    TextoContingencia(ANFe);
    return texto.replace(QLatin1Char(';'), QLatin1Char('\n'));
}
