#pragma once
// What the credit documents' sheets share: placing captions, lines and boxes
// in a band, and the money and date texts they print.
#include "platform/report/report.h"
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb

namespace relcredito {

const QString &fonte();
// A caption at its place; size in points.
vxreport::Label *rotulo(vxreport::Band *b, double left, double top, double width, double height,
                        const QString &texto = QString(), double tamanho = 8, bool negrito = false,
                        vxreport::Alignment alinhamento = vxreport::Alignment::Left);
// Several lines of text at their place.
vxreport::Memo *memo(vxreport::Band *b, double left, double top, double width, double height,
                     double tamanho = 8, bool negrito = false);
// A horizontal line, or a box when quadro is set.
vxreport::Draw *linha(vxreport::Band *b, double left, double top, double width);
vxreport::Draw *quadro(vxreport::Band *b, double left, double top, double width, double height);

// The half sheet: custom paper 210 mm wide and 140 mm high.
void meiaFolha(vxreport::PageSetup &pagina);

// A column of the configuration row of the main data module (opened when closed).
vxdb::Field &configuracao(const char *campo);

// Money in the regional currency format with 2 decimals.
QString moeda(rtl::Currency v);
// "DD/MM/YYYY", empty for the empty date.
QString data(const QDate &d);

// Labels that print a field of the current record of a dataset.
class TCampos
{
  public:
    enum TTipo { Texto, Data, Moeda };
    void liga(vxreport::Label *rotulo, const char *campo, TTipo tipo = Texto);
    // Fills every label from the current record.
    void preenche(vxdb::DataSet &ds) const;

  private:
    struct TLigacao
    {
        vxreport::Label *rotulo;
        const char *campo;
        TTipo tipo;
    };
    std::vector<TLigacao> m_ligacoes;
};

} // namespace relcredito
