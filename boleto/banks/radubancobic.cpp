/*
 * Builds the slip fields and the CNAB 400 remittance records of a bank whose slips go out under
 * bank 237 while its remittance header and title record name 320. The slip methods all take the
 * modality, beneficiary code and nosso número from the same beneficiary and title data, and the
 * free field is composed by the Bradesco class. Each remittance record is a constexpr table of
 * positions whose numbered sources are filled from an array indexed by the matching enum, then
 * turned into one line. The header must enter the list first, because the title records take their
 * sequence numbers from the list's size. Return codes are looked up in the shared CNAB 400 rows
 * joined with the rows kept here.
 */
#include "radubancobic.h"

#include "radubancobradesco.h"
#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduboleto_motivos400.h"

#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences
//
// Code 99 is a refused entry too; the type gives "03" back.
constexpr std::array<TOcorrenciaCNAB, 5> kOcorrenciasPropriasBic = {{
    {fcAmbos, 16, toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {fcAmbos, 22, toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {fcAmbos, 33, toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {fcAmbos, 34, toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {fcAmbos, 99, toRetornoRegistroRecusado, nullptr},
}};
// The shared CNAB 400 rows come first and this bank's own rows after them; the three occurrence
// lookups below all search this one joined table.
constexpr auto kOcorrenciasBic = Juntar(cnab400::kOcorrencias, kOcorrenciasPropriasBic);

// ------------------------------------------------------------ remittance records

enum HeaderBic { hbiTransmissao, hbiModalidade, hbiNome, hbiData, hbiNumero, hbiFontes };

// Each field starts where the one before it ends: 27 + 10 = 37, then 37 + 7 = 44, up to 395 + 6 =
// 401, one past the record. The sequence is the constant 000001, so the header has to be the first
// line of the remittance.
constexpr TCampoCNAB kHeaderBic[] = {
    Fixo(1, 11, "01REMESSA02"),  Fixo(12, 15, "COBRANCA       "),
    Num(27, 10, hbiTransmissao), Brancos(37, 7),
    Num(44, 3, hbiModalidade),   Txt(47, 30, hbiNome),
    Fixo(77, 3, "320"),          Fixo(80, 15, "BICBANCO       "),
    Exato(95, 6, hbiData),       Fixo(101, 5, "01600"),
    Fixo(106, 3, "BPI"),         Num(109, 7, hbiNumero),
    Brancos(116, 279),           Fixo(395, 6, "000001"),
};
// Checked while compiling: a table that does not fit the 400 positions or its sources stops the
// build instead of producing a misplaced record.
static_assert(RegistroValido(kHeaderBic, 400, hbiFontes));

// Indexes of the value array of the title record. The first four must stay together and in this
// order, since IdentificacaoBic counts on from dbiTipoInscricao, and the interest and discount
// block is likewise given only its first source, dbiJuros. dbiFontes stays last: it is the size of
// the array.
enum DetalheBic {
    dbiTipoInscricao,
    dbiCNPJCPF,
    dbiTransmissao,
    dbiNossoNumero,
    dbiCarteira,
    dbiComando,
    dbiSeuNumero,
    dbiVencimento,
    dbiValor,
    dbiEspecie,
    dbiEmissao,
    dbiInstrucoes,
    dbiJuros,
    dbiDataDesconto,
    dbiDesconto,
    dbiIOF,
    dbiAbatimento,
    dbiTipoSacado,
    dbiDocumento,
    dbiNome,
    dbiEndereco,
    dbiBairro,
    dbiCEP,
    dbiCidade,
    dbiUF,
    dbiTipoMulta,
    dbiDataMulta,
    dbiMulta,
    dbiDiasProtesto,
    dbiSequencia,
    dbiFontes
};

// Positions 2-107 of both title records: the beneficiary's kind of
// registration and CNPJ/CPF, the transmission code and the nosso número,
// from consecutive sources beginning at `fonte`.
constexpr std::array<TCampoCNAB, 7> IdentificacaoBic(int fonte)
{
    // Covers 2 to 107 without a gap, so the caller's next field starts at 108. The nosso número
    // has 7 positions: up to 6 of the number and 1 of its remittance digit.
    return {Exato(2, 2, fonte), Num(4, 15, fonte + 1), Exato(19, 10, fonte + 2), Brancos(29, 34),
            Fixo(63, 1, "0"),   Txt(64, 7, fonte + 3), Brancos(71, 37)};
}

// The title record. The fields whose width the bank's positions depend on
// are exact: a value of another width is refused before the record is built.
constexpr auto kDetalheBic = Juntar(std::array{Fixo(1, 1, "1")}, IdentificacaoBic(dbiTipoInscricao),
                                    std::array{
                                        Exato(108, 1, dbiCarteira),
                                        Exato(109, 2, dbiComando),
                                        Txt(111, 10, dbiSeuNumero),
                                        Num(121, 6, dbiVencimento),
                                        Num(127, 13, dbiValor),
                                        Fixo(140, 3, "320"),
                                        Fixo(143, 5, "00900"),
                                        Exato(148, 2, dbiEspecie),
                                        Fixo(150, 1, "N"),
                                        Num(151, 6, dbiEmissao),
                                        Exato(157, 4, dbiInstrucoes),
                                    },
                                    JurosDescontosDetalhe400(dbiJuros, Num),
                                    std::array{
                                        Exato(219, 2, dbiTipoSacado),
                                        Num(221, 15, dbiDocumento),
                                        Txt(236, 40, dbiNome),
                                        Txt(276, 40, dbiEndereco),
                                        Txt(316, 12, dbiBairro),
                                        Txt(328, 8, dbiCEP),
                                        Txt(336, 15, dbiCidade),
                                        Txt(351, 2, dbiUF),
                                        Exato(353, 1, dbiTipoMulta),
                                        Num(354, 6, dbiDataMulta),
                                        Num(360, 13, dbiMulta),
                                        Brancos(373, 19),
                                        Exato(392, 2, dbiDiasProtesto),
                                        Fixo(394, 1, "9"),
                                        Num(395, 6, dbiSequencia),
                                    });
static_assert(RegistroValido(kDetalheBic, 400, dbiFontes));

// The first four sources repeat the order of the title record's, because both records pass through
// IdentificacaoBic; reordering them would put values into the wrong positions.
enum SegundoBic {
    sbiTipoInscricao,
    sbiCNPJCPF,
    sbiTransmissao,
    sbiNossoNumero,
    sbiNome,
    sbiTipoAvalista,
    sbiAvalista,
    sbiSequencia,
    sbiFontes
};

// After the common block the payer's name takes 108 to 147, the guarantor's kind 148 and 149 and
// its document 150 to 164; blanks then fill up to the sequence at 395.
constexpr auto kSegundoBic =
    Juntar(std::array{Fixo(1, 1, "2")}, IdentificacaoBic(sbiTipoInscricao),
           std::array{Txt(108, 40, sbiNome), Exato(148, 2, sbiTipoAvalista), Num(150, 15, sbiAvalista),
                      Brancos(165, 230), Num(395, 6, sbiSequencia)});
static_assert(RegistroValido(kSegundoBic, 400, sbiFontes));

// Every table stands here with its length and number of sources, so a new record type has to be
// added for Tabelas() to hand it out.
constexpr TTabelaCNAB kTabelasBic[] = {
    {"header de remessa 400 do Bic", kHeaderBic, 400, hbiFontes},
    {"detalhe de remessa 400 do Bic", kDetalheBic, 400, dbiFontes},
    {"segundo registro de remessa 400 do Bic", kSegundoBic, 400, sbiFontes},
};

// The result is two characters in every case, blanks for any other kind of person, because the
// field at position 2 is of exact width.
QString tipoInscricaoBic(TRADuPessoaCedente tipo)
{
    switch (tipo) {
    case pFisica:
        return QStringLiteral("01");
    case pJuridica:
        return QStringLiteral("02");
    default:
        return QStringLiteral("  ");
    }
}

// Refuses a value whose width would move the later fields of the record.
void conferirLarguraBic(const QString &valor, int largura, const QString &oQue, const QString &corrija)
{
    // Too short is refused as well as too long, and so is an empty value. The message carries the
    // value, its size, the size required and the advice on how to correct it.
    if (valor.size() != largura)
        throw ERADuBoletoException(
            QStringLiteral("%1 \"%2\" tem %3 caractere(s); a remessa do BICBANCO exige %4. %5")
                .arg(oQue, valor)
                .arg(valor.size())
                .arg(largura)
                .arg(corrija));
}

} // namespace

// ------------------------------------------------------------ identity

TRADuBancoBic::TRADuBancoBic(TRADuBanco *banco) : TRADuBancoModelo400(banco)
{
    // This is the identity of the slip, not of the remittance, whose tables write 320 on their
    // own. A number of 6 positions, with 2 of the modality and 3 of the beneficiary code in front,
    // gives the 11 positions that the 237 free field reserves for it.
    Digito = 2;
    Nome = QStringLiteral("Bradesco");
    Numero = 237;
    TamanhoMaximoNossoNum = 6;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
}

// ------------------------------------------------------------ slip

QString TRADuBancoBic::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // The digit runs over the same characters that the slip prints. With carteira 09, modality
    // 123, code 456 and number 000001 the string is 0923456000001: mid(1, 2) drops the modality's
    // first character.
    return digitos::Modulo11(Titulo.Carteira() + c.Modalidade.mid(1, 2) + c.CodigoCedente +
                                 Titulo.NossoNumero(),
                             {2, 7, "0", "P", "1"});
}

// With carteira 09, modality 123, code 456 and number 000001 this gives 09/23456000001, a hyphen
// and the digit. The pieces must stay the same as in CalcularDigitoVerificador, or the printed
// digit would not belong to the printed number.
QString TRADuBancoBic::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    return Titulo.Carteira() + QLatin1Char('/') + c.Modalidade.mid(1, 2) + c.CodigoCedente +
           Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

// The box is filled from the agency and the account with their digits, as in 1234-5/0056789-0;
// neither CodigoCedente nor the title takes part.
QString TRADuBancoBic::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.Conta() +
           QLatin1Char('-') + c.ContaDigito;
}

// The shared 237 composer expects 11 characters as its number: 2 of the modality, 3 of the
// beneficiary code and 6 of the nosso número. The widths of the first two are checked in
// MontarCodigoBarras, not here.
QString TRADuBancoBic::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    return TRADuBancoBradesco::CampoLivreModelo237(
        c, Titulo.Carteira(), c.Modalidade.mid(1, 2) + c.CodigoCedente + Titulo.NossoNumero());
}

QString TRADuBancoBic::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // Characters 2 and 3 of the modality go into the free field; a longer
    // modality gives them as well.
    if (c.Modalidade.size() < 3)
        throw ERADuBoletoException(
            QStringLiteral(
                "Modalidade \"%1\" inválida no código de barras do Bic: informe os 3 caracteres da "
                "modalidade nas configurações!")
                .arg(c.Modalidade));
    // Here the size must match exactly, since the whole code enters the free field: one character
    // more or less would shift the number and the account behind it.
    if (c.CodigoCedente.size() != 3)
        throw ERADuBoletoException(
            QStringLiteral("Código do cedente \"%1\" inválido no código de barras do Bic: informe os 3 "
                           "caracteres do código nas configurações!")
                .arg(c.CodigoCedente));
    // Only the two configuration checks are particular to this bank; the barcode itself is
    // assembled by the base class.
    return TRADuBancoClass::MontarCodigoBarras(Titulo);
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoBic::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The format is fixed as c400 in all three lookups, so the boleto's layout setting has no
    // influence on them.
    return TipoDoCodigo(kOcorrenciasBic, c400, CodOcorrencia);
}

QString TRADuBancoBic::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The code is given with 2 digits, and a type without a row falls back to 01.
    return CodigoDoTipo(kOcorrenciasBic, c400, TipoOcorrencia, 2, QStringLiteral("01"));
}

QString TRADuBancoBic::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The description is found by way of the code, not directly by type. A refused entry that
    // arrived as 99 therefore goes back to 03 and shows the text of 03, which is why the row of 99
    // can do without one.
    return DescricaoDoCodigo(kOcorrenciasBic, c400,
                             static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0)));
}

QString TRADuBancoBic::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                       const QString &CodMotivo) const
{
    // Text that is no number becomes -1 and so shares the way out with values above 999: both go
    // to the base class. A code with leading zeros, such as 008, is looked up as 8.
    const qint64 numero = Inteiro(CodMotivo, -1);
    if (numero < 0 || numero > 999)
        return TRADuBancoClass::CodMotivoRejeicaoToDescricaoStr(TipoOcorrencia, CodMotivo);
    return CodMotivoRejeicaoToDescricao(TipoOcorrencia, static_cast<int>(numero));
}

// ------------------------------------------------------------ CNAB 400 remittance

QString TRADuBancoBic::DigitoNossoNumeroRemessa(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    // Without a number there is nothing to compute a digit from, so when the issuer is other than
    // tbCliEmite a fixed 0 takes its place.
    if (c.ResponEmissao != tbCliEmite && Titulo.NossoNumero().isEmpty())
        return QStringLiteral("0");
    // All of the modality enters here, not just its characters 2 and 3 as on the slip, and the
    // carteira and beneficiary code stay out: modality 123 and number 000001 are computed as
    // 123000001.
    return digitos::Modulo11(c.Modalidade + Titulo.NossoNumero(), {2, 9, "1", "0", "1"});
}

void TRADuBancoBic::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    std::array<QString, hbiFontes> v;
    v[hbiTransmissao] = c.CodigoTransmissao;
    v[hbiModalidade] = c.Modalidade;
    v[hbiNome] = c.Nome;
    // The date has to come out in 6 characters, with a two-digit year, because its field is of
    // exact width.
    v[hbiData] = DataEmDigitos(Agora().date(), 2);
    v[hbiNumero] = QString::number(NumeroRemessa);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeaderBic, v)));
}

// Writes two records per title. All checks run and both lines are complete before the list is
// touched, so a refused title throws without leaving half of itself in the remittance.
void TRADuBancoBic::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;

    // The fields the bank reads by position must keep their width; a value of
    // another width would move every later field of the record.
    conferirLarguraBic(c.CodigoTransmissao, 10, QStringLiteral("O código de transmissão"),
                       QStringLiteral("Corrija-o nas configurações!"));
    // A carteira typed as 9 or with blanks around it becomes 09 and then code 4. Any other one
    // keeps at least two characters and is stopped by the width check that follows.
    const QString carteira = ZerosAEsquerda(rtl::Trim(Titulo.Carteira()), 2);
    const QString codigoCarteira = carteira == QLatin1String("09") ? QStringLiteral("4") : carteira;
    conferirLarguraBic(codigoCarteira, 1, QStringLiteral("O código da carteira"),
                       QStringLiteral("Só a carteira 09 (código 4) cabe na posição 108."));
    // The code goes into an exact field of two positions, so a kind for which no two-character
    // code results is refused here with a message that names the choices.
    const QString especie = cnab400::CodigoEspecie(Titulo.EspecieDoc);
    conferirLarguraBic(especie, 2, QStringLiteral("A espécie do documento"),
                       QStringLiteral("Informe DM, NP, NS, CS, ND, DS ou um código de 2 caracteres."));

    // The command decides more than its own field: 31 also changes the instructions below.
    const QString comando = cnab400::TipoRemessaParaComando(Titulo.OcorrenciaOriginal.Tipo);
    const QDate vencimento = Titulo.Vencimento();
    QString instrucoes;
    QString diasProtesto = QStringLiteral("  ");
    // Three cases in order of precedence: a protest date after the due date, then command 31, then
    // the title's own instructions. A protest date on or before the due date counts as none.
    if (Titulo.DataProtesto().isValid() && vencimento.isValid() && Titulo.DataProtesto() > vencimento) {
        // Due on the 10th with protest on the 15th gives 5 days: the instructions become 0700 and
        // the days field 05. The condition above ensures at least 1 day.
        const qint64 dias = vencimento.daysTo(Titulo.DataProtesto());
        // Two positions: a longer term would be cut into another one.
        if (dias > 99)
            throw ERADuBoletoException(
                QStringLiteral("Título %1: %2 dias de protesto não cabem na remessa do BICBANCO (máximo 99)")
                    .arg(Titulo.NumeroDocumento)
                    .arg(dias));
        instrucoes = QStringLiteral("0700");
        diasProtesto = NumeroEmDigitos(dias, 2);
    } else if (comando == QLatin1String("31")) {
        instrucoes = QStringLiteral("9999");
    } else {
        // Each instruction is filled up to two digits, so 6 and an empty one give 0600; the four
        // positions are of exact width.
        instrucoes =
            ZerosAEsquerda(rtl::Trim(Titulo.Instrucao1), 2) + ZerosAEsquerda(rtl::Trim(Titulo.Instrucao2), 2);
    }

    // Computed once and used in both records, so that they name the same title.
    const QString nossoNumero = Titulo.NossoNumero() + DigitoNossoNumeroRemessa(Titulo);
    const QString tipoInscricao = tipoInscricaoBic(c.TipoInscricao());
    const QString documento = SomenteDigitos(c.CNPJCPF());

    std::array<QString, dbiFontes> v;
    v[dbiTipoInscricao] = tipoInscricao;
    v[dbiCNPJCPF] = documento;
    v[dbiTransmissao] = c.CodigoTransmissao;
    v[dbiNossoNumero] = nossoNumero;
    v[dbiCarteira] = codigoCarteira;
    v[dbiComando] = comando;
    v[dbiSeuNumero] = Titulo.SeuNumero;
    v[dbiVencimento] = DataEmDigitos(vencimento, 2);
    // Amounts travel as whole cents without a separator: 1234.56 is sent as 123456.
    v[dbiValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[dbiEspecie] = especie;
    v[dbiEmissao] = DataEmDigitos(Titulo.DataDocumento, 2);
    v[dbiInstrucoes] = instrucoes;
    v[dbiJuros] = QString::number(Centavos(Titulo.ValorMoraJuros));
    // An unset date compares below the year 2000 as well, so it reaches the record as an empty
    // source and not as a date.
    v[dbiDataDesconto] =
        Titulo.DataDesconto >= QDate(2000, 1, 1) ? DataEmDigitos(Titulo.DataDesconto, 2) : QString();
    v[dbiDesconto] = QString::number(Centavos(Titulo.ValorDesconto));
    v[dbiIOF] = QString::number(Centavos(Titulo.ValorIOF));
    v[dbiAbatimento] = QString::number(Centavos(Titulo.ValorAbatimento));
    v[dbiTipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                       : s.Pessoa == pJuridica ? QStringLiteral("02")
                                               : QStringLiteral("99");
    v[dbiDocumento] = SomenteDigitos(s.CNPJCPF);
    v[dbiNome] = s.NomeSacado;
    v[dbiEndereco] = s.Endereco->Logradouro + s.Endereco->Numero;
    v[dbiBairro] = s.Endereco->Bairro;
    v[dbiCEP] = s.Endereco->CEP;
    v[dbiCidade] = s.Endereco->Cidade;
    v[dbiUF] = s.Endereco->UF;
    // Kind 2 announces a percentage and 3 none. The date of the day after the due date is written
    // in both cases.
    v[dbiTipoMulta] = Titulo.PercentualMulta > 0 ? QStringLiteral("2") : QStringLiteral("3");
    v[dbiDataMulta] = DataEmDigitos(vencimento.addDays(1), 2);
    // Centavos serves here to give the percentage two implied decimals: 2.5 percent is sent as
    // 250.
    v[dbiMulta] = QString::number(Centavos(Titulo.PercentualMulta));
    v[dbiDiasProtesto] = diasProtesto;
    // The number is the place the line will take in the list. Right after the header the size is
    // 1, so the first title gets 2 and 3 and the next one 4 and 5.
    v[dbiSequencia] = QString::number(Remessa.size() + 1);
    const QString detalhe = rtl::AnsiUpperCase(MontarRegistro(kDetalheBic, v));

    // The guarantor is identified by its document: the record's 15 digits
    // hold a CPF or CNPJ, never the name.
    const TRADuSacadoAvalista &avalista = *s.SacadoAvalista;
    const QString documentoAvalista = SomenteDigitos(avalista.CNPJCPF);
    std::array<QString, sbiFontes> w;
    w[sbiTipoInscricao] = tipoInscricao;
    w[sbiCNPJCPF] = documento;
    w[sbiTransmissao] = c.CodigoTransmissao;
    w[sbiNossoNumero] = nossoNumero;
    w[sbiNome] = s.NomeSacado;
    // The guarantor's name decides whether there is one, though only the document is sent. Without
    // a name the kind is blank and the document source stays empty.
    if (rtl::Trim(s.NomeAvalista()).isEmpty()) {
        w[sbiTipoAvalista] = QStringLiteral("  ");
    } else {
        // Fourteen digits mark a CNPJ; any other length is sent as kind 01.
        w[sbiTipoAvalista] = documentoAvalista.size() == 14 ? QStringLiteral("02") : QStringLiteral("01");
        w[sbiAvalista] = documentoAvalista;
    }
    // Adds 2 because the title record is built but not yet in the list; appending it earlier would
    // make this number skip one.
    w[sbiSequencia] = QString::number(Remessa.size() + 2);
    const QString segundo = rtl::AnsiUpperCase(MontarRegistro(kSegundoBic, w));

    // Each record is a line of its own, so the trailer counts both.
    Remessa.append(detalhe);
    // The order has to follow the sequence numbers already written into the two lines.
    Remessa.append(segundo);
}

namespace radubancobic {

std::span<const cnab::TTabelaCNAB> Tabelas()
{
    // The span points at a constexpr table of static duration, so callers may keep it.
    return kTabelasBic;
}

} // namespace radubancobic
