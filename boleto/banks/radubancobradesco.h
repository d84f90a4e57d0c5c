#pragma once
// Layout of bank 237: sizes, the free field of the barcode (agency, carteira,
// "nosso número", account), the "nosso número" digit over carteira and number
// with weights 2 to 7 ("P" for remainder 1), the occurrence and reason tables
// the generic return readers use, and the PIX record of CNAB 400 returns.
// Remittance files of this bank are written by the program, not here.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"

#include <span>

class TRADuBancoBradesco : public TRADuBancoClass
{
  public:
    explicit TRADuBancoBradesco(TRADuBanco *banco);

    QString FormatarDigitoCalculado() const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                            const QString &CodMotivo) const override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    void LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha) override;

    // The free field of the bank-237 model: the agency's digits in 4, the
    // carteira, an 11-character number, the last 7 characters of the account
    // and "0". The Bic layout fills the number with its own parts.
    static QString CampoLivreModelo237(const TRADuCedente &Cedente, const QString &Carteira,
                                       const QString &Numero);
};

namespace radubancobradesco {

// The occurrence and reason tables, for the tests that walk them.
struct TTabelasCodigos
{
    std::span<const TOcorrenciaCNAB> Ocorrencias;
    std::span<const TGrupoMotivosCNAB> Motivos;
};
TTabelasCodigos TabelasCodigos();

} // namespace radubancobradesco
