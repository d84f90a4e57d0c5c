// The items of the note being filled: product data, units, batches, fuel and
// every tax group, copied from the item row (NTI), its tax table (NFA), its
// bar-code row (PRC) and its product's NF-e attributes.
#include "bibfiscal_dm.h"
#include "bibfiscal_tributos.h"
#include "dm.h"
#include "preencher_interno.h"
#include "vx_inifile.h"
#include "vx_string.h"

#include "dfenfe.h"
#include "platform/db/query.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"

namespace {

using preenchernota::Cur;
using preenchernota::DataHora;
using preenchernota::Dbl;
using preenchernota::Int;
using preenchernota::Listado;
using preenchernota::Mapear;
using preenchernota::Nulo;
using preenchernota::TCodigo;
using preenchernota::TNotaEmPreenchimento;
using preenchernota::Txt;

// Items of this type get the NCM "00" in itensProduto and are the only ones whose municipality
// codes itensISSQN looks up.
constexpr int kItemServico = 5; // PRO_TIPO of a service

// Codes are compared as whole texts, so " 0" or "00" matches nothing here and leaves the origin as
// the new item came.
constexpr TCodigo<QStringView, TdfeOrig> kItensOrig[] = {{u"0", orig0}, {u"1", orig1}, {u"2", orig2},
                                                         {u"3", orig3}, {u"4", orig4}, {u"5", orig5},
                                                         {u"6", orig6}, {u"7", orig7}, {u"8", orig8}};

// These codes have two digits and the CSOSN ones three, so a situation text can match at most one
// of the two tables. itensICMS depends on that when it looks the same column up in both.
constexpr TCodigo<QStringView, TdfeCSTICMS> kItensCSTICMS[] = {
    {u"00", cst00}, {u"02", cst02}, {u"10", cst10}, {u"15", cst15}, {u"20", cst20}, {u"30", cst30},
    {u"40", cst40}, {u"41", cst41}, {u"45", cst45}, {u"50", cst50}, {u"51", cst51}, {u"53", cst53},
    {u"60", cst60}, {u"61", cst61}, {u"70", cst70}, {u"90", cst90}};

// Keep every code here at three digits: one that also appeared in kItensCSTICMS would set both CST
// and CSOSN for the same item.
constexpr TCodigo<QStringView, TdfeCSOSN> kItensCSOSN[] = {
    {u"101", csosn101}, {u"102", csosn102}, {u"103", csosn103}, {u"201", csosn201}, {u"202", csosn202},
    {u"203", csosn203}, {u"300", csosn300}, {u"400", csosn400}, {u"500", csosn500}, {u"900", csosn900}};

// The situations whose items carry the product's CEST.
constexpr QStringView kItensSituacoesCEST[] = {u"10",  u"30",  u"60",  u"70",  u"90",
                                               u"201", u"202", u"203", u"500", u"900"};

// A NULL column reads as empty text, which is not listed, so the field then keeps its initial
// value.
constexpr TCodigo<QStringView, TdfeModBC> kItensModBC[] = {
    {u"0", mbc0}, {u"1", mbc1}, {u"2", mbc2}, {u"3", mbc3}};

// Separate from kItensModBC although the digits overlap: "3" gives mbc3 there and mbst3 here.
constexpr TCodigo<QStringView, TdfeModBCST> kItensModBCST[] = {
    {u"0", mbst0}, {u"1", mbst1}, {u"2", mbst2}, {u"3", mbst3}, {u"4", mbst4}, {u"5", mbst5}, {u"6", mbst6}};

// The codes are not contiguous: "2" and "13" to "15", for example, have no row and leave the
// reason unset.
constexpr TCodigo<QStringView, TdfeMotDesICMS> kItensMotDesICMS[] = {
    {u"1", mdi1}, {u"3", mdi3},   {u"4", mdi4},   {u"5", mdi5},   {u"6", mdi6},   {u"7", mdi7},  {u"8", mdi8},
    {u"9", mdi9}, {u"10", mdi10}, {u"11", mdi11}, {u"12", mdi12}, {u"16", mdi16}, {u"90", mdi90}};

// NFA_ICMSMOTDESICMSST holds the name of the reason.
constexpr TCodigo<QStringView, TdfeMotDesICMS> kItensMotDesICMSST[] = {
    {u"mdiProdutorAgropecuario", mdi3}, {u"mdiOutros", mdi9}, {u"mdiOrgaoFomento", mdi12}};

// Only "1" and "9" are accepted; the reduction rate itself is copied separately through
// kItensICMSAliquota.
constexpr TCodigo<QStringView, TdfeMotRedAdRem> kItensMotRedAdRem[] = {{u"1", mrTransporteColetivo},
                                                                       {u"9", mrOutros}};

// The leading zero counts: "00" maps to ipi00, while "0" maps to nothing.
constexpr TCodigo<QStringView, TdfeCSTIPI> kItensCSTIPI[] = {
    {u"00", ipi00}, {u"01", ipi01}, {u"02", ipi02}, {u"03", ipi03}, {u"04", ipi04},
    {u"05", ipi05}, {u"49", ipi49}, {u"50", ipi50}, {u"51", ipi51}, {u"52", ipi52},
    {u"53", ipi53}, {u"54", ipi54}, {u"55", ipi55}, {u"99", ipi99}};

// The list has gaps, such as between "09" and "49" or "75" and "98"; a code that falls in one
// leaves PIS.CST untouched.
constexpr TCodigo<QStringView, TdfeCSTPIS> kItensCSTPIS[] = {
    {u"01", pis01}, {u"02", pis02}, {u"03", pis03}, {u"04", pis04}, {u"05", pis05}, {u"06", pis06},
    {u"07", pis07}, {u"08", pis08}, {u"09", pis09}, {u"49", pis49}, {u"50", pis50}, {u"51", pis51},
    {u"52", pis52}, {u"53", pis53}, {u"54", pis54}, {u"55", pis55}, {u"56", pis56}, {u"60", pis60},
    {u"61", pis61}, {u"62", pis62}, {u"63", pis63}, {u"64", pis64}, {u"65", pis65}, {u"66", pis66},
    {u"67", pis67}, {u"70", pis70}, {u"71", pis71}, {u"72", pis72}, {u"73", pis73}, {u"74", pis74},
    {u"75", pis75}, {u"98", pis98}, {u"99", pis99}};

// The same codes as the PIS table, but each tax has its own enumeration and its own column, so an
// item may carry different situations for the two. A code added to one table usually belongs in
// the other as well.
constexpr TCodigo<QStringView, TdfeCSTCOFINS> kItensCSTCOFINS[] = {
    {u"01", cof01}, {u"02", cof02}, {u"03", cof03}, {u"04", cof04}, {u"05", cof05}, {u"06", cof06},
    {u"07", cof07}, {u"08", cof08}, {u"09", cof09}, {u"49", cof49}, {u"50", cof50}, {u"51", cof51},
    {u"52", cof52}, {u"53", cof53}, {u"54", cof54}, {u"55", cof55}, {u"56", cof56}, {u"60", cof60},
    {u"61", cof61}, {u"62", cof62}, {u"63", cof63}, {u"64", cof64}, {u"65", cof65}, {u"66", cof66},
    {u"67", cof67}, {u"70", cof70}, {u"71", cof71}, {u"72", cof72}, {u"73", cof73}, {u"74", cof74},
    {u"75", cof75}, {u"98", cof98}, {u"99", cof99}};

// The column stores names, not digits. "ispNenhum" is a listed value that sets isstVazio
// explicitly, unlike an unknown text, which changes nothing.
constexpr TCodigo<QStringView, TdfeIndSomaST> kItensIndSomaPISST[] = {
    {u"ispNenhum", isstVazio}, {u"ispPISSTNaoCompoe", isst0}, {u"ispPISSTCompoe", isst1}};

// Same targets as the PIS table, but the stored names start with "isc", so the two tables cannot
// be swapped.
constexpr TCodigo<QStringView, TdfeIndSomaST> kItensIndSomaCOFINSST[] = {
    {u"iscNenhum", isstVazio}, {u"iscCOFINSSTNaoCompoe", isst0}, {u"iscCOFINSSTCompoe", isst1}};

// Matched against NFA_NFE_ISS_EXIGIBILIDADE, which is read for every item, service or not.
constexpr TCodigo<QStringView, TdfeIndISS> kItensIndISS[] = {
    {u"1", iiss1}, {u"2", iiss2}, {u"3", iiss3}, {u"4", iiss4}, {u"5", iiss5}, {u"6", iiss6}, {u"7", iiss7}};

// An empty column matches neither row, so the indicator stays as the group was created.
constexpr TCodigo<QStringView, TdfeIndIncentivo> kItensIndIncentivo[] = {{u"1", iinc1}, {u"2", iinc2}};

// PRO_NFE_INDESCALA; 0 and any other value leave the tag out.
constexpr TCodigo<int, TdfeIndEscala> kItensIndEscala[] = {{1, ieRelevante}, {2, ieNaoRelevante}};

// Used for each origin row of a fuel item, in itensCombustivel.
constexpr TCodigo<QStringView, TdfeIndImport> kItensIndImport[] = {{u"iiNacional", imNacional},
                                                                   {u"iiImportado", imImportado}};

// The product's NF-e attributes of the item.
struct TAtributosProduto
{
    // Read for every product but written to the document only for the situations in
    // kItensSituacoesCEST.
    QString CEST;
    // 0 also stands for a product that was not found; kItensIndEscala has no row for it, so the
    // tag stays out.
    int IndEscala = 0;
    QString CNPJFab;
    QString cBenef;
};

// Runs one small query per item, inside the data module's own transaction. An unknown product
// gives empty texts and 0, so the item is still filled, just without these attributes.
TAtributosProduto itensAtributosProduto(TDM &dm, int produto)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral(
        "SELECT PRO_NFE_CEST, PRO_NFE_INDESCALA, PRO_NFE_CNPJFAB, PRO_NFE_CBENEF FROM PRODUTOS "
        "WHERE PRO_CODIGO = :CODIGO"));
    // The code travels as a bound parameter, so the SQL text is the same for every item.
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(produto);
    q.Open();
    if (q.IsEmpty())
        return {};
    // The values are matched to the struct by position; a field added or moved in
    // TAtributosProduto must be moved here too.
    return {Txt(q, "PRO_NFE_CEST"), Int(q, "PRO_NFE_INDESCALA"), Txt(q, "PRO_NFE_CNPJFAB"),
            Txt(q, "PRO_NFE_CBENEF")};
}

// Expects NTI to stand on the item and PRC and NFA to hold its rows, which PreencherItens
// arranges. It also reads Ide.finNFe, so the identification must have been filled before any item.
void itensProduto(TNotaEmPreenchimento &n, TDetCollectionItem &det)
{
    TDM &dm = n.Dm;
    vxdb::DataSet &nti = dm.NTI;
    vxdb::DataSet &prc = dm.PRC;
    vxdb::DataSet &nfa = dm.NFA;
    TProd &p = det.Prod;

    p.cProd = Txt(nti, "PRO_CODBARRAS");
    // The item number is the row's position in NTI, so the order in which the rows are loaded
    // decides the numbering.
    p.nItem = nti.RecNo();
    const QString gtin = Txt(prc, "PRC_GTIN");
    // A bar code made only of blanks counts as absent and gets the literal that the NF-e layout
    // prescribes for products without GTIN.
    p.cEAN = gtin.trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : gtin.toUpper();
    const QString gtinTrib = Txt(prc, "PRC_GTINTRIB");
    // The fallback is the value just computed, so an item with neither code carries "SEM GTIN" in
    // both fields.
    p.cEANTrib = gtinTrib.trimmed().isEmpty() ? p.cEAN : gtinTrib.toUpper();
    // Trimming comes before the cut, so the separator left by an empty note, or blanks around the
    // texts, do not use up the 120 characters the field may hold.
    p.xProd = (Txt(nti, "PRO_NOME") + QLatin1Char(' ') + Txt(nti, "NTI_OBS")).trimmed().left(120);
    // Services and adjustment notes have no goods classification of their own, so "00" replaces
    // whatever the product holds. Otherwise only the digits pass: "8471.30.12" becomes "84713012".
    p.NCM = Int(nti, "PRO_TIPO") == kItemServico || n.Doc.Ide.finNFe == fnAjuste
                ? QStringLiteral("00")
                : ExtractNumbers(Txt(nti, "PRO_NCM"));
    p.EXTIPI = Txt(nti, "PRO_EXTIPI");
    // Each filled column adds one entry; blank ones are skipped, so gaps between the eight columns
    // do not produce empty tags.
    for (const char *campo :
         {"PRO_NVE1", "PRO_NVE2", "PRO_NVE3", "PRO_NVE4", "PRO_NVE5", "PRO_NVE6", "PRO_NVE7", "PRO_NVE8"}) {
        const QString nve = Txt(nti, campo);
        if (!nve.trimmed().isEmpty())
            p.NVE.New()->NVE = nve;
    }
    // The table may hold the code with its dot: "5.102" becomes "5102".
    p.CFOP = Txt(nfa, "NFA_CFOP").remove(QLatin1Char('.'));

    p.uCom = Txt(prc, "PRC_UN");
    p.qCom = Cur(nti, "NTI_QTDE");
    // The unit price is read as a double because Cur would cut it to four decimals, and unit
    // prices may need more.
    p.vUnCom = Dbl(nti, "NTI_VALOR");
    // Goods and services amounts sit in separate columns; the sum gives the item's gross value
    // whichever of them is filled.
    p.vProd = Cur(nti, "NTI_TOTALPRODUTOS") + Cur(nti, "NTI_TOTALSERVICOS");
    p.uTrib = Txt(prc, "PRC_UNTRIB");
    // The taxable quantity and price start equal to the commercial ones and change only if the
    // conversion factor below applies.
    p.qTrib = Cur(nti, "NTI_QTDE");
    p.vUnTrib = Dbl(nti, "NTI_VALOR");
    // The four checks run in this order on purpose: each unit first borrows from the other, and
    // the product's own unit serves only when both are empty. With PRC_UN empty and PRC_UNTRIB
    // "KG", both end as "KG" and PRO_UNIDADE is not used.
    if (p.uTrib.isEmpty())
        p.uTrib = p.uCom;
    if (p.uCom.isEmpty())
        p.uCom = p.uTrib;
    if (p.uTrib.isEmpty())
        p.uTrib = Txt(nti, "PRO_UNIDADE");
    if (p.uCom.isEmpty())
        p.uCom = Txt(nti, "PRO_UNIDADE");
    // A NULL factor reads as 0 and means no conversion, which also keeps the division below away
    // from zero.
    const rtl::Currency fator = Cur(prc, "PRC_CONVERTEQTRIB");
    if (fator != rtl::Currency() && fator != rtl::Currency(1)) {
        // Quantity and price move in opposite directions so that the total stays the same: 10
        // boxes at 6.00 with factor 12 become 120 units at 0.50, still 60.00.
        p.qTrib = p.qTrib * fator;
        p.vUnTrib = p.vUnTrib / Dbl(prc, "PRC_CONVERTEQTRIB");
    }

    p.vFrete = Cur(nti, "NTI_VALOR_FRETE");
    p.vSeg = Cur(nti, "NTI_VALOR_SEGURO");
    p.xPed = Txt(nti, "NTI_XPED");
    p.nItemPed = Txt(nti, "NTI_NITEMPED");
    p.vDesc = Cur(nti, "NTI_DESCONTOTOTAL");
    p.vOutro = Cur(nti, "NTI_VALOR_DESPESAS");
    // Only an explicit "0" takes the item out of the note's total; NULL and any other text count
    // it in.
    p.indTot = Txt(nfa, "NFA_NFE_INDTOT") == QLatin1String("0") ? itot0 : itot1;

    const TAtributosProduto produto = itensAtributosProduto(dm, Int(nti, "PRO_CODIGO"));
    // For the other situations the CEST is left out even if the product has one.
    if (Listado(Txt(nfa, "NFA_NFE_ICMS_SITUACAOTRIB"), kItensSituacoesCEST))
        p.CEST = produto.CEST;
    Mapear(produto.IndEscala, kItensIndEscala, p.indEscala);
    p.CNPJFab = ExtractNumbers(produto.CNPJFab);
    p.cBenef = produto.cBenef;
}

