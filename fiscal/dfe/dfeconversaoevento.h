#pragma once
// Event types shared by every document model, their codes and folder names,
// the per-model reading of event codes, the schema names of distributed
// documents and the small codes of the event and distribution messages.
//
// Writing an event code is the same for every model (the code at the
// member's position). Reading one back depends on the model, since several
// codes stand for different members in different models; each model's
// conversion unit registers its reader under the model name while the
// program starts, and StrToTpEventoDFe dispatches on that name.
#include "dfeconversao.h"

enum TdfeTpEvento : uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teAutorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teAutorizadoServMultimodal,
    teCancelamentoPorSubstituicao,
    teAlteracaoPoltrona,
    teEvento110180,
    teEvento110181,
    teEvento110115,
    teEvento240140,
    teEvento240150,
    teEvento240170,
    teEvento110116,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teEvento110117,
    teEvento110118,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe
};

enum TSchemaDFe : uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe
};

enum TdfeTpAutor : uint8_t { tau1, tau2, tau3, tau5, tau6, tau9 };
enum TdfeIndOp : uint8_t { iop1, iop2, iop3 };
enum TdfeCSitNFe : uint8_t { csit1, csit2, csit3, csit4 };
enum TdfeModal : uint8_t { mdl01, mdl02, mdl03, mdl04, mdl05, mdl06 };

// A model's reader of event codes: ok false and teNaoMapeado for a code the
// model does not know.
using TStrToTpEventoConversor = TdfeTpEvento (*)(bool &ok, const QString &s);

// Six-digit code of the event type, the same for every model.
QString TpEventoToStr(TdfeTpEvento valor);
// Name of the folder the events of this type are kept in; empty for the
// members that stand only for a bare code (teEvento110180 and the like).
QString TpEventoToNome(TdfeTpEvento valor);
// The document models whose events carry a fixed description of their type.
enum TdfeModeloEvento : uint8_t { meNFe = 1, meMDFe = 2 };
// The fixed description (descEvento) of the event type in that model's
// events; empty for a type the model does not describe.
QString TpEventoToDescricao(TdfeTpEvento valor, TdfeModeloEvento modelo);
// Reads an event code with the reader registered for the model (the model
// name compares with ASCII letters upper-cased). A model nobody registered
// gives teNaoMapeado and leaves ok as it was.
TdfeTpEvento StrToTpEventoDFe(bool &ok, const QString &s, const QString &modelo);
// Enters a model's reader. Only the first reader of a model name counts.
// Called while the program starts, before any document is read.
void RegistrarStrToTpEventoDFe(TStrToTpEventoConversor conversor, const QString &modelo);
// The CT-e reader, registered under "CTe".
TdfeTpEvento StrToTpEventoCTe(bool &ok, const QString &s);

// Schema of a distributed document from its schema name or file name
// ("procEventoNFe_v1.00.xsd" gives schprocEventoNFe). Throws rtl::Exception
// for a name that is none of the members.
TSchemaDFe StrToSchemaDFe(const QString &s);

QString TpAutorToStr(TdfeTpAutor valor);
TdfeTpAutor StrToTpAutor(bool &ok, const QString &s);
QString IndOpToStr(TdfeIndOp valor);
TdfeIndOp StrToIndOp(bool &ok, const QString &s);
TdfeCSitNFe StrToCSitNFe(bool &ok, const QString &s);
TdfeModal StrToModal(bool &ok, const QString &s);
