// Generic CNAB 400 and CNAB 240 return readers of the layout base, the return
// positions they use and the check of the file's beneficiary.
#include "raduboleto.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace {

// ----------------------------------------------- CNAB 400 return detail (type 1)

enum Detalhe400 {
    // Indexes of the array that LerRetorno400 reads a detail line into. d4Fontes sizes that array
    // and has to stay last.
    d4Tipo,
    d4SeuNumero,
    d4Ocorrencia,
    d4DataOcorrencia,
    d4NumeroDocumento,
    d4Vencimento,
    d4ValorDocumento,
    d4BancoCobrador,
    d4AgenciaCobradora,
    d4Despesa,
    d4OutrasDespesas,
    d4IOF,
    d4Abatimento,
    d4Desconto,
    d4Recebido,
    d4Juros,
    d4OutrosCreditos,
    d4Motivo19,
    d4DataCredito,
    d4Motivos,
    d4Sequencia,
    d4Fontes
};

// The positions every bank keeps; agency, account, "nosso número" and
// carteira move with the bank and are read through the layout's operations.
constexpr auto kDetalheRetorno400 =
    Juntar(Juntar(std::array{Num(1, 1, d4Tipo), Brancos(2, 36), Txt(38, 25, d4SeuNumero), Brancos(63, 46)},
                  TituloDetalhe400(
                      {d4Ocorrencia, d4DataOcorrencia, d4NumeroDocumento, d4Vencimento, d4ValorDocumento}),
                  std::array{Num(166, 3, d4BancoCobrador), Num(169, 4, d4AgenciaCobradora), Brancos(173, 3),
                             Num(176, 13, d4Despesa), Num(189, 13, d4OutrasDespesas), Brancos(202, 13)}),
           ValoresDetalhe400({d4IOF, d4Abatimento, d4Desconto, d4Recebido, d4Juros, d4OutrosCreditos}),
           std::array{Brancos(293, 2), Txt(295, 1, d4Motivo19), Num(296, 6, d4DataCredito), Brancos(302, 17),
                      Txt(319, 10, d4Motivos), Brancos(329, 66), Num(395, 6, d4Sequencia)});
// The pieces meet without gaps: the title part runs from 109 to 165, the six amounts of 13
// positions from 215 to 292. Moving one field means adjusting its neighbours too.
static_assert(RegistroValido(kDetalheRetorno400, 400, d4Fontes));

// ------------------------------------------------ CNAB 240 segments T and U

enum Segmento240 {
    // Segments T and U share these indexes and one array in LerRetorno240. T supplies the first
    // five, from the occurrence to the expense, and U supplies the rest.
    s2Ocorrencia,
    s2CaracTitulo,
    s2Vencimento,
    s2ValorDocumento,
    s2Despesa,
    s2Juros,
    s2Desconto,
    s2Abatimento,
    s2IOF,
    s2Recebido,
    s2OutrasDespesas,
    s2OutrosCreditos,
    s2DataCredito,
    s2Fontes
};

// The stretches given as Brancos still hold data in a return line: the layout's operations cut the
// document number at 59, the title's own number at 106 and the reasons at 214 straight from the
// line.
constexpr TCampoCNAB kSegmentoT240[] = {
    Brancos(1, 15),
    Num(16, 2, s2Ocorrencia),
    Brancos(18, 40),
    Num(58, 1, s2CaracTitulo),
    Brancos(59, 15),
    Num(74, 8, s2Vencimento),
    Num(82, 15, s2ValorDocumento),
    Brancos(97, 102),
    Num(199, 15, s2Despesa),
    Brancos(214, 27),
};
static_assert(RegistroValido(kSegmentoT240, 240, s2Fontes));

// The amount received at 78; the occurrence date (138) is read by the
// layout's operation, which some banks move.
constexpr auto kSegmentoU240 = Juntar(
    std::array{Brancos(1, 17)}, ValoresSegmentoU240({s2Juros, s2Desconto, s2Abatimento, s2IOF, s2Recebido, -1,
                                                     s2OutrasDespesas, s2OutrosCreditos, -1, s2DataCredito}));
// The two -1 entries in the list of amounts name no source, so those values have no place in the
// array.
static_assert(RegistroValido(kSegmentoU240, 240, s2Fontes));

// The list behind TabelasRetornoBase; a new return table must be added here to reach its callers.
constexpr TTabelaCNAB kTabelasRetorno[] = {
    {"detalhe de retorno 400", kDetalheRetorno400, 400, d4Fontes},
    {"segmento T de retorno 240", kSegmentoT240, 240, s2Fontes},
    {"segmento U de retorno 240", kSegmentoU240, 240, s2Fontes},
};

// Occurrence codes whose first reason is recorded even when it is zero.
bool motivoSempreRegistrado(int ocorrencia)
{
    // LerRetorno400 looks up a description for reason 00 under these codes. Under other codes a
    // zero first reason is recorded as "Sem Motivo" instead.
    switch (ocorrencia) {
    case 2:
    case 6:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
        return true;
    default:
        return false;
    }
}

// A reason code counts as zero only when it is a number equal to 0.
bool motivoZero(const QString &codigo)
{
    // The default of -1 keeps a code with letters, such as "A1", from passing for zero and being
    // dropped.
    return Inteiro(codigo, -1) == 0;
}

// A field cut from the file is never the null text (which means "not in the
// file" to ValidarDadosRetorno): a line too short for it reads as a blank.
QString doArquivo(const QString &campo)
{
    return campo.isNull() ? QString(1, QLatin1Char(' ')) : campo;
}

void registrarMotivo(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    // The two lists run in parallel, the description at an index belonging to the code at the same
    // index, so they must grow together.
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

} // namespace

// Copies a decoded 400 detail into the title, for layouts whose fields have other indexes: i tells
// where each value sits in valores. The indexes are used without a bounds check, so all of them
// must be inside the span. Dates are assigned as they come, whereas LerRetorno400 keeps the
// title's date when the file's is not valid.
void cnab::LerTitulo400(TRADuTitulo &t, std::span<const QString> valores, const TLeituraTitulo400 &i)
{
    const auto v = [valores](int indice) -> const QString & { return valores[static_cast<size_t>(indice)]; };
    t.DataOcorrencia = Data(v(i.DataOcorrencia));
    t.setVencimento(Data(v(i.Vencimento)));
    t.setValorDocumento(Valor(v(i.Valor)));
    t.ValorIOF = Valor(v(i.IOF));
    t.ValorAbatimento = Valor(v(i.Abatimento));
    t.ValorDesconto = Valor(v(i.Desconto));
    t.ValorRecebido = Valor(v(i.Recebido));
    t.ValorMoraJuros = Valor(v(i.Juros)).toDouble();
    t.ValorOutrosCreditos = Valor(v(i.OutrosCreditos));
    t.setNossoNumero(v(i.NossoNumero));
    t.setCarteira(v(i.Carteira));
    t.ValorDespesaCobranca = Valor(v(i.Despesa));
    t.ValorOutrasDespesas = Valor(v(i.OutrasDespesas));
}

void cnab::LerDataNumeroArquivo(TRADuBoleto &boleto, const QStringList &retorno, const QString &data,
                                const QString &numero, TOrdemDataNumero ordem)
{
    const TRegistroEmLeitura cabecalho(retorno, 0);
    const auto lerData = [&] {
        boleto.DataArquivo = QDateTime(DataDoCampo(data, kCampoDataArquivo), QTime());
    };
    const auto lerNumero = [&] {
        boleto.NumeroArquivo = static_cast<int>(InteiroDoCampo(numero, kCampoNumeroArquivo));
    };
    // The order matters when a field cannot be converted: if the first read throws, the second is
    // not made and its member keeps the earlier value.
    if (ordem == TOrdemDataNumero::DataPrimeiro) {
        lerData();
        lerNumero();
    } else {
        lerNumero();
        lerData();
    }
}

std::span<const TTabelaCNAB> cnab::TabelasRetornoBase()
{
    return kTabelasRetorno;
}

// ----------------------------------------------------------- return positions

QString TRADuBancoClass::ExtrairNossoNumeroRetorno(const QString &Linha) const
{
    // The position comes from the layout and the format, the width from the component: the full
    // maximum when LerNossoNumeroCompleto is set, otherwise the layout's return width. In the base
    // the two widths are the same.
    const int tamanho =
        Boleto()->LerNossoNumeroCompleto ? TamanhoMaximoNossoNum : TamanhoNossoNumeroRetorno();
    return TLinhaCNAB(Linha).Texto(PosicaoNossoNumeroRetorno(), tamanho);
}

int TRADuBancoClass::TamanhoContaRetorno() const
{
    // This width also places the account digit, which LerRetorno400 cuts right after an account
    // that starts at 30: a width of 7 puts the digit at 37.
    return TamanhoConta;
}

int TRADuBancoClass::TamanhoAgenciaRetorno() const
{
    // LerRetorno400 cuts the agency from 26 and the account from 30, so a width above 4 would take
    // in the start of the account.
    return TamanhoAgencia;
}

int TRADuBancoClass::PosicaoNossoNumeroRetorno() const
{
    // The component's LayoutRemessa decides, not the line, so it must match the format of the file
    // before reading starts. A value other than c240 gives the CNAB 400 position.
    return Boleto()->LayoutRemessa == c240 ? 46 : 71;
}

int TRADuBancoClass::TamanhoNossoNumeroRetorno() const
{
    return TamanhoMaximoNossoNum;
}

int TRADuBancoClass::PosicaoCarteiraRetorno() const
{
    // The widths differ as well: the 400 reader cuts 3 characters from here, the 240 reader
    // TamanhoCarteira.
    return Boleto()->LayoutRemessa == c240 ? 39 : 22;
}

QString TRADuBancoClass::ExtrairDataOcorrencia240(const QString &Linha) const
{
    const TLinhaCNAB l(Linha);
    // Turns the eight digits at 138 into day/month/year text, "05032024" becoming "05/03/2024". A
    // blank field still yields the two slashes, so the caller has to check the date it makes of
    // this.
    return l.Texto(138, 2) + QLatin1Char('/') + l.Texto(140, 2) + QLatin1Char('/') + l.Texto(142, 4);
}

QString TRADuBancoClass::ExtrairSeuNumero240(const QString &Linha) const
{
    return TLinhaCNAB(Linha).Texto(106, 25);
}

QString TRADuBancoClass::ExtrairCNPJCPFHeader240(const QString &Linha) const
{
    // Keeping only digits turns a blank field into empty text, which ValidarDadosRetorno takes as
    // a document the file does not carry.
    return SomenteDigitos(TLinhaCNAB(Linha).Texto(19, 14));
}

QString TRADuBancoClass::ExtrairNumeroDocumento240(const QString &Linha) const
{
    // The due date begins at 74, so a width above 15 would run into it.
    return TLinhaCNAB(Linha).Texto(59, TamanhoNumeroDocumento);
}

void TRADuBancoClass::LerMotivosRejeicao240(const QString &Linha, TRADuTitulo &Titulo) const
{
    const TLinhaCNAB l(Linha);
    // Five codes of two characters, at 214, 216, 218, 220 and 222. Blank and "00" entries are
    // skipped, so a title without reasons keeps both lists as they were.
    for (int posicao = 214; posicao <= 222; posicao += 2) {
        const QString codigo = l.Texto(posicao, 2);
        if (rtl::Trim(codigo).isEmpty() || codigo == QLatin1String("00"))
            continue;
        // The description depends on the occurrence type, so the type must be set on the title
        // before this method is called. The code is recorded as cut from the line, while its
        // description is looked up by number.
        registrarMotivo(
            Titulo, codigo,
            CodMotivoRejeicaoToDescricao(Titulo.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(codigo))));
    }
}

// Does nothing in the base. LerRetorno240 calls it last for a segment, after the common amounts
// and dates are on the title.
void TRADuBancoClass::LerSegmentoUAdicional240(const QString &, TRADuTitulo &) {}

void TRADuBancoClass::LerRetorno400Pix(TRADuTitulo *, const QString &) {}

// ----------------------------------------------------- beneficiary of the file

bool TRADuBancoClass::ValidarDadosRetorno(const QString &Agencia, const QString &Conta,
                                          bool CompararCodigoCedente, const QString &CNPJCPF)
{
    // The result is true or an exception, not false. When the beneficiary is to be read from the
    // file there is nothing to compare with, so the check ends here.
    const TRADuBoleto *boleto = Boleto();
    if (boleto->LeCedenteRetorno)
        return true;
    const TRADuCedente &cedente = boleto->Cedente();
    // An empty document or account is one the file does not carry.
    if (!CNPJCPF.isEmpty() && CNPJCPF != SomenteDigitos(cedente.CNPJCPF()))
        throw ERADuBoletoException(
            QStringLiteral("CNPJ\\CPF: %1 do arquivo não corresponde aos dados do Cedente!").arg(CNPJCPF));
    // Without an account the agency is not compared either. LerRetorno240 uses this to check the
    // document alone.
    if (Conta.isEmpty())
        return true;
    // The agencies compare as numbers; the account is the code's number, or
    // the last digits of the beneficiary's account, as many as the file has.
    bool confere = Inteiro(Agencia, 0) == Inteiro(SomenteDigitos(cedente.Agencia()), 0);
    // The defaults -1 and -2 differ on purpose of the comparison: two codes that are not numbers
    // do not count as equal. In the other branch a file account "12345" matches the beneficiary's
    // "00-12345", whose last five digits are the same.
    if (CompararCodigoCedente)
        confere = confere && Inteiro(Conta, -1) == Inteiro(SomenteDigitos(cedente.CodigoCedente), -2);
    else
        confere = confere && Conta == SomenteDigitos(cedente.Conta()).right(Conta.size());
    if (!confere)
        throw ERADuBoletoException(
            QStringLiteral("Agencia: %1 \\ Conta: %2 do arquivo não correspondem aos dados do Cedente!")
                .arg(Agencia, Conta));
    return true;
}

void TRADuBancoClass::RecusarRetornoDeOutroBanco() const
{
    // This throws in all cases, so the readers call it without a return after it.
    throw ERADuBoletoException(Boleto()->NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do ") +
                               Nome);
}

// ------------------------------------------------------------ CNAB 400 reader

void TRADuBancoClass::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // value() gives an empty text for a missing line, so an empty file reaches the bank check
    // below and is refused there instead of failing on the index.
    const TLinhaCNAB header(Retorno.value(0));
    // The default of -1 makes a header without a readable bank number count as another bank's
    // file.
    if (header.Inteiro(77, 3, -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString codigoCedente = header.Aparado(27, 20);
    const QString nomeCedente = header.Aparado(47, 30);
    // The header's date and number are kept only on the component: one that
    // is no number reads as no date, or 0.
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(109, 5));
    // A zero or blank date leaves the component's earlier date in place. With a null QTime, Qt
    // sets a valid date to midnight.
    if (header.Inteiro(95, 6) > 0)
        boleto->DataArquivo = QDateTime(header.Data(95, 6), QTime());
    if (header.Inteiro(380, 6) > 0)
        boleto->DataCreditoLanc = QDateTime(header.Data(380, 6), QTime());

    // The beneficiary's agency, account and document are not in the header but in the detail
    // lines, so the first line after the header is read ahead of the walk.
    const TLinhaCNAB primeira(Retorno.value(1));
    const QString agencia = primeira.Texto(26, TamanhoAgenciaRetorno());
    const int tamanhoConta = TamanhoContaRetorno();
    const QString conta = primeira.Texto(30, tamanhoConta);
    const QString contaDigito = primeira.Texto(30 + tamanhoConta, 1);
    const bool pessoaFisica = primeira.Texto(2, 2) == QLatin1String("11");
    // The document field is 14 positions wide, 4 to 17. A person's 11 digits stand at its right
    // end, so they start at 7.
    const QString cnpjCpf = pessoaFisica ? primeira.Texto(7, 11) : primeira.Texto(4, 14);

    // The checks come before the beneficiary and the list of titles are touched, so a file refused
    // here leaves both as they were. The header's number and dates are already on the component by
    // then.
    ValidarDadosRetorno(doArquivo(agencia), doArquivo(conta));
    // The header holds the code with zeros at the left, so "1234567" is widened to 20 positions
    // before the two texts are compared.
    if (!boleto->LeCedenteRetorno && ZerosAEsquerda(cedente.CodigoCedente, 20) != codigoCedente)
        throw ERADuBoletoException(QStringLiteral("Código da Empresa do arquivo inválido"));
    // The type of person is taken from the file even when the rest of the beneficiary is not.
    cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
    if (boleto->LeCedenteRetorno) {
        try {
            cedente.setCNPJCPF(cnpjCpf);
        } catch (const ERADuBoletoException &) {
            // A document the file gets wrong does not stop the reading.
        }
        cedente.CodigoCedente = codigoCedente;
        cedente.Nome = nomeCedente;
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = QStringLiteral("0");
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
    }

    // Cleared only once the file is accepted; the titles of an earlier reading do not mix with the
    // new ones.
    boleto->ListadeBoletos().Clear();
    // One array is reused for all details, so a handler copies what it needs to the title before
    // the next line is read.
    std::array<QString, d4Fontes> v;
    TPercurso400 percurso;
    // Type 4: the PIX record of the title before it.
    percurso.Outro = [this](const QString &linha, int, TRADuTitulo *atual) {
        if (linha.startsWith(QLatin1Char('4')))
            LerRetorno400Pix(atual, linha);
    };
    // The title is created in the component's list, and its address is returned so that the walk
    // can hand it to Outro with the lines that follow.
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetorno400, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[d4SeuNumero];
        t.NumeroDocumento = v[d4NumeroDocumento];
        const int ocorrencia = static_cast<int>(Inteiro(v[d4Ocorrencia]));
        // Set before the reasons are read, because their descriptions are looked up by type.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);

        // Occurrence 19 carries a single letter at 295 instead of the five codes. "A" is accepted,
        // and anything else, a blank included, gets the refused text with the letter as it came.
        if (ocorrencia == 19) {
            const QString motivo = v[d4Motivo19];
            if (motivo == QLatin1String("A"))
                registrarMotivo(t, motivo, QStringLiteral("A - Aceito"));
            else
                registrarMotivo(t, motivo, QStringLiteral("D - Desprezado"));
        } else {
            // With "0216000000" the codes 02 and 16 are recorded and the three zeros are skipped.
            // With all zeros, occurrence 3 records one "Sem Motivo" and occurrence 6 records 00
            // with its own description, so there is at least one reason.
            for (int m = 0; m < 5; ++m) {
                QString codigo = v[d4Motivos].mid(m * 2, 2);
                // Blanks, and a line that ends before the reasons, read as "00".
                if (rtl::Trim(codigo).isEmpty())
                    codigo = QStringLiteral("00");
                const bool zero = motivoZero(codigo);
                if (m == 0 && zero && !motivoSempreRegistrado(ocorrencia))
                    registrarMotivo(t, QStringLiteral("00"), QStringLiteral("Sem Motivo"));
                else if (!zero || (m == 0 && motivoSempreRegistrado(ocorrencia)))
                    registrarMotivo(t, codigo,
                                    CodMotivoRejeicaoToDescricaoStr(t.OcorrenciaOriginal.Tipo, codigo));
            }
        }

        const QDate dataOcorrencia = Data(v[d4DataOcorrencia]);
        // A date the file leaves out or gets wrong does not overwrite the one the title has; the
        // due date and credit date follow the same rule.
        if (dataOcorrencia.isValid())
            t.DataOcorrencia = dataOcorrencia;
        const QDate vencimento = Data(v[d4Vencimento]);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(v[d4ValorDocumento]));
        t.ValorDespesaCobranca = Valor(v[d4Despesa]);
        t.ValorOutrasDespesas = Valor(v[d4OutrasDespesas]);
        t.ValorIOF = Valor(v[d4IOF]);
        t.ValorAbatimento = Valor(v[d4Abatimento]);
        t.ValorDesconto = Valor(v[d4Desconto]);
        t.ValorRecebido = Valor(v[d4Recebido]);
        // This record has one received amount, which serves as the amount paid too.
        t.ValorPago = t.ValorRecebido;
        t.ValorMoraJuros = Valor(v[d4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[d4OutrosCreditos]);
        t.setNossoNumero(ExtrairNossoNumeroRetorno(linha));
        t.setCarteira(TLinhaCNAB(linha).Texto(PosicaoCarteiraRetorno(), 3));
        // A collecting bank that is not a number becomes -1, which keeps it apart from a bank
        // given as 0.
        t.Liquidacao.Banco = static_cast<int>(Inteiro(v[d4BancoCobrador], -1));
        t.Liquidacao.Agencia = v[d4AgenciaCobradora];
        t.Liquidacao.Origem.clear();
        const QDate credito = Data(v[d4DataCredito]);
        if (credito.isValid())
            t.DataCredito = credito;
        return &t;
    };
    // Up to here the handlers were only set up; the details are read during this call. They
    // capture locals by reference, so the walk has to finish before this method returns.
    PercorrerRetorno400(Retorno, percurso);
}

// ------------------------------------------------------------ CNAB 240 reader

void TRADuBancoClass::LerRetorno240(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    const TLinhaCNAB header(Retorno.value(0));
    // The bank number opens the 240 header, at 1 to 3. As in the 400 reader, an unreadable number
    // is refused.
    if (header.Inteiro(1, 3, -1) != Numero)
        RecusarRetornoDeOutroBanco();

    // Unlike the 400 reader, this replaces the component's date whatever the field holds.
    boleto->DataArquivo = QDateTime(header.Data(144, 8), QTime());
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(158, 6));
    const QString nome = header.Aparado(73, 30);
    const QString convenio = header.Aparado(33, 20);
    const QString cnpjCpf = ExtrairCNPJCPFHeader240(header.Linha());
    // The empty account limits the check to the document, and a mismatch throws before the
    // beneficiary or the titles change.
    ValidarDadosRetorno(QString(), QString(), false, cnpjCpf);

    if (boleto->LeCedenteRetorno) {
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.Convenio = convenio;
        cedente.setAgencia(header.Aparado(53, 5));
        cedente.AgenciaDigito = header.Aparado(58, 1);
        // Mirrors GerarRegistroHeader240: a layout that builds a beneficiary code uses the 14
        // positions at 59 for it, while the others keep 12 positions of account and then its
        // digit.
        if (!MontarCodigoCedente240().isEmpty()) {
            cedente.CodigoCedente = header.Aparado(59, 14);
        } else {
            cedente.setConta(header.Aparado(59, 12));
            cedente.ContaDigito = header.Aparado(71, 1);
        }
        cedente.setTipoInscricao(header.Caractere(18) == QLatin1Char('1') ? pFisica : pJuridica);
    }

    boleto->ListadeBoletos().Clear();
    // Shared by both handlers. The T values are copied to the title at once, because the array is
    // used again for the segments that follow.
    std::array<QString, s2Fontes> v;
    TPercurso240 percurso;
    percurso.SegmentoT = [&](const QString &linha, int) {
        const TLinhaCNAB l(linha);
        LerRegistro(kSegmentoT240, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = ExtrairSeuNumero240(linha);
        t.NumeroDocumento = ExtrairNumeroDocumento240(linha);
        t.setCarteira(l.Texto(PosicaoCarteiraRetorno(), TamanhoCarteira));
        // The file's 1 to 5 map onto consecutive enumerators from tcSimples, so 1 gives tcSimples
        // and 3 the second one after it. The enumeration must keep that order; other values leave
        // the title's default.
        const qint64 carac = Inteiro(v[s2CaracTitulo]);
        if (carac >= 1 && carac <= 5)
            t.CaracTitulo = static_cast<TRADuCaracTitulo>(tcSimples + carac - 1);
        const QDate vencimento = Data(v[s2Vencimento]);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(v[s2ValorDocumento]));
        t.setNossoNumero(ExtrairNossoNumeroRetorno(linha));
        t.ValorDespesaCobranca = Valor(v[s2Despesa]);
        // LerMotivosRejeicao240 reads this type from the title, so the two statements cannot
        // change places.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[s2Ocorrencia])));
        LerMotivosRejeicao240(linha, t);
        return &t;
    };
    // Every segment after T fills the open title (U by the base positions).
    percurso.Segmento = [&](QChar, const QString &linha, int, TRADuTitulo &t) {
        LerRegistro(kSegmentoU240, linha, v);
        t.ValorMoraJuros = Valor(v[s2Juros]).toDouble();
        t.ValorDesconto = Valor(v[s2Desconto]);
        t.ValorAbatimento = Valor(v[s2Abatimento]);
        t.ValorIOF = Valor(v[s2IOF]);
        t.ValorRecebido = Valor(v[s2Recebido]);
        t.ValorOutrasDespesas = Valor(v[s2OutrasDespesas]);
        t.ValorOutrosCreditos = Valor(v[s2OutrosCreditos]);
        // The date passes through text because the layout's operation returns it that way; an
        // invalid one leaves the title's date alone.
        const QDate ocorrencia = DataDeTexto(ExtrairDataOcorrencia240(linha));
        if (ocorrencia.isValid())
            t.DataOcorrencia = ocorrencia;
        const QDate credito = Data(v[s2DataCredito]);
        if (credito.isValid())
            t.DataCredito = credito;
        // Called after the common values are stored, so a layout can complete or replace them from
        // the same line.
        LerSegmentoUAdicional240(linha, t);
    };
    // Runs the two handlers over the lines, T opening a title and the later segments completing
    // it.
    PercorrerRetorno240(Retorno, percurso);
}
