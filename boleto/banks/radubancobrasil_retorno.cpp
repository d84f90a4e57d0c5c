// Banco do Brasil return files: CNAB 400 in its two record variants (by the
// length of the convênio) and CNAB 240 with segments T and U.
#include "radubancobrasil.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"

#include "platform/rtl/strutils.h"

#include <array>

namespace bancobrasil {

namespace {

using cnab::Brancos;
using cnab::Fixo;
using cnab::Juntar;
using cnab::Num;
using cnab::Txt;

// Both convênio positions are cut in one pass, six digits at 41-46 and seven at 150-156; the
// reader then keeps the one its variant needs. Positions count from 1, and each entry starts where
// the previous one ends.
constexpr TCampoCNAB kHeaderRetorno400BB[] = {
    Fixo(1, 9, "02RETORNO"),   Brancos(10, 17),
    Num(27, 4, bbh4Agencia),   Txt(31, 1, bbh4AgenciaDigito),
    Num(32, 8, bbh4Conta),     Txt(40, 1, bbh4ContaDigito),
    Txt(41, 6, bbh4Convenio6), Txt(47, 30, bbh4Nome),
    Num(77, 3, bbh4Banco),     Brancos(80, 15),
    Num(95, 6, bbh4Data),      Num(101, 7, bbh4NumeroArquivo),
    Brancos(108, 42),          Txt(150, 7, bbh4Convenio7),
    Brancos(157, 238),         Num(395, 6, bbh4Sequencia),
};
// A table that fails this check for 400 positions and the bbh4 indices stops the build, so a
// shifted position is caught before a file is read with it.
static_assert(cnab::RegistroValido(kHeaderRetorno400BB, 400, bbh4Fontes));

// Positions 107-400, the same in both variants.
constexpr auto kDetalhe400ComumBB = cnab::Juntar(
    cnab::Juntar(std::array{Txt(107, 2, bbd4Carteira)},
                 cnab::TituloDetalhe400(
                     {bbd4Ocorrencia, bbd4DataOcorrencia, bbd4NumeroDocumento, bbd4Vencimento, bbd4Valor}),
                 std::array{Brancos(166, 10), Num(176, 6, bbd4DataCredito), Num(182, 7, bbd4Despesa),
                            Num(189, 13, bbd4OutrasDespesas), Brancos(202, 13)}),
    cnab::ValoresDetalhe400(
        {bbd4IOF, bbd4Abatimento, bbd4Desconto, bbd4Recebido, bbd4Juros, bbd4OutrosCreditos}),
    std::array{Brancos(293, 102), Num(395, 6, bbd4Sequencia)});

// Convênio of up to 6 digits: the nosso número at 63-73 (its last five
// characters when the title's maximum is not 11), the reason at 81-82.
constexpr auto kDetalhe400Convenio6BB =
    Juntar(std::array{Num(1, 1, bbd4Tipo), Brancos(2, 36), Txt(38, 25, bbd4SeuNumero),
                      Num(63, 11, bbd4NossoNumero), Brancos(74, 7), Txt(81, 2, bbd4Motivo), Brancos(83, 24)},
           kDetalhe400ComumBB);
// The variant part has to end at 106, where the common part takes over: its last blank run starts
// at 83 and is 24 long, so the next free position is 107.
static_assert(cnab::RegistroValido(kDetalhe400Convenio6BB, 400, bbd4Fontes));

// Convênio of 7 digits: the nosso número at 71-80, the reason at 87-88.
constexpr auto kDetalhe400Convenio7BB =
    Juntar(std::array{Num(1, 1, bbd4Tipo), Brancos(2, 37), Txt(39, 25, bbd4SeuNumero), Brancos(64, 7),
                      Num(71, 10, bbd4NossoNumero), Brancos(81, 6), Txt(87, 2, bbd4Motivo), Brancos(89, 18)},
           kDetalhe400ComumBB);
// Here the last blank run starts at 89 and is 18 long, which again leaves 107 for the common part.
// Lengthening a field in this half means shortening a blank run by the same amount.
static_assert(cnab::RegistroValido(kDetalhe400Convenio7BB, 400, bbd4Fontes));

// The shared date and number block fills 144 to 163, between the fixed "2" at 143 and the blanks
// at 164.
constexpr auto kHeaderRetorno240BB =
    cnab::Juntar(std::array{Num(1, 3, bbh2Banco), Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 9),
                            Txt(18, 1, bbh2TipoInscricao), Txt(19, 14, bbh2CNPJCPF), Txt(33, 9, bbh2Convenio),
                            Brancos(42, 11), Txt(53, 5, bbh2Agencia), Txt(58, 1, bbh2AgenciaDigito),
                            Txt(59, 12, bbh2Conta), Txt(71, 1, bbh2ContaDigito), Brancos(72, 1),
                            Txt(73, 30, bbh2Nome), Brancos(103, 40), Fixo(143, 1, "2")},
                 cnab::DataNumeroHeader240(bbh2Data, bbh2NumeroArquivo), std::array{Brancos(164, 77)});
static_assert(cnab::RegistroValido(kHeaderRetorno240BB, 240, bbh2Fontes));

// The nosso número has its own field at 38-57, but the reader takes it from the raw line through
// ExtrairNossoNumeroSegmentoT, because the part that counts depends on the length of the convênio.
constexpr auto kSegmentoT240BB = cnab::Juntar(
    cnab::Juntar(
        cnab::Segmento240("T", bbs2Banco, bbs2Sequencia, bbs2Lote),
        std::array{Brancos(15, 1), Num(16, 2, bbs2Ocorrencia), Brancos(18, 20), Txt(38, 20, bbs2NossoNumero)},
        cnab::TituloSegmentoT240({bbs2Carteira, bbs2NumeroDocumento, bbs2Vencimento, bbs2Valor})),
    std::array{Brancos(97, 9), Txt(106, 25, bbs2SeuNumero), Brancos(131, 68)},
    cnab::TarifaSegmentoT240(bbs2Despesa, bbs2Motivos));
static_assert(cnab::RegistroValido(kSegmentoT240BB, 240, bbs2Fontes));

// Uses the same bbs2 indices as segment T, so one array of values can serve both segments in the
// reader.
constexpr auto kSegmentoU240BB = Juntar(
    cnab::Segmento240("U", bbs2Banco, bbs2Sequencia, bbs2Lote),
    std::array{Brancos(15, 1), Txt(16, 2, bbs2Movimento)},
    cnab::ValoresSegmentoU240({bbs2Juros, bbs2Desconto, bbs2Abatimento, bbs2IOF, bbs2Pago, bbs2Recebido,
                               bbs2OutrasDespesas, bbs2OutrosCreditos, bbs2DataOcorrencia, bbs2DataCredito}));
static_assert(cnab::RegistroValido(kSegmentoU240BB, 240, bbs2Fontes));

// Carries both detail variants, while RegistrosRetorno has room for one detail table only. A new
// return table needs its line here as well.
constexpr cnab::TTabelaCNAB kTabelasRetornoBB[] = {
    {"header de retorno 400 do Banco do Brasil", kHeaderRetorno400BB, 400, bbh4Fontes},
    {"detalhe de retorno 400 do Banco do Brasil (convênio de 6)", kDetalhe400Convenio6BB, 400, bbd4Fontes},
    {"detalhe de retorno 400 do Banco do Brasil (convênio de 7)", kDetalhe400Convenio7BB, 400, bbd4Fontes},
    {"header de retorno 240 do Banco do Brasil", kHeaderRetorno240BB, 240, bbh2Fontes},
    {"segmento T de retorno 240 do Banco do Brasil", kSegmentoT240BB, 240, bbs2Fontes},
    {"segmento U de retorno 240 do Banco do Brasil", kSegmentoU240BB, 240, bbs2Fontes},
};

} // namespace

const cnab::TTabelasRetorno &RegistrosRetorno()
{
    // Detalhe400 holds the 6-digit variant; callers that need the other one get it from
    // DetalheRetorno400Convenio7. The object is static, so the returned reference stays valid.
    static constexpr cnab::TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400BB,
        .Detalhe400 = kDetalhe400Convenio6BB,
        .HeaderArquivo240 = kHeaderRetorno240BB,
        .SegmentoT240 = kSegmentoT240BB,
        .SegmentoU240 = kSegmentoU240BB,
    };
    return kRetorno;
}
std::span<const TCampoCNAB> DetalheRetorno400Convenio7()
{
    // The span points at a constant of the namespace and may be kept by the caller.
    return kDetalhe400Convenio7BB;
}
std::span<const cnab::TTabelaCNAB> TabelasRetorno()
{
    return kTabelasRetornoBB;
}

} // namespace bancobrasil

namespace {

// A field cut from the file is never the null text ("not in this file" to
// ValidarDadosRetorno): a line too short for it reads as a blank.
QString doArquivoBB(const QString &campo)
{
    // Only the null text is replaced. An empty text that is not null passes unchanged, since Qt
    // tells the two apart.
    return campo.isNull() ? QString(1, QLatin1Char(' ')) : campo;
}

void registrarMotivoBB(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    // The two lists grow together, so the text at an index describes the code at the same index.
    // Appending to one alone would break that pairing.
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// Eight zeros mean "no date" and leave the field alone; anything else is
// read, an invalid text giving the empty date.
bool dataInformadaBB(const QString &campo)
{
    // A blank or cut field differs from the eight zeros too, so it goes on to cnab::Data.
    return campo != QLatin1String("00000000");
}

} // namespace

// ------------------------------------------------------------ CNAB 400

void TRADuBancoBrasil::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // With LeCedenteRetorno on, the file decides the variant; otherwise the convênio already set
    // in the beneficiary does. value(0) gives an empty line when the list is empty, so there is no
    // access out of range.
    if (boleto->LeCedenteRetorno) {
        // A header of zeros at 41-46 carries its convênio at 150-156.
        const TLinhaCNAB header(Retorno.value(0));
        const QString convenio6 = header.Aparado(41, 6);
        cedente.Convenio = cnab::Inteiro(convenio6, 0) != 0 ? convenio6 : header.Texto(150, 7);
    }
    // The length picks the table: "123456" has 6 characters and goes to the 6-digit reader,
    // "1234567" has 7 and goes to the other. Blanks around the number are trimmed first so that
    // they don't count as digits.
    if (rtl::Trim(cedente.Convenio).size() > 6)
        LerRetorno400Convenio7(Retorno);
    else
        LerRetorno400Convenio6(Retorno);
}

void TRADuBancoBrasil::LerRetorno400Convenio6(const QStringList &Retorno)
{
    // The last argument asks for reasons on occurrences from 85 up, besides those of 2 to 10.
    bancobrasil::LerRetorno400(*this, Retorno, false, true);
}

void TRADuBancoBrasil::LerRetorno400Convenio7(const QStringList &Retorno)
{
    // The last argument has no effect in this variant: reasons from 85 up are taken only when
    // convenio7 is false.
    bancobrasil::LerRetorno400(*this, Retorno, true, true);
}

// One body reads both variants. Occurrence types and reason texts are asked of the bank object
// passed in, and the table, the accepted record types and the treatment of reasons hang on
// convenio7.
void bancobrasil::LerRetorno400(TRADuBancoClass &banco, const QStringList &Retorno, bool convenio7,
                                bool motivosNegativacao)
{
    TRADuBoleto *boleto = banco.Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // The nosso número of these files is longer than the layout's: the
    // maximum is raised while they are read and left at 10 after a reading
    // that ends (one that fails leaves it raised).
    const int maximo = convenio7 ? 20 : 11;
    banco.TamanhoMaximoNossoNum = maximo;

    std::array<QString, bbh4Fontes> h;
    cnab::LerRegistro(kHeaderRetorno400BB, Retorno.value(0), h);
    // The fallback -1 is no bank's number, so a code that can't be read as a number ends in the
    // same refusal as another bank's code. The check comes before the list is cleared.
    if (cnab::Inteiro(h[bbh4Banco], -1) != banco.Numero)
        banco.RecusarRetornoDeOutroBanco();
    const QString nome = rtl::Trim(h[bbh4Nome]);
    const QString agencia = rtl::Trim(h[bbh4Agencia]);
    const QString agenciaDigito = h[bbh4AgenciaDigito];
    const QString conta = rtl::Trim(h[bbh4Conta]);
    const QString contaDigito = h[bbh4ContaDigito];
    // Must follow the same variant as the detail table, since the other position may hold only
    // zeros: a header with "000000" at 41-46 has its convênio at 150-156.
    const QString convenio = convenio7 ? h[bbh4Convenio7] : h[bbh4Convenio6];
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[bbh4Data], h[bbh4NumeroArquivo],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);

    // Has to run before the beneficiary is filled below. After that the beneficiary would hold the
    // agency and account of the file, and the comparison would be of the file with itself.
    banco.ValidarDadosRetorno(doArquivoBB(agencia), doArquivoBB(conta));
    if (boleto->LeCedenteRetorno) {
        cedente.Nome = nome;
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = agenciaDigito;
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
        // The same text goes to both fields; the CNAB 240 reader fills only Convenio.
        cedente.CodigoCedente = convenio;
        cedente.Convenio = convenio;
    }

    // Titles of an earlier reading are dropped only once the header has passed its checks.
    boleto->ListadeBoletos().Clear();
    // The component's bank gets the raised maximum too, before the first title is created, because
    // the nosso número is measured when it is set.
    boleto->Banco().setTamanhoMaximoNossoNum(maximo);
    // Both tables use the bbd4 indices, so the code below reads either one without knowing which
    // it has.
    const std::span<const TCampoCNAB> detalhe =
        convenio7 ? std::span<const TCampoCNAB>(kDetalhe400Convenio7BB) : kDetalhe400Convenio6BB;
    // One array is reused for the detail lines. It and the table are captured by reference, which
    // holds because the walk over the lines ends inside this function.
    std::array<QString, bbd4Fontes> v;
    cnab::TPercurso400 percurso;
    // The record type is a single character at position 1, so "71" lists two accepted types, 7 and
    // 1, and not a number.
    percurso.TiposDetalhe = convenio7 ? QStringLiteral("71") : QStringLiteral("1");
    percurso.Detalhe = [&](const QString &linha, int numeroLinha) {
        cnab::LerRegistro(detalhe, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[bbd4SeuNumero];
        t.NumeroDocumento = v[bbd4NumeroDocumento];

        const int ocorrencia = static_cast<int>(cnab::Inteiro(v[bbd4Ocorrencia]));
        // Set before anything else that depends on the occurrence: the settlement and reason texts
        // below are looked up by this type.
        t.OcorrenciaOriginal.Tipo = banco.CodOcorrenciaToTipo(ocorrencia);
        switch (ocorrencia) {
        case 5:
        case 6:
        case 7:
        case 8:
        case 15:
        case 46:
            // The 7-digit variant keeps the two characters of the file, the other one writes the
            // number without its leading zero: "06" stays "06" in the first and becomes "6" in the
            // second.
            t.CodigoLiquidacao = convenio7 ? v[bbd4Ocorrencia] : QString::number(ocorrencia);
            // Code 46 is described by its own text: Banco do Brasil writes its
            // type back as "02", which would describe an entry, not a cheque
            // payment.
            t.DescricaoLiquidacao =
                ocorrencia == 46 ? cnab::DescricaoDoCodigo(TextosOcorrencia(), boleto->LayoutRemessa, 46)
                                 : banco.TipoOcorrenciaToDescricao(t.OcorrenciaOriginal.Tipo);
            break;
        default:
            break;
        }
        // Occurrences 2 to 10 carry a reason in both variants; from 85 up only the 6-digit one
        // does, and only if the caller asked for it. So 90 gives a reason with convenio7 false and
        // the flag set, and 11 gives none either way.
        const bool comMotivo =
            (ocorrencia >= 2 && ocorrencia <= 10) || (motivosNegativacao && !convenio7 && ocorrencia >= 85);
        if (comMotivo) {
            const QString motivo = v[bbd4Motivo];
            // This variant tolerates a reason that is no number: it is looked up as 0, while the
            // text from the file is still recorded as it came.
            if (convenio7) {
                registrarMotivoBB(t, motivo,
                                  banco.CodMotivoRejeicaoToDescricao(
                                      t.OcorrenciaOriginal.Tipo, static_cast<int>(cnab::Inteiro(motivo, 0))));
            } else {
                // The reason must be a number: any other text, blanks too,
                // stops the reading.
                const int codigo = static_cast<int>(cnab::InteiroEstrito(motivo, numeroLinha));
                registrarMotivoBB(t, motivo,
                                  banco.CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo));
            }
        }

        t.DataOcorrencia = cnab::Data(v[bbd4DataOcorrencia]);
        t.setVencimento(cnab::Data(v[bbd4Vencimento]));
        t.setValorDocumento(cnab::Valor(v[bbd4Valor]));
        t.ValorIOF = cnab::Valor(v[bbd4IOF]);
        t.ValorAbatimento = cnab::Valor(v[bbd4Abatimento]);
        t.ValorDesconto = cnab::Valor(v[bbd4Desconto]);
        t.ValorRecebido = cnab::Valor(v[bbd4Recebido]);
        // ValorMoraJuros is kept as a double, unlike the amounts around it, hence the conversion.
        t.ValorMoraJuros = cnab::Valor(v[bbd4Juros]).toDouble();
        t.ValorOutrosCreditos = cnab::Valor(v[bbd4OutrosCreditos]);
        // The carteira first: the nosso número is measured against its maximum.
        t.setCarteira(v[bbd4Carteira]);
        QString nossoNumero = v[bbd4NossoNumero];
        // The field has 11 positions. When the carteira's maximum is another one, the first six
        // characters are dropped: "12345600789" becomes "00789".
        if (!convenio7 && banco.CalcularTamMaximoNossoNumero(t.Carteira(), QString(), QString()) != 11)
            nossoNumero = nossoNumero.mid(6, 5);
        t.setNossoNumero(nossoNumero);
        t.ValorDespesaCobranca = cnab::Valor(v[bbd4Despesa]);
        t.ValorOutrasDespesas = cnab::Valor(v[bbd4OutrasDespesas]);
        // Read before the zero test, so that a date that is no number is refused.
        const QDate credito = cnab::Data(v[bbd4DataCredito]);
        // A field of zeros leaves DataCredito as the new title had it.
        if (cnab::Inteiro(v[bbd4DataCredito], 0) != 0)
            t.DataCredito = credito;
        return &t;
    };
    // The lambda above does its work during this call, one title for each detail line it is
    // handed.
    cnab::PercorrerRetorno400(Retorno, percurso);
    banco.TamanhoMaximoNossoNum = 10;
}

// ------------------------------------------------------------ CNAB 240

QString TRADuBancoBrasil::ExtrairNossoNumeroSegmentoT(const QString &Convenio, const QString &,
                                                      const QString &Linha)
{
    // The nosso número sits somewhere in 38-57, and the length of the convênio tells where. The
    // carteira parameter is unnamed because it plays no part. Convenio is measured as it comes, so
    // leading zeros or blanks left in it would select another branch.
    const TLinhaCNAB l(Linha);
    const qsizetype tamanho = Convenio.size();
    // This test must stay ahead of the one for up to 6 digits, which would otherwise take the same
    // convênio and cut only five characters. A field of 17 characters is taken whole, from 38 to
    // 54.
    if (tamanho == 6 && l.Aparado(38, 20).size() == 17)
        return l.Texto(38, 17);
    // The first four positions are skipped and seven taken, 42 to 48. An empty convênio falls here
    // too.
    if (tamanho <= 4)
        return l.Texto(42, 7);
    // Reached with 5 digits, or with 6 when the field isn't 17 characters long: six positions are
    // skipped and five taken, 44 to 48.
    if (tamanho <= 6)
        return l.Texto(44, 5);
    // With convênio 1234567 and a field "12345670000000042", the seven digits at 38-44 are skipped
    // and "0000000042" is taken from 45-54.
    if (tamanho == 7)
        return l.Texto(45, 10);
    // A convênio of 8 characters or more gets the whole field of 20.
    return l.Texto(38, 20);
}

