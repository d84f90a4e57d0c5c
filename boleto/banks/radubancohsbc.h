#pragma once
// Layout of HSBC (bank 399). Two forms of collection, chosen by the title's
// carteira: "CSB" (registered: agreement 5 + number 5 + digit, weights 2 to
// 7) and "CNR" (unregistered: number 13 with a check group over the number,
// the beneficiary code and the due date; the due date travels in the barcode
// in Julian form). Returns in CNAB 400 and CNAB 240; CNAB 400 remittance of
// "CSB" titles only.
#include "raduboleto_motivos400.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoHSBC : public TRADuBancoModelo400
{
  public:
    explicit TRADuBancoHSBC(TRADuBanco *banco);

    // ---- slip
    // 5 for a "CSB" (or "1") carteira, 13 for any other; computed from each
    // title's carteira, never kept from an earlier title.
    int CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                     const QString &Convenio) const override;
    // The three check characters of a "CNR" number: d1, "4", d2.
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    // Day of the year (3 digits) and the year's last digit; "0000" for no date.
    static QString CalcularDataJuliana(const QDate &Data);

    // ---- code tables
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;

    // ---- CNAB 400 remittance (the trailer is the base one)
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;

    // ---- returns
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // True for the registered form ("CSB" or "1").
    static bool CarteiraCSB(const QString &Carteira);
};

namespace radubancohsbc {

// The remittance record tables.
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancohsbc
