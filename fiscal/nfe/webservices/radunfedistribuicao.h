#pragma once
// The distribution of the documents of interest to a CNPJ/CPF by the national
// environment ("NFeDistribuicaoDFe": by the last NSU received, by one NSU or
// by one access key), which names and stores every document received, and the
// generic send of a message already prepared by the caller to a given
// address and SOAP action.
#include "dfedistdfeint.h"
#include "dfeenviolivre.h"
#include "radunfewebservices.h"

#include <QString>
#include <QStringList>
#include <memory>

// Executar is true when the service found documents (138) or none (137).
class TDistribuicaoDFe : public TNFeWebService
{
  public:
    explicit TDistribuicaoDFe(TRADuNFe *AOwner);
    ~TDistribuicaoDFe() override;

    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }
    // The answer and the list of files anew; the query fields stay.
    void Clear() override;

    // The folder of a package: the event download folder for event packages,
    // the document download folder for documents; empty for any other schema.
    QString GerarPathDistribuicao(const TdocZipCollectionItem &AItem);

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    QString NomeArq; // the name given to the package handled last

    // The full path of every file named by the last answer.
    const QStringList &ListaArqs() const { return m_listaArqs; }
    TRetDistDFeInt &RetDistDFeInt() { return *m_retDistDFeInt; }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // The request; one that raised an alert (an NSU that is not a number of
    // up to 15 digits, a wrong key) is refused before anything is sent.
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;

  private:
    // The package's file name, or empty for a schema not stored or a
    // package whose key, event id or CNPJ is not made of the digits expected.
    QString NomeDoPacote(const TdocZipCollectionItem &AItem) const;

    QStringList m_listaArqs;
    std::unique_ptr<TRetDistDFeInt> m_retDistDFeInt;
};

// Sends XMLEnvio, unchanged, to URLEnvio with the action SoapAction set by
// the caller. Executar is true whenever an answer came; RetWS holds the SOAP
// body of the answer.
class TNFeEnvioWebService : public TDFeEnvioLivreWS<TNFeWebService>
{
  public:
    explicit TNFeEnvioWebService(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void Clear() override;

    QString VersaoDados; // the versao attribute of the message's root

  protected:
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
};

namespace radunfedistribuicao {
using dfeenviolivre::CorpoSoap;
} // namespace radunfedistribuicao
