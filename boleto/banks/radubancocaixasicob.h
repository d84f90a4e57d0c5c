#pragma once
// Layout of Caixa Econômica Federal (bank 104) in its SICOB collection: the
// nosso número with its carteira prefix ("82", "9", the 15-digit electronic
// form), its check digit, the beneficiary-code field with its digits, the
// barcode, the return readers of both formats, the occurrence and reason
// tables by format and the CNAB 240 and CNAB 400 remittance records.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuCaixaEconomicaSICOB : public TRADuBancoClass
{
  public:
    explicit TRADuCaixaEconomicaSICOB(TRADuBanco *banco);

    QString GetLocalPagamento() const override;
    void ValidarAgenciaDigito() const override;
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    int CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                     const QString &Convenio) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    void GerarRegistroTrailler400(QStringList &Remessa) override;
    QString GerarRegistroTrailler240(int Entradas) override;
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The nosso número with its carteira prefix.
    QString FormatarNossoNumero(const TRADuTitulo &Titulo) const;
    // The digit of the beneficiary code: with the agency (its last 4 and the
    // code's last 11) or without it (the code's last 8).
    QString CalcularDigitoCodigoCedente(const TRADuTitulo &Titulo, bool ComAgencia) const;
    // The digit of agency and code, the code's last 8 padded to 8 (short
    // form) or 12.
    QString CalcularDigitoAgenciaConta(bool Curta) const;
    // "CS" 11, "CR" 12, "SR" 14, "DE" 41, anything else 11.
    static int CarteiraToCodigo(const QString &Carteira);

    // ---- the rules the program's remittance writer shares
    //
    // The prefixed number of a carteira from the number's digits: "SR" "82"
    // and the last 8 (or "8" and the last 14 in the electronic form), "CS" the
    // last 10, any other "9" and the last 9, padded with zeros; the "SR"
    // forms are padded with `PreencheSR` (the slip's field pads them with
    // blanks, the program's writer with zeros).
    static QString NossoNumeroComPrefixo(const QString &Carteira, const QString &Digitos, bool Eletronica,
                                         QChar PreencheSR = QLatin1Char('0'));
    // Weights 9 down to 2 from the right, the remainder modulo 11, "0" for 10.
    static QString DigitoNossoNumero(const QString &Formatado);
    // Weights 2 to 9 from the right, modulo 11, "0" for remainders 0 and 1.
    static QString DigitoPadrao(const QString &Texto);

  private:
    QString CodigoCedenteAgencia() const;
    int IndiceNaLista(const TRADuTitulo &Titulo) const;
};

// The positions the readers cut, as record tables: the generated table test
// walks them and the tests compose their return lines from them.
namespace radubancocaixasicob {

enum HeaderRetorno400Sicob {
    sch4Agencia,
    sch4AgenciaDigito,
    sch4Conta,
    sch4ContaDigito,
    sch4Nome,
    sch4Banco,
    sch4Data,
    sch4NumeroArquivo,
    sch4CodigoCedente,
    sch4Sequencia,
    sch4Fontes
};

// The reader takes "seu número" from 39-63 and the nosso número from 63-73:
// the two overlap at 63, so the table splits them there.
enum DetalheRetorno400Sicob {
    scd4Tipo,
    scd4SeuNumero,
    scd4NossoNumero,
    scd4Motivo,
    scd4Carteira,
    scd4Ocorrencia,
    scd4DataOcorrencia,
    scd4NumeroDocumento,
    scd4Vencimento,
    scd4Valor,
    scd4Credito,
    scd4Despesa,
    scd4OutrasDespesas,
    scd4IOF,
    scd4Abatimento,
    scd4Desconto,
    scd4Recebido,
    scd4Juros,
    scd4OutrosCreditos,
    scd4DataCredito,
    scd4Sequencia,
    scd4Fontes
};

enum HeaderRetorno240Sicob {
    sch2Banco,
    sch2Agencia,
    sch2Conta,
    sch2ContaDigito,
    sch2Nome,
    sch2Data,
    sch2NumeroArquivo,
    sch2TipoInscricao,
    sch2CNPJCPF,
    sch2DataCredito,
    sch2Fontes
};

enum SegmentoRetorno240Sicob {
    scs2Banco,
    scs2Sequencia,
    scs2Ocorrencia,
    scs2NossoNumero,
    scs2SeuNumero,
    scs2Vencimento,
    scs2Valor,
    scs2NumeroDocumento,
    scs2Despesa,
    scs2Motivo,
    scs2Juros,
    scs2Desconto,
    scs2Abatimento,
    scs2IOF,
    scs2Recebido,
    scs2OutrasDespesas,
    scs2OutrosCreditos,
    scs2DataOcorrencia,
    scs2DataCredito,
    scs2Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

// The occurrence and reason tables, for the tests that walk them.
struct TTabelasCodigos
{
    std::span<const TOcorrenciaCNAB> Ocorrencias;
    std::span<const TGrupoMotivosCNAB> Motivos;
};
TTabelasCodigos TabelasCodigos();

} // namespace radubancocaixasicob
