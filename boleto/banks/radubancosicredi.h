#pragma once
// Layout of bank 748, a network of credit cooperatives: the "nosso número"
// of year, generation code, sequence and digit; the free field; the
// remittance file name of the day; both return readers (CNAB 400 with its PIX
// record, CNAB 240 with segment Y); the occurrence, data-change and reason
// tables; and both remittance writers.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoSicredi : public TRADuBancoClass
{
  public:
    explicit TRADuBancoSicredi(TRADuBanco *banco);

    // Segments each title of the CNAB 240 remittance writes (3, or 4 with
    // segment Y), left by the last title for the trailer.
    int SegmentosPorTitulo = 0;

    QString GetLocalPagamento() const override;
    QString DefinirDataDesconto(const TRADuTitulo &Titulo, const QString &Formato) const override;
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString TipoDescontoToString(int TipoDesconto) const override;
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString CalcularNomeArquivoRemessa() const override;

    int PosicaoNossoNumeroRetorno() const override;
    QString ExtrairNossoNumeroRetorno(const QString &Linha) const override;
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                            const QString &CodMotivo) const override;
    // The kinds of data change of command "31" (0 to 6).
    static QString AlteracaoDadosToCodigo(int TipoAlteracao);
    static QString AlteracaoDadosToDescricao(int TipoAlteracao);

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    void GerarRegistroTrailler400(QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    QString GerarRegistroTrailler240(int Entradas) override;

  private:
    // The nine digits of the printed "nosso número"; empty for a title the
    // bank numbers.
    QString DigitosNossoNumero(const TRADuTitulo &Titulo);
    // Where the CNAB 240 writer expects the next title in the list.
    int m_proximoTitulo240 = 0;
};

namespace radubancosicredi {

// One reason text; the code is the text's own beginning.
struct TGrupoMotivosSicredi
{
    std::span<const TRADuTipoOcorrencia> Tipos;
    TListaMotivos Motivos;
    // Codes without a row give "Motivos não identificados" instead of
    // "Outros Motivos".
    bool NaoIdentificados = false;
};

struct TTabelasCodigos
{
    std::span<const TOcorrenciaCNAB> Ocorrencias;
    TListaMotivos Motivos240;
    std::span<const TGrupoMotivosSicredi> Grupos400;
};
TTabelasCodigos TabelasCodigos();

// The record tables of the remittance writers and return readers.
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancosicredi
