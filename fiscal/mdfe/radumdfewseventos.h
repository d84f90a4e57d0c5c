#pragma once
// The reception of a manifest's event ("RecepcaoEvento"): the event of the
// component's batch is copied with the detail of its type, signed on its
// own, checked against the event schema and the schema of its detail before
// anything is sent, and on acceptance its procEventoMDFe (the signed event
// with the authority's answer) is built, saved and handed back in the
// component's event.
#include "mdfeeventomdfe.h"
#include "radumdfewebservices.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace mdfe {

// True for 135 (registered) or 136 (registered, not linked to the manifest).
class TMDFeEnvEvento : public TMDFeWebService
{
  public:
    TMDFeEnvEvento(TRADuMDFe *AOwner, TEventoMDFe &AEvento);
    ~TMDFeEnvEvento() override;

    QString ClassName() const override { return QStringLiteral("TMDFeEnvEvento"); }
    // Answer fields emptied and the reader anew; idLote stays.
    void Clear() override;

    // The event folder of the first event's type for an author.
    QString GerarPathEvento(const QString &ACNPJ = QString());

    int64_t idLote = 0; // names the saved request and answer
    TEventoMDFe &EventoMDFe() const { return m_evento; }
    int cStat = 0;
    QString xMotivo;
    TdfeTipoAmbiente tpAmb = taHomologacao;
    QString CNPJ; // of the first event
    TRetEventoMDFe &EventoRetorno() { return *m_eventoRetorno; }

  protected:
    // The state in the first event's key, its environment.
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // The signed eventoMDFe alone, validated; a failure raises
    // "Falha na validação dos dados do Evento: " and nothing is sent.
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TEventoMDFe &m_evento;
    std::unique_ptr<TRetEventoMDFe> m_eventoRetorno;
};

} // namespace mdfe
