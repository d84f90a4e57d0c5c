#pragma once
// The CF-e extract printer on the band-report engine: the full and the
// summarised sale extract and the cancellation extract, on a paper roll
// whose page is as long as its content, to the printer (or the program's
// preview window), a PDF file, an HTML file or a PDF stream. The library
// opens no window: a preview goes to the fiscal printers' preview hook
// (TRADuNFeDANFeRL::SetPreview).
#include "radudfereportfortes.h"
#include "radusatextratoreportclass.h"

#include <QStringList>

class TRADuSATExtratoFortes;

// The report form of one print: the sale report (full and summarised) and
// the cancellation report, each with the records its sub-details walk, and
// the PDF filter.
class TRADuSATExtratoFortesFr
{
  public:
    // Builds both reports for the printer's roll, margins and logo.
    explicit TRADuSATExtratoFortesFr(TRADuSATExtratoFortes *AOwner);
    ~TRADuSATExtratoFortesFr();
    TRADuSATExtratoFortesFr(const TRADuSATExtratoFortesFr &) = delete;
    TRADuSATExtratoFortesFr &operator=(const TRADuSATExtratoFortesFr &) = delete;

    QString Caption() const { return QStringLiteral("RADuSATExtratoFortes"); }

    // The reports alone: the printer is asked for only when a job goes to it.
    vxreport::Report rlVenda;
    vxreport::Report rlCancelamento;
    TDFeFiltroPDF RLPDFFilter1;
    // The summarised sale extract: no legend, item lines or gaps.
    bool Resumido = false;

    // The lines of the tax authority's observations of the last sale report.
    const QStringList &ObsFisco() const { return m_obsFisco; }

  private:
    void ConstruirVenda();
    void ConstruirCancelamento();
    void rlVendaBeforePrint();
    void rlCancelamentoBeforePrint();
    void rlbDadosClicheBeforePrint(vxreport::Band &ABanda, bool ACancelamento);
    void rlbDetItemBeforePrint(vxreport::Band &ABanda, bool &APrint);
    void rlbRodapeBeforePrint(vxreport::Band &ABanda);
    void rlbCanRodapeBeforePrint(vxreport::Band &ABanda);
    // The current record of the sale report: its part and index.
    QString ParteAtual() const;
    int IndiceAtual() const;

    TRADuSATExtratoFortes *m_extrato;
    bool m_temLogo = false;
    QStringList m_obsFisco;
    vxreport::MemoryRowSource m_registrosVenda;
    vxreport::MemoryRowSource m_registroCancelamento;
};

class TRADuSATExtratoFortes : public TRADuSATExtratoReportClass
{
  public:
    explicit TRADuSATExtratoFortes(QObject *AOwner = nullptr);
    ~TRADuSATExtratoFortes() override;

    void ImprimirExtrato(dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe = nullptr,
                                     dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr) override;
    // The PDF goes into the stream (NomeDocumento and PathPDF unused);
    // Filtro is fiPDF during the call and restored after it.
    void ImprimirExtratoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumidoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamentoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr,
                                           dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr) override;

  private:
    // Prints the selected CF-e by the kind of extract and Filtro.
    void Imprimir();
};
