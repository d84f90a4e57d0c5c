// BRB: the key with its two control digits, the printed fields, the CNAB 400
// return reader and the remittance records.
#include "radubancobrb.h"

#include "raduboleto.h"
#include "raduutil.h"

#include "platform/rtl/strutils.h"

#include <array>
#include <cstdlib>

using namespace cnab;

namespace radubancobrb {

namespace {

// The header of the remittance: 39 positions, declared here.
constexpr TCampoCNAB kHeaderRemessaBRB[] = {
    Fixo(1, 6, "DCB001"),       Num(7, 3, rh4Versao), Num(10, 3, rh4Agencia), Num(13, 6, rh4Conta),
    Num(19, 1, rh4ContaDigito), Num(20, 8, rh4Data),  Num(28, 6, rh4Hora),    Num(34, 6, rh4Quantidade),
};
// Each field starts where the one before it ends, and the last, at 34 with 6 positions, ends at
// 39. The check runs while compiling, so a field moved or resized without its neighbours stops the
// build instead of shifting a file.
static_assert(RegistroValidoDeTamanho(kHeaderRemessaBRB, 39, rh4Fontes));

// Digits of the payer's CEP, filled on the right with zeros.
constexpr TCampoCNAB kCepBRB = {114, 8, 'X', rd4CEP, nullptr, '0'};

// Positions count from 1. Dates take 8 digits and amounts 14, with the centavos as the last two.
// Each instruction slot is a code with its own day count right after it, so the two have to move
// together.
constexpr TCampoCNAB kDetalheRemessaBRB[] = {
    Fixo(1, 2, "01"),
    Num(3, 3, rd4Agencia),
    Num(6, 6, rd4Conta),
    Num(12, 1, rd4ContaDigito),
    Txt(13, 14, rd4DocumentoSacado),
    Txt(27, 35, rd4NomeSacado),
    Txt(62, 35, rd4Endereco),
    Txt(97, 15, rd4Cidade),
    Txt(112, 2, rd4UF),
    kCepBRB,
    Txt(122, 1, rd4TipoSacado),
    Txt(123, 13, rd4SeuNumero),
    Txt(136, 1, rd4Modalidade),
    Num(137, 8, rd4DataDocumento),
    Num(145, 2, rd4Especie),
    Fixo(147, 7, "0002070"),
    Txt(154, 4, rd4Convenio),
    Brancos(158, 30),
    Num(188, 8, rd4Vencimento),
    Num(196, 14, rd4Valor),
    Num(210, 12, rd4NossoNumero),
    Num(222, 2, rd4CodigoJuros),
    Num(224, 14, rd4Juros),
    Num(238, 14, rd4Abatimento),
    Num(252, 2, rd4CodigoDesconto),
    Num(254, 8, rd4DataDesconto),
    Num(262, 14, rd4Desconto),
    Num(276, 2, rd4Instrucao1),
    Num(278, 2, rd4Dias1),
    Num(280, 2, rd4Instrucao2),
    Num(282, 2, rd4Dias2),
    Num(284, 5, rd4Multa),
    Txt(289, 40, rd4NomeCedente),
    Brancos(329, 72),
};
static_assert(RegistroValido(kDetalheRemessaBRB, 400, rd4Fontes));

// Just three of these fields decide or fill anything in LerRetorno400: the word at 3 and the bank
// at 77 admit the file, and the date at 95 becomes its date.
constexpr TCampoCNAB kHeaderRetornoBRB[] = {
    Fixo(1, 2, "02"), Txt(3, 7, bh4Retorno), Brancos(10, 67),   Num(77, 3, bh4Banco),
    Brancos(80, 15),  Num(95, 8, bh4Data),   Brancos(103, 292), Num(395, 6, bh4Sequencia),
};
static_assert(RegistroValido(kHeaderRetornoBRB, 400, bh4Fontes));

// Amounts are 13 positions wide here, against 14 in the remittance, so widths can't be copied from
// one table to the other.
constexpr TCampoCNAB kDetalheRetornoBRB[] = {
    Txt(1, 1, bd4Tipo),
    Brancos(2, 69),
    Num(71, 12, bd4NossoNumero),
    Brancos(83, 10),
    Txt(93, 13, bd4SeuNumero),
    Brancos(106, 3),
    Num(109, 2, bd4Ocorrencia),
    Num(111, 8, bd4DataOcorrencia),
    Brancos(119, 10),
    Txt(129, 12, bd4NumeroDocumento),
    Brancos(141, 8),
    Num(149, 8, bd4Vencimento),
    Num(157, 13, bd4Valor),
    Brancos(170, 10),
    Num(180, 13, bd4Despesa),
    Brancos(193, 13),
    Num(206, 13, bd4Juros),
    Num(219, 13, bd4IOF),
    Num(232, 13, bd4Abatimento),
    Num(245, 13, bd4Desconto),
    Num(258, 13, bd4Recebido),
    Brancos(271, 13),
    Num(284, 13, bd4OutrosCreditos),
    Brancos(297, 3),
    Num(300, 8, bd4DataBaixa),
    Brancos(308, 87),
    Num(395, 6, bd4Sequencia),
};
static_assert(RegistroValido(kDetalheRetornoBRB, 400, bd4Fontes));

// Gives each layout a readable name, its length and the size of its array of sources. A length
// changed here must change in the matching static_assert too.
constexpr cnab::TTabelaCNAB kTabelasBRB[] = {
    {"header de remessa do BRB", kHeaderRemessaBRB, 39, rh4Fontes},
    {"detalhe de remessa do BRB", kDetalheRemessaBRB, 400, rd4Fontes},
    {"header de retorno do BRB", kHeaderRetornoBRB, 400, bh4Fontes},
    {"detalhe de retorno do BRB", kDetalheRetornoBRB, 400, bd4Fontes},
};

} // namespace

// These accessors return views, not copies. The tables are constants with static storage, so a
// span stays valid as long as the program runs.
std::span<const TCampoCNAB> HeaderRemessa()
{
    return kHeaderRemessaBRB;
}
std::span<const TCampoCNAB> DetalheRemessa()
{
    return kDetalheRemessaBRB;
}
std::span<const TCampoCNAB> HeaderRetorno()
{
    return kHeaderRetornoBRB;
}
std::span<const TCampoCNAB> DetalheRetorno()
{
    return kDetalheRetornoBRB;
}
std::span<const cnab::TTabelaCNAB> Tabelas()
{
    return kTabelasBRB;
}

} // namespace radubancobrb

using namespace radubancobrb;

namespace {

// Two positions hold a day count: a longer one would be cut to other days.
QString diasBRB(const TRADuTitulo &t, qint64 dias, const char *instrucao)
{
    // Both 0 and 99 pass. The message carries the document number, so the user can find the title
    // among the others of the remittance.
    if (dias > 99 || dias < 0)
        throw ERADuBoletoException(
            QStringLiteral("Título %1: %2 dias de %3 não cabem nas 2 posições da remessa do BRB. "
                           "Informe de 0 a 99 dias.")
                .arg(rtl::Trim(t.NumeroDocumento))
                .arg(dias)
                .arg(QString::fromUtf8(instrucao)));
    return NumeroEmDigitos(dias, 2);
}

// Turns the document kind into the bank's two-digit code. Case is ignored but spaces are not, and
// an empty or unlisted kind becomes 39 rather than an error.
QString especieBRB(const QString &especie)
{
    const QString e = rtl::UpperCase(especie);
    if (e == QLatin1String("DM"))
        return QStringLiteral("21");
    if (e == QLatin1String("NP"))
        return QStringLiteral("22");
    if (e == QLatin1String("RC"))
        return QStringLiteral("25");
    if (e == QLatin1String("DP"))
        return QStringLiteral("31");
    return QStringLiteral("39");
}

// A number in groups of three with "." between them, at least six digits:
// 456789 gives 456.789, 12 gives 000.012.
QString milharesBRB(qint64 numero)
{
    const QString digitos = QString::number(numero).rightJustified(6, QLatin1Char('0'));
    QString r;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three. For 1234567 that
        // is before the 2 (six left) and before the 5 (three left), giving 1.234.567. The test on
        // i keeps 456789 from starting with a dot.
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            r += QLatin1Char('.');
        r += digitos.at(i);
    }
    return r;
}

} // namespace

TRADuBancoBRB::TRADuBancoBRB(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Digito = 1;
    Nome = QStringLiteral("BRB");
    // Used as a number and as text: MontarCampoLivreBRB writes it as 070 in the key, and
    // LerRetorno400 compares it with the bank of the return header.
    Numero = 70;
    TamanhoMaximoNossoNum = 12;
    TamanhoAgencia = 3;
    TamanhoConta = 6;
    TamanhoCarteira = 3;
    // Goes into the first numeric field of the remittance header, which has three positions.
    LayoutVersaoArquivo = 75;
    // Has to equal the length of kHeaderRemessaBRB; the detail records have 400 positions.
    TamanhoRegistroHeader = 39;
}

QString TRADuBancoBRB::CalcularNumeroControle(const QString &Digitos)
{
    return digitos::DuploDigitoControle(Digitos);
}

// Builds the 25-digit key: 000, agency (3), account (6), account digit, modality (1), title number
// (6), bank (3) and two control digits. Agency 12, account 3456-7, modality 2 and title 89 give
// 00001200345672000089070, 23 digits, to which the control digits are added.
QString TRADuBancoBRB::MontarCampoLivreBRB(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    const QString modalidade = rtl::Trim(c.Modalidade);
    // Without a modality the key would be one digit short and everything after it would move,
    // including the slice MontarCampoNossoNumero takes.
    if (modalidade.isEmpty())
        throw ERADuBoletoException(QStringLiteral("Campo Modalidade não informado, impossivel continuar."));
    QString chave;
    chave.reserve(25);
    chave += QStringLiteral("000");
    chave += ZerosAEsquerda(SomenteDigitos(c.Agencia()), 3);
    chave += ZerosAEsquerda(SomenteDigitos(c.Conta()), 6);
    chave += ZerosAEsquerda(c.ContaDigito, 1);
    chave += modalidade.left(1);
    // Going through a number drops the leading zeros, so a title number stored as 000000000089
    // still fits its six positions as 000089. Text that is no number is refused by the conversion.
    chave += ZerosAEsquerda(QString::number(rtl::StrToInt64(Titulo.NossoNumero())), 6);
    chave += NumeroEmDigitos(Numero, 3);
    // Every position counts in the control digits: a letter (a modality "A",
    // an account digit "X") is refused as the number it is not.
    for (const QChar ch : chave)
        if (!ch.isDigit())
            rtl::StrToInt(QString(ch));
    return chave + CalcularNumeroControle(chave);
}

QString TRADuBancoBRB::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    return MontarCampoLivreBRB(Titulo);
}

// The printed number is the tail of the key from index 13: modality, title number, bank and
// control digits, 1 + 6 + 3 + 2 = 12. It therefore depends on agency and account through the
// control digits, and any change to the widths in the key must be matched here.
QString TRADuBancoBRB::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return MontarCampoLivreBRB(Titulo).mid(13, 12);
}

// Agency 12 and account 3456-7 print as 000-012.003.456-7. The account has to convert to a number.
QString TRADuBancoBRB::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    // A fixed "." between the thousands, whatever the running system uses.
    return QStringLiteral("000-") + ZerosAEsquerda(c.Agencia(), 3) + QLatin1Char('.') +
           milharesBRB(rtl::StrToInt64(c.Conta())) + QLatin1Char('-') + ZerosAEsquerda(c.ContaDigito, 1);
}

// Codes 6 and 9 both count as paid, while 5 is a payment without registration. A code not listed
// is kept as "other" instead of stopping the reading.
TRADuTipoOcorrencia TRADuBancoBRB::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    switch (CodOcorrencia) {
    case 0:
        return toRetornoBaixadoPorDevolucao;
    case 2:
        return toRetornoRegistroConfirmado;
    case 5:
        return toRetornoLiquidadoSemRegistro;
    case 6:
    case 9:
        return toRetornoLiquidado;
    default:
        return toRetornoOutrasOcorrencias;
    }
}

// ------------------------------------------------------------ remittance

void TRADuBancoBRB::GerarRegistroHeader400(int, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // Read once, so date and time belong to the same instant even when the file is generated
    // around midnight.
    const QDateTime agora = Agora();
    std::array<QString, rh4Fontes> v;
    v[rh4Versao] = QString::number(LayoutVersaoArquivo);
    v[rh4Agencia] = SomenteDigitos(c.Agencia());
    v[rh4Conta] = SomenteDigitos(c.Conta());
    v[rh4ContaDigito] = c.ContaDigito;
    v[rh4Data] = agora.date().toString(QStringLiteral("yyyyMMdd"));
    v[rh4Hora] = agora.time().toString(QStringLiteral("HHmmss"));
    // The header counts itself: three titles give 4.
    v[rh4Quantidade] = QString::number(Boleto()->ListadeBoletos().Count() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeaderRemessaBRB, v)));
}

void TRADuBancoBRB::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    TRADuTitulo &t = Titulo;

    // The instruction slots: interest and fine first, then the payment limit
    // in a free slot, then the protest in the first slot, moving what was
    // there to the second.
    QString dias1 = QStringLiteral("00");
    QString dias2 = QStringLiteral("00");
    // Both slots are overwritten in the title itself, so instructions set by the caller are lost
    // and the title keeps the codes sent.
    t.Instrucao1 = t.ValorMoraJuros > 0 ? QStringLiteral("01") : QStringLiteral("00");
    t.Instrucao2 = t.PercentualMulta > 0 ? QStringLiteral("03") : QStringLiteral("00");
    if (DataPositiva(t.DataLimitePagto)) {
        // A limit on the due date is code 13 with 00 days; another date is code 94 with the
        // distance in days. Due on the 10th and limited to the 25th, it is 94 and 15.
        const QString codigo =
            t.DataLimitePagto == t.Vencimento() ? QStringLiteral("13") : QStringLiteral("94");
        // Checked before a slot is sought, so a count that does not fit stops the remittance even
        // for a title whose slots are both taken.
        const QString dias =
            diasBRB(t, std::abs(t.Vencimento().daysTo(t.DataLimitePagto)), "limite de pagamento");
        // Interest and fine together leave no free slot, and the limit is then not sent.
        if (t.Instrucao1 == QLatin1String("00")) {
            t.Instrucao1 = codigo;
            dias1 = dias;
        } else if (t.Instrucao2 == QLatin1String("00")) {
            t.Instrucao2 = codigo;
            dias2 = dias;
        }
    }
    if (DataPositiva(t.DataProtesto()) && t.DataProtesto() > t.Vencimento()) {
        // Calendar days are counted from the two dates; for the other kind of days the count
        // stored in the title is used.
        const QString dias = diasBRB(
            t,
            t.TipoDiasProtesto() == diCorridos ? t.Vencimento().daysTo(t.DataProtesto()) : t.DiasDeProtesto(),
            "protesto");
        // The code moves with its days. Interest, fine and a protest in 5 days end as 09 with 05
        // and 01 with 00, the fine's 03 giving way. When the first slot is 00 nothing moves, and a
        // fine stays in the second.
        if (rtl::Trim(t.Instrucao1) != QLatin1String("00")) {
            t.Instrucao2 = t.Instrucao1;
            dias2 = dias1;
        }
        t.Instrucao1 = QStringLiteral("09");
        dias1 = dias;
    }

    QString nossoNumero;
    bool ok = false;
    int modalidade = rtl::Trim(c.Modalidade).toInt(&ok);
    // A modality that is no number is taken as 1, which leads to MontarCampoNossoNumero, where an
    // empty one or a letter raises an error. Numeric modalities other than 1 and 2 leave the title
    // number empty in the record.
    if (!ok)
        modalidade = 1;
    if (modalidade == 1 || modalidade == 2)
        nossoNumero = ZerosAEsquerda(MontarCampoNossoNumero(t), 12);

    QString tipoSacado = QStringLiteral("9");
    if (t.Sacado.Pessoa == pFisica)
        tipoSacado = QStringLiteral("1");
    else if (t.Sacado.Pessoa == pJuridica)
        tipoSacado = QStringLiteral("2");

    // Governs both the code and the date, so a title without discount sends 00 and no date,
    // whatever DataDesconto holds.
    const bool desconto = t.ValorDesconto > rtl::Currency();
    const QString convenio = rtl::Trim(c.Convenio).isEmpty() ? QStringLiteral("0050") : c.Convenio;

    std::array<QString, rd4Fontes> v;
    v[rd4Agencia] = c.Agencia();
    v[rd4Conta] = c.Conta();
    v[rd4ContaDigito] = c.ContaDigito;
    v[rd4DocumentoSacado] = SomenteDigitos(t.Sacado.CNPJCPF);
    v[rd4NomeSacado] = t.Sacado.NomeSacado;
    v[rd4Endereco] = t.Sacado.Logradouro + QStringLiteral(", ") + t.Sacado.Numero + QLatin1Char(' ') +
                     t.Sacado.Complemento;
    v[rd4Cidade] = t.Sacado.Cidade;
    v[rd4UF] = t.Sacado.UF;
    v[rd4CEP] = SomenteDigitos(t.Sacado.CEP);
    v[rd4TipoSacado] = tipoSacado;
    v[rd4SeuNumero] = t.SeuNumero;
    v[rd4Modalidade] = c.Modalidade;
    v[rd4DataDocumento] = DataEmDigitos(t.DataDocumento);
    v[rd4Especie] = especieBRB(t.EspecieDoc);
    v[rd4Convenio] = convenio;
    v[rd4Vencimento] = DataEmDigitos(t.Vencimento());
    v[rd4Valor] = NumeroEmDigitos(Centavos(t.ValorDocumento()), 14);
    v[rd4NossoNumero] = nossoNumero;
    v[rd4CodigoJuros] = t.ValorMoraJuros > 0 ? QStringLiteral("50") : QStringLiteral("00");
    v[rd4Juros] = NumeroEmDigitos(Centavos(t.ValorMoraJuros), 14);
    v[rd4Abatimento] = NumeroEmDigitos(Centavos(t.ValorAbatimento), 14);
    v[rd4CodigoDesconto] = desconto ? QStringLiteral("53") : QStringLiteral("00");
    v[rd4DataDesconto] = desconto ? DataEmDigitos(t.DataDesconto) : QString();
    v[rd4Desconto] = NumeroEmDigitos(Centavos(t.ValorDesconto), 14);
    v[rd4Instrucao1] = t.Instrucao1;
    v[rd4Dias1] = dias1;
    v[rd4Instrucao2] = t.Instrucao2;
    v[rd4Dias2] = dias2;
    // The percentage has two implied decimals, like an amount: 2% goes as 00200.
    v[rd4Multa] = NumeroEmDigitos(Centavos(t.PercentualMulta), 5);
    v[rd4NomeCedente] = c.Nome;
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalheRemessaBRB, v)));
}

// ------------------------------------------------------------ return

void TRADuBancoBRB::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    // An empty list yields an empty line here instead of an access out of range, and the header
    // test below then rejects it.
    std::array<QString, bh4Fontes> h;
    LerRegistro(kHeaderRetornoBRB, Retorno.value(0), h);
    // The file names no beneficiary this reader could compare: the bank is
    // the reader's check, the settlement's its own.
    if (rtl::UpperCase(h[bh4Retorno]) != QLatin1String("RETORNO") || Inteiro(h[bh4Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();
    boleto->DataArquivo = QDateTime(Data(h[bh4Data]), QTime());

    // Comes after the header test, so the titles in memory are not cleared before the file has
    // been recognised.
    boleto->ListadeBoletos().Clear();
    std::array<QString, bd4Fontes> v;
    TPercurso400 percurso;
    // Runs for a detail line when PercorrerRetorno400 calls it, and hands back the title it
    // created. The array v is captured by reference and reused from line to line, so it must stay
    // alive until that call returns.
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetornoBRB, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[bd4SeuNumero];
        t.NumeroDocumento = v[bd4NumeroDocumento];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[bd4Ocorrencia])));
        t.DataOcorrencia = Data(v[bd4DataOcorrencia]);
        // Zeros mean no date: the due date is then left as the new title has it, and DataBaixa
        // below follows the same rule.
        if (Inteiro(v[bd4Vencimento], 0) != 0)
            t.setVencimento(Data(v[bd4Vencimento]));
        t.setValorDocumento(Valor(v[bd4Valor]));
        t.ValorIOF = Valor(v[bd4IOF]);
        t.ValorAbatimento = Valor(v[bd4Abatimento]);
        t.ValorDesconto = Valor(v[bd4Desconto]);
        t.ValorMoraJuros = Valor(v[bd4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[bd4OutrosCreditos]);
        t.ValorRecebido = Valor(v[bd4Recebido]);
        t.setNossoNumero(v[bd4NossoNumero]);
        t.ValorDespesaCobranca = Valor(v[bd4Despesa]);
        if (Inteiro(v[bd4DataBaixa], 0) != 0)
            t.DataBaixa = Data(v[bd4DataBaixa]);
        return &t;
    };
    // Nothing after the header is read until this call, so the callback must be set before it.
    PercorrerRetorno400(Retorno, percurso);
}
