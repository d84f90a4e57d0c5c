#pragma once
// Layout of Bic (the program's bank 320). Its slips are issued on the
// bank-237 model: bank 237, digit 2 and "Bradesco" on the slip, the
// nosso-número digit over carteira, modality, beneficiary code and number
// ("P" for remainder 1), and the 237 free field with modality and
// beneficiary code in front of the number. Its CNAB 400 remittance is
// addressed to 320 "BICBANCO" (a title record and a second record with payer
// and guarantor per title); its returns go through the base CNAB 400 reader
// with the occurrence codes below and the shared CNAB 400 reason table.
#include "raduboleto_motivos400.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoBic : public TRADuBancoModelo400
{
  public:
    explicit TRADuBancoBic(TRADuBanco *banco);

    // ---- slip
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    // Refuses a modality of fewer than 3 characters or a beneficiary code of
    // other than 3: the free field would lose its length.
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;

    // ---- code tables
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    // The base reader asks for the reasons as text: a numeric code goes to
    // the shared table.
    QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                            const QString &CodMotivo) const override;

    // ---- remittance (the trailer is the base one)
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;

    // The remittance's nosso-número digit over modality and number (weights 2
    // to 9; remainder 0 gives "1", 1 gives "0"), which differs from the slip's.
    QString DigitoNossoNumeroRemessa(const TRADuTitulo &Titulo) const;
};

namespace radubancobic {

// The remittance record tables (the returns use the base reader's).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancobic
