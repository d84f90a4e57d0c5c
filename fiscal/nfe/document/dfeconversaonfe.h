#pragma once
// Coded fields of the NF-e/NFC-e alone: the XML codes, the names of the web
// services as they key the service-URL table, the schema kinds and event
// schema stems, the model and layout versions, and the fixed texts the
// document printers show for vehicle and freight codes. The pairs are tables
// over the routines of dfeconversao.h. The unit registers the NF-e reader of
// event codes under the model name "NFe" while the program starts.
#include "dfeconversaoevento.h"

enum TdfeModeloDF : uint8_t { moNFe, moNFCe };
enum TdfeVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
enum TdfeVersaoQrCode : uint8_t { veqr000, veqr100, veqr200 };
// Where the NF-e printer shows the payment data.
enum TdfeInformacoesDePagamento : uint8_t { eipNunca, eipAdicionais, eipQuadro };
enum TdfeFinNFe : uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum TdfeIndIntermed : uint8_t { iiSemInformacao, iiSemIntermediador, iiComIntermediador };
enum TdfeIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
// toOutros ("0") is the last member.
enum TdfeTpOp : uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TdfeCondVeic : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum TdfeTpArma : uint8_t { tpaUsoPermitido, tpaUsoRestrito };
enum TdfeIndImport : uint8_t { imNacional, imImportado };
enum TdfeMotRedAdRem : uint8_t { mrTransporteColetivo, mrOutros };
// mfSemFrete ("9") is ordinal 5.
enum TdfeModFrete : uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
enum TdfeTpAto : uint8_t {
    atcNenhum,
    atcTermoAcordo,
    atcRegimeEspecial,
    atcAutorizacaoEspecifica,
    atcAjusteSINIEF,
    atcConvenioICMS
};
enum TdfeTpAutorizacao : uint8_t { autNaoPermite, autPermite };

// The web-service operations. The last three stand for the URL keys of the
// service table and have no service name.
enum TLayOutNFe : uint8_t {
    lnNfeRecepcao,
    lnNfeRetRecepcao,
    lnNfeCancelamento,
    lnNfeInutilizacao,
    lnNfeConsultaProtocolo,
    lnNfeStatusServico,
    lnNfeConsultaCadastro,
    lnEvento,
    lnRecepcaoEvento,
    lnRecepcaoEventoAN,
    lnNfeConsultaDest,
    lnNfeDownloadNF,
    lnNfeAutorizacao,
    lnNfeRetAutorizacao,
    lnAdministrarCSCNFCe,
    lnNFeDistribuicaoDFe,
    lnEventoEPEC,
    lnURLQRCode,
    lnURLConsultaNFe,
    lnURLConsultaNFCe
};

enum TSchemaNFe : uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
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
    schAtorInteressadoNFe
};

QString ModeloDFToStr(TdfeModeloDF valor);
TdfeModeloDF StrToModeloDF(bool &ok, const QString &s);
QString FinNFeToStr(TdfeFinNFe valor);
TdfeFinNFe StrToFinNFe(bool &ok, const QString &s);
QString IndIntermedToStr(TdfeIndIntermed valor);
TdfeIndIntermed StrToIndIntermed(bool &ok, const QString &s);
QString IndEscalaToStr(TdfeIndEscala valor);
TdfeIndEscala StrToIndEscala(bool &ok, const QString &s);
QString TpOpToStr(TdfeTpOp valor);
TdfeTpOp StrToTpOp(bool &ok, const QString &s);
QString CondVeicToStr(TdfeCondVeic valor);
TdfeCondVeic StrToCondVeic(bool &ok, const QString &s);
QString TpArmaToStr(TdfeTpArma valor);
TdfeTpArma StrToTpArma(bool &ok, const QString &s);
QString IndImportToStr(TdfeIndImport valor);
TdfeIndImport StrToIndImport(bool &ok, const QString &s);
QString MotRedAdRemToStr(TdfeMotRedAdRem valor);
TdfeMotRedAdRem StrToMotRedAdRem(bool &ok, const QString &s);
QString ModFreteToStr(TdfeModFrete valor);
TdfeModFrete StrToModFrete(bool &ok, const QString &s);
QString TpAtoToStr(TdfeTpAto valor);
TdfeTpAto StrToTpAto(bool &ok, const QString &s);
QString TpAutorizacaoToStr(TdfeTpAutorizacao valor);
TdfeTpAutorizacao StrToTpAutorizacao(bool &ok, const QString &s);
// "RecepcaoEvento" is shared by three operations and reads as the last,
// lnRecepcaoEventoAN. The URL keys are neither written nor read.
QString LayOutNFeToServico(TLayOutNFe valor);
TLayOutNFe ServicoToLayOutNFe(bool &ok, const QString &s);

QString VersaoDFToStr(TdfeVersaoDF valor);
// By ranges: below 3.0 is ve200, then ve300 up to 3.1, ve310 up to 4.0 and
// ve400 from 4.0 on. ok is always true.
TdfeVersaoDF DblToVersaoDF(bool &ok, double d);
double VersaoDFToDbl(TdfeVersaoDF valor);
QString VersaoQrCodeToStr(TdfeVersaoQrCode valor);
double VersaoQrCodeToDbl(TdfeVersaoQrCode valor);
// The model name the sections of the service-URL table begin with.
QString ModeloDFToPrefixo(TdfeModeloDF valor);
TSchemaNFe LayOutNFeToSchema(TLayOutNFe valor);
QString SchemaNFeToStr(TSchemaNFe valor);
// File stem of an event schema ("e110111"); empty for the other schemas.
QString SchemaEventoToStr(TSchemaNFe valor);
// The NF-e reader of event codes, registered under "NFe".
TdfeTpEvento StrToTpEventoNFe(bool &ok, const QString &s);

// Texts the document printers show, each beginning with its code.
QString TpOpToDescStr(TdfeTpOp valor);
QString CondVeicToDescStr(TdfeCondVeic valor);
QString TpArmaToDescStr(TdfeTpArma valor);
QString TpRestToDescStr(int codigo);
QString EspVeicToDescStr(int codigo);
QString TpVeicToDescStr(int codigo);
QString CorDENATRANToDescStr(const QString &codigo);
QString TpCombToDescStr(const QString &codigo);
QString VINToDescStr(const QString &codigo);
QString ModFreteToDescStr(TdfeModFrete valor, TdfeVersaoDF versao);
