#pragma once
// Layout of bank 033 (also read from files of 353 and configured as 8): the
// "nosso número" of 12 digits and its modulo 11 digit (over the last 7 digits
// in CNAB 400, all 12 in CNAB 240), the free field of the barcode, the printed
// boxes, the code tables of both formats, the field rules of the remittance,
// the CNAB 400 and CNAB 240 remittance records and both return readers (the
// CNAB 240 one with the PIX segment Y-03).
//
// Several answers depend on the component's LayoutRemessa: while a return is
// read it is the file's format, otherwise the component's setting.
#include "raduboleto_bancoclass.h"
#include "raduboleto_fontes240.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoSantander : public TRADuBancoClass
{
  public:
    explicit TRADuBancoSantander(TRADuBanco *banco);

    QString MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    int PosicaoNossoNumeroRetorno() const override;
    QString ExtrairNossoNumeroRetorno(const QString &Linha) const override;

    // ---- field rules of the remittance
    QString DefinirEspecieDoc(const TRADuTitulo &Titulo) const override;
    // The answer of the rule without touching the title; the writers use
    // AplicarInstrucoesProtesto, which also leaves the instructions it
    // decides on the title.
    QString DefinirInstrucoesProtesto(const TRADuTitulo &Titulo) const override;
    QString AplicarInstrucoesProtesto(TRADuTitulo &Titulo) const;
    QString DefinirTipoDiasProtesto(const TRADuTitulo &Titulo) const override;
    QString DefinirCaracTitulo(const TRADuTitulo &Titulo) const override;
    QString DefinirFormaCadastramento(const TRADuTitulo &Titulo) const;
    // The base's form without a title stays callable.
    using TRADuBancoClass::DefinirTipoDocumento;
    QString DefinirTipoDocumento(const TRADuTitulo &Titulo) const;
    QString DefinirCodigoCarteira400(const TRADuTitulo &Titulo) const;

    // ---- code tables
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;

    // ---- remittance records
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    void GerarRegistroTrailler400(QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    QString GerarRegistroTrailler240(int Entradas) override;

    // ---- return files
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

  private:
    // CNAB 240 detail records written since the file header: the next
    // segment takes the following number and the trailers count them.
    int m_segmentos240 = 0;
};

namespace radubancosantander {

// Sources of the tables the return readers cut their lines with; the tests
// build their return lines from the same tables.
enum HeaderRetorno400 { hr4Nome, hr4Banco, hr4Data, hr4Codigo, hr4Numero, hr4Fontes };
enum DetalheRetorno400 {
    dr4Tipo,
    dr4TipoInscricao,
    dr4CNPJCPF,
    dr4Agencia,
    dr4Conta,
    dr4SeuNumero,
    dr4NossoNumero,
    dr4Carteira,
    dr4Ocorrencia,
    dr4DataOcorrencia,
    dr4NumeroDocumento,
    dr4QuantidadeMotivos,
    dr4Motivos,
    dr4Vencimento,
    dr4Valor,
    dr4Especie,
    dr4Despesa,
    dr4OutrasDespesas,
    dr4Juros,
    dr4IOF,
    dr4Abatimento,
    dr4Desconto,
    dr4Recebido,
    dr4JurosAdicional,
    dr4OutrosCreditos,
    dr4Aceite,
    dr4DataCredito,
    dr4NomeSacado,
    dr4UltimoDigitoConta,
    dr4ContaDigito,
    dr4Sequencia,
    dr4Fontes
};
enum HeaderRetorno240 {
    hr2Banco,
    hr2TipoInscricao,
    hr2CNPJCPF,
    hr2Agencia,
    hr2AgenciaDigito,
    hr2Conta,
    hr2ContaDigito,
    hr2Codigo,
    hr2Nome,
    hr2Data,
    hr2Numero,
    hr2Fontes
};
using enum febraban240::SegmentoTRetorno240;
using enum febraban240::SegmentoURetorno240;
enum SegmentoYRetorno240 { yr2Segmento, yr2Identificacao, yr2Url, yr2TxId, yr2Fontes };

// Every record table of the layout (remittance and return), by name.
std::span<const cnab::TTabelaCNAB> Tabelas();
// One table by its name (empty span when there is none).
std::span<const TCampoCNAB> Tabela(const char *nome);

} // namespace radubancosantander
