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
    Fixo(1, 6, "DCB001"),       Num(7, 3, brbh4Versao), Num(10, 3, brbh4Agencia), Num(13, 6, brbh4Conta),
    Num(19, 1, brbh4ContaDigito), Num(20, 8, brbh4Data),  Num(28, 6, brbh4Hora),    Num(34, 6, brbh4Quantidade),
};
// The header is checked against its own size of 39, not the 400 of the other BRB records. The last
// field starts at 34 and takes 6 positions, ending at 39.
static_assert(RegistroValidoDeTamanho(kHeaderRemessaBRB, 39, brbh4Fontes));

// Digits of the payer's CEP, filled on the right with zeros.
constexpr TCampoCNAB kCepBRB = {114, 8, 'X', brbd4CEP, nullptr, '0'};

// Dates take 8 positions and amounts 14 in this record, against 13 for the amounts of the return.
// The CEP at 114-121 is declared apart because it is filled on the right.
constexpr TCampoCNAB kDetalheRemessaBRB[] = {
    Fixo(1, 2, "01"),
    Num(3, 3, brbd4Agencia),
    Num(6, 6, brbd4Conta),
    Num(12, 1, brbd4ContaDigito),
    Txt(13, 14, brbd4DocumentoSacado),
    Txt(27, 35, brbd4NomeSacado),
    Txt(62, 35, brbd4Endereco),
    Txt(97, 15, brbd4Cidade),
    Txt(112, 2, brbd4UF),
    kCepBRB,
    Txt(122, 1, brbd4TipoSacado),
    Txt(123, 13, brbd4SeuNumero),
    Txt(136, 1, brbd4Modalidade),
    Num(137, 8, brbd4DataDocumento),
    Num(145, 2, brbd4Especie),
    Fixo(147, 7, "0002070"),
    Txt(154, 4, brbd4Convenio),
    Brancos(158, 30),
    Num(188, 8, brbd4Vencimento),
    Num(196, 14, brbd4Valor),
    Num(210, 12, brbd4NossoNumero),
    Num(222, 2, brbd4CodigoJuros),
    Num(224, 14, brbd4Juros),
    Num(238, 14, brbd4Abatimento),
    Num(252, 2, brbd4CodigoDesconto),
    Num(254, 8, brbd4DataDesconto),
    Num(262, 14, brbd4Desconto),
    Num(276, 2, brbd4Instrucao1),
    Num(278, 2, brbd4Dias1),
    Num(280, 2, brbd4Instrucao2),
    Num(282, 2, brbd4Dias2),
    Num(284, 5, brbd4Multa),
    Txt(289, 40, brbd4NomeCedente),
    Brancos(329, 72),
};
// The closing blanks start at 329 and run for 72 positions, up to 400. A field that grows must
// take its positions from a neighbour, or the build stops here.
static_assert(RegistroValido(kDetalheRemessaBRB, 400, brbd4Fontes));

// The date has 8 positions, 95 to 102, so the blanks after it begin at 103.
constexpr TCampoCNAB kHeaderRetornoBRB[] = {
    Fixo(1, 2, "02"), Txt(3, 7, brbrh4Retorno), Brancos(10, 67),   Num(77, 3, brbrh4Banco),
    Brancos(80, 15),  Num(95, 8, brbrh4Data),   Brancos(103, 292), Num(395, 6, brbrh4Sequencia),
};
static_assert(RegistroValido(kHeaderRetornoBRB, 400, brbrh4Fontes));

// The nosso número has 12 positions, as in the remittance, but sits at 71 here instead of 210. The
// two layouts share no positions table or indices, so a change in one doesn't reach the other.
constexpr TCampoCNAB kDetalheRetornoBRB[] = {
    Txt(1, 1, brbrd4Tipo),
    Brancos(2, 69),
    Num(71, 12, brbrd4NossoNumero),
    Brancos(83, 10),
    Txt(93, 13, brbrd4SeuNumero),
    Brancos(106, 3),
    Num(109, 2, brbrd4Ocorrencia),
    Num(111, 8, brbrd4DataOcorrencia),
    Brancos(119, 10),
    Txt(129, 12, brbrd4NumeroDocumento),
    Brancos(141, 8),
    Num(149, 8, brbrd4Vencimento),
    Num(157, 13, brbrd4Valor),
    Brancos(170, 10),
    Num(180, 13, brbrd4Despesa),
    Brancos(193, 13),
    Num(206, 13, brbrd4Juros),
    Num(219, 13, brbrd4IOF),
    Num(232, 13, brbrd4Abatimento),
    Num(245, 13, brbrd4Desconto),
    Num(258, 13, brbrd4Recebido),
    Brancos(271, 13),
    Num(284, 13, brbrd4OutrosCreditos),
    Brancos(297, 3),
    Num(300, 8, brbrd4DataBaixa),
    Brancos(308, 87),
    Num(395, 6, brbrd4Sequencia),
};
static_assert(RegistroValido(kDetalheRetornoBRB, 400, brbrd4Fontes));

// The size in each line must match the one in the table's own check: 39 for the remittance header,
// 400 for the rest.
constexpr cnab::TTabelaCNAB kTabelasBRB[] = {
    {"header de remessa do BRB", kHeaderRemessaBRB, 39, brbh4Fontes},
    {"detalhe de remessa do BRB", kDetalheRemessaBRB, 400, brbd4Fontes},
    {"header de retorno do BRB", kHeaderRetornoBRB, 400, brbrh4Fontes},
    {"detalhe de retorno do BRB", kDetalheRetornoBRB, 400, brbrd4Fontes},
};

} // namespace

const cnab::TTabelasRetorno &RegistrosRetorno()
{
    // Only the CNAB 400 members are named; the remaining ones keep their empty initial value.
    static constexpr cnab::TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetornoBRB,
        .Detalhe400 = kDetalheRetornoBRB,
    };
    return kRetorno;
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
    // 99 days still fit and 100 are refused, as is a negative count. The exception stops the
    // record before it is appended to the remittance.
    if (dias > 99 || dias < 0)
        throw ERADuBoletoException(
            QStringLiteral("Título %1: %2 dias de %3 não cabem nas 2 posições da remessa do BRB. "
                           "Informe de 0 a 99 dias.")
                .arg(rtl::Trim(t.NumeroDocumento))
                .arg(dias)
                .arg(QString::fromUtf8(instrucao)));
    // Gives both positions, so 7 days become "07".
    return NumeroEmDigitos(dias, 2);
}

QString especieBRB(const QString &especie)
{
    // Lower case is accepted, but blanks are not trimmed. An empty or unlisted kind ends in the
    // last return, as "39".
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
    // Padding only lengthens: a number with more than six digits keeps them all, so 1234567 gives
    // 1.234.567.
    const QString digitos = QString::number(numero).rightJustified(6, QLatin1Char('0'));
    QString r;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // The digits still to be written decide where a point goes. The test on i keeps six digits
        // from starting with one, since 6 is a multiple of 3 too.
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
    Numero = 70;
    // The sizes here go with the code below: 12 is the length of the printed nosso número, 3 and 6
    // are the parts of agency and account in the key, and 39 is the size of the header table.
    TamanhoMaximoNossoNum = 12;
    TamanhoAgencia = 3;
    TamanhoConta = 6;
    TamanhoCarteira = 3;
    LayoutVersaoArquivo = 75;
    TamanhoRegistroHeader = 39;
}

QString TRADuBancoBRB::CalcularNumeroControle(const QString &Digitos)
{
    // The two digits returned here close the key, so they must be computed over the 23 positions
    // before them, in their final order.
    return digitos::DuploDigitoControle(Digitos);
}

QString TRADuBancoBRB::MontarCampoLivreBRB(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    const QString modalidade = rtl::Trim(c.Modalidade);
    // Without a modality the key would be one position short and the parts after it would shift,
    // so the title is refused.
    if (modalidade.isEmpty())
        throw ERADuBoletoException(QStringLiteral("Campo Modalidade não informado, impossivel continuar."));
    // Key without control digits: 3 zeros, agency 3, account 6, account digit 1, modality 1,
    // number 6, bank 3, in all 23. Agency 12, account 3456, digit 7, modality 2 and number 89 give
    // 00001200345672000089070.
    QString chave;
    chave.reserve(25);
    chave += QStringLiteral("000");
    chave += ZerosAEsquerda(SomenteDigitos(c.Agencia()), 3);
    chave += ZerosAEsquerda(SomenteDigitos(c.Conta()), 6);
    chave += ZerosAEsquerda(c.ContaDigito, 1);
    chave += modalidade.left(1);
    // Going through a number removes the zeros on the left, so "000000000089" fits the six
    // positions as "000089".
    chave += ZerosAEsquerda(QString::number(rtl::StrToInt64(Titulo.NossoNumero())), 6);
    chave += NumeroEmDigitos(Numero, 3);
    // Every position counts in the control digits: a letter (a modality "A",
    // an account digit "X") is refused as the number it is not.
    for (const QChar ch : chave)
        if (!ch.isDigit())
            rtl::StrToInt(QString(ch));
    // 23 positions and two control digits make the 25 of the free field.
    return chave + CalcularNumeroControle(chave);
}

QString TRADuBancoBRB::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    return MontarCampoLivreBRB(Titulo);
}

QString TRADuBancoBRB::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // Skips the zeros, agency, account and account digit, 3 + 3 + 6 + 1 = 13. What is left is the
    // modality, the six-digit number, the bank and the two control digits, 12 in all. Any change
    // to the order of the key changes this text too.
    return MontarCampoLivreBRB(Titulo).mid(13, 12);
}

QString TRADuBancoBRB::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    // Agency 12, account 3456 and digit 7 print as 000-012.003.456-7. The account must be a plain
    // number, as it is converted before it is grouped.
    const TRADuCedente &c = Cedente();
    // A fixed "." between the thousands, whatever the running system uses.
    return QStringLiteral("000-") + ZerosAEsquerda(c.Agencia(), 3) + QLatin1Char('.') +
           milharesBRB(rtl::StrToInt64(c.Conta())) + QLatin1Char('-') + ZerosAEsquerda(c.ContaDigito, 1);
}

TRADuTipoOcorrencia TRADuBancoBRB::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // Codes 6 and 9 share one type, so the type alone no longer tells which of them the file had.
    // A code not in this table becomes toRetornoOutrasOcorrencias.
    static constexpr TCodigoOcorrenciaCNAB kOcorrenciasBRB[] = {
        {0, toRetornoBaixadoPorDevolucao},
        {2, toRetornoRegistroConfirmado},
        {5, toRetornoLiquidadoSemRegistro},
        {6, toRetornoLiquidado},
        {9, toRetornoLiquidado},
    };
    return OcorrenciaDoCodigo(kOcorrenciasBRB, CodOcorrencia, toRetornoOutrasOcorrencias);
}

// ------------------------------------------------------------ remittance

void TRADuBancoBRB::GerarRegistroHeader400(int, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight.
    const QDateTime agora = Agora();
    std::array<QString, brbh4Fontes> v;
    v[brbh4Versao] = QString::number(LayoutVersaoArquivo);
    v[brbh4Agencia] = SomenteDigitos(c.Agencia());
    v[brbh4Conta] = SomenteDigitos(c.Conta());
    v[brbh4ContaDigito] = c.ContaDigito;
    v[brbh4Data] = agora.date().toString(QStringLiteral("yyyyMMdd"));
    v[brbh4Hora] = agora.time().toString(QStringLiteral("HHmmss"));
    // Counts the header itself along with the titles: 10 titles give 11. The list must therefore
    // be complete before the header is generated.
    v[brbh4Quantidade] = QString::number(Boleto()->ListadeBoletos().Count() + 1);
    // Upper case is applied to the finished record, so the individual values need no conversion of
    // their own.
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeaderRemessaBRB, v)));
}

void TRADuBancoBRB::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // The title is changed, not only read: Instrucao1 and Instrucao2 are rebuilt here from its
    // values, and what the caller had put in them is lost.
    TRADuTitulo &t = Titulo;

    // The instruction slots: interest and fine first, then the payment limit
    // in a free slot, then the protest in the first slot, moving what was
    // there to the second.
    QString dias1 = QStringLiteral("00");
    QString dias2 = QStringLiteral("00");
    // Both slots are written in every case, "00" standing for a free one; the steps below rely on
    // that text to find room.
    t.Instrucao1 = t.ValorMoraJuros > 0 ? QStringLiteral("01") : QStringLiteral("00");
    t.Instrucao2 = t.PercentualMulta > 0 ? QStringLiteral("03") : QStringLiteral("00");
    if (DataPositiva(t.DataLimitePagto)) {
        // On the due date itself the code is 13, and the day count comes out as 00. Any other
        // limit uses 94 with its distance in days.
        const QString codigo =
            t.DataLimitePagto == t.Vencimento() ? QStringLiteral("13") : QStringLiteral("94");
        // The distance has no sign: a limit three days before the due date gives 03, just like one
        // three days after it.
        const QString dias =
            diasBRB(t, std::abs(t.Vencimento().daysTo(t.DataLimitePagto)), "limite de pagamento");
        // With interest but no fine, the first slot holds 01 and a limit of 5 days goes to the
        // second as 94 with 05. The day count has to go to the same slot as its code.
        if (t.Instrucao1 == QLatin1String("00")) {
            t.Instrucao1 = codigo;
            dias1 = dias;
        } else if (t.Instrucao2 == QLatin1String("00")) {
            t.Instrucao2 = codigo;
            dias2 = dias;
        }
    }
    // A protest date on or before the due date gives no instruction.
    if (DataPositiva(t.DataProtesto()) && t.DataProtesto() > t.Vencimento()) {
        // Calendar days are counted between the two dates; for the other kind the count kept in
        // the title is used.
        const QString dias = diasBRB(
            t,
            t.TipoDiasProtesto() == diCorridos ? t.Vencimento().daysTo(t.DataProtesto()) : t.DiasDeProtesto(),
            "protesto");
        // Code and days move together. A limit 94 with 05 in the first slot goes to the second,
        // and the protest takes its place; if the first slot was free, the second one is left as
        // it was.
        if (rtl::Trim(t.Instrucao1) != QLatin1String("00")) {
            t.Instrucao2 = t.Instrucao1;
            dias2 = dias1;
        }
        t.Instrucao1 = QStringLiteral("09");
        dias1 = dias;
    }

    QString nossoNumero;
    bool ok = false;
    // A modality that is no number counts as 1, which leads into MontarCampoNossoNumero. There an
    // empty one raises the missing modality error and a letter is refused by the key.
    int modalidade = rtl::Trim(c.Modalidade).toInt(&ok);
    if (!ok)
        modalidade = 1;
    // For any other modality the nosso número stays without a value in the record.
    if (modalidade == 1 || modalidade == 2)
        nossoNumero = ZerosAEsquerda(MontarCampoNossoNumero(t), 12);

    QString tipoSacado = QStringLiteral("9");
    if (t.Sacado->Pessoa == pFisica)
        tipoSacado = QStringLiteral("1");
    else if (t.Sacado->Pessoa == pJuridica)
        tipoSacado = QStringLiteral("2");

    // Decides both the discount code and its date, so the two can't disagree: code 53 with the
    // date, or 00 with no date.
    const bool desconto = t.ValorDesconto > rtl::Currency();
    // Blanks alone count as no convênio and give the default. Any other text is used untrimmed.
    const QString convenio = rtl::Trim(c.Convenio).isEmpty() ? QStringLiteral("0050") : c.Convenio;

    // Values are placed by index and the table decides position and size, so the order of the
    // assignments below is free.
    std::array<QString, brbd4Fontes> v;
    v[brbd4Agencia] = c.Agencia();
    v[brbd4Conta] = c.Conta();
    v[brbd4ContaDigito] = c.ContaDigito;
    v[brbd4DocumentoSacado] = SomenteDigitos(t.Sacado->CNPJCPF);
    v[brbd4NomeSacado] = t.Sacado->NomeSacado;
    v[brbd4Endereco] = t.Sacado->Endereco->Logradouro + QStringLiteral(", ") + t.Sacado->Endereco->Numero + QLatin1Char(' ') +
                       t.Sacado->Endereco->Complemento;
    v[brbd4Cidade] = t.Sacado->Endereco->Cidade;
    v[brbd4UF] = t.Sacado->Endereco->UF;
    v[brbd4CEP] = SomenteDigitos(t.Sacado->Endereco->CEP);
    v[brbd4TipoSacado] = tipoSacado;
    v[brbd4SeuNumero] = t.SeuNumero;
    v[brbd4Modalidade] = c.Modalidade;
    v[brbd4DataDocumento] = DataEmDigitos(t.DataDocumento);
    v[brbd4Especie] = especieBRB(t.EspecieDoc);
    v[brbd4Convenio] = convenio;
    v[brbd4Vencimento] = DataEmDigitos(t.Vencimento());
    // Amounts are written in cents without a separator: 123.45 becomes 12345 and then
    // 00000000012345.
    v[brbd4Valor] = NumeroEmDigitos(Centavos(t.ValorDocumento()), 14);
    v[brbd4NossoNumero] = nossoNumero;
    v[brbd4CodigoJuros] = t.ValorMoraJuros > 0 ? QStringLiteral("50") : QStringLiteral("00");
    v[brbd4Juros] = NumeroEmDigitos(Centavos(t.ValorMoraJuros), 14);
    v[brbd4Abatimento] = NumeroEmDigitos(Centavos(t.ValorAbatimento), 14);
    v[brbd4CodigoDesconto] = desconto ? QStringLiteral("53") : QStringLiteral("00");
    v[brbd4DataDesconto] = desconto ? DataEmDigitos(t.DataDesconto) : QString();
    v[brbd4Desconto] = NumeroEmDigitos(Centavos(t.ValorDesconto), 14);
    // Taken from the title after the slot steps above, which is why those must come before this
    // block.
    v[brbd4Instrucao1] = t.Instrucao1;
    v[brbd4Dias1] = dias1;
    v[brbd4Instrucao2] = t.Instrucao2;
    v[brbd4Dias2] = dias2;
    // The percentage is scaled like an amount, with two decimals: 2% becomes 200 and is written as
    // 00200.
    v[brbd4Multa] = NumeroEmDigitos(Centavos(t.PercentualMulta), 5);
    v[brbd4NomeCedente] = c.Nome;
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalheRemessaBRB, v)));
}

// ------------------------------------------------------------ return

void TRADuBancoBRB::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    std::array<QString, brbrh4Fontes> h;
    // An empty list gives an empty line here, which can't match the word tested below and so meets
    // the same refusal as a foreign file.
    LerRegistro(kHeaderRetornoBRB, Retorno.value(0), h);
    // The file names no beneficiary this reader could compare; its bank was
    // checked by the component before the lines came here.
    if (rtl::UpperCase(h[brbrh4Retorno]) != QLatin1String("RETORNO"))
        RecusarRetornoDeOutroBanco();
    // A file date that is not a valid one (letters included) is no date.
    boleto->DataArquivo = QDateTime(Data(h[brbrh4Data]), QTime());

    // Comes after the header test, so the titles in the list are not cleared before the file has
    // been recognised.
    boleto->ListadeBoletos().Clear();
    std::array<QString, brbrd4Fontes> v;
    TPercurso400 percurso;
    // Called from PercorrerRetorno400 for the detail lines. The single array of values is refilled
    // from the line before anything is copied to the title.
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetornoBRB, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[brbrd4SeuNumero];
        t.NumeroDocumento = v[brbrd4NumeroDocumento];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[brbrd4Ocorrencia])));
        t.DataOcorrencia = Data(v[brbrd4DataOcorrencia]);
        // Dates are read before their zero test, so that one that is no
        // number is refused.
        const QDate vencimento = Data(v[brbrd4Vencimento]);
        // Zeros mean no due date here: the setter isn't called and the title keeps its initial
        // one.
        if (Inteiro(v[brbrd4Vencimento], 0) != 0)
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(v[brbrd4Valor]));
        t.ValorIOF = Valor(v[brbrd4IOF]);
        t.ValorAbatimento = Valor(v[brbrd4Abatimento]);
        t.ValorDesconto = Valor(v[brbrd4Desconto]);
        t.ValorMoraJuros = Valor(v[brbrd4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[brbrd4OutrosCreditos]);
        t.ValorRecebido = Valor(v[brbrd4Recebido]);
        // The 12 positions of the field are exactly the maximum set in the constructor, so unlike
        // the Banco do Brasil reader this one doesn't have to raise it.
        t.setNossoNumero(v[brbrd4NossoNumero]);
        t.ValorDespesaCobranca = Valor(v[brbrd4Despesa]);
        const QDate baixa = Data(v[brbrd4DataBaixa]);
        // Same rule as for the due date: a field of zeros leaves DataBaixa alone.
        if (Inteiro(v[brbrd4DataBaixa], 0) != 0)
            t.DataBaixa = baixa;
        return &t;
    };
    // The lambda and the array it captures live in this function, so the walk has to finish before
    // it returns.
    PercorrerRetorno400(Retorno, percurso);
}
