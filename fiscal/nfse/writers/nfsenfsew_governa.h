#pragma once
// The RPS writer of the Governa layout: a LoteRps carrying the provider's
// registration and access key, and one Rps/InfRps record of abbreviated tags
// with its list of items. Groups take the writer's Prefixo4, the values
// inside InfRps its Prefixo3; decimals are written with a comma.
#include "nfsenfsew.h"

#include <QDateTime>
#include <QString>

namespace nfsenfsew_governa {

// The date whose year and month are written as the competence: Competencia
// read with the program's date and time conversion, else the emission date
// (the zero date, 30/12/1899, when the note has none).
QDateTime DataCompetencia(const QString &competencia, const QDateTime &dataEmissao);

} // namespace nfsenfsew_governa

class TNFSeW_Governa : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml"; the writer leaves InfID.ID as it is.
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarRps();
    void GerarIdentificacao();
    void GerarTomador();
    void GerarServicoEValores();
    void GerarItens();
};
