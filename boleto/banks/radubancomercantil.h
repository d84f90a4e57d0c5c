#pragma once
// Layout of Banco Mercantil (bank 389): the nosso número with agency,
// modality, carteira and check digit, the barcode's free field ending in the
// discount flag, the printed boxes, the occurrence and command tables and the
// CNAB 400 remittance records. Its return files are read by the base readers
// with these tables.
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoMercantil : public TRADuBancoClass
{
  public:
    explicit TRADuBancoMercantil(TRADuBanco *banco);

    // The beneficiary's modality when it has two characters (trimmed), else "22".
    QString Modalidade() const;
    // Agency (filled with zeros on the right to 4), modality, carteira, the
    // number (zeros on the right to 6) and the check digit: 15 characters
    // when every part has its usual width.
    QString MontarNossoNumeroComAgencia(const TRADuTitulo &Titulo);
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    // Raises when the parts do not make the 25 characters of a free field.
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;

    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    // Code 23, "Liquidado por débito em conta", is a payment here.
    bool OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const override;

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;

    // The check digit of a nosso número over its parts: weights 2 to 9 from
    // the rightmost character (a non-digit counts 0), remainders 0 and 1 give
    // 0. Shared with the program's writer.
    static QString DigitoNossoNumero(const QString &Agencia, const QString &Modalidade,
                                     const QString &Carteira, const QString &Numero6);
};

namespace radubancomercantil {

// Every record table of the layout (its remittance records).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancomercantil
