#pragma once
// Layout of Banrisul (bank 041): the two control digits it appends to the
// nosso número and to the barcode's free field, the printed boxes, the
// barcode, the return readers of both formats, the occurrence and reason
// tables by format and the CNAB 400 and CNAB 240 remittance records.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuBanrisul : public TRADuBancoClass
{
  public:
    explicit TRADuBanrisul(TRADuBanco *banco);

    // Segments R written by the CNAB 240 detail since the last trailer.
    int QtdSegmentosR = 0;
    // The batch so far: the last segment's sequence and the titles' amount
    // in cents, both started over by the header and the trailer.
    int SequenciaSegmento240 = 0;
    qint64 CentavosLote240 = 0;

    void ValidarAgenciaDigito() const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;

    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                            const QString &CodMotivo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    void GerarRegistroTrailler400(QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    QString GerarRegistroTrailler240(int Entradas) override;

    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The two control digits of a digit string: modulo 10, then modulo 11
    // with weights 2 to 7 over the string and the first digit; a remainder
    // of 1 raises the first digit (9 becoming 0) and the second is computed
    // again.
    static QString CalcularNumeroControle(const QString &Digitos);
    // The nosso número as 8 digits (left-padded with zeros; a longer one
    // keeps its first 8).
    static QString NossoNumero8(const QString &NossoNumero);

  private:
    // The running total of the CNAB 400 remittance, cleared by its header.
    rtl::Currency m_valorTotalRemessa;
    bool VersaoNova() const { return LayoutVersaoArquivo >= 103; }
};

// The positions the readers cut, as record tables: the generated table test
// walks them and the tests compose their return lines from them.
namespace radubancobanrisul {

enum HeaderRetorno400Banrisul {
    bh4Banco,
    bh4Agencia,
    bh4Codigo,
    bh4Nome,
    bh4Data,
    bh4NumeroArquivo,
    bh4Fontes
};

enum DetalheRetorno400Banrisul {
    bd4Tipo,
    bd4SeuNumero,
    bd4NossoNumero,
    bd4Ocorrencia,
    bd4DataOcorrencia,
    bd4NumeroDocumento,
    bd4Vencimento,
    bd4Valor,
    bd4Despesa,
    bd4OutrasDespesas,
    bd4Abatimento,
    bd4Desconto,
    bd4Recebido,
    bd4Juros,
    bd4OutrosCreditos,
    bd4DataCredito,
    bd4Motivo1,
    bd4Motivo2,
    bd4Motivo3,
    bd4Motivo4,
    bd4Motivo5,
    bd4Sequencia,
    bd4Fontes
};

enum HeaderRetorno240Banrisul {
    bh2Banco,
    bh2TipoInscricao,
    bh2Nome,
    bh2Data,
    bh2NumeroArquivo,
    bh2CNPJCPF,
    bh2Codigo,
    bh2Agencia,
    bh2AgenciaDigito,
    bh2Conta,
    bh2ContaDigito,
    bh2DataCredito,
    bh2Fontes
};

enum SegmentoRetorno240Banrisul {
    bs2Banco,
    bs2Sequencia,
    bs2Ocorrencia,
    bs2NossoNumero,
    bs2Carteira,
    bs2NumeroDocumento,
    bs2Vencimento,
    bs2Valor,
    bs2SeuNumero,
    bs2TipoSacado,
    bs2Documento,
    bs2Nome,
    bs2Despesa,
    bs2Motivos,
    bs2Juros,
    bs2Desconto,
    bs2Abatimento,
    bs2IOF,
    bs2Pago,
    bs2Recebido,
    bs2OutrasDespesas,
    bs2OutrosCreditos,
    bs2DataOcorrencia,
    bs2DataCredito,
    bs2Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancobanrisul
