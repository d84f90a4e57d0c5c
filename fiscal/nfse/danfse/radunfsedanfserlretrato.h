#pragma once
// The A4 portrait DANFSe: header with the number, issue, period, RPS, place
// of service, verification code and pages; provider and taker; the services,
// as the free description or one row per item line; the ISSQN box with the
// federal taxes, the values and the total; the remarks with the QR code of
// the public link, the print footer and the receipt stub. Each band's hook
// fills it from the document and from the printer's fallback texts.
#include "radunfsedanfserl.h"

#include <memory>

namespace vxreport {
class RowSource;
}

// The number formats of the layout, as printed.
namespace danfseretrato {
// The number as eleven digits; a number that is no integer prints zeros.
QString NumeroOnzeDigitos(const QString &ANumero);
// The accrual period as month/year from its usual forms (202403, 03/2024,
// 15/03/2024, 2024-03-15); an empty period gives "/".
QString Competencia(const QString &ACompetencia);
// Digits with leading zeros dropped, in the mask their count calls for.
QString Telefone(const QString &AFone);
// 99999-999; an empty CEP gives 00000-000.
QString CEP(const QString &ACEP);
// 99.999.999/9999-99 and 999.999.999-99 of the digits.
QString CNPJ(const QString &ADocumento);
QString CPF(const QString &ADocumento);
} // namespace danfseretrato

class TfrlDANFSeRLRetrato : public TfrlDANFSeRL
{
  public:
    TfrlDANFSeRLRetrato();
    ~TfrlDANFSeRLRetrato() override;

    // The line-break token of the descriptions, shared by every form of the
    // layout; the print entry points set it before they make forms.
    static void SetQuebradeLinha(const QString &AValue);
    static QString QuebradeLinha();

    // ---- Bands, top to bottom ------------------------------------------------
    vxreport::Band *rlbCabecalho = nullptr;
    vxreport::Band *rlbPrestador = nullptr;
    vxreport::Band *rlbTomador = nullptr;
    vxreport::Band *rlbHeaderItens = nullptr;
    vxreport::Band *rlbHeaderItensDetalhado = nullptr;
    vxreport::Band *rlbItens = nullptr;
    // The item rows: one record per item line when the service is detailed.
    vxreport::Band *subItens = nullptr;
    vxreport::Band *rlbISSQN = nullptr;
    vxreport::Band *rbOutrasInformacoes = nullptr;
    vxreport::Band *rlbCanhoto = nullptr;

    // The control of that name.
    template <class T = vxreport::Control> T *Controle(const QString &ANome) const
    {
        return RLNFSe.Relatorio.find<T>(ANome);
    }

    // Zero-based index of the item line being printed.
    int ItemAtual = 0;

    // ---- Band hooks ------------------------------------------------------------
    void RLNFSeBeforePrint();
    void rlbCabecalhoBeforePrint();
    void rlbPrestadorBeforePrint();
    void rlbTomadorBeforePrint();
    void rlbItensBeforePrint();
    void rlbItensServicoBeforePrint();
    void rlbISSQNBeforePrint();
    void rbOutrasInformacoesBeforePrint();

  private:
    void CriarCabecalho();
    void CriarPrestador();
    void CriarTomador();
    void CriarItens();
    void CriarISSQN();
    void CriarOutrasInformacoes();
    void CriarCanhoto();
    // Number of records of the report: the item lines, or the one record
    // of the free description.
    int Registros() const;

    std::unique_ptr<vxreport::RowSource> m_registros;
    double m_alturaCodServico = 16;
};
