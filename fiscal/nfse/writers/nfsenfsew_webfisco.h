#pragma once
// The RPS writer of the WebFisco layout: the parameter block EnvNfe of a
// SOAP-encoded call, a flat list of short elements each typed as a string,
// carrying the credentials (the provider's own in production, the test
// service's from the provider file in homologation), the taker, the invoice
// and service-code slots the provider keeps (most of them always empty or
// zero), the note's values and the Simples Nacional data.
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_WebFisco : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml"; the writer does not set it.
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarCredenciais();
    void GerarTomador();
    void GerarServico();
    void GerarSimples();
    // One element, required, typed as a string.
    void Campo(TdfeTipoCampo tipo, const QString &tag, int max, const QVariant &valor);
    // The always-empty (or zero) slots tag1 .. tagN from `de`.
    void Vazios(TdfeTipoCampo tipo, const char *tag, int de, int ate, int max);
};
