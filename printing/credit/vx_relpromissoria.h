#pragma once
// The promissory notes of a sale's instalments: one note per record of the
// in-memory dataset PRO, laid out on an A4 sheet and shown in the report
// preview. promissoria_start begins a document, promissoria_add appends a
// note, promissoria_end previews and frees it. One document at a time.
#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

class TFrmRelPromissoria
{
  public:
    TFrmRelPromissoria();
    TFrmRelPromissoria(const TFrmRelPromissoria &) = delete;
    TFrmRelPromissoria &operator=(const TFrmRelPromissoria &) = delete;

    vxdb::MemDataSet PRO; // PRO_VENCIMENTO, PRO_VALOR, PRO_PARCELA
    vxreport::Report RlPromissoria;
    vxreport::Band *RlBand = nullptr;

    QString CredorNome, CredorDocumento, Cidade, Estado;
    QString DevedorNome, DevedorDocumento, DevedorEndereco;
    // The highest note number added so far.
    int UltimaParcela = 0;

    // The statement of the note on the current record.
    QString Dizeres() const;

  private:
    vxreport::DataSetRowSource m_fonte{PRO};
    vxreport::Label *QrlData = nullptr, *QrlEmitente = nullptr, *QrlEndEmitente = nullptr,
                    *QrlCpfEmitente = nullptr, *QrlLocal = nullptr, *QrlParcela = nullptr,
                    *RlVencimento = nullptr, *RlValor = nullptr;
    vxreport::Memo *QrlDizeres = nullptr;

    void RlBandBeforePrint(bool &imprime);
};

void promissoria_start(const QString &credorNome, const QString &credorDocumento, const QString &cidade,
                       const QString &estado, const QString &devedorNome, const QString &devedorDocumento,
                       const QString &devedorEndereco);
// Number 0 takes the highest number so far plus one.
void promissoria_add(int numero, const QDate &vencimento, rtl::Currency valor);
void promissoria_end();
