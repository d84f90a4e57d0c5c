#pragma once
// Layout of bank 756 (printed "SICOOB"): the "nosso número" of 7 digits and
// its digit over agency, beneficiary code and number (weights 3, 1, 9, 7),
// the free field of the barcode (carteira "1" or "3" only), the printed
// boxes, the code tables, the CNAB 400 and CNAB 240 remittance records and
// both return readers.
#include "raduboleto_bancoclass.h"
#include "raduboleto_fontes240.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoob : public TRADuBancoClass
{
  public:
    explicit TRADuBancoob(TRADuBanco *banco);

    // Segments written in the current CNAB 240 batch; the file header clears it.
    qint64 QtdRegistrosLote = 0;

    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;

    // ---- code tables
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    // The one code table reads 05 and 15 as the CNAB 400 file means them: a
    // liquidation without registration and one at the notary. In a CNAB 240
    // file the same codes are a transfer write-off and a write-off free of
    // payment, which pay nothing.
    bool OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const override;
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

    // The check digit of agency (4), beneficiary code (10) and number (7),
    // each cut or zero-padded to its width; shared with the program's writer.
    // A character that is not a digit raises, naming the part it is in.
    static int DigitoNossoNumero(const QString &Agencia, const QString &CodigoCedente,
                                 const QString &NossoNumero);
};

namespace radubancobancoob {

// Sources of the tables the return readers cut their lines with; the tests
// build their return lines from the same tables.
enum HeaderRetorno400 { hr4Identificacao, hr4Codigo, hr4Nome, hr4Data, hr4Numero, hr4Sequencia, hr4Fontes };
enum DetalheRetorno400 {
    dr4Tipo,
    dr4TipoInscricao,
    dr4CNPJCPF,
    dr4Agencia,
    dr4AgenciaDigito,
    dr4Conta,
    dr4ContaDigito,
    dr4SeuNumero,
    dr4InicioNossoNumero,
    dr4NossoNumero,
    dr4Carteira,
    dr4Ocorrencia,
    dr4DataOcorrencia,
    dr4NumeroDocumento,
    dr4Vencimento,
    dr4Valor,
    dr4DataCredito,
    dr4Despesa,
    dr4OutrasDespesas,
    dr4IOF,
    dr4Abatimento,
    dr4Desconto,
    dr4Recebido,
    dr4Juros,
    dr4OutrosCreditos,
    dr4Sequencia,
    dr4Fontes
};
enum HeaderRetorno240 {
    hr2Banco,
    hr2Agencia,
    hr2Conta,
    hr2ContaDigito,
    hr2Nome,
    hr2Data,
    hr2Numero,
    hr2Fontes
};
enum LoteRetorno240 { lr2TipoInscricao, lr2CNPJCPF, lr2DataCredito, lr2Fontes };
using enum febraban240::SegmentoTRetorno240;
using enum febraban240::SegmentoURetorno240;
enum SegmentoWRetorno240 { wr2Segmento, wr2Movimento, wr2Motivo, wr2Fontes };

// The commands of the CNAB 400 remittance, both ways.
std::span<const TCodigoOcorrenciaCNAB> Comandos400();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();
// One table by its name (empty span when there is none).
std::span<const TCampoCNAB> Tabela(const char *nome);

} // namespace radubancobancoob