// Walks the batch rows NIR holds at the moment, so PreencherItens must open them for the current
// item first; otherwise the batches of another item would be copied. No rows means no batch group.
void itensRastro(TDM &dm, TProd &p)
{
    vxdb::DataSet &nir = dm.NIR;
    for (nir.First(); !nir.Eof(); nir.Next()) {
        TRastroCollectionItem &r = *p.Rastro.New();
        r.nLote = Txt(nir, "NIR_NLOTE");
        r.qLote = Cur(nir, "NIR_QLOTE");
        // No time column is named, so both dates carry midnight.
        r.dFab = DataHora(nir, "NIR_DFAB");
        r.dVal = DataHora(nir, "NIR_DVAL");
        r.cAgreg = Txt(nir, "NIR_CAGREG");
    }
}

// Must run after itensProduto, because the temperature-corrected quantity is computed from p.qCom.
void itensCombustivel(TNotaEmPreenchimento &n, TProd &p)
{
    TDM &dm = n.Dm;
    vxdb::DataSet &nfa = dm.NFA;
    const QString anp = Txt(nfa, "NFA_COMB_CPRODANP");
    // An item counts as fuel if it has either an ANP code or a CIDE rate. With both missing, the
    // whole group stays untouched and the origin rows are not even opened.
    if (anp.trimmed().isEmpty() && Cur(nfa, "NFA_COMB_CIDE_VALIQPROD") == rtl::Currency())
        return;
    TComb &c = p.Comb;
    // An item that got here through its CIDE rate alone may have no code; it then carries 0
    // instead of raising a conversion error.
    c.cProdANP = rtl::StrToIntDef(anp, 0);
    const QString ufCliente = Txt(dm.CON, "CON_UF");
    // The state of consumption is the customer's; a customer without one is taken to consume in
    // the store's own state.
    c.UFCons = ufCliente.trimmed().isEmpty() ? Txt(dm.REG, "REG_UF") : ufCliente;
    c.CODIF = Txt(nfa, "NFA_COMB_CODIF");
    // The column is a percentage of the commercial quantity: 200 with 50 in the column gives 100.
    c.qTemp = p.qCom * Cur(nfa, "NFA_COMB_QTEMP") / 100.0;
    c.CIDE.qBCProd = Cur(dm.NTI, "NTI_COMB_QBCPROD");
    c.CIDE.vAliqProd = Cur(nfa, "NFA_COMB_CIDE_VALIQPROD");
    c.CIDE.vCIDE = Cur(dm.NTI, "NTI_COMB_VCIDE");
    c.pGNn = Cur(nfa, "NFA_COMB_PGNN");
    c.pGNi = Cur(nfa, "NFA_COMB_PGNI");
    c.pGLP = Cur(nfa, "NFA_COMB_PGLP");
    c.descANP = Txt(nfa, "NFA_COMB_DESCANP");
    c.vPart = Cur(nfa, "NFA_COMB_VPART");
    c.pBio = Cur(nfa, "NFA_COMB_PBIO");
    // The origin rows are keyed by the item, so they have to be reopened for each fuel item before
    // the loop.
    BibFiscalAbrirCaso("NCO", "NTI_CODIGO", Int(dm.NTI, "NTI_CODIGO"));
    vxdb::DataSet &nco = dm.NCO;
    for (nco.First(); !nco.Eof(); nco.Next()) {
        TorigCombCollectionItem &o = *c.origComb.New();
        // An unlisted text leaves the indicator as created, while the state and the share are
        // still copied.
        Mapear(Txt(nco, "NCO_INDIMPORT"), kItensIndImport, o.indImport);
        o.cUFOrig = Int(nco, "NCO_CUFORIG");
        o.pOrig = Cur(nco, "NCO_PORIG");
    }
}

// The ICMS amounts of the item row and the rates of its tax table.
constexpr preenchernota::TColuna<TICMS> kItensICMSItem[] = {
    {&TICMS::vBC, "NTI_ICMS_BASE"},
    {&TICMS::vICMS, "NTI_ICMS_VALOR"},
    {&TICMS::vBCST, "NTI_ICMSST_BASE"},
    {&TICMS::vICMSST, "NTI_ICMSST_VALOR"},
    {&TICMS::pBCOp, "NTI_PARTILHA_BC"},
    {&TICMS::vBCSTRet, "NTI_RETICMS_BASE"},
    {&TICMS::vICMSSTRet, "NTI_RETICMS_VALOR"},
    {&TICMS::vBCSTDest, "NTI_ICMSST_BASE"},
    {&TICMS::vICMSSTDest, "NTI_ICMSST_VALOR"},
    {&TICMS::pCredSN, "NTI_CREDSIMPLES_ALIQUOTA"},
    {&TICMS::vCredICMSSN, "NTI_CREDSIMPLES_VALOR"},
    {&TICMS::vICMSDeson, "NTI_ICMS_VICMSDESON"},
    {&TICMS::vICMSSTDeson, "NTI_ICMS_VICMSSTDESON"},
    {&TICMS::vFCP, "NTI_VFCP"},
    {&TICMS::vBCFCP, "NTI_VBCFCP"},
    {&TICMS::vFCPST, "NTI_VFCPST"},
    {&TICMS::vBCFCPST, "NTI_VBCFCPST"},
    {&TICMS::vFCPSTRet, "NTI_VFCPRET"},
    {&TICMS::vBCFCPSTRet, "NTI_VBCFCPRET"},
    {&TICMS::vICMSSubstituto, "NTI_ICMS_VICMSSUBSTITUTO"},
    {&TICMS::vBCEfet, "NTI_VBCEFET"},
    {&TICMS::vICMSEfet, "NTI_VICMSEFET"},
    {&TICMS::vFCPEfet, "NTI_VFCPEFET"},
    {&TICMS::vICMSOp, "NTI_ICMS_VICMSOP"},
    {&TICMS::pDif, "NTI_ICMS_PDIF"},
    {&TICMS::vICMSDif, "NTI_ICMS_VICMSDIF"},
    {&TICMS::pFCPDif, "NTI_ICMS_PFCPDIF"},
    {&TICMS::vFCPDif, "NTI_ICMS_VFCPDIF"},
    {&TICMS::qBCMono, "NTI_ICMS_QBCMONO"},
    {&TICMS::vICMSMono, "NTI_ICMS_VICMSMONO"},
    {&TICMS::vICMSMonoOp, "NTI_ICMS_VICMSMONOOP"},
    {&TICMS::vICMSMonoDif, "NTI_ICMS_VICMSMONODIF"},
    {&TICMS::qBCMonoRet, "NTI_ICMS_QBCMONORET"},
    {&TICMS::vICMSMonoRet, "NTI_ICMS_VICMSMONORET"},
    {&TICMS::qBCMonoReten, "NTI_ICMS_QBCMONORETEN"},
    {&TICMS::vICMSMonoReten, "NTI_ICMS_VICMSMONORETEN"}};

// Rates come from the tax table and amounts from the item row; the field lists of the two tables
// do not overlap, so neither copy overwrites the other. Each row pairs a field with its column,
// and a NULL column writes 0.
constexpr preenchernota::TColuna<TICMS> kItensICMSAliquota[] = {
    {&TICMS::pRedBC, "NFA_ICMSREDBASE"},
    {&TICMS::pICMS, "NFA_ICMS"},
    {&TICMS::pMVAST, "NFA_MVA"},
    {&TICMS::pRedBCST, "NFA_ICMSSTREDBASE"},
    {&TICMS::pICMSST, "NFA_ICMSUB"},
    {&TICMS::pFCP, "NFA_NFE_PFCP"},
    {&TICMS::pFCPST, "NFA_NFE_PFCPST"},
    {&TICMS::pFCPSTRet, "NFA_NFE_PFCPRET"},
    {&TICMS::pST, "NFA_NFE_PST"},
    {&TICMS::pRedBCEfet, "NFA_NFE_PREDBCEFET"},
    {&TICMS::pICMSEfet, "NFA_NFE_PICMSEFET"},
    {&TICMS::adRemICMS, "NFA_ICMS_ADREMICMS"},
    {&TICMS::pRedAdRem, "NFA_ICMS_PREDADREM"},
    {&TICMS::adRemICMSRet, "NFA_ICMS_ADREMICMSRET"},
    {&TICMS::adRemICMSReten, "NFA_ICMS_ADREMICMSRETEN"}};

// Copies every ICMS figure whatever the situation; nothing here computes or chooses amounts by CST
// or CSOSN.
void itensICMS(TDM &dm, TICMS &i)
{
    vxdb::DataSet &nti = dm.NTI;
    vxdb::DataSet &nfa = dm.NFA;
    Mapear(Txt(nfa, "NFA_NFE_ICMS_ORIGEM"), kItensOrig, i.orig);
    // One column holds either code; an unlisted one leaves both empty.
    const QString situacao = Txt(nfa, "NFA_NFE_ICMS_SITUACAOTRIB");
    // Mapear does not touch the field on a miss, so both are cleared beforehand. For "102" the
    // first lookup misses and CST stays cstVazio, and the second sets csosn102.
    i.CST = cstVazio;
    i.CSOSN = csosnVazio;
    Mapear(situacao, kItensCSTICMS, i.CST);
    Mapear(situacao, kItensCSOSN, i.CSOSN);
    Mapear(Txt(nfa, "NFA_NFE_ICMS_MODALIDADE"), kItensModBC, i.modBC);
    Mapear(Txt(nfa, "NFA_NFE_ICMS_MODALIDADEST"), kItensModBCST, i.modBCST);
    i.UFST = Txt(nti, "NTI_PARTILHA_UF");
    // The base and value of the substitution go to two pairs of fields, vBCST with vICMSST and
    // vBCSTDest with vICMSSTDest, from the same two columns.
    preenchernota::Copiar(nti, i, kItensICMSItem);
    preenchernota::Copiar(nfa, i, kItensICMSAliquota);
    Mapear(Txt(nfa, "NFA_ICMSDESONMOT"), kItensMotDesICMS, i.motDesICMS);
    // This column is matched by name and not by number, hence a table apart from the one used for
    // motDesICMS.
    Mapear(Txt(nfa, "NFA_ICMSMOTDESICMSST"), kItensMotDesICMSST, i.motDesICMSST);
    Mapear(Txt(nfa, "NFA_ICMS_MOTREDADREM"), kItensMotRedAdRem, i.motRedAdRem);
}

// Unlike the other ICMS groups, the rates here come from the item row too, not from the tax table.
constexpr preenchernota::TColuna<TICMSUFDest> kItensPartilha[] = {
    {&TICMSUFDest::vBCUFDest, "NTI_VBCUFDEST"},      {&TICMSUFDest::vBCFCPUFDest, "NTI_VBCFCPUFDEST"},
    {&TICMSUFDest::pFCPUFDest, "NTI_PFCPUFDEST"},    {&TICMSUFDest::pICMSUFDest, "NTI_PICMSUFDEST"},
    {&TICMSUFDest::pICMSInter, "NTI_PICMSINTER"},    {&TICMSUFDest::pICMSInterPart, "NTI_PICMSINTERPART"},
    {&TICMSUFDest::vFCPUFDest, "NTI_VFCPUFDEST"},    {&TICMSUFDest::vICMSUFDest, "NTI_VICMSUFDEST"},
    {&TICMSUFDest::vICMSUFRemet, "NTI_VICMSUFREMET"}};

