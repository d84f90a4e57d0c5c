#pragma once
// Coded fields that only the cargo manifest has, with their XML codes, and
// the manifest's layout versions, web-service operations and schema files.
// The codes shared with the other documents (environment, emission form,
// wheel and body types, units, yes/no, event types) are the framework's.
//
// Everything of the manifest library lives in namespace mdfe: many of its
// names (TIde, schErro, ve300 ...) are also the NF-e library's, and both
// libraries go into one program.
#include "dfeconversao.h"
#include "dfeconversaoevento.h"

#include <QString>
#include <cstdint>

namespace mdfe {

enum TVersaoMDFe : uint8_t { ve100, ve300 };

// The schema files of the standard; a schema's name is the member's name
// without "sch".
enum TSchemaMDFe : uint8_t {
    schErro,
    schMDFe,
    schEventoMDFe,
    schconsReciMDFe,
    schconsSitMDFe,
    schconsStatServMDFe,
    schmdfeModalAereo,
    schmdfeModalAquaviario,
    schmdfeModalFerroviario,
    schmdfeModalRodoviario,
    schevCancMDFe,
    schevEncMDFe,
    schevIncCondutorMDFe,
    schdistDFeInt,
    schconsMDFeNaoEnc,
    schevInclusaoDFeMDFe,
    schevPagtoOperMDFe,
    schevConfirmaServMDFe,
    schevAlteracaoPagtoServMDFe
};

// The web-service operations.
enum TLayOutMDFe : uint8_t {
    LayMDFeRecepcao,
    LayMDFeRetRecepcao,
    LayMDFeConsulta,
    LayMDFeStatusServico,
    LayMDFeEvento,
    LayMDFeConsNaoEnc,
    LayMDFeDistDFeInt,
    LayMDFeRecepcaoSinc
};

// Codes "1" to "3": transport service provider, carrier of its own goods,
// provider that will issue a global CT-e.
enum TTipoEmitenteMDFe : uint8_t { temTransportadora, temCargaPropria, temTranspGlobalizado };
// Codes "0" (none) to "3": the standard's carrier categories.
enum TTipoTransportadorMDFe : uint8_t { ttNenhum, ttETC, ttTAC, ttCTC };
// Codes "1" to "4".
enum TModalMDFe : uint8_t { moRodoviario, moAereo, moAquaviario, moFerroviario };
// Codes "1" and "2".
enum TResponsavelSeguroMDFe : uint8_t { rsEmitente, rsTomadorServico };
// Codes "01" to "11", in this order.
enum TTipoCargaMDFe : uint8_t {
    tcaGranelSolido,
    tcaGranelLiquido,
    tcaFrigorificada,
    tcaConteinerizada,
    tcaCargaGeral,
    tcaNeogranel,
    tcaPerigosaGranelSolido,
    tcaPerigosaGranelLiquido,
    tcaPerigosaFrigorificada,
    tcaPerigosaConteinerizada,
    tcaPerigosaCargaGeral
};
// Codes "0" (cash) and "1" (in instalments).
enum TIndicadorPagamentoMDFe : uint8_t { ipmVista, ipmPrazo };
// Codes "01", "02", "03" and "99".
enum TTipoComponenteMDFe : uint8_t { tcmValePedagio, tcmImpostos, tcmDespesas, tcmOutros };
// "1" for a high-performance operation; not one is the empty code.
enum TIndicadorAltoDesempenhoMDFe : uint8_t { iadSim, iadNao };
// Empty (not given), "01" TAG, "02" coupon, "03" card.
enum TTipoValePedagioMDFe : uint8_t { tvpNenhum, tvpTAG, tvpCupom, tvpCartao };
// Empty (not given), then the commercial vehicles with 2 to 10 and more
// than 10 axles: "02", "04", "06", "07", "08", "10", "11", "12", "13", "14".
enum TCategoriaVeiculoMDFe : uint8_t {
    cvNenhum,
    cvCategoria02,
    cvCategoria04,
    cvCategoria06,
    cvCategoria07,
    cvCategoria08,
    cvCategoria10,
    cvCategoria11,
    cvCategoria12,
    cvCategoria13,
    cvCategoria14
};
// Empty (not given), "0" not allowed, "1" allowed, "2" allowed upon
// confirmation.
enum TTipoAntecipacaoMDFe : uint8_t { tanNenhum, tanNaoPermite, tanPermite, tanPermiteConfirmacao };

// Every reader of a code below compares the whole text, letter case
// ignored; a text no code matches gives ok false and the first member.
// Every writer gives the empty text for a value outside its table.
QString TpEmitenteToStr(TTipoEmitenteMDFe valor);
TTipoEmitenteMDFe StrToTpEmitente(bool &ok, const QString &s);
QString TpTranspToStr(TTipoTransportadorMDFe valor);
TTipoTransportadorMDFe StrToTpTransp(bool &ok, const QString &s);
QString ModalToStr(TModalMDFe valor);
TModalMDFe StrToModalMDFe(bool &ok, const QString &s);
QString RspSeguroToStr(TResponsavelSeguroMDFe valor);
// "EMITENTE" or "TOMADOR SERVICO", for printouts.
QString RspSeguroToStrText(TResponsavelSeguroMDFe valor);
TResponsavelSeguroMDFe StrToRspSeguro(bool &ok, const QString &s);
QString TpCargaToStr(TTipoCargaMDFe valor);
TTipoCargaMDFe StrToTpCarga(bool &ok, const QString &s);
QString IndPagMDFeToStr(TIndicadorPagamentoMDFe valor);
TIndicadorPagamentoMDFe StrToIndPagMDFe(bool &ok, const QString &s);
QString TpCompToStr(TTipoComponenteMDFe valor);
TTipoComponenteMDFe StrToTpComp(bool &ok, const QString &s);
QString IndAltoDesempToStr(TIndicadorAltoDesempenhoMDFe valor);
TIndicadorAltoDesempenhoMDFe StrToIndAltoDesemp(bool &ok, const QString &s);
QString TpValePedToStr(TTipoValePedagioMDFe valor);
TTipoValePedagioMDFe StrToTpValePed(bool &ok, const QString &s);
QString CategCombVeicToStr(TCategoriaVeiculoMDFe valor);
TCategoriaVeiculoMDFe StrToCategCombVeic(bool &ok, const QString &s);
QString TpAntecipToStr(TTipoAntecipacaoMDFe valor);
TTipoAntecipacaoMDFe StrToTpAntecip(bool &ok, const QString &s);

// 1.0 or 3.0; 0 for a value outside the enumeration.
double VersaoMDFeToDbl(TVersaoMDFe valor);
// Exactly 1.0 or 3.0; any other number gives ve100 with ok false.
TVersaoMDFe DblToVersaoMDFe(bool &ok, double valor);
// Version of the modal's own schema ("1.00", "3.00"); empty for a value
// outside either enumeration.
QString GetVersaoModalMDFe(TVersaoMDFe versao, TModalMDFe modal);

// Service name of the operation ("MDFeRecepcao" ...) and back; an unknown
// name gives LayMDFeRecepcao with ok false.
QString LayOutMDFeToServico(TLayOutMDFe valor);
TLayOutMDFe ServicoToLayOutMDFe(bool &ok, const QString &s);
// The schema of the operation's message; schErro outside the enumeration.
TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe valor);
// "MDFe", "evCancMDFe", "distDFeInt" ...; empty outside the enumeration.
QString SchemaMDFeToStr(TSchemaMDFe valor);

// The manifest's reading of event codes, registered under "MDFe" with the
// framework's StrToTpEventoDFe while the program starts. An unknown code
// gives teNaoMapeado with ok false.
TdfeTpEvento StrToTpEventoMDFe(bool &ok, const QString &s);

} // namespace mdfe
