#pragma once
// The trade bills ("duplicatas") of an invoice: one bill per record of the
// in-memory dataset DUP, a band of 756 x 478 on an A4 sheet or on a half
// sheet (210 x 140 mm), shown in the report preview. duplicata_start begins a
// document, duplicata_add appends a bill, duplicata_end previews and frees
// it. One document at a time.
#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"
#include "platform/rtl/currency.h"
#include "relcredito.h"

#include <QDate>
#include <QString>

class TFrmDuplicata
{
  public:
    TFrmDuplicata();
    TFrmDuplicata(const TFrmDuplicata &) = delete;
    TFrmDuplicata &operator=(const TFrmDuplicata &) = delete;

    vxdb::MemDataSet DUP;
    vxreport::Report RlDuplicata;
    vxreport::Band *RlBand = nullptr;

    QString Logotipo;
    bool MeiaFolha = false;

  private:
    vxreport::DataSetRowSource m_fonte{DUP};
    vxreport::Image *RlLogo = nullptr;
    vxreport::Label *RlEmitente = nullptr; // the vertical "EMITENTE"
    vxreport::Label *RlFavNome = nullptr, *RlFavEndereco = nullptr, *RlFavCidade = nullptr,
                    *RlFavFone = nullptr;
    vxreport::Memo *RlExtenso = nullptr, *RlAceite = nullptr;
    relcredito::TCampos m_campos;

    void RlBandBeforePrint();
};

namespace vxrelduplicata {

// The amount in words as the bill prints it: a blank and then "*" up to 69
// characters; a text of exactly 69 then takes a blank and a second group of
// 69 "*"; then "*" until it passes 138 characters.
QString ExtensoPreenchido(const QString &extenso);

} // namespace vxrelduplicata

// The logo file (none when it does not exist) and the half sheet.
void duplicata_start(const QString &logotipo, bool meiaFolha);
void duplicata_add(const QString &favNome, const QString &favEndereco, const QString &favNumero,
                   const QString &favComplemento, const QString &favBairro, const QString &favCidade,
                   const QString &favUF, const QString &favCEP, const QString &favCPF, const QString &favIE,
                   const QString &favFone, const QString &cliNome, const QString &cliEndereco,
                   const QString &cliNumero, const QString &cliComplemento, const QString &cliBairro,
                   const QString &cliCidade, const QString &cliUF, const QString &cliCEP,
                   const QString &cliCPF, const QString &cliIE, const QDate &emissao, const QDate &vencimento,
                   rtl::Currency valor, const QString &numero, const QString &fatura);
void duplicata_end();