// Called only when the note's PartilhaInterestadual flag is on; otherwise the group stays as the
// item was created.
void itensPartilha(TDM &dm, TICMSUFDest &u)
{
    preenchernota::Copiar(dm.NTI, u, kItensPartilha);
}

// Fills both ways of charging, by percentage and by unit, without choosing between them; the base
// and quantities are the item's, the rate is the tax table's.
void itensIPI(TDM &dm, TIPI &i)
{
    vxdb::DataSet &nti = dm.NTI;
    vxdb::DataSet &nfa = dm.NFA;
    i.CNPJProd = Txt(nfa, "NFA_NFE_IPI_CNPJPRODUTOR");
    i.cSelo = Txt(nfa, "NFA_NFE_IPI_CODIGOSELO");
    // The document wants a whole number of seals while the column may hold decimals, so it is
    // rounded instead of truncated.
    i.qSelo = static_cast<int>(rtl::Round(Dbl(nfa, "NFA_NFE_IPI_QTDESELO")));
    i.cEnq = Txt(nfa, "NFA_NFE_IPI_CODIGOENQUADRA");
    Mapear(Txt(nfa, "NFA_NFE_IPI_SITUACAOTRIB"), kItensCSTIPI, i.CST);
    i.vBC = Cur(nti, "NTI_IPI_BASE");
    i.qUnid = Cur(nti, "NTI_IPI_QUNID");
    i.vUnid = Cur(nti, "NTI_IPI_VUNID");
    i.pIPI = Cur(nfa, "NFA_IPI");
    i.vIPI = Cur(nti, "NTI_IPI_VALOR");
}

// One group of PIS or COFINS or of their substitution: base, rate and value,
// and the quantity with the unit rate when the tax table charges per unit.
template <typename G>
void itensContribuicao(TDM &dm, G &g, rtl::Currency G::*aliquota, rtl::Currency G::*valor,
                       const char *colBase, const char *colAliquota, const char *colValor,
                       const char *colUnitario)
{
    // Base, rate and value are filled even when the charge is per unit. The member pointers let
    // one body serve the four groups, whose rate and value fields have different names.
    g.vBC = Cur(dm.NTI, colBase);
    g.*aliquota = Cur(dm.NFA, colAliquota);
    g.*valor = Cur(dm.NTI, colValor);
    const rtl::Currency unitario = Cur(dm.NFA, colUnitario);
    // With a unit rate of 0.35 and 10 sold, qBCProd is 10 and vAliqProd 0.35. A zero or NULL rate
    // leaves both fields as created.
    if (unitario != rtl::Currency()) {
        // This is the commercial quantity, without the conversion factor that itensProduto applies
        // to qTrib.
        g.qBCProd = Cur(dm.NTI, "NTI_QTDE");
        g.vAliqProd = unitario;
    }
}

// PIS and COFINS run through the same four steps: situation, own charge, substitution charge and
// the flag that tells whether the substitution enters the total.
void itensPISCOFINS(TDM &dm, TImposto &imp)
{
    vxdb::DataSet &nfa = dm.NFA;
    Mapear(Txt(nfa, "NFA_NFE_PIS_SITUACAOTRIB"), kItensCSTPIS, imp.PIS.CST);
    itensContribuicao(dm, imp.PIS, &TPIS::pPIS, &TPIS::vPIS, "NTI_PIS_BASE", "NFA_PIS", "NTI_PIS_VALOR",
                      "NFA_PISUNITARIO");
    // The substitution has its own unit-rate column, so an item may pay PIS by percentage and its
    // substitution per unit, or the reverse.
    itensContribuicao(dm, imp.PISST, &TPISST::pPIS, &TPISST::vPIS, "NTI_PISST_BASE", "NFA_PISSUB",
                      "NTI_PISST_VALOR", "NFA_PISUNITARIOST");
    Mapear(Txt(nfa, "NFA_INDSOMAPISST"), kItensIndSomaPISST, imp.PISST.indSomaPISST);

    Mapear(Txt(nfa, "NFA_NFE_COFINS_SITUACAOTRIB"), kItensCSTCOFINS, imp.COFINS.CST);
    itensContribuicao(dm, imp.COFINS, &TCOFINS::pCOFINS, &TCOFINS::vCOFINS, "NTI_COFINS_BASE", "NFA_COFINS",
                      "NTI_COFINS_VALOR", "NFA_COFINSUNITARIO");
    itensContribuicao(dm, imp.COFINSST, &TCOFINSST::pCOFINS, &TCOFINSST::vCOFINS, "NTI_COFINSST_BASE",
                      "NFA_COFINSSUB", "NTI_COFINSST_VALOR", "NFA_COFINSUNITARIOST");
    Mapear(Txt(nfa, "NFA_INDSOMACOFINSST"), kItensIndSomaCOFINSST, imp.COFINSST.indSomaCOFINSST);
}

