#pragma once
// The invoice ("fatura") of a sale, service order or rental on a sheet: the
// company header, the customer, the items of the in-memory dataset ITE, the
// payment conditions of PAG and the totals, shown in the report preview.
// fatura_start begins an invoice, fatura_additem and fatura_addpagto append
// to it, fatura_finish totals it, previews and frees it. One at a time.
#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"
#include "platform/rtl/currency.h"
#include "relcredito.h"

#include <QDate>
#include <QString>

class TFrmFatura
{
  public:
    TFrmFatura();
    TFrmFatura(const TFrmFatura &) = delete;
    TFrmFatura &operator=(const TFrmFatura &) = delete;

    vxdb::MemDataSet ITE; // DESCRICAO, QTDE, UNITARIO, DESCONTO, TOTAL
    vxdb::MemDataSet PAG; // FORMA, VENCIMENTO, VALOR
    vxreport::Report RlFatura;
    vxreport::Band *RlFaturaBand1 = nullptr, *RlFaturaBand2 = nullptr, *RLBand2 = nullptr,
                   *RlFaturaBand3 = nullptr, *RlFaturaBand4 = nullptr, *RLBand1 = nullptr;

    vxreport::Image *RlFoto = nullptr;
    vxreport::Label *RlReg1 = nullptr, *RlReg2 = nullptr, *RlReg3 = nullptr, *RlReg4 = nullptr;
    vxreport::Draw *RlL1 = nullptr;
    vxreport::Label *RlTitulo = nullptr, *RlFaturaNumero = nullptr;
    vxreport::Label *QrlNome = nullptr, *QrlFone = nullptr, *QrlEndereco = nullptr, *QrlCpf = nullptr,
                    *QrlFax = nullptr, *QrlData = nullptr, *RlEntregaTitulo = nullptr;
    vxreport::Memo *RlEntrega = nullptr;
    vxreport::Label *RlCondicoes = nullptr, *RlSubTotal = nullptr, *RlFrete = nullptr, *RlTotal = nullptr;
    vxreport::Memo *RlPagamentos = nullptr, *RlObs = nullptr;

    bool MeiaFolha = false;
    bool MostraEntrega = false;

  private:
    vxreport::DataSetRowSource m_fonte{ITE};
    relcredito::TCampos m_itens;

    void RlFaturaBand1BeforePrint();
    void RlFaturaBand2BeforePrint();
    void RlFaturaBand4BeforePrint();
};

// The phones that are not blank, joined by ", ".
QString fatura_aux_montafone(const QString &fone1, const QString &fone2, const QString &fone3,
                             const QString &fone4);
void fatura_start(int numero, const QString &nome, const QString &endereco, const QDate &emissao,
                  const QString &fones, const QString &fax, const QString &cpf, const QString &titulo,
                  const QString &entrega, bool meiaFolha, bool mostraEntrega);
// The item's total is quantidade x (unitario - desconto).
void fatura_additem(const QString &descricao, double quantidade, rtl::Currency unitario,
                    rtl::Currency desconto);
void fatura_addpagto(const QString &forma, const QDate &vencimento, rtl::Currency valor);
void fatura_finish(const QString &texto, const QString &emailDestino, rtl::Currency frete);
