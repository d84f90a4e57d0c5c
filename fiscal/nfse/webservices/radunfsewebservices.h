#pragma once
// The base of every NFS-e web-service call. It sits on the fiscal-document
// call template and adds what all NFS-e calls share: the address and SOAP
// action from the municipality's provider parameters, the namespaces and
// prefixes of the data message, the provider's credentials block, the
// message that is posted (a SOAP envelope filled from the provider's
// templates, a multipart form or a JSON document), the answer's extraction
// and the status of the owning component.
//
// Provider differences are data: sets of providers (constexpr tables in the
// .cpp files) read by the code, never a chain of tests by name.
//
// Answers are outside input. The extraction cleans the answer and opens the
// group the readers need, unwrapping an escaped or CDATA payload one layer at
// a time, and only while what it unwraps is itself markup; the text of a
// field is never decoded here, so an escaped "<" inside a field stays text
// and the readers decode it once.
#include "fiscal/dfe/radudfewebservice.h"
#include "nfsetipos.h"
#include "radunfse.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TNFSe;
class TNFSeG;
namespace radunfse {
class NotaFiscal;
}
class TRetornoNFSe;
class TConfiguracoesNFSe;
struct TConfigSoapAction;

class TNFSeWebService : public TDFeWebService
{
  public:
    explicit TNFSeWebService(TRADuNFSe *AOwner);
    ~TNFSeWebService() override;

    QString ClassName() const override { return QStringLiteral("TNFSeWebService"); }

    TRADuNFSe &Owner() const { return *m_nfseOwner; }
    // The owner's NFS-e settings (the same tree as the base's).
    TConfiguracoesNFSe &Configuracoes() const;

    // ---- State ---------------------------------------------------------------
    radunfse::TNotasFiscais *NotasFiscais = nullptr;
    TnfseProvedor Provedor = proNenhum;
    TStatusNFSe Status = stNFSeIdle;
    MetodoNFSe Metodo = mnRecepcaoLote;
    // The header template of the running operation.
    QString CabMsg;
    QString NameSpaceDad;
    QString NameSpaceCab;
    QString URI;
    QString TagI;
    QString TagF;
    QString DadosSenha;
    QString DadosEnvelope;
    QString MsgLog;
    QString Separador;
    QString Prefixo2;
    QString Prefixo3;
    QString Prefixo4;
    QString NameSpace;
    QString DefTipos;
    QString SchemaCabecalho;
    QString Schema;
    QString VersaoXML;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString SignatureNode;
    QString SelectionNamespaces;
    QString IdSignature;
    QString HashIdentificador;
    QString TagGrupo;
    QString TagElemento;
    QString DocElemento;
    QString InfElemento;
    QString IdLote;
    bool CabecalhoStr = false;
    bool DadosStr = false;
    QString ListaRps;
    QString Protocolo;
    QDateTime DataRecebimento;
    std::unique_ptr<TRetornoNFSe> RetornoNFSe;
    // Made by InicializarGerador when the operation has not made one.
    std::unique_ptr<TNFSeG> Gerador;
    bool Processando = false;
    QString NameSpaceCanc;
    QString Integridade;

    // ---- Routines the operations call ---------------------------------------
    // Namespaces, prefixes, versions, the header template and the credentials
    // block for the data message about to be built.
    void InicializarDadosMsg(bool IncluiEncodingCab);
    // The provider's credentials template filled; raises for a credential the
    // provider cannot do without. Every value goes in escaped as XML text.
    QString GerarDadosSenha(const QString &AValor);
    // Line breaks, tabs, single-tag breaks and ampersands the provider file
    // asks to remove.
    QString RemoverCaracteresRetorno(const QString &aRetorno);
    // The part of RetornoWS the answer readers take (see the top of the file).
    QString ExtrairRetorno(const QString &GrupoMsg, const QString &GrupoOperacao);
    // The file of a schema the provider names: in the schema folder's
    // folder of the provider's version ("abrasf-2.02/"), by its data version
    // and then by its XML version; else straight in the schema folder.
    QString ArquivoSchema(const QString &ASchema) const;

    // ---- Data-message framing ------------------------------------------------
    // TagI and TagF (and for a cancellation NameSpaceCanc) from Metodo and Provedor.
    void InicializarTagITagF();
    // One RPS, signed or not, added to ListaRps in the provider's batch form.
    void IncluirRpsAssinado(const QString &aXML);
    void IncluirRps(const QString &aXML);
    // SignatureNode, SelectionNamespaces and IdSignature for the signer.
    void DefinirSignatureNode(const QString &aTagGrupo);
    // The request builder given the settings and credentials; raises for a
    // missing CNPJ, municipal registration, name or provider credential.
    void InicializarGerador();
    // Every UTF-8 declaration taken out of DadosMsg; with Incluir one in front.
    void AjustarEncodingDados(bool Incluir);

    // ---- NFS-e returned by the provider ----------------------------------------
    // Reads the NFS-e list of RetWS into RetornoNFSe, puts every NFS-e on the
    // RPS it came from (an item is added for an RPS the collection lacks),
    // writes its file into the NFS-e folder, and fills Protocolo,
    // DataRecebimento, Processando, Msg and MsgLog; the call's verdict. The
    // file is named after the returned number and series: only letters,
    // digits, "-" and "_" of them are kept, so an answer cannot lead the file
    // out of the folder.
    bool ExtrairNotasRetorno();
    // The provider's RetornoNFSe template around an NFS-e.
    QString GerarRetornoNFSe(const QString &ADadosNFSe);
    // The NFS-e document of the Equiplano layout: the answer's NFS-e with the
    // content of the RPS's "rps" element.
    static QString MontarNFSeEquiplano(const QString &ARPS, const QString &AXMLRetorno);
    // The NFS-e list document of the EL layout composed from the RPS and the
    // answer's note.
    static QString MontarNFSeEL(const QString &ARPS, const QString &AXMLRetorno);

    // The boundary of the multipart form of the last envelope; empty for the
    // other forms.
    const QString &Fronteira() const { return m_fronteira; }

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirEnvelopeSoap() override;
    void FinalizarServico() override;
    QString GerarCabecalhoSoap() override;
    QString GerarVersaoDadosSoap() override;
    // Raises the NFS-e component's exception.
    void GerarException(const QString &Msg, const std::exception *E = nullptr) override;
    // The saved copies with every credential masked; what is posted is not
    // touched.
    void SalvarEnvio() override;
    void SalvarResposta() override;
    QString GerarMsgLog() override { return MsgLog; }

    // The text of a saved copy: the credentials elements, the credentials
    // block, the form's password part and the JSON's password masked.
    QString MascararCopia(const QString &texto) const;

  private:
    void DefinirFormulario();
    void DefinirEnvelopeModelo();
    void DefinirJson();

    // The steps of ExtrairNotasRetorno. The first NFS-e's number, link and
    // authenticator (and for IPM its other data) on the first RPS.
    void CopiarPrimeiraNotaRetornada();
    // The RPS the NFS-e came from: the first that matches, or a new item.
    radunfse::NotaFiscal &RpsDaNotaRetornada(const TNFSe &r);
    // The NFS-e's data on its RPS, the batch data after a generation.
    void MesclarNotaRetornada(radunfse::NotaFiscal &item, const TNFSe &r);
    // The NFS-e's document on the item and into its file.
    void GravarNotaRetornada(radunfse::NotaFiscal &item, const TNFSe &r);
    // DataRecebimento and Protocolo from the first NFS-e.
    void DataEProtocoloRetorno();
    // The summary of an answer without messages.
    QString ResumoDoRetorno(const QString &descricao) const;
    // The provider's messages into Msg and MsgLog; whether the last one that
    // counts has the code 203.
    bool AcrescentarMensagensRetorno(const QString &descricao);
    bool VereditoDoRetorno(bool codigo203) const;

    TRADuNFSe *m_nfseOwner;
    QString m_fronteira;
};

// An operation named by a fixed description: its Clear sets the status, the
// method and the base names of the saved request and answer (and, for a
// send, empties the protocol); its address is that of the method and its
// action the provider's for it, under the service name.
class TNFSeOperacaoWS : public TNFSeWebService
{
  public:
    struct TDescricao
    {
        TStatusNFSe Status;
        MetodoNFSe Metodo;
        const char *ArqEnv;
        const char *ArqResp;
        const char *Servico;
        QString TConfigSoapAction::*Acao;
        bool LimpaProtocolo = false;
    };

    TNFSeOperacaoWS(TRADuNFSe *AOwner, const TDescricao &ADescricao);

    void Clear() override;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;

    // A query's data message from the request builder: TagGrupo and
    // DocElemento under the prefix, the tags, a builder for this step that
    // gerar fills and has write the request; DadosMsg and IdLote from it.
    void GerarDadosConsulta(const std::function<QString(TNFSeG &)> &gerar);

  private:
    const TDescricao &m_descricao;
};

namespace radunfsewebservices {
// Tag names of the answer's body, tried in this order when the provider names
// no group.
const QStringList &ElementosCorpoResposta();
// The content of the first element of that name (letter case ignored, any
// namespace prefix); found false when there is none.
QString ConteudoElemento(const QString &texto, const QString &nome, bool &encontrado);
// The block a provider's message adds to a call's summary.
QString BlocoMensagemRetorno(const QString &descricao, const QString &codigo, const QString &mensagem,
                             const QString &correcao, const QString &provedor);
// The text with escaped or CDATA-wrapped markup opened one layer at a time,
// as long as what is opened is markup; anything else unchanged.
QString AbrirCamadas(const QString &texto);
} // namespace radunfsewebservices
