#pragma once
// Layout of bank 341: sizes, the DAC of the "nosso número" (modulo 10 over
// agency, account, carteira and number, or carteira and number for the
// carteiras the bank lists), the free field of the barcode, the printed
// boxes, its own CNAB 400 return reader and the occurrence and reason tables
// both return readers use. Remittance files of this bank are written by the
// program, not here.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"

#include <span>

class TRADuBancoItau : public TRADuBancoClass
{
  public:
    explicit TRADuBancoItau(TRADuBanco *banco);

    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    int PosicaoNossoNumeroRetorno() const override;
    int PosicaoCarteiraRetorno() const override;
    void ValidarAgenciaDigito() const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    void LerRetorno400(const QStringList &Retorno) override;

    static QString CodEspecieToEspecieDoc(int Codigo);
    static QString CodLiquidacaoToDescricao(const QString &Codigo);
};

namespace radubancoitau {

// The carteiras whose DAC leaves agency and account out (exact text).
bool CarteiraSemAgenciaConta(const QString &carteira);

// The occurrence and reason tables, for the tests that walk them.
struct TTabelasCodigos
{
    std::span<const TOcorrenciaCNAB> Ocorrencias;
    std::span<const TGrupoMotivosCNAB> Motivos;
};
TTabelasCodigos TabelasCodigos();

} // namespace radubancoitau
