/*
 * Builds the text of the record layout for one NF-e version: one line per record, with the group
 * marker in angle brackets followed by the record name and its fields. The layouts are constant
 * tables that end in an empty row, and rows common to several versions stand once in runs that the
 * tables point to. ObterLayoutTXT picks the table by version text, montarLayoutTXT starts an empty
 * string, adicionarLinhasLayoutTXT walks the rows and descends into the runs, and
 * AdicionarLinhaLayoutTXT formats each row onto the string. That string is the only data that
 * changes, so calls are independent of each other and need no set-up.
 */
#include "dfenfetxt.h"

namespace {

// A row, or a run of rows the versions share (trecho); an empty row ends a
// table.
struct TLinhaLayout
{
    // Printed between angle brackets at the start of the line. It need not be unique or equal to
    // the record name: E, E02 and E03 all carry E01. It is null in a row that points to a run and
    // in the empty row that ends a table.
    const char16_t *marca = nullptr; // the writer's group ID
    // The record name, then its fields parted by "|", each field name closed by "¨". Some rows
    // have no field names, such as Q or W, and a piece without "¨", such as the 4.00 in the A row,
    // is literal text. As "¨" is outside ASCII, the file must keep the encoding the compiler reads
    // it in, or the mark changes in the output.
    const char16_t *registro = nullptr;
    // First row of a shared run, which must end in an empty row of its own. When this is set the
    // other two members are not looked at. The pointer is not owned; the runs are constants that
    // live as long as the program.
    const TLinhaLayout *trecho = nullptr;
};

// Wraps a run as a row, so that a table can name it at the place where its rows belong. It is
// constexpr because the tables that call it are constants themselves, and a run has to be defined
// above the tables that use it.
constexpr TLinhaLayout trecho(const TLinhaLayout *linhas)
{
    // The values are given by position, as in the table rows, so changing the order of the members
    // of TLinhaLayout would silently change what every row means.
    return {nullptr, nullptr, linhas};
}

// clang-format off
// Runs of rows that several versions share.

// The issuer's document, address and the tax office.
constexpr TLinhaLayout kDocumentoEmitente[] = {
    {u"C01", u"C02|CNPJ¨"},
    {u"C01", u"C02a|CPF¨"},
    {u"C05", u"C05|XLgr¨|Nro¨|xCpl¨|xBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨"},
    {u"D01", u"D|CNPJ¨|XOrgao¨|Matr¨|XAgente¨|Fone¨|UF¨|NDAR¨|DEmi¨|VDAR¨|RepEmi¨|DPag¨"},
    {},
};

// The recipient's address and the pick-up and delivery places.
constexpr TLinhaLayout kEnderecos[] = {
    {u"E05", u"E05|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨"},
    {u"F01", u"F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨"},
    {u"F01", u"F02|CNPJ¨"},
    {u"F01", u"F02a|CPF¨"},
    {u"F01", u"F02b|XNome¨"},
    {u"G01", u"G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨"},
    {u"G01", u"G02|CNPJ¨"},
    {u"G01", u"G02a|CPF¨"},
    {u"G01", u"G02b|XNome¨"},
    {},
};

// ICMS 00 to 30 before the FCP.
constexpr TLinhaLayout kICMSNormal1[] = {
    {u"N02", u"N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨"},
    {u"N03", u"N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨"},
    {u"N04", u"N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N05", u"N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨"},
    {},
};

// ICMS 51 to 90 before the FCP.
constexpr TLinhaLayout kICMSNormal2[] = {
    {u"N07", u"N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨"},
    {u"N08", u"N08|Orig¨|CST¨|VBCSTRet¨|vICMSSTRet¨"},
    {u"N09", u"N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N10", u"N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨"},
    {},
};

// ICMS sharing, retained ST and the simplified regime, before the FCP.
constexpr TLinhaLayout kICMSPartilhaSimples[] = {
    {u"N10a", u"N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨"},
    {u"N10b", u"N10b|Orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨"},
    {u"N10c", u"N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨"},
    {u"N10d", u"N10d|Orig¨|CSOSN¨"},
    {u"N10e", u"N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨"},
    {u"N10f", u"N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
    {u"N10g", u"N10g|Orig¨|CSOSN¨|vBCSTRet¨|vICMSSTRet¨"},
    {u"N10h", u"N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨"},
    {},
};

// IPI, II, PIS, PIS-ST, COFINS and COFINS-ST.
constexpr TLinhaLayout kIPIaCOFINS[] = {
    {u"O01", u"O|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨"},
    {u"O07", u"O07|CST¨|VIPI¨"},
    {u"O07", u"O10|VBC¨|PIPI¨|VIPI¨"},
    {u"O07", u"O11|QUnid¨|VUnid¨|VIPI¨"},
    {u"O08", u"O08|CST¨"},
    {u"P01", u"P|VBC¨|VDespAdu¨|VII¨|VIOF¨"},
    {u"Q01", u"Q"},
    {u"Q02", u"Q02|CST¨|VBC¨|PPIS¨|VPIS¨"},
    {u"Q03", u"Q03|CST¨|QBCProd¨|VAliqProd¨|VPIS¨"},
    {u"Q04", u"Q04|CST¨"},
    {u"Q05", u"Q05|CST¨|VPIS¨"},
    {u"Q05", u"Q07|VBC¨|PPIS¨|VPIS¨"},
    {u"Q05", u"Q10|QBCProd¨|VAliqProd¨"},
    {u"R01", u"R|VPIS¨"},
    {u"R01", u"R02|VBC¨|PPIS¨|VPIS¨"},
    {u"R01", u"R04|QBCProd¨|VAliqProd¨|VPIS¨"},
    {u"S01", u"S"},
    {u"S02", u"S02|CST¨|VBC¨|PCOFINS¨|VCOFINS¨"},
    {u"S03", u"S03|CST¨|QBCProd¨|VAliqProd¨|VCOFINS¨"},
    {u"S04", u"S04|CST¨"},
    {u"S05", u"S05|CST¨|VCOFINS¨"},
    {u"S05", u"S07|VBC¨|PCOFINS¨"},
    {u"S05", u"S09|QBCProd¨|VAliqProd¨"},
    {u"T01", u"T|VCOFINS¨"},
    {u"T01", u"T02|VBC¨|PCOFINS¨"},
    {u"T01", u"T04|QBCProd¨|VAliqProd¨"},
    {},
};

// Withholdings, carrier and vehicles.
constexpr TLinhaLayout kTransporte[] = {
    {u"W23", u"W23|VRetPIS¨|VRetCOFINS¨|VRetCSLL¨|VBCIRRF¨|VIRRF¨|VBCRetPrev¨|VRetPrev¨"},
    {u"X01", u"X|ModFrete¨"},
    {u"X03", u"X03|XNome¨|IE¨|XEnder¨|XMun¨|UF¨"},
    {u"X03", u"X04|CNPJ¨"},
    {u"X03", u"X05|CPF¨"},
    {u"X11", u"X11|VServ¨|VBCRet¨|PICMSRet¨|VICMSRet¨|CFOP¨|CMunFG¨"},
    {u"X18", u"X18|Placa¨|UF¨|RNTC¨"},
    {u"X22", u"X22|Placa¨|UF¨|RNTC¨"},
    {},
};

// Import declaration and its additions, in every version.
constexpr TLinhaLayout kItemImportacao[] = {
    {u"I18", u"I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|CExportador¨"},
    {u"I25", u"I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨|nDraw¨"},
    {},
};

// The bill and its instalments, in every version.
constexpr TLinhaLayout kCobranca[] = {
    {u"Y01", u"Y"},
    {u"Y02", u"Y02|NFat¨|VOrig¨|VDesc¨|VLiq¨"},
    {u"Y07", u"Y07|NDup¨|DVenc¨|VDup¨"},
    {},
};

// Vehicle and medicine groups of the two oldest layouts.
constexpr TLinhaLayout kVeiculoMedicamento110[] = {
    {u"J01", u"J|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|cilin¨|pesoL¨|pesoB¨|nSerie¨|tpComb¨|nMotor¨|CMT¨|dist¨|anoMod¨|anoFab¨|tpPint¨|tpVeic¨|espVeic¨|VIN¨|condVeic¨|cMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
    {u"K01", u"K|nLote¨|qLote¨|dFab¨|dVal¨|vPMC¨"},
    {},
};

// Totals of the two oldest layouts.
constexpr TLinhaLayout kTotais110[] = {
    {u"W01", u"W"},
    {u"W02", u"W02|vBC¨|vICMS¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨"},
    {u"W17", u"W17|vServ¨|vBC¨|vISS¨|vPIS¨|vCOFINS¨"},
    {},
};

// The recipient's identification of the two oldest layouts.
constexpr TLinhaLayout kDestinatario110[] = {
    {u"E01", u"E|xNome¨|IE¨|ISUF¨|email¨"},
    {u"E01", u"E02|CNPJ¨"},
    {u"E01", u"E03|CPF¨"},
    {},
};

// The recipient's identification from layout 3.10 on.
constexpr TLinhaLayout kDestinatario310[] = {
    {u"E01", u"E|XNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|EMAIL¨"},
    {u"E01", u"E02|CNPJ¨"},
    {u"E01", u"E03|CPF¨"},
    {u"E01", u"E03a|idEstrangeiro¨"},
    {},
};

// Additional information, from layout 2.00 on.
constexpr TLinhaLayout kObservacoes[] = {
    {u"Z01", u"Z|InfAdFisco¨|InfCpl¨"},
    {u"Z04", u"Z04|XCampo¨|XTexto¨"},
    {u"Z07", u"Z07|XCampo¨|XTexto¨"},
    {u"Z10", u"Z10|NProc¨|IndProc¨"},
    {},
};

// ISSQN and the returned share, from layout 3.10 on.
constexpr TLinhaLayout kISSQNDevolucao[] = {
    {u"U01", u"U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|VDeducao¨|VOutro¨|VDescIncond¨|VDescCond¨|VISSRet¨|IndISS¨|CServico¨|CMun¨|CPais¨|NProcesso¨|IndIncentivo¨"},
    {u"U50", u"UA|PDevol¨"},
    {},
};

// "4.00" is the published layout. The older ones follow the writer's own
// groups of each version: the group ID as marker and the tags in writing
// order.
constexpr TLinhaLayout kLayout110[] = {
    {u"B01", u"NOTA FISCAL|1"},
    {u"B01", u"A|1.10|^id^"},
    {u"B01", u"B|cUF¨|cNF¨|natOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|tpImp¨|tpEmis¨|cDV¨|tpAmb¨|finNFe¨|procEmi¨|verProc¨"},
    {u"B12a", u"B13|refNFe¨"},
    {u"B14", u"B14|cUF¨|AAMM¨|CNPJ¨|mod¨|serie¨|nNF¨"},
    {u"C01", u"C|XNome¨|XFant¨|IE¨|IEST¨|CNAE¨"},
    trecho(kDocumentoEmitente),
    trecho(kDestinatario110),
    trecho(kEnderecos),
    {u"H01", u"H|NItem¨|InfAdProd¨"},
    {u"I01", u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨"},
    trecho(kItemImportacao),
    trecho(kVeiculoMedicamento110),
    {u"L01", u"L01|cProdANP¨|CODIF¨|qTemp¨|UFCons¨"},
    {u"L109", u"L109|vBCICMS¨|vICMS¨|vBCICMSST¨|vICMSST¨"},
    {u"L114", u"L114|vBCICMSSTDest¨|vICMSSTDest¨"},
    {u"L117", u"L117|vBCICMSSTCons¨|vICMSSTCons¨"},
    {u"L105", u"L105|qBCProd¨|vAliqProd¨|vCIDE¨"},
    {u"M01", u"M|VTotTrib¨"},
    {u"N01", u"N|"},
    trecho(kICMSNormal1),
    {u"N06", u"N06|Orig¨|CST¨|MotDesICMS¨"},
    trecho(kICMSNormal2),
    trecho(kIPIaCOFINS),
    {u"U01", u"U|vBC¨|vAliq¨|vISSQN¨|cMunFG¨|cListServ¨"},
    trecho(kTotais110),
    trecho(kTransporte),
    {u"X26", u"X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨"},
    {u"X33", u"X33|NLacre¨"},
    trecho(kCobranca),
    {u"Z01", u"Z|InfAdFisco¨|InfCpl¨"},
    {u"Z04", u"Z04|XCampo¨|XTexto¨"},
    {u"Z10", u"Z10|NProc¨|IndProc¨"},
    {u"ZA01", u"ZA|UFEmbarq¨|xLocEmbarq¨"},
    {u"ZB01", u"ZB|XNEmp¨|XPed¨|XCont¨"},
    {},
};

// Compared with 1.10, this adds the B20 references, hSaiEnt, dhCont and xJust, CRT, the L record,
// the sharing and simplified-regime ICMS rows and, through kObservacoes, Z07; it has no L109, L114
// or L117. Its recipient, vehicle, medicine and totals rows come from the runs whose names end in
// 110, so an edit there changes both versions. A field that belongs to 2.00 alone has to go into a
// row written out in this table.
constexpr TLinhaLayout kLayout200[] = {
    {u"B01", u"NOTA FISCAL|1"},
    {u"B01", u"A|2.00|^id^"},
    {u"B01", u"B|cUF¨|cNF¨|natOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|tpImp¨|tpEmis¨|cDV¨|tpAmb¨|finNFe¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
    {u"B12a", u"B13|refNFe¨"},
    {u"B14", u"B14|cUF¨|AAMM¨|CNPJ¨|mod¨|serie¨|nNF¨"},
    {u"B20a", u"B20a|cUF¨|AAMM¨|IE¨|mod¨|serie¨|nNF¨"},
    {u"B20a", u"B20d|CNPJ¨"},
    {u"B20a", u"B20e|CPF¨"},
    {u"B12a", u"B20i|refCTe¨"},
    {u"B20j", u"B20j|mod¨|nECF¨|nCOO¨"},
    {u"C01", u"C|XNome¨|XFant¨|IE¨|IEST¨|CNAE¨|CRT¨"},
    trecho(kDocumentoEmitente),
    trecho(kDestinatario110),
    trecho(kEnderecos),
    {u"H01", u"H|NItem¨|InfAdProd¨"},
    {u"I01", u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨"},
    trecho(kItemImportacao),
    trecho(kVeiculoMedicamento110),
    {u"L01", u"L|TpArma¨|NSerie¨|NCano¨|Descr¨"},
    {u"L01", u"L01|cProdANP¨|CODIF¨|qTemp¨|UFCons¨"},
    {u"L105", u"L105|qBCProd¨|vAliqProd¨|vCIDE¨"},
    {u"M01", u"M|VTotTrib¨"},
    {u"N01", u"N|"},
    trecho(kICMSNormal1),
    {u"N06", u"N06|Orig¨|CST¨|MotDesICMS¨"},
    trecho(kICMSNormal2),
    trecho(kICMSPartilhaSimples),
    trecho(kIPIaCOFINS),
    {u"U01", u"U|vBC¨|vAliq¨|vISSQN¨|cMunFG¨|cListServ¨|cSitTrib¨"},
    trecho(kTotais110),
    trecho(kTransporte),
    {u"X26", u"X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨"},
    {u"X33", u"X33|NLacre¨"},
    trecho(kCobranca),
    trecho(kObservacoes),
    {u"ZA01", u"ZA|UFEmbarq¨|xLocEmbarq¨"},
    {u"ZB01", u"ZB|XNEmp¨|XPed¨|XCont¨"},
    {},
};

// The separate date and time fields of 2.00 give way to dhEmi and dhSaiEnt, and several records
// get new names while their markers stay: marker B12a, which stood before B13, now stands before
// BA02, and L105 before LA07. Marker and record name must therefore be looked up separately. New
// here are, among others, the payment records YA and YA04, the NA record and the export rows I50
// and I52. The ICMS rows still come from the shared runs without FCP fields.
constexpr TLinhaLayout kLayout310[] = {
    {u"B01", u"NOTA FISCAL|1"},
    {u"B01", u"A|3.10|^id^"},
    {u"B01", u"B|cUF¨|cNF¨|natOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|cDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
    {u"B12a", u"BA02|refNFe¨"},
    {u"B14", u"BA03|cUF¨|AAMM¨|CNPJ¨|mod¨|serie¨|nNF¨"},
    {u"B20a", u"BA10|cUF¨|AAMM¨|IE¨|mod¨|serie¨|nNF¨"},
    {u"B20a", u"BA13|CNPJ¨"},
    {u"B20a", u"BA14|CPF¨"},
    {u"B12a", u"BA19|refCTe¨"},
    {u"B20j", u"BA20|mod¨|nECF¨|nCOO¨"},
    {u"C01", u"C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨"},
    trecho(kDocumentoEmitente),
    trecho(kDestinatario310),
    trecho(kEnderecos),
    {u"G50", u"GA02|CNPJ¨"},
    {u"G50", u"GA03|CPF¨"},
    {u"H01", u"H|NItem¨|InfAdProd¨"},
    {u"I01", u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨"},
    {u"I01", u"I05a|NVE¨"},
    {u"I01", u"I05c|CEST¨"},
    trecho(kItemImportacao),
    {u"I50", u"I50|nDraw¨"},
    {u"I52", u"I52|nRE¨|chNFe¨|qExport¨"},
    {u"J01", u"JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
    {u"K01", u"K|nLote¨|qLote¨|dFab¨|dVal¨|vPMC¨"},
    {u"L01", u"L|TpArma¨|NSerie¨|NCano¨|Descr¨"},
    {u"L01", u"LA|cProdANP¨|pMixGN¨|CODIF¨|qTemp¨|UFCons¨"},
    {u"L105", u"LA07|QBCProd¨|VAliqProd¨|VCIDE¨"},
    {u"M01", u"M|VTotTrib¨"},
    {u"N01", u"N|"},
    trecho(kICMSNormal1),
    {u"N06", u"N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨"},
    trecho(kICMSNormal2),
    trecho(kICMSPartilhaSimples),
    {u"NA01", u"NA|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨"},
    trecho(kIPIaCOFINS),
    trecho(kISSQNDevolucao),
    {u"W01", u"W"},
    {u"W02", u"W02|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"},
    {u"W02", u"W04c|vFCPUFDest¨"},
    {u"W02", u"W04e|vICMSUFDest¨"},
    {u"W02", u"W04g|vICMSUFRemet¨"},
    {u"W17", u"W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨"},
    trecho(kTransporte),
    {u"X26", u"X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨"},
    {u"X33", u"X33|NLacre¨"},
    trecho(kCobranca),
    {u"YA01", u"YA|tPag¨|vPag¨"},
    {u"YA04", u"YA04|CNPJ¨|tBand¨|cAut¨"},
    trecho(kObservacoes),
    {u"ZA01", u"ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨"},
    {u"ZB01", u"ZB|XNEmp¨|XPed¨|XCont¨"},
    {u"ZC01", u"ZB|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨"},
    {u"ZC04", u"ZC04|Dia¨|Qtde¨"},
    {u"ZC10", u"ZC10|XDed¨|VDed¨"},
    {},
};

// The ICMS rows are written out here instead of taken from kICMSNormal1, kICMSNormal2 and
// kICMSPartilhaSimples, because the FCP and other new fields stand in the middle of many of them.
// An edit to those three runs therefore does not reach 4.00, while one to kIPIaCOFINS or
// kTransporte reaches all four versions. Some fields have moved since 3.10: indPag went from B to
// YA01, and nLote, qLote, dFab and dVal went from K to I80. Many markers now equal their record
// name, as with BA13 or LA07.
constexpr TLinhaLayout kLayout400[] = {
    {u"B", u"NOTA FISCAL|1"},
    {u"B01", u"A|4.00|^id^"},
    {u"B01", u"B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
    {u"BA", u"BA02|refNFe¨"},
    {u"BA03", u"BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨"},
    {u"BA10", u"BA10|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨|refCTe¨"},
    {u"BA13", u"BA13|CNPJ¨"},
    {u"BA14", u"BA14|CPF¨"},
    {u"BA20", u"BA20|mod¨|nECF¨|nCOO¨"},
    {u"C01", u"C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨"},
    trecho(kDocumentoEmitente),
    trecho(kDestinatario310),
    trecho(kEnderecos),
    {u"G01", u"GA02|CNPJ¨"},
    {u"G01", u"GA03|CPF¨"},
    {u"H01", u"H|NItem¨|InfAdProd¨"},
    {u"I01", u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨"},
    {u"I05A", u"I05a|NVE¨"},
    {u"I05c", u"I05c|CEST¨"},
    trecho(kItemImportacao),
    {u"I50", u"I50|nDraw¨"},
    {u"I52", u"I52|nRE¨|chNFe¨|qExport¨"},
    {u"I80", u"I80|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨"},
    {u"J01", u"JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
    {u"K01", u"K|cProdANVISA¨|xMotivoIsencao¨|vPMC¨"},
    {u"L01", u"L|TpArma¨|NSerie¨|NCano¨|Descr¨"},
    {u"LA", u"LA|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨"},
    {u"LA07", u"LA07|QBCProd¨|VAliqProd¨|VCIDE¨"},
    {u"LA11", u"LA11|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨"},
    {u"LB", u"LB|nRECOPI¨"},
    {u"M01", u"M|VTotTrib¨"},
    {u"N01", u"N|"},
    {u"N02", u"N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|pFCP¨|vFCP¨"},
    {u"N03", u"N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨"},
    {u"N04", u"N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N05", u"N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N06", u"N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨"},
    {u"N07", u"N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨"},
    {u"N08", u"N08|Orig¨|CST¨|VBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
    {u"N09", u"N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N10", u"N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨"},
    {u"N10a", u"N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨"},
    {u"N10b", u"N10b|Orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|vBCSTDest¨|vICMSSTDest¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
    {u"N10c", u"N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨"},
    {u"N10d", u"N10d|Orig¨|CSOSN¨"},
    {u"N10e", u"N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨"},
    {u"N10f", u"N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨"},
    {u"N10g", u"N10g|Orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
    {u"N10h", u"N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨"},
    {u"NA", u"NA|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨"},
    trecho(kIPIaCOFINS),
    trecho(kISSQNDevolucao),
    {u"U60", u"UA3|vIPIDevol¨"},
    {u"W01", u"W"},
    {u"W02", u"W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"},
    {u"W04c", u"W04c|vFCPUFDest¨"},
    {u"W04e", u"W04e|vICMSUFDest¨"},
    {u"W04g", u"W04g|vICMSUFRemet¨"},
    {u"W17", u"W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨"},
    trecho(kTransporte),
    {u"X25a", u"X25a|Vagao¨"},
    {u"X25b", u"X25b|Balsa¨"},
    {u"X26", u"X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨"},
    {u"X26", u"X33|NLacre¨"},
    trecho(kCobranca),
    {u"YA01", u"YA"},
    {u"YA01a", u"YA01|indPag¨|tPag¨|vPag¨"},
    {u"YA04", u"YA04|CNPJ¨|tBand¨|cAut¨"},
    {u"YA09", u"YA09|vTroco¨"},
    trecho(kObservacoes),
    {u"ZA", u"ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨"},
    {u"ZB", u"ZB|XNEmp¨|XPed¨|XCont¨"},
    {u"ZC", u"ZB|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨"},
    {u"ZC04", u"ZC04|Dia¨|Qtde¨"},
    {u"ZC10", u"ZC10|XDed¨|VDed¨"},
    {u"ZD01", u"ZD01|CNPJ¨|xContato¨|email¨|fone¨"},
    {u"ZD07", u"ZD07|idCSRT¨|hashCSRT¨"},
    {},
};

// clang-format on

// The column the record names start at; the blanks after the marker only
// line the records up and are dropped on output.
constexpr int kColunaRegistro = 9;

// Takes only a row with a marker and a record; rows that point to a run are resolved by the
// caller. The row C05 becomes "<C05>", four blanks and "C05|XLGR¨|NRO¨|" and so on, appended to
// whatever layout already holds.
void AdicionarLinhaLayoutTXT(QString &layout, const TLinhaLayout &linha)
{
    QString texto = QLatin1Char('<') + QString::fromUtf16(linha.marca) + QLatin1Char('>');
    // Padding goes to one column less than kColunaRegistro because the blank added after it fills
    // the last one. "<C05>" has 5 characters, is padded to 8 and with the blank reaches 9, so the
    // record starts at index 9, counted from 0. leftJustified does not cut longer text, so a
    // marker of more than six characters would push its record to the right but still be parted
    // from it by one blank.
    texto = texto.leftJustified(kColunaRegistro - 1) + QLatin1Char(' ') + QString::fromUtf16(linha.registro);
    // Upper case is applied to the finished line, marker included, so the mixed spelling in the
    // tables has no effect: xCpl and XCpl both come out as XCPL, and the markers I05A and I05a
    // both as <I05A>. Whoever searches the result has to compare in upper case or without regard
    // to case.
    layout += texto.toUpper();
    // Every line, the last one included, ends in LF followed by CR, in that order. Splitting the
    // text at LF therefore leaves a CR at the start of each later piece, and a final piece that
    // holds nothing else.
    layout += QLatin1Char('\n');
    layout += QLatin1Char('\r');
}

// Appends the rows in table order and calls itself for a run, so the rows of the run land exactly
// where the table names it. In kLayout110 the C row is followed by C02, C02a, C05 and D from
// kDocumentoEmitente, then by the E rows. The empty row of a run ends only the inner call, and the
// outer loop goes on with its next row.
void adicionarLinhasLayoutTXT(QString &layout, const TLinhaLayout *linhas)
{
    // Both members have to be tested: a row that points to a run has no marker, so testing marca
    // alone would end the layout at the first run. There is no length to stop at, so a table
    // without its empty last row would be read past its end.
    for (const TLinhaLayout *linha = linhas; linha->marca || linha->trecho; ++linha) {
        // The run is tested first because such a row has neither marker nor record to print.
        if (linha->trecho)
            adicionarLinhasLayoutTXT(layout, linha->trecho);
        else
            AdicionarLinhaLayoutTXT(layout, *linha);
    }
}

// Builds the text anew on each call and keeps no copy, so a caller that needs it repeatedly may
// prefer to hold on to the result.
QString montarLayoutTXT(const TLinhaLayout *linhas)
{
    QString layout;
    adicionarLinhasLayoutTXT(layout, linhas);
    return layout;
}

} // namespace

// Returns the complete layout for 1.10, 2.00, 3.10 or 4.00, and an empty string for everything
// else, without raising an error. A further version needs its own table and its own branch here.
QString ObterLayoutTXT(const QString &versao)
{
    // Versions are compared as text, not as numbers, so "1.1", "4" or "4.00" with a blank around
    // it find no table. The version also stands in the A row of each table, and the two have to be
    // kept in step.
    if (versao == QLatin1String("1.10"))
        return montarLayoutTXT(kLayout110);
    if (versao == QLatin1String("2.00"))
        return montarLayoutTXT(kLayout200);
    if (versao == QLatin1String("3.10"))
        return montarLayoutTXT(kLayout310);
    if (versao == QLatin1String("4.00"))
        return montarLayoutTXT(kLayout400);
    // An empty result can only mean an unknown version, since each of the four tables has rows and
    // so gives some text. The caller can test for it with isEmpty.
    return QString();
}