void TRADuBancoBrasil::LerRetorno240(const QStringList &Retorno)
{
    using namespace bancobrasil;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, bbh2Fontes> h;
    cnab::LerRegistro(kHeaderRetorno240BB, Retorno.value(0), h);
    // Same refusal as in the CNAB 400 reader, also ahead of the clearing of the list.
    if (cnab::Inteiro(h[bbh2Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[bbh2Data], h[bbh2NumeroArquivo],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    const QString nome = rtl::Trim(h[bbh2Nome]);
    const bool pessoaFisica = h[bbh2TipoInscricao] == QLatin1String("1");
    // A CPF is the last 11 of the 14 positions.
    const QString cnpjCpf = cnab::SomenteDigitos(pessoaFisica ? h[bbh2CNPJCPF].mid(3) : h[bbh2CNPJCPF]);
    QString convenio = h[bbh2Convenio];
    // The leading zeros must go because the length later selects the cut of the nosso número:
    // "001234567" becomes "1234567", 7 digits. The size test keeps one character, so a field of
    // zeros gives "0".
    while (convenio.size() > 1 && convenio.startsWith(QLatin1Char('0')))
        convenio.remove(0, 1);
    convenio = rtl::Trim(convenio);

    // The two null texts say that agency and account take no part in this check; only the CNPJ or
    // CPF is handed over. As in the CNAB 400 reader, this comes before the beneficiary is
    // overwritten.
    ValidarDadosRetorno(QString(), QString(), false, doArquivoBB(cnpjCpf));
    if (boleto->LeCedenteRetorno) {
        cedente.setTipoInscricao(cnab::Inteiro(h[bbh2TipoInscricao], 0) == 1 ? pFisica : pJuridica);
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        // The segment T code below reads this field for every title, so it has to be in place
        // before the lines are walked.
        cedente.Convenio = convenio;
        cedente.setAgencia(rtl::Trim(h[bbh2Agencia]));
        cedente.AgenciaDigito = rtl::Trim(h[bbh2AgenciaDigito]);
        cedente.setConta(rtl::Trim(h[bbh2Conta]));
        cedente.ContaDigito = rtl::Trim(h[bbh2ContaDigito]);
    }

    boleto->ListadeBoletos().Clear();
    // Room for the longest cut ExtrairNossoNumeroSegmentoT can return, the whole field of 20.
    TamanhoMaximoNossoNum = 20;
    std::array<QString, bbs2Fontes> v;
    cnab::TPercurso240 percurso;
    // Segment T opens the title and gives its identification, due date, value and reasons. The
    // amounts paid and the dates of occurrence and credit come later, from segment U.
    percurso.SegmentoT = [&](const QString &linha, int) {
        cnab::LerRegistro(kSegmentoT240BB, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[bbs2SeuNumero];
        t.NumeroDocumento = v[bbs2NumeroDocumento];
        t.setCarteira(v[bbs2Carteira]);
        // Eight zeros leave the due date of the new title untouched.
        if (dataInformadaBB(v[bbs2Vencimento]))
            t.setVencimento(cnab::Data(v[bbs2Vencimento]));
        t.setValorDocumento(cnab::Valor(v[bbs2Valor]));
        t.setNossoNumero(ExtrairNossoNumeroSegmentoT(cedente.Convenio, t.Carteira(), linha));
        t.ValorDespesaCobranca = cnab::Valor(v[bbs2Despesa]);
        // Needed before the reasons, whose texts are looked up by this type.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Inteiro(v[bbs2Ocorrencia])));
        // The field holds up to five reasons of two characters, the third one at offset 4. A blank
        // pair is skipped and doesn't end the loop, so a reason after a gap is still read.
        for (int i = 0; i < 5; ++i) {
            const QString motivo = v[bbs2Motivos].mid(i * 2, 2);
            if (rtl::Trim(motivo).isEmpty())
                continue;
            // "A1" to "A9" are the bank's reasons 101 to 109.
            const bool letraA = motivo.size() == 2 && motivo.at(0) == QLatin1Char('A') &&
                                motivo.at(1) >= QLatin1Char('1') && motivo.at(1) <= QLatin1Char('9');
            // "A3" gives 100 + 3 = 103. Other text that is no number gives 0, and the original
            // characters are recorded beside the description in both cases.
            const int codigo =
                letraA ? 100 + motivo.at(1).digitValue() : static_cast<int>(cnab::Inteiro(motivo, 0));
            registrarMotivoBB(t, motivo, CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo));
        }
        return &t;
    };
    percurso.Segmento = [&](QChar segmento, const QString &linha, int, TRADuTitulo &t) {
        // Other segments leave the title as it is.
        if (segmento != QLatin1Char('U'))
            return;
        // This overwrites the values of segment T in the shared array, which is harmless only
        // because they were already copied into the title.
        cnab::LerRegistro(kSegmentoU240BB, linha, v);
        // Filled from the movement code for any occurrence, whereas the CNAB 400 reader does so
        // only for its settlement codes.
        t.CodigoLiquidacao = v[bbs2Movimento];
        t.ValorIOF = cnab::Valor(v[bbs2IOF]);
        t.ValorAbatimento = cnab::Valor(v[bbs2Abatimento]);
        t.ValorDesconto = cnab::Valor(v[bbs2Desconto]);
        t.ValorMoraJuros = cnab::Valor(v[bbs2Juros]).toDouble();
        t.ValorOutrosCreditos = cnab::Valor(v[bbs2OutrosCreditos]);
        t.ValorOutrasDespesas = cnab::Valor(v[bbs2OutrasDespesas]);
        t.ValorPago = cnab::Valor(v[bbs2Pago]);
        t.ValorRecebido = cnab::Valor(v[bbs2Recebido]);
        // The two dates are tested separately, so a title may get its occurrence date and still
        // have no credit date.
        if (dataInformadaBB(v[bbs2DataOcorrencia]))
            t.DataOcorrencia = cnab::Data(v[bbs2DataOcorrencia]);
        if (dataInformadaBB(v[bbs2DataCredito]))
            t.DataCredito = cnab::Data(v[bbs2DataCredito]);
    };
    cnab::PercorrerRetorno240(Retorno, percurso);
    TamanhoMaximoNossoNum = 10;
}
