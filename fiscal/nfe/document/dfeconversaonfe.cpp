/*
 * Converts NF-e enums to and from the codes, service names, schema names, version numbers and
 * printed texts that stand for them. Some tables are parallel arrays, where a text and its value
 * share a position; others are indexed directly by an enum's ordinal and so depend on its
 * declaration order. Printed descriptions reuse the value arrays of the codes, or a list of
 * integers when the function receives a plain code. The tables are constant; the one action at
 * program start registers the NF-e event reader with the conversion shared by the document types.
 */
#include "dfeconversaonfe.h"

#include "strutils.h"

namespace {

// In the paired arrays below, a code belongs to the value at the same position: 65 is at position
// 1, as moNFCe is. Add a new value at the same place in both arrays, or the pairs after it shift.
constexpr QStringView kCodModeloDF[] = {u"55", u"65"};
constexpr TdfeModeloDF kValModeloDF[] = {moNFe, moNFCe};

constexpr QStringView kCodVersaoDF[] = {u"2.00", u"3.00", u"3.10", u"4.00"};
constexpr TdfeVersaoDF kValVersaoDF[] = {ve200, ve300, ve310, ve400};
// Unlike the texts above, this array is indexed by the enum's ordinal, so its order must follow
// the declaration of TdfeVersaoDF: ordinal 2 has to be ve310 for 3.1 to be right.
constexpr double kDblVersaoDF[] = {2.0, 3.0, 3.1, 4.0};

constexpr QStringView kCodVersaoQrCode[] = {u"0", u"1", u"2"};
constexpr TdfeVersaoQrCode kValVersaoQrCode[] = {veqr000, veqr100, veqr200};
// Also indexed by ordinal, so it must keep the declaration order of TdfeVersaoQrCode.
constexpr double kDblVersaoQrCode[] = {0.0, 1.0, 2.0};

constexpr QStringView kCodFinNFe[] = {u"1", u"2", u"3", u"4"};
constexpr TdfeFinNFe kValFinNFe[] = {fnNormal, fnComplementar, fnAjuste, fnDevolucao};

constexpr QStringView kCodIndIntermed[] = {u"", u"0", u"1"};
constexpr TdfeIndIntermed kValIndIntermed[] = {iiSemInformacao, iiSemIntermediador, iiComIntermediador};

constexpr QStringView kCodIndEscala[] = {u"S", u"N", u""};
constexpr TdfeIndEscala kValIndEscala[] = {ieRelevante, ieNaoRelevante, ieNenhum};

// The code 0 comes last, so a position here is not the code itself. The descriptions below are
// paired with the same value array, which means a new operation type needs an entry in all three.
constexpr QStringView kCodTpOp[] = {u"1", u"2", u"3", u"0"};
constexpr TdfeTpOp kValTpOp[] = {toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros};
constexpr QStringView kDescTpOp[] = {u"1-VENDA CONCESSIONÁRIA", u"2-FAT. DIRETO CONS. FINAL",
                                     u"3-VENDA DIRETA", u"0-OUTROS"};

constexpr QStringView kCodCondVeic[] = {u"1", u"2", u"3"};
constexpr TdfeCondVeic kValCondVeic[] = {cvAcabado, cvInacabado, cvSemiAcabado};
// Paired with kValCondVeic, not with the codes; the code at the start of each text is part of what
// is printed.
constexpr QStringView kDescCondVeic[] = {u"1-ACABADO", u"2-INACABADO", u"3-SEMI-ACABADO"};

constexpr QStringView kCodTpArma[] = {u"0", u"1"};
constexpr TdfeTpArma kValTpArma[] = {tpaUsoPermitido, tpaUsoRestrito};
// Follows the order of kValTpArma, which serves both the code and this description.
constexpr QStringView kDescTpArma[] = {u"0-USO PERMITIDO", u"1-USO RESTRITO"};

constexpr QStringView kCodIndImport[] = {u"0", u"1"};
constexpr TdfeIndImport kValIndImport[] = {imNacional, imImportado};

// The codes jump from 1 to 9, so they have to be looked up and cannot serve as positions.
constexpr QStringView kCodMotRedAdRem[] = {u"1", u"9"};
constexpr TdfeMotRedAdRem kValMotRedAdRem[] = {mrTransporteColetivo, mrOutros};

// Code 9 is at position 5, right after 4. Both description arrays below use the same value array,
// so all four must keep the same length and order.
constexpr QStringView kCodModFrete[] = {u"0", u"1", u"2", u"3", u"4", u"9"};
constexpr TdfeModFrete kValModFrete[] = {mfContaEmitente,    mfContaDestinatario,   mfContaTerceiros,
                                         mfProprioRemetente, mfProprioDestinatario, mfSemFrete};
// Layout 4.00 renamed the first two freight modes.
constexpr QStringView kDescModFrete[] = {u"0 - EMITENTE",  u"1 - DEST/REM",  u"2 - TERCEIROS",
                                         u"3 - PROP/REMT", u"4 - PROP/DEST", u"9 - SEM FRETE"};
// Only the first two texts differ from the table above. The codes are the same in both layouts, so
// the version must be known to choose the right text.
constexpr QStringView kDescModFrete400[] = {u"0 - REMETENTE", u"1 - DESTINATARIO", u"2 - TERCEIROS",
                                            u"3 - PROP/REMT", u"4 - PROP/DEST",    u"9 - SEM FRETE"};

// Kept as text because the leading zero of 08 is part of the code.
constexpr QStringView kCodTpAto[] = {u"", u"08", u"10", u"12", u"14", u"15"};
constexpr TdfeTpAto kValTpAto[] = {
    atcNenhum, atcTermoAcordo, atcRegimeEspecial, atcAutorizacaoEspecifica, atcAjusteSINIEF, atcConvenioICMS};

constexpr QStringView kCodTpAutorizacao[] = {u"0", u"1"};
constexpr TdfeTpAutorizacao kValTpAutorizacao[] = {autNaoPermite, autPermite};

// The service of each operation, by ordinal up to lnEventoEPEC. Three
// operations share "RecepcaoEvento"; the last of them is the one read.
constexpr QStringView kServicoLayOut[] = {u"NfeRecepcao",
                                          u"NfeRetRecepcao",
                                          u"NfeCancelamento",
                                          u"NfeInutilizacao",
                                          u"NfeConsultaProtocolo",
                                          u"NfeStatusServico",
                                          u"NfeConsultaCadastro",
                                          u"RecepcaoEvento",
                                          u"RecepcaoEvento",
                                          u"RecepcaoEvento",
                                          u"NfeConsultaDest",
                                          u"NfeDownloadNF",
                                          u"NfeAutorizacao",
                                          u"NfeRetAutorizacao",
                                          u"AdministrarCSCNFCe",
                                          u"NFeDistribuicaoDFe",
                                          u"EventoEPEC"};
// Stops the build when an operation is added up to lnEventoEPEC without its service. It checks the
// length alone: a changed order of the enum would still compile and give wrong names.
static_assert(std::size(kServicoLayOut) == lnEventoEPEC + 1);

// Schema of each operation's request, by ordinal.
constexpr TSchemaNFe kSchemaLayOut[] = {schNfe,        schconsReciNFe,  schcancNFe,     schInutNFe,
                                        schconsSitNFe, schconsStatServ, schconsCad,     schenvEvento,
                                        schenvEvento,  schenvEvento,    schconsNFeDest, schdownloadNFe,
                                        schNfe,        schretEnviNFe,   schadmCscNFCe,  schdistDFeInt,
                                        scheventoEPEC, schErro,         schErro,        schErro};
// This table goes three operations further than the services, to lnURLConsultaNFCe. Those last
// three have no request schema and are given schErro.
static_assert(std::size(kSchemaLayOut) == lnURLConsultaNFCe + 1);

// Indexed by the ordinal of TSchemaNFe, so the texts must stay in the enum's declaration order;
// Erro is at 0 because schErro is the first value.
constexpr QStringView kTextoSchemaNFe[] = {u"Erro",
                                           u"Nfe",
                                           u"cancNFe",
                                           u"InutNFe",
                                           u"EnvCCe",
                                           u"EnvEventoCancNFe",
                                           u"EnvConfRecebto",
                                           u"EnvEPEC",
                                           u"consReciNFe",
                                           u"consSitNFe",
                                           u"consStatServ",
                                           u"consCad",
                                           u"envEvento",
                                           u"consNFeDest",
                                           u"downloadNFe",
                                           u"retEnviNFe",
                                           u"admCscNFCe",
                                           u"distDFeInt",
                                           u"eventoEPEC",
                                           u"CancSubst",
                                           u"PedProrrog1",
                                           u"PedProrrog2",
                                           u"CanPedProrrog1",
                                           u"CanPedProrrog2",
                                           u"ManifDestConfirmacao",
                                           u"ManifDestCiencia",
                                           u"ManifDestDesconhecimento",
                                           u"ManifDestOperNaoRealizada",
                                           u"CompEntrega",
                                           u"CancCompEntrega",
                                           u"AtorInteressadoNFe"};
// Catches a schema added before the last one without its text. A value added after
// schAtorInteressadoNFe is not noticed until this line names it.
static_assert(std::size(kTextoSchemaNFe) == schAtorInteressadoNFe + 1);

// Each text is the letter e followed by the event code, for example e110111 for the cancellation,
// whose code is 110111 in the event table below. Schemas that do not belong to a single event are
// left out.
constexpr QStringView kStemSchemaEvento[] = {u"e110111", u"e110110", u"e110140", u"e110112", u"e111500",
                                             u"e111501", u"e111502", u"e111503", u"e210200", u"e210210",
                                             u"e210220", u"e210240", u"e110130", u"e110131", u"e110150"};
constexpr TSchemaNFe kValSchemaEvento[] = {schcancNFe,
                                           schEnvCCe,
                                           schEnvEPEC,
                                           schCancSubst,
                                           schPedProrrog1,
                                           schPedProrrog2,
                                           schCanPedProrrog1,
                                           schCanPedProrrog2,
                                           schManifDestConfirmacao,
                                           schManifDestCiencia,
                                           schManifDestDesconhecimento,
                                           schManifDestOperNaoRealizada,
                                           schCompEntrega,
                                           schCancCompEntrega,
                                           schAtorInteressadoNFe};

// "110112" is the cancellation by substitution here, not the closing of the
// other models.
constexpr QStringView kCodTpEventoNFe[] = {u"-99999", u"110110", u"110111", u"110112", u"110140", u"111500",
                                           u"111501", u"111502", u"111503", u"210200", u"210210", u"210220",
                                           u"210240", u"610600", u"610601", u"610614", u"790700", u"990900",
                                           u"990910", u"110180", u"610554", u"610510", u"610615", u"610610",
                                           u"110130", u"110131", u"110150", u"610130", u"610131"};
// Paired by position with the codes above: 110112 is at position 3, as
// teCancelamentoPorSubstituicao is. The codes are not sorted, and 110130 is at position 24, so an
// event must go in at the same position in both arrays.
constexpr TdfeTpEvento kValTpEventoNFe[] = {teNaoMapeado,
                                            teCCe,
                                            teCancelamento,
                                            teCancelamentoPorSubstituicao,
                                            teEPECNFe,
                                            tePedProrrog1,
                                            tePedProrrog2,
                                            teCanPedProrrog1,
                                            teCanPedProrrog2,
                                            teManifDestConfirmacao,
                                            teManifDestCiencia,
                                            teManifDestDesconhecimento,
                                            teManifDestOperNaoRealizada,
                                            teRegistroCTe,
                                            teCTeCancelado,
                                            teMDFeAutorizadoComCTe,
                                            teAverbacaoExportacao,
                                            teVistoriaSuframa,
                                            teConfInternalizacao,
                                            teEvento110180,
                                            teRegPasAutMDFeComCte,
                                            teRegPasNfeProMDFe,
                                            teCancelamentoMDFeAutComCTe,
                                            teMDFeAutorizado,
                                            teComprEntregaNFe,
                                            teCancComprEntregaNFe,
                                            teAtorInteressadoNFe,
                                            teComprEntregaCTe,
                                            teCancComprEntregaCTe};

// Printer texts chosen by a numeric code.
constexpr int kCodTpRest[] = {0, 1, 2, 3, 4, 9};
// Position 5 holds the text of code 9, so the text is found through kCodTpRest and not by using
// the code as an index.
constexpr QStringView kDescTpRest[] = {u"0-NÃO HÁ",
                                       u"1-ALIENAÇÃO FIDUCIÁRIA",
                                       u"2-RESERVA DE DOMICÍLIO",
                                       u"3-RESERVA DE DOMÍNIO",
                                       u"4-PENHOR DE VEÍCULOS",
                                       u"9-OUTRAS"};

// The codes start at 1 while positions start at 0, so code 1 gives the text at position 0. The
// integers have no leading zero; the two digits shown come from the text.
constexpr int kCodEspVeic[] = {1, 2, 3, 4, 5, 6, 7};
constexpr QStringView kDescEspVeic[] = {u"01-PASSAGEIRO", u"02-CARGA",    u"03-MISTO",  u"04-CORRIDA",
                                        u"05-TRAÇÃO",     u"06-ESPECIAL", u"07-COLEÇÃO"};

constexpr int kCodTpVeic[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// One text for each code from 1 to 26, in the same order: code 14 is at position 13 and gives
// 14-CAMINHÃO.
constexpr QStringView kDescTpVeic[] = {u"01-BICICLETA",
                                       u"02-CICLOMOTOR",
                                       u"03-MOTONETA",
                                       u"04-MOTOCICLETA",
                                       u"05-TRICICLO",
                                       u"06-AUTOMÓVEL",
                                       u"07-MICROONIBUS",
                                       u"08-ONIBUS",
                                       u"09-BONDE",
                                       u"10-REBOQUE",
                                       u"11-SEMI-REBOQUE",
                                       u"12-CHARRETE",
                                       u"13-CAMIONETA",
                                       u"14-CAMINHÃO",
                                       u"15-CARROÇA",
                                       u"16-CARRO DE MÃO",
                                       u"17-CAMINHÃO TRATOR",
                                       u"18-TRATOR DE RODAS",
                                       u"19-TRATOR DE ESTEIRAS",
                                       u"20-TRATOR MISTO",
                                       u"21-QUADRICICLO",
                                       u"22-CHASSI/PLATAFORMA",
                                       u"23-CAMINHONETE",
                                       u"24-SIDE-CAR",
                                       u"25-UTILITÁRIO",
                                       u"26-MOTOR-CASA"};

// Zero must stay out of this list: a colour that is not a number is turned into 0 and relies on
// not being found.
constexpr int kCodCorDENATRAN[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr QStringView kDescCorDENATRAN[] = {u"01-AMARELO", u"02-AZUL",    u"03-BEGE",     u"04-BRANCA",
                                            u"05-CINZA",   u"06-DOURADA", u"07-GRENÁ",    u"08-LARANJA",
                                            u"09-MARROM",  u"10-PRATA",   u"11-PRETA",    u"12-ROSA",
                                            u"13-ROXA",    u"14-VERDE",   u"15-VERMELHA", u"16-FANTASIA"};

// As with the colours, 0 has to remain unused here because it stands for a text that could not be
// read as a number.
constexpr int kCodTpComb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr QStringView kDescTpComb[] = {u"01-ÁLCOOL",
                                       u"02-GASOLINA",
                                       u"03-DIESEL",
                                       u"04-GASOGÊNIO",
                                       u"05-GÁS METANO",
                                       u"06-ELETRICO/F INTERNA",
                                       u"07-ELETRICO/F EXTERNA",
                                       u"08-GASOLINA/GNC",
                                       u"09-ÁLCOOL/GNC",
                                       u"10-DIESEL / GNC",
                                       u"11-VIDE CAMPO OBSERVAÇÃO",
                                       u"12-ÁLCOOL/GNV",
                                       u"13-GASOLINA/GNV",
                                       u"14-DIESEL/GNV",
                                       u"15-GÁS NATURAL VEICULAR",
                                       u"16-ÁLCOOL/GASOLINA",
                                       u"17-GASOLINA/ÁLCOOL/GNV",
                                       u"18-GASOLINA/ELÉTRICO"};

// There are two forms because the text must agree in gender with what it describes: masculine for
// the types, feminine for the colour, the species and the condition.
const QString kNaoDefinido = QStringLiteral("NÃO DEFINIDO");
const QString kNaoDefinida = QStringLiteral("NÃO DEFINIDA");

// The row of a numeric code; an unknown code gives what stands for it
// followed by the "not defined" text.
template <std::size_t N>
QString DescricaoDoCodigo(int codigo, const QString &comoTexto, const QStringView (&textos)[N],
                          const int (&codigos)[N], const QString &naoDefinido)
{
    // The integer codes take the place of the enum values in the search, and an empty result means
    // the code is not listed. Both arrays share N, so lists of different lengths do not compile.
    // There is no separator before the fallback: code 7 of kCodTpRest gives 7NÃO DEFINIDO.
    const QString r = EnumeradoToStr(codigo, textos, codigos);
    return r.isEmpty() ? comoTexto + naoDefinido : r;
}

// The registration runs while the program's static objects are initialised. The comma expression
// discards the call's result and yields true, which gives the constant something to hold; nothing
// reads it, hence maybe_unused. The function only has to be known by address at this point, and
// the tables it searches are constexpr, so they are ready beforehand.
[[maybe_unused]] const bool kNFeRegistrado =
    (RegistrarStrToTpEventoDFe(StrToTpEventoNFe, QStringLiteral("NFe")), true);

} // namespace

// Named by the library's link options (--undefined), so that every program
// linking the NF-e library takes this unit, and with it the registration
// above, even when it calls nothing of it but the shared StrToTpEventoDFe.
extern "C" void vx_nfe_conversao_registrada() {}

// Each line joins an enum type to its codes and values under one name stem. The one-way macros
// further down receive the whole function name instead, and are used where the other direction is
// missing or written by hand.
DFE_PAR_CONVERSAO(ModeloDF, TdfeModeloDF, kCodModeloDF, kValModeloDF)
DFE_PAR_CONVERSAO(FinNFe, TdfeFinNFe, kCodFinNFe, kValFinNFe)
DFE_PAR_CONVERSAO(IndIntermed, TdfeIndIntermed, kCodIndIntermed, kValIndIntermed)
DFE_PAR_CONVERSAO(IndEscala, TdfeIndEscala, kCodIndEscala, kValIndEscala)
DFE_PAR_CONVERSAO(TpOp, TdfeTpOp, kCodTpOp, kValTpOp)
DFE_PAR_CONVERSAO(CondVeic, TdfeCondVeic, kCodCondVeic, kValCondVeic)
DFE_PAR_CONVERSAO(TpArma, TdfeTpArma, kCodTpArma, kValTpArma)
DFE_PAR_CONVERSAO(IndImport, TdfeIndImport, kCodIndImport, kValIndImport)
DFE_PAR_CONVERSAO(MotRedAdRem, TdfeMotRedAdRem, kCodMotRedAdRem, kValMotRedAdRem)
DFE_PAR_CONVERSAO(ModFrete, TdfeModFrete, kCodModFrete, kValModFrete)
DFE_PAR_CONVERSAO(TpAto, TdfeTpAto, kCodTpAto, kValTpAto)
DFE_PAR_CONVERSAO(TpAutorizacao, TdfeTpAutorizacao, kCodTpAutorizacao, kValTpAutorizacao)

QString LayOutNFeToServico(TLayOutNFe valor)
{
    // Uses the ordinal as the position. Operations after lnEventoEPEC have no entry in this table.
    return EnumeradoToStrIndice(valor, kServicoLayOut);
}

TLayOutNFe ServicoToLayOutNFe(bool &ok, const QString &s)
{
    // The text cannot tell the three event operations apart, so converting one of them to its
    // service and back does not always return the same operation.
    return StrToEnumeradoIndice<TLayOutNFe>(ok, s, kServicoLayOut);
}

DFE_CONVERSAO_PARA_TEXTO(VersaoDFToStr, TdfeVersaoDF, kCodVersaoDF, kValVersaoDF)

TdfeVersaoDF DblToVersaoDF(bool &ok, double d)
{
    // No number is refused: ok is true whatever d is. Each test takes the highest version not
    // above d, so they must run from high to low. 3.05 gives ve300, 5.0 gives ve400, and anything
    // below 3.0, even 1.0, gives ve200.
    ok = true;
    if (d >= 4.0)
        return ve400;
    if (d >= 3.1)
        return ve310;
    if (d >= 3.0)
        return ve300;
    return ve200;
}

double VersaoDFToDbl(TdfeVersaoDF valor)
{
    // A value outside the table gives 0.0, which is no valid version. For ve310 the result is 3.1,
    // the same literal DblToVersaoDF compares with, so converting back gives ve310 again.
    return valor < std::size(kDblVersaoDF) ? kDblVersaoDF[valor] : 0.0;
}

DFE_CONVERSAO_PARA_TEXTO(VersaoQrCodeToStr, TdfeVersaoQrCode, kCodVersaoQrCode, kValVersaoQrCode)

double VersaoQrCodeToDbl(TdfeVersaoQrCode valor)
{
    // Here 0.0 is also the number of veqr000, so the caller cannot tell that version from a value
    // outside the table.
    return valor < std::size(kDblVersaoQrCode) ? kDblVersaoQrCode[valor] : 0.0;
}

QString ModeloDFToPrefixo(TdfeModeloDF valor)
{
    // Every value other than moNFCe gets the NFe prefix, including one outside the enum.
    return valor == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

TSchemaNFe LayOutNFeToSchema(TLayOutNFe valor)
{
    // The bound is checked before indexing, and an ordinal past the end gives schErro, the same
    // answer as for an operation without a schema. Ordinals 0 and 12, the old and the newer
    // sending service, both give schNfe.
    return valor < std::size(kSchemaLayOut) ? kSchemaLayOut[valor] : schErro;
}

QString SchemaNFeToStr(TSchemaNFe valor)
{
    // This is the general name of a schema. For an event schema, SchemaEventoToStr gives another
    // text: schcancNFe is cancNFe here and e110111 there.
    return EnumeradoToStrIndice(valor, kTextoSchemaNFe);
}

// The descriptions reuse the value arrays of the codes, so both texts of a value stay tied to the
// same entry. StrToTpEventoNFe is the function registered above for the shared conversion, so its
// name and signature must suit that call.
DFE_CONVERSAO_PARA_TEXTO(SchemaEventoToStr, TSchemaNFe, kStemSchemaEvento, kValSchemaEvento)
DFE_CONVERSAO_DE_TEXTO(StrToTpEventoNFe, TdfeTpEvento, kCodTpEventoNFe, kValTpEventoNFe)
DFE_CONVERSAO_PARA_TEXTO(TpOpToDescStr, TdfeTpOp, kDescTpOp, kValTpOp)
DFE_CONVERSAO_PARA_TEXTO(CondVeicToDescStr, TdfeCondVeic, kDescCondVeic, kValCondVeic)
DFE_CONVERSAO_PARA_TEXTO(TpArmaToDescStr, TdfeTpArma, kDescTpArma, kValTpArma)

QString TpRestToDescStr(int codigo)
{
    // The number itself is passed as the text to show when the code is unknown, so the printed
    // field still reveals what was received: 9 gives 9-OUTRAS.
    return DescricaoDoCodigo(codigo, QString::number(codigo), kDescTpRest, kCodTpRest, kNaoDefinido);
}

QString EspVeicToDescStr(int codigo)
{
    // An unknown species such as 8 prints as 8NÃO DEFINIDA.
    return DescricaoDoCodigo(codigo, QString::number(codigo), kDescEspVeic, kCodEspVeic, kNaoDefinida);
}

QString TpVeicToDescStr(int codigo)
{
    // Code 0 is not in the list, so a field left at zero prints as 0NÃO DEFINIDO.
    return DescricaoDoCodigo(codigo, QString::number(codigo), kDescTpVeic, kCodTpVeic, kNaoDefinido);
}

QString CorDENATRANToDescStr(const QString &codigo)
{
    // Searching by number makes 4 and 04 find the same colour, 04-BRANCA. A text that is not a
    // number becomes 0, which is not listed, and the original text is what appears before the
    // fallback: X gives XNÃO DEFINIDA.
    return DescricaoDoCodigo(rtl::StrToIntDef(codigo, 0), codigo, kDescCorDENATRAN, kCodCorDENATRAN,
                             kNaoDefinida);
}

QString TpCombToDescStr(const QString &codigo)
{
    // Works as for the colours: 16 gives 16-ÁLCOOL/GASOLINA, and an unlisted 99 gives 99NÃO
    // DEFINIDO.
    return DescricaoDoCodigo(rtl::StrToIntDef(codigo, 0), codigo, kDescTpComb, kCodTpComb, kNaoDefinido);
}

QString VINToDescStr(const QString &codigo)
{
    // The comparison is exact, so a lower-case r or a surrounding space is not recognised. Unlike
    // the numeric descriptions, the fallback does not show the code received.
    if (codigo == QLatin1String("R"))
        return QStringLiteral("R-REMARCADO");
    if (codigo == QLatin1String("N"))
        return QStringLiteral("N-NORMAL");
    return kNaoDefinida;
}

QString ModFreteToDescStr(TdfeModFrete valor, TdfeVersaoDF versao)
{
    // Versions other than ve400 use the older texts: mfContaEmitente is 0 - REMETENTE for ve400
    // and 0 - EMITENTE for ve310. A version added after ve400 would also get the older texts
    // unless this test is extended.
    return versao == ve400 ? EnumeradoToStr(valor, kDescModFrete400, kValModFrete)
                           : EnumeradoToStr(valor, kDescModFrete, kValModFrete);
}
