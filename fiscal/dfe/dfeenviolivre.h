#pragma once
// The send of a message the caller made, as it is, to the address and with
// the SOAP action the caller gives, on a document's web-service layer
// (TBase). True whenever an answer came; RetWS holds the answer's SOAP body.
// The document's class keeps the version it found in the message and says
// how the versaoDados header carries it.
#include "dfeleitor.h"

#include <QString>
#include <exception>

namespace dfeenviolivre {
// The content of the SOAP body of an answer: the first Body element with
// any namespace prefix, its name compared without case; empty when none.
QString CorpoSoap(const QString &resposta);
} // namespace dfeenviolivre

template <class TBase> class TDFeEnvioLivreWS : public TBase
{
  public:
    using TBase::TBase;

    QString XMLEnvio;
    QString URLEnvio;

  protected:
    void DefinirURL() override { this->URL = URLEnvio; }
    void DefinirServicoEAction() override { this->Servico = this->SoapAction; }

    // DadosMsg := XMLEnvio; returns the first versao attribute of it.
    QString DefinirDadosEnvio()
    {
        TLeitor leitor;
        leitor.Arquivo = XMLEnvio;
        leitor.Grupo = XMLEnvio;
        const QString versao = leitor.rAtributo(QStringLiteral("versao")).toString();
        this->DadosMsg = XMLEnvio;
        return versao;
    }
    static QString VersaoDadosEnvio(const QString &versao)
    {
        return QStringLiteral("<versaoDados>") + versao + QStringLiteral("</versaoDados>");
    }

    bool TratarResposta() override
    {
        this->RetWS = dfeenviolivre::CorpoSoap(this->RetornoWS);
        this->VerificarSemResposta();
        return true;
    }

    QString GerarMsgErro(const std::exception &E) override
    {
        Q_UNUSED(E);
        return QStringLiteral("WebService: ") + this->Servico +
               QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
    }
};