// The amounts are copied for every item, goods included; only the two municipality lookups depend
// on the item being a service.
void itensISSQN(TDM &dm, TISSQN &i)
{
    vxdb::DataSet &nti = dm.NTI;
    vxdb::DataSet &nfa = dm.NFA;
    // Goods normally carry no ISS city, so without this test each of them would go through the
    // lookups with empty names.
    const bool servico = Int(nti, "PRO_TIPO") == kItemServico;
    i.vBC = Cur(nti, "NTI_ISS_BASE");
    i.vAliq = Cur(nfa, "NFA_ISS");
    i.vISSQN = Cur(nti, "NTI_ISS_VALOR");
    i.vDeducao = Cur(nti, "NTI_ISS_DEDUCAO");
    i.vOutro = Cur(nti, "NTI_ISS_OUTROS");
    i.vDescIncond = Cur(nti, "NTI_ISS_DESCINCOND");
    i.vDescCond = Cur(nti, "NTI_ISS_DESCCOND");
    i.vISSRet = Cur(nti, "NTI_ISS_RETIDO");
    // The municipality of the taxable event may be missing: it stays 0.
    if (servico)
        i.cMunFG = rtl::StrToIntDef(
            GetMunicipioIBGE(Txt(nti, "NTI_ISS_MUNFATOGERADOR"), Txt(nti, "NTI_ISS_MUNFATOGERADORUF"))
                .trimmed(),
            0);
    // The list code is assigned only when it holds something, so a blank column does not overwrite
    // the field's initial value.
    const QString servicoLista = Txt(nfa, "NFA_NFE_ISS_CODIGOSERV");
    if (!servicoLista.trimmed().isEmpty())
        i.cListServ = servicoLista;
    Mapear(Txt(nfa, "NFA_NFE_ISS_EXIGIBILIDADE"), kItensIndISS, i.indISS);
    i.cServico = Txt(nfa, "NFA_NFE_ISS_CODSERVMUN");
    // Unlike the municipality of the taxable event above, this lookup is given a message of its
    // own for a city or state that is not valid, so the user can tell which field to correct.
    if (servico)
        i.cMun = GetCodIBGE(Txt(nti, "NTI_ISS_MUNINCIDENCIA"), Txt(nti, "NTI_ISS_MUNINCIDENCIAUF"),
                            QStringLiteral("A cidade/uf informada no município de incidência é inválida!"));
    i.nProcesso = Txt(nfa, "NFA_NFE_ISS_PROCESSOEXIG");
    Mapear(Txt(nfa, "NFA_NFE_ISS_INCENTIVOFISCAL"), kItensIndIncentivo, i.indIncentivo);
}

} // namespace

namespace preenchernota {

// Adds one document item per NTI row, in row order. It needs the identification and the recipient
// already filled, since the item steps read the note's purpose, the customer's state and the two
// flags of n.
void PreencherItens(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    LoadItensNF();
    vxdb::DataSet &nti = dm.NTI;
    for (nti.First(); !nti.Eof(); nti.Next()) {
        // Both loads are repeated after each move of NTI, before any step reads the bar-code or
        // tax row; done once outside the loop, every item would get the first one's data.
        LoadProduto();
        LoadImposto();
        TDetCollectionItem &det = *n.Doc.Det.New();
        itensProduto(n, det);
        det.infAdProd = Txt(nti, "NTI_INFADPROD");
        // When the flag is off the field is not written at all, instead of being set from the
        // column.
        if (n.TributosAproximados)
            det.Imposto.vTotTrib = Cur(nti, "NTI_IMPOSTOLEI12741");
        det.pDevol = Cur(nti, "NTI_PDEVOL");
        det.vIPIDevol = Cur(nti, "NTI_VIPIDEVOL");
        // Has to come before itensRastro, which only walks the rows already open.
        BibFiscalAbrirCaso("NIR", "NTI_CODIGO", Int(nti, "NTI_CODIGO"));
        itensRastro(dm, det.Prod);
        itensCombustivel(n, det.Prod);
        itensICMS(dm, det.Imposto.ICMS);
        // The flag is decided once for the whole note, so either all items carry the sharing group
        // or none does.
        if (n.PartilhaInterestadual)
            itensPartilha(dm, det.Imposto.ICMSUFDest);
        itensIPI(dm, det.Imposto.IPI);
        itensPISCOFINS(dm, det.Imposto);
        itensISSQN(dm, det.Imposto.ISSQN);
    }
}

} // namespace preenchernota
