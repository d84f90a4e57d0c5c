#pragma once
// The NFS-e component: the fiscal-document base with the NFS-e settings tree
// (municipality, provider parameters, files) and the RPS/NFS-e collection,
// plus the small rules of the provider files that need no web service: the
// public link of an NFS-e, the identifier its files are named after, the
// address and version of each web-service method and the integrity digest
// some providers ask for.
#include "fiscal/dfe/radudfecomponente.h"
#include "fiscal/dfe/radudfeexception.h"
#include "nfsetipos.h"
#include "radunfseconfiguracoes.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

class TNFSe;
class TRADuNFSeDANFSeClass;

namespace radunfsewebservices {
class TWebServices;
}

namespace radunfse {
class TNotasFiscais;

// The letters, digits, "-" and "_" of a text: what a file name made of
// document or answer data may keep, so it cannot lead the file elsewhere.
QString NomeSeguroDeArquivo(const QString &texto);
} // namespace radunfse

// The exception of the NFS-e component's own checks and of its collection.
class ERADuNFSeException : public VOVUrURaZazerurar
{
  public:
    using VOVUrURaZazerurar::VOVUrURaZazerurar;
};

// What the component is busy with. The values are the codes the web-service
// operations set around each call; 6 is not used.
enum TStatusNFSe : uint8_t {
    stNFSeIdle = 0,
    stNFSeRecepcao = 1,         // sending or generating a batch, synchronous send, NFS-e generation
    stNFSeConsulta = 2,         // batch, NFS-e by RPS, NFS-e, URL
    stNFSeConsultaSituacao = 3, // batch situation
    stNFSeCancelamento = 4,
    stNFSeEmail = 5,
    stNFSeSubstituicao = 7,
    stNFSeAbrirSessao = 8,
    stNFSeFecharSessao = 9,
    stNFSeEnvioWebService = 10, // posting a prepared envelope
};

class TRADuNFSe : public TRADuDFeComponente<TConfiguracoesNFSe, TStatusNFSe, stNFSeIdle, stNFSeEmail>
{
  public:
    explicit TRADuNFSe(QObject *AOwner = nullptr);
    ~TRADuNFSe() override;

    radunfse::TNotasFiscais &NotasFiscais() { return *m_notasFiscais; }

    // The holder of the web-service operations and their sequences.
    radunfsewebservices::TWebServices &WebServices() { return *m_webServices; }

    // The linked DANFSe printer, or none.
    TRADuNFSeDANFSeClass *DANFSE() const;
    // Links the printer both ways; the printer linked before loses its
    // component. A printer that goes away leaves the component without one.
    void SetDANFSE(TRADuNFSeDANFSeClass *AValue);
    void setDANFSE(TRADuNFSeDANFSeClass *AValue) { SetDANFSE(AValue); }

    // The base's exception routine with the NFS-e exception: the text is
    // logged and, unless the log handler treats it, raised as
    // ERADuNFSeException.
    void GerarExceptionNFSe(const QString &Msg, const std::exception *E = nullptr);

    // ---- Batches and cancellation ------------------------------------------------
    // The checks of a batch (an empty collection, more RPS than the maximum)
    // go through GerarExceptionNFSe before anything is signed; then every
    // RPS is signed when the provider asks for signed RPS and the holder's
    // sequence runs. A call while another sequence of this component runs
    // raises "Operação em andamento" and changes nothing.
    //
    // Writes the batch file without sending it.
    bool GerarLote(const QString &ALote, int AQtdMaximaRps = 50, bool ASincrono = false);
    bool GerarLote(int ALote, int AQtdMaximaRps = 50, bool ASincrono = false);
    // Sends a batch of up to 50 RPS and follows it up. With a DANFSe printer
    // linked and AImprimir, every confirmed note is printed afterwards.
    bool Enviar(const QString &ALote, bool AImprimir = true);
    bool Enviar(int ALote, bool AImprimir = true);
    bool EnviarSincrono(const QString &ALote, bool AImprimir = true);
    bool EnviarSincrono(int ALote, bool AImprimir = true);
    // Hands every value to the holder's cancellation sequence.
    bool CancelarNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe = QString(),
                      const QString &AMotivoCancelamento = QString(), const QString &ANumeroLote = QString(),
                      const QString &ACodigoVerificacao = QString(), const QString &ASerieNFSe = QString(),
                      const QString &ANumeroRps = QString(), const QString &ASerieRps = QString(),
                      double AValorNFSe = 0);

    // The public link of an NFS-e: the provider file's link template of the
    // environment with its placeholders filled (%CodVerif%, %NumeroNFSe%,
    // %NomeMunicipio%, %InscMunic%, %ChaveAcesso%, %Cnpj%, %LinkURL%); empty
    // when the provider file gives no template.
    QString LinkNFSe(const QString &ANumeroNFSe, const QString &ACodVerificacao,
                     const QString &AChaveAcesso = QString());
    QString LinkNFSe(int ANumeroNFSe, const QString &ACodVerificacao,
                     const QString &AChaveAcesso = QString());

    // The identifier the files of the document are named after: the long
    // NFS-e name (Arquivos.NomeLongoNFSe), else the NFS-e number (the RPS
    // number while there is none) followed by the RPS series. Only letters,
    // digits, "-" and "_" are kept: the number and series come from provider
    // answers and must not lead a file elsewhere. Raises ERADuNFSeException
    // for a missing document and "ID Inválido. Impossível Salvar XML" when
    // nothing is left.
    QString GerarIdArquivo(const TNFSe *ANFSe);

    // The provider file's address of the method in the configured
    // environment; empty for a method without one.
    QString LerURL(MetodoNFSe AMetodo);
    // The method's version in the service table, as "1.00".
    QString LerVersaoServico(MetodoNFSe AMetodo);
    // SHA-512 of the text's characters 33 to 126 followed by the issuer's web
    // access key, in lower-case hexadecimal.
    QString GerarIntegridade(const QString &AValor);

    // ---- Overrides of the base ------------------------------------------------
    // The schema of the service's method without its prefix ("ConsNFSe");
    // empty for an unknown service.
    QString NomeServicoToNomeSchema(const QString &NomeServico) override;
    // "NFSe".
    QString GetNomeModeloDFe() override;
    // Empty: every provider has its own namespace.
    QString GetNameSpaceURI() override;

  private:
    friend class TRADuNFSeDANFSeClass;
    // The printer's side of the link, without calling back.
    void limparLigacaoDANFSE() { m_danfse.clear(); }
    // The confirmed notes on the linked printer (with AImprimir), then idle.
    void ImprimirConfirmadas(bool AImprimir);

    // Raises "Operação em andamento" while a sequence runs.
    void ConferirLivre();
    // The count checks of a batch; false when the log handler treated one.
    bool ConferirLote(int maximo);

    std::unique_ptr<radunfse::TNotasFiscais> m_notasFiscais;
    std::unique_ptr<radunfsewebservices::TWebServices> m_webServices;
    QPointer<TRADuNFSeDANFSeClass> m_danfse;
};
