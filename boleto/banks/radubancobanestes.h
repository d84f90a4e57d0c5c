#pragma once
// Layout of Banestes (bank 021): the nosso número of 8 digits with its two
// modulo-11 digits, the 25-digit key that is the barcode's free field, the
// printed boxes, the occurrence, command and reason tables, the CNAB 400 and
// CNAB 240 remittance records and both return readers.
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuBancoBanestes : public TRADuBancoClass
{
  public:
    explicit TRADuBancoBanestes(TRADuBanco *banco);

    // The CNAB 240 batch being written: records, and titles and amounts by
    // carteira group; the header clears them, the trailer reads them.
    int QtdRegistrosLote = 0;
    int QtdTitulosCarteira01 = 0;
    int QtdTitulosOutrasCarteiras = 0;
    int QtdTitulosCarteira13 = 0;
    double ValorTitulosCarteira01 = 0;
    double ValorTitulosOutrasCarteiras = 0;
    double ValorTitulosCarteira13 = 0;
    // The key of the last barcode built.
    QString ChaveCodigoBarras;

    void ValidarAgenciaDigito() const override;
    void ValidarContaDigito() const override;
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;

    // ---- code tables
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    QString TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const override;

    // ---- printed fields
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    // The 25 digits of the barcode after the amount: nosso número (8),
    // account (11), modality ("4" without one), "021" and the two key digits.
    // A letter in the base is refused as the number it is not; a base that
    // is not 23 digits long is refused.
    QString MontarChaveCodigoBarras(const TRADuTitulo &Titulo) const;

    // ---- remittance records (the CNAB 400 trailer is the base's)
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    QString GerarRegistroTrailler240(int Entradas) override;

    // ---- return files
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The two digits of a nosso número: modulo 11 with weights 2 to 13 over
    // the number, then over the number followed by the first digit.
    static QString DigitosNossoNumero(const QString &NossoNumero);
};

namespace radubancobanestes {

// The CNAB 240 document kind of a return ("02" gives "DM", "32" "BDP");
// empty for a code without a kind.
QString CodEspecieToEspecieDoc(const QString &Codigo);
// "1" person, "2" company, anything else pOutras.
TRADuPessoa TipoInscricaoToPessoa(QChar Tipo);

// Sources of the tables the return readers cut their lines with; the tests
// build their return lines from the same tables.
enum HeaderRetorno400Banestes { bnh4Conta, bnh4Nome, bnh4Banco, bnh4Data, bnh4Fontes };
enum DetalheRetorno400Banestes {
    bnd4Tipo,
    bnd4TipoInscricao,
    bnd4Inscricao,
    bnd4SeuNumero,
    bnd4NossoNumero,
    bnd4CodigoLiquidacao,
    bnd4Carteira,
    bnd4Ocorrencia,
    bnd4DataOcorrencia,
    bnd4NumeroDocumento,
    bnd4Vencimento,
    bnd4Valor,
    bnd4Especie,
    bnd4Despesa,
    bnd4IOF,
    bnd4Abatimento,
    bnd4Desconto,
    bnd4Pago,
    bnd4Juros,
    bnd4OutrosCreditos,
    bnd4Motivos,
    bnd4Sequencia,
    bnd4Fontes
};
enum HeaderRetorno240Banestes {
    bnh2Banco,
    bnh2TipoInscricao,
    bnh2Inscricao,
    bnh2Conta,
    bnh2Nome,
    bnh2Data,
    bnh2Fontes
};
enum LoteRetorno240Banestes { bnl2Banco, bnl2Operacao, bnl2Fontes };
enum SegmentoTRetorno240Banestes {
    bnt2Banco,
    bnt2Sequencia,
    bnt2Ocorrencia,
    bnt2NossoNumero,
    bnt2Carteira,
    bnt2NumeroDocumento,
    bnt2Vencimento,
    bnt2Valor,
    bnt2SeuNumero,
    bnt2TipoInscricao,
    bnt2Inscricao,
    bnt2Nome,
    bnt2Despesa,
    bnt2Motivos,
    bnt2Especie,
    bnt2Fontes
};
enum SegmentoURetorno240Banestes {
    bnu2Banco,
    bnu2Sequencia,
    bnu2Juros,
    bnu2Desconto,
    bnu2Abatimento,
    bnu2IOF,
    bnu2Pago,
    bnu2Recebido,
    bnu2OutrasDespesas,
    bnu2OutrosCreditos,
    bnu2DataOcorrencia,
    bnu2Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancobanestes
