#pragma once
// Layout of Banco do Nordeste (bank 004): the carteira's two-digit code, the
// nosso-número digit (modulo 11, weights 2 to 8), the printed boxes, the
// barcode, the CNAB 400 return with its 77 reason flags, the occurrence codes
// and the CNAB 400 remittance records.
#include "raduboleto_motivos400.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuBancoNordeste : public TRADuBancoModelo400
{
  public:
    explicit TRADuBancoNordeste(TRADuBanco *banco);

    // ---- slip
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoCarteira(const TRADuTitulo &Titulo) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    // Refuses a carteira whose code has other than 2 characters: the free
    // field would lose its length.
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    // The bank's code of a carteira: 01 and 04 give 21, 02 and 05 give 41, 06
    // gives 31, "I" gives 51; any other carteira is its own code.
    static QString CarteiraToCodigo(const QString &Carteira);

    // ---- code tables
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;

    // ---- remittance (the trailer is the base one)
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;

    // ---- return
    void LerRetorno400(const QStringList &Retorno) override;
    // The reason text of a flag position of the return detail, 280 to 356;
    // empty for any other position.
    static QString MotivoRejeicaoPorPosicao(int Posicao);
};

// The positions the reader cuts, as record tables: the generated table test
// walks them and the tests compose their return lines from them.
namespace radubanconordeste {

enum HeaderRetornoNordeste {
    nh4Identificacao,
    nh4Agencia,
    nh4Conta,
    nh4ContaDigito,
    nh4Nome,
    nh4Banco,
    nh4NomeBanco,
    nh4Data,
    nh4NumeroArquivo,
    nh4DataCredito,
    nh4Sequencia,
    nh4Fontes
};

enum DetalheRetornoNordeste {
    nd4Tipo,
    nd4TipoInscricao,
    nd4CNPJCPF,
    nd4SeuNumero,
    nd4NossoNumero,
    nd4Carteira,
    nd4Ocorrencia,
    nd4DataOcorrencia,
    nd4NumeroDocumento,
    nd4Vencimento,
    nd4Valor,
    nd4Despesa,
    nd4OutrasDespesas,
    nd4IOF,
    nd4Abatimento,
    nd4Desconto,
    nd4Recebido,
    nd4Juros,
    nd4Motivos,
    nd4Sequencia,
    nd4Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubanconordeste
