// The end of the note being filled: totals as the note row holds them,
// invoice and duplicates, payments, transport with its one volume, export
// and additional information.
#include "bibfiscal_dm.h"
#include "bibfiscal_tributos.h"
#include "dm.h"
#include "preencher_interno.h"
#include "vx_string.h"

#include "dfenfe.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace {

using preenchernota::Cur;
using preenchernota::DataHora;
using preenchernota::Int;
using preenchernota::Mapear;
using preenchernota::TCodigo;
using preenchernota::TNotaEmPreenchimento;
using preenchernota::Txt;

// NFO_FORMA holds the NF-e code of the means of payment; any other value is "99".
constexpr TCodigo<int, TdfeTPag> kFechamentoTPag[] = {
    {1, tpag01},  {2, tpag02},  {3, tpag03},  {4, tpag04},  {5, tpag05},  {10, tpag10},
    {11, tpag11}, {12, tpag12}, {13, tpag13}, {14, tpag14}, {15, tpag15}, {16, tpag16},
    {17, tpag17}, {18, tpag18}, {19, tpag19}, {90, tpag90}, {98, tpag98}};

// NFO_INDPAG; 9 and any other value leave the tag out.
constexpr TCodigo<int, TdfeIndPag> kFechamentoIndPag[] = {{0, ipg0}, {1, ipg1}};

// NFO_BANDEIRA; any other value is "99".
constexpr TCodigo<int, TdfeTBand> kFechamentoTBand[] = {{1, tband01}, {2, tband02}, {3, tband03},
                                                        {4, tband04}, {5, tband05}, {6, tband06},
                                                        {7, tband07}, {8, tband08}, {9, tband09}};

// The stored value is compared as text, not as a number. A value outside this list, such as a
// blank, matches nothing and leaves modFrete as the document already had it.
constexpr TCodigo<QStringView, TdfeModFrete> kFechamentoModFrete[] = {
    {u"0", mfContaEmitente},    {u"1", mfContaDestinatario},   {u"2", mfContaTerceiros},
    {u"3", mfProprioRemetente}, {u"4", mfProprioDestinatario}, {u"9", mfSemFrete}};

// REG_REGIMEISS, the company's special municipal regime; another text leaves "1".
constexpr TCodigo<QStringView, TdfeRegTribISSQN> kFechamentoRegTrib[] = {
    {u"1", RTISSMicroempresaMunicipal}, {u"2", RTISSEstimativa}, {u"3", RTISSSociedadeProfissionais},
    {u"4", RTISSCooperativa},           {u"5", RTISSMEI},        {u"6", RTISSMEEPP}};

// The totals as the note row holds them.
constexpr preenchernota::TColuna<TICMSTot> kFechamentoICMSTot[] = {
    {&TICMSTot::vBC, "NTF_BASEICMS"},
    {&TICMSTot::vICMS, "NTF_VALORICMS"},
    {&TICMSTot::vICMSDeson, "NTF_VALORICMSDESON"},
    {&TICMSTot::vBCST, "NTF_BASEICMSSUB"},
    {&TICMSTot::vST, "NTF_VALORICMSSUB"},
    {&TICMSTot::vProd, "NTF_PRODUTOS"},
    {&TICMSTot::vFrete, "NTF_FRETE"},
    {&TICMSTot::vSeg, "NTF_SEGURO"},
    {&TICMSTot::vDesc, "NTF_VALORDESCONTOS"},
    {&TICMSTot::vIPI, "NTF_IPI"},
    {&TICMSTot::vIPIDevol, "NTF_VIPIDEVOL"},
    {&TICMSTot::vPIS, "NTF_VALORPIS"},
    {&TICMSTot::vCOFINS, "NTF_VALORCOFINS"},
    {&TICMSTot::vOutro, "NTF_DESPESAS"},
    {&TICMSTot::vNF, "NTF_TOTAL"},
    {&TICMSTot::vFCP, "NTF_VFCP"},
    {&TICMSTot::vFCPST, "NTF_VFCPST"},
    {&TICMSTot::vFCPSTRet, "NTF_VFCPRET"},
    {&TICMSTot::qBCMono, "NTF_TOTAL_QBCMONO"},
    {&TICMSTot::vICMSMono, "NTF_TOTAL_VICMSMONO"},
    {&TICMSTot::qBCMonoReten, "NTF_TOTAL_QBCMONORETEN"},
    {&TICMSTot::vICMSMonoReten, "NTF_TOTAL_VICMSMONORETEN"},
    {&TICMSTot::qBCMonoRet, "NTF_TOTAL_QBCMONORET"},
    {&TICMSTot::vICMSMonoRet, "NTF_TOTAL_VICMSMONORET"}};

// Only under the interstate sharing for a final consumer.
constexpr preenchernota::TColuna<TICMSTot> kFechamentoPartilha[] = {
    {&TICMSTot::vFCPUFDest, "NTF_VFCPUFDEST"},
    {&TICMSTot::vICMSUFDest, "NTF_VICMSUFDEST"},
    {&TICMSTot::vICMSUFRemet, "NTF_VICMSUFREMET"}};

// Service totals, kept apart from the goods totals: PIS and COFINS on services have their own
// columns here, while the table of ICMSTot reads NTF_VALORPIS and NTF_VALORCOFINS.
constexpr preenchernota::TColuna<TISSQNtot> kFechamentoISSQNtot[] = {
    {&TISSQNtot::vServ, "NTF_SERVICOSSEMICMS"},
    {&TISSQNtot::vBC, "NTF_ISSBASE"},
    {&TISSQNtot::vISS, "NTF_ISS"},
    {&TISSQNtot::vPIS, "NTF_VALORPISSERV"},
    {&TISSQNtot::vCOFINS, "NTF_VALORCOFINSSERV"},
    {&TISSQNtot::vDeducao, "NTF_ISS_DEDUCAO"},
    {&TISSQNtot::vOutro, "NTF_ISS_OUTROS"},
    {&TISSQNtot::vDescIncond, "NTF_ISS_DESCINCOD"},
    {&TISSQNtot::vDescCond, "NTF_ISS_DESCCOND"},
    {&TISSQNtot::vISSRet, "NTF_ISS_RETIDO"}};

// Amounts withheld at source. IRRF and social security each carry a base next to the value; PIS,
// COFINS and CSLL carry the value alone.
constexpr preenchernota::TColuna<TretTrib> kFechamentoRetTrib[] = {
    {&TretTrib::vRetPIS, "NTF_RETPIS"},       {&TretTrib::vRetCOFINS, "NTF_RETCOFINS"},
    {&TretTrib::vRetCSLL, "NTF_RETCSLL"},     {&TretTrib::vBCIRRF, "NTF_RETIRRFBASE"},
    {&TretTrib::vIRRF, "NTF_RETIRRFVALOR"},   {&TretTrib::vBCRetPrev, "NTF_RETPREVBASE"},
    {&TretTrib::vRetPrev, "NTF_RETPREVVALOR"}};

// Copies stored columns into the three total groups. Nothing is summed from the items here, so the
// note row must already hold its final totals when this runs; a total left stale in the row goes
// into the document as it is.
void fechamentoTotais(TNotaEmPreenchimento &n)
{
    vxdb::DataSet &ntf = n.Dm.NTF;
    TICMSTot &t = n.Doc.Total.ICMSTot;
    // Without the flag vTotTrib is not touched, so the document keeps whatever it had before.
    if (n.TributosAproximados)
        t.vTotTrib = Cur(ntf, "NTF_IMPOSTOLEI12741");
    preenchernota::Copiar(ntf, t, kFechamentoICMSTot);
    // No column of the row feeds vII, so it is reset here instead of keeping an earlier value.
    t.vII = rtl::Currency();
    if (n.PartilhaInterestadual)
        preenchernota::Copiar(ntf, t, kFechamentoPartilha);

    TISSQNtot &s = n.Doc.Total.ISSQNtot;
    preenchernota::Copiar(ntf, s, kFechamentoISSQNtot);
    // A date and not an amount, so it is read on its own, outside the column table.
    s.dCompet = DataHora(ntf, "NTF_ISS_COMPETENCIA");
    // The regime belongs to the company, so it comes from the REG dataset and not from the note
    // row.
    Mapear(Txt(n.Dm.REG, "REG_REGIMEISS"), kFechamentoRegTrib, s.cRegTrib);

    preenchernota::Copiar(ntf, n.Doc.Total.retTrib, kFechamentoRetTrib);
}

