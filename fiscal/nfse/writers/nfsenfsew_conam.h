#pragma once
// The RPS writer of the CONAM layout: one Reg20Item record with the RPS's
// identification, values, taker, the place of service at the provider, the
// taker's e-mail addresses and, when the note has withholding rates, the
// Reg30 list of taxes. The record has no root: the batch envelope (Reg20
// and the totals of Reg90) is the request's. Decimals with a comma, no prefix.
#include "nfsenfsew.h"

#include <QString>

namespace nfsenfsew_conam {

// The taker's document as the layout sends it: ".", "-" and "/" removed,
// upper-cased; "CONSUMIDOR" stands for a final consumer.
QString DocumentoTomadorCONAM(const QString &cpfCnpj);
// A municipality's name with its apostrophes turned into blanks, upper-cased.
QString NomeMunicipioCONAM(const QString &nome);

} // namespace nfsenfsew_conam

class TNFSeW_CONAM : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml"; the writer leaves InfID.ID as it is.
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarTomador();
    void GerarLocalPrestacao();
    void GerarEmails();
    void GerarTributos();
};