// The invoice header comes from the note row and the duplicates from NFP. A note with no NFP rows
// still gets its header and simply adds no duplicate.
void fechamentoCobranca(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    vxdb::DataSet &ntf = dm.NTF;
    TCobr &c = n.Doc.Cobr;
    c.Fat.nFat = Txt(ntf, "NTF_FAT_NFAT");
    c.Fat.vOrig = Cur(ntf, "NTF_FAT_VORIG");
    c.Fat.vDesc = Cur(ntf, "NTF_FAT_VDESC");
    c.Fat.vLiq = Cur(ntf, "NTF_FAT_VLIQ");

    // The due date order matters: the loop below numbers the duplicates in the order the rows
    // arrive, so the earliest due date becomes the first one.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("NFP"),
                               QStringLiteral("WHERE NTF_CODIGO = :NOTA ORDER BY NFP_VENCIMENTO"), 0,
                               {{QStringLiteral("NOTA"), Int(ntf, "NTF_CODIGO")}});
    vxdb::DataSet &nfp = dm.NFP;
    int numero = 0;
    for (nfp.First(); !nfp.Eof(); nfp.Next()) {
        TDupCollectionItem &d = *c.Dup.New();
        // The number is a running position padded to three digits, not a stored value: the first
        // row gives "001", the twelfth "012". It starts again at "001" for each note.
        d.nDup = QStringLiteral("%1").arg(++numero, 3, 10, QLatin1Char('0'));
        d.dVenc = DataHora(nfp, "NFP_VENCIMENTO");
        d.vDup = Cur(nfp, "NFP_VALOR");
    }
}

// Adds one payment item per NFO row of the note. The change is a single amount for the whole note,
// so it is read from the note row before the loop.
void fechamentoPagamentos(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    BibFiscalAbrirCaso("NFO", "NTF_CODIGO", Int(dm.NTF, "NTF_CODIGO"));
    TpagCollection &pag = n.Doc.pag;
    pag.vTroco = Cur(dm.NTF, "NTF_FORMATROCO");
    vxdb::DataSet &nfo = dm.NFO;
    for (nfo.First(); !nfo.Eof(); nfo.Next()) {
        TpagCollectionItem &p = *pag.New();
        // The fallback must be set before Mapear, which changes the target only when it finds a
        // match: 17 becomes tpag17, while 20 is not in the table and stays tpag99.
        p.tPag = tpag99;
        Mapear(Int(nfo, "NFO_FORMA"), kFechamentoTPag, p.tPag);
        p.xPag = Txt(nfo, "NFO_DESCRICAO");
        Mapear(Int(nfo, "NFO_INDPAG"), kFechamentoIndPag, p.indPag);
        p.vPag = Cur(nfo, "NFO_VALOR");
        // Only credit card (03) and debit card (04) carry the card data below. A row with form 17,
        // for example, ends here with its type, description and value filled.
        if (p.tPag != tpag03 && p.tPag != tpag04)
            continue;
        p.CNPJ = Txt(nfo, "NFO_CNPJ");
        p.tBand = tband99;
        Mapear(Int(nfo, "NFO_BANDEIRA"), kFechamentoTBand, p.tBand);
        p.cAut = Txt(nfo, "NFO_AUT");
        // An authorisation code marks the payment as integrated with the till (tint1); an empty
        // one, or one of spaces only, marks it as not integrated (tint2).
        p.tpIntegra = p.cAut.trimmed().isEmpty() ? tint2 : tint1;
    }
}

// A weight of the volume, read under the workstation's regional decimal
// separator; the message shows the text as stored.
rtl::Currency fechamentoDecimal(const QString &armazenado, const QString &mensagem)
{
    // The text is trimmed for the conversion only. Blank text must be filtered out by the caller,
    // as both callers do, because a blank weight means "not informed" and not an error.
    double valor = 0;
    if (!rtl::TryStrToFloat(armazenado.trimmed(), valor))
        throw rtl::Exception(mensagem + QStringLiteral("\rValor informado: ") + armazenado);
    return rtl::Currency(valor);
}

// Fills carrier, vehicle and volume from the note row. The quantity and the weights are stored as
// free text, so they are converted here, and text that does not convert stops the filling with a
// message for the user.
void fechamentoTransporte(TNotaEmPreenchimento &n)
{
    vxdb::DataSet &ntf = n.Dm.NTF;
    TTransp &t = n.Doc.Transp;
    Mapear(Txt(ntf, "NTF_VOLFRETECONTA"), kFechamentoModFrete, t.modFrete);
    t.Transporta.CNPJCPF = ExtractNumbers(Txt(ntf, "NTF_TRANSPCPF"));
    t.Transporta.xNome = Txt(ntf, "NTF_TRANSPNOME");
    t.Transporta.IE = Txt(ntf, "NTF_TRANSPRG");
    t.Transporta.xEnder = Txt(ntf, "NTF_TRANSPENDERECO");
    t.Transporta.xMun = Txt(ntf, "NTF_TRANSPCIDADE");
    t.Transporta.UF = Txt(ntf, "NTF_TRANSPUF");
    t.veicTransp.placa = Txt(ntf, "NTF_TRANSPPLACAVEI");
    t.veicTransp.UF = Txt(ntf, "NTF_TRANSPUFVEI");
    t.veicTransp.RNTC = Txt(ntf, "NTF_TRANSPRNTCVEI");

    // The volume is added even when all its columns are blank, so the document gets one volume
    // item from each call.
    TVolCollectionItem &v = *t.Vol.New();
    const QString qtde = Txt(ntf, "NTF_VOLQTDE").trimmed();
    if (!qtde.isEmpty()) {
        try {
            v.qVol = rtl::StrToInt(qtde);
        } catch (const rtl::EConvertError &) {
            // The conversion error is replaced by one that names the field. With "2,5" as quantity
            // the user sees that text as stored, read again from the row without trimming.
            throw rtl::Exception(
                QStringLiteral(
                    "Erro: o valor informado para qtde de volumes não é um número inteiro válido!") +
                QStringLiteral("\rValor informado: ") + Txt(ntf, "NTF_VOLQTDE"));
        }
    }
    v.esp = Txt(ntf, "NTF_VOLESPECIA");
    v.marca = Txt(ntf, "NTF_VOLMARCA");
    v.nVol = Txt(ntf, "NTF_VOLNUMERO");
    // The untrimmed text is kept so the error can show it as stored; trimming serves only to
    // decide whether there is a weight to convert.
    const QString liquido = Txt(ntf, "NTF_VOLPESOLIQUIDO");
    if (!liquido.trimmed().isEmpty())
        v.pesoL = fechamentoDecimal(
            liquido, QStringLiteral("Erro: o valor informado para peso líquido não é um número válido!"));
    const QString bruto = Txt(ntf, "NTF_VOLPESOBRUTO");
    if (!bruto.trimmed().isEmpty())
        v.pesoB = fechamentoDecimal(
            bruto, QStringLiteral("Erro: o valor informado para peso bruto não é um número válido!"));
}

} // namespace

namespace preenchernota {

// Runs last over the current row of NTF, which must stay on the same note throughout, since each
// step reads it again. An exception from the transport step leaves the totals, billing and
// payments already written and the export and additional information not yet filled, so the
// document must not be used after a failure.
void PreencherFechamento(TNotaEmPreenchimento &n)
{
    vxdb::DataSet &ntf = n.Dm.NTF;
    fechamentoTotais(n);
    fechamentoCobranca(n);
    fechamentoPagamentos(n);
    fechamentoTransporte(n);

    TExporta &e = n.Doc.Exporta;
    e.UFSaidaPais = Txt(ntf, "NTF_EXPORTA_UFEMBARQUE");
    // One column feeds both state fields, and likewise one column feeds both place fields below,
    // so the members of each pair stay equal.
    e.UFEmbarq = e.UFSaidaPais;
    e.xLocExporta = Txt(ntf, "NTF_EXPORTA_LOCALEMBARQUE");
    e.xLocEmbarq = e.xLocExporta;
    e.xLocDespacho = Txt(ntf, "NTF_EXPORTA_LOCALDESPACHO");

    QString fisco;
    // The text for the tax authority is built by this call and not read from a column here; the
    // complementary text is taken from the note row as stored.
    GetInfAdicionais(fisco);
    n.Doc.InfAdic.infAdFisco = fisco;
    n.Doc.InfAdic.infCpl = Txt(ntf, "NTF_INFCOMPL");
}

} // namespace preenchernota
