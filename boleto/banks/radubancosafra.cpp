/*
 * Describes the Banco Safra return files as tables of columns, reads CNAB 400 and CNAB 240 returns
 * through them, and builds the printed boxes and the 25-character free field of the barcode. A
 * reader cuts the header into an array indexed by an enum, checks the bank number, and optionally
 * takes the beneficiary from the file. It then clears the slip list and hands the lines to a
 * walker that calls its lambdas. In the 400 layout one detail line fills a title; in the 240
 * layout segment T creates it and segment U completes it. The checks come before the clearing,
 * because both readers write into the same beneficiary and list of the owning boleto.
 */
#include "radubancosafra.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"

#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences

constexpr TOcorrenciaCNAB kOcorrenciasSafra[] = {
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 4, toRetornoTransferenciaCarteiraEntrada},
    {fcAmbos, 5, toRetornoTransferenciaCarteiraBaixa},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 7, toRetornoLiquidadoParcialmente},
    {fcAmbos, 9, toRetornoBaixaAutomatica},
    {fcAmbos, 10, toRetornoBaixadoInstAgencia},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 15, toRetornoLiquidadoEmCartorio},
    {fcAmbos, 16, toRetornoBaixadoFrancoPagamento},
    {fcAmbos, 17, toRetornoEntradaBorderoManual},
    {fcAmbos, 18, toRetornoAlteracaoUsoCedente},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 21, toRetornoTransferenciaCedente},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio},
    {fcAmbos, 40, toRetornoBaixaPorProtesto},
    {fcAmbos, 41, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {fcAmbos, 42, toRetornoRetiradoDeCartorio},
    {fcAmbos, 43, toRetornoDespesaCartorio},
    {fcAmbos, 44, toRetornoDebitoDiretoAutorizado},
    {fcAmbos, 45, toRetornoDebitoDiretoNaoAutorizado},
    {fcAmbos, 51, toRetornoRecebimentoInstrucaoAlterarValorTitulo},
    {fcAmbos, 52, toRetornoAlteracaoDataEmissao},
    {fcAmbos, 53, toRetornoAlteracaoEspecie},
    {fcAmbos, 54, toRetornoAlteracaoSeuNumero},
    {fcAmbos, 60, toRetornoEqualizacaoVendor},
    {fcAmbos, 77, toRetornoRecebimentoInstrucaoAlterarJuros},
};

// ------------------------------------------------------------ rejection reasons

constexpr TTabelaTextos kMotivosRecusaSafra{"safra", "MotivosRecusa"};

// Ties the reason table to the one occurrence type that has reasons here, the refused
// registration. Another type with its own reasons needs a further group and a wider test in
// CodMotivoRejeicaoToDescricao, which returns before the lookup for everything but a refusal.
constexpr TRADuTipoOcorrencia kTiposRecusaSafra[] = {toRetornoRegistroRecusado};
constexpr TGrupoMotivosCNAB kGruposMotivosSafra[] = {{kTiposRecusaSafra, kMotivosRecusaSafra}};

} // namespace

// ------------------------------------------------------------ return records

namespace radubancosafra {
namespace {

// Each entry gives a start column counted from 1 and a length, so each start is the previous start
// plus its length: the code at 27 with 14 columns is followed by the blanks at 41. Changing one
// width means moving every later entry.
constexpr TCampoCNAB kHeaderRetorno400Safra[] = {
    Fixo(1, 9, "02RETORNO"), Brancos(10, 17),         Txt(27, 14, sfh4Codigo), Brancos(41, 6),
    Txt(47, 30, sfh4Nome),   Num(77, 3, sfh4Banco),   Brancos(80, 15),         Num(95, 6, sfh4Data),
    Brancos(101, 291),       Num(392, 3, sfh4Numero), Fixo(395, 6, "000001"),
};
// The check runs at compile time against the record length and the number of enum sources, so a
// table that fails it stops the build instead of misreading files.
static_assert(RegistroValido(kHeaderRetorno400Safra, 400, sfh4Fontes));

// The shared helpers fill the gaps between the hand-written arrays. The title block runs from
// column 109, right after the carteira, to 165, and the six amounts run from 215 to 292. Columns
// written beside them must keep these borders.
constexpr auto kDetalheRetorno400Safra = Juntar(
    Juntar(std::array{Txt(1, 1, sfd4Tipo), Num(2, 2, sfd4TipoInscricao), Txt(4, 14, sfd4CNPJCPF),
                      Txt(18, 5, sfd4Agencia), Txt(23, 8, sfd4Conta), Txt(31, 1, sfd4ContaDigito),
                      Brancos(32, 6), Txt(38, 25, sfd4SeuNumero), Txt(63, 9, sfd4NossoNumero),
                      Brancos(72, 33), Txt(105, 3, sfd4Motivo), Txt(108, 1, sfd4Carteira)},
           TituloDetalhe400(
               {sfd4Ocorrencia, sfd4DataOcorrencia, sfd4NumeroDocumento, sfd4Vencimento, sfd4Valor}),
           std::array{Brancos(166, 8), Txt(174, 2, sfd4Especie), Num(176, 13, sfd4Despesa),
                      Num(189, 13, sfd4OutrasDespesas), Brancos(202, 13)}),
    ValoresDetalhe400({sfd4IOF, sfd4Abatimento, sfd4Desconto, sfd4Recebido, sfd4Juros, sfd4OutrosCreditos}),
    std::array{Brancos(293, 3), Num(296, 6, sfd4DataCredito), Brancos(302, 93), Num(395, 6, sfd4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Safra, 400, sfd4Fontes));

// The date and number helper covers columns 144 to 163, between the fixed "2" at 143 and the
// closing blanks at 164. Agency and account have separate digit columns here, 58 and 71.
constexpr auto kHeaderRetorno240Safra =
    Juntar(std::array{Num(1, 3, sfh2Banco), Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 9),
                      Txt(18, 1, sfh2TipoInscricao), Txt(19, 14, sfh2CNPJCPF), Txt(33, 9, sfh2Convenio),
                      Brancos(42, 11), Txt(53, 5, sfh2Agencia), Txt(58, 1, sfh2AgenciaDigito),
                      Txt(59, 12, sfh2Conta), Txt(71, 1, sfh2ContaDigito), Brancos(72, 1),
                      Txt(73, 30, sfh2Nome), Brancos(103, 40), Fixo(143, 1, "2")},
           DataNumeroHeader240(sfh2Data, sfh2Numero), std::array{Brancos(164, 77)});
static_assert(RegistroValido(kHeaderRetorno240Safra, 240, sfh2Fontes));

// The helpers supply columns 1 to 14, 58 to 96, and 199 to the end. The occurrence is read at 16
// and 17, within the stretch between the first two.
constexpr auto kSegmentoTRetorno240Safra =
    Juntar(Juntar(Segmento240("T", sfs2Banco, sfs2Sequencia),
                  std::array{Brancos(15, 1), Num(16, 2, sfs2Ocorrencia), Brancos(18, 20),
                             Txt(38, 9, sfs2NossoNumero), Brancos(47, 11)},
                  TituloSegmentoT240({sfs2Carteira, sfs2NumeroDocumento, sfs2Vencimento, sfs2Valor})),
           std::array{Brancos(97, 9), Txt(106, 25, sfs2SeuNumero), Brancos(131, 68)},
           TarifaSegmentoT240(sfs2Despesa, sfs2Motivos));
static_assert(RegistroValido(kSegmentoTRetorno240Safra, 240, sfs2Fontes));

// Uses the same sfs2 enum as segment T, so one array sized by sfs2Fontes serves both segments. The
// occurrence and credit dates come from this record; the T table has no source for them.
constexpr auto kSegmentoURetorno240Safra = Juntar(
    Segmento240("U", sfs2Banco, sfs2Sequencia), std::array{Brancos(15, 3)},
    ValoresSegmentoU240({sfs2Juros, sfs2Desconto, sfs2Abatimento, sfs2IOF, sfs2Pago, sfs2Recebido,
                         sfs2OutrasDespesas, sfs2OutrosCreditos, sfs2DataOcorrencia, sfs2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Safra, 240, sfs2Fontes));

// Each row repeats the length and source count that the static_assert of its table checks. A new
// record table has to be added here as well to be returned by Tabelas.
constexpr TTabelaCNAB kTabelasSafra[] = {
    {"header de retorno 400 do Safra", kHeaderRetorno400Safra, 400, sfh4Fontes},
    {"detalhe de retorno 400 do Safra", kDetalheRetorno400Safra, 400, sfd4Fontes},
    {"header de arquivo de retorno 240 do Safra", kHeaderRetorno240Safra, 240, sfh2Fontes},
    {"segmento T de retorno 240 do Safra", kSegmentoTRetorno240Safra, 240, sfs2Fontes},
    {"segmento U de retorno 240 do Safra", kSegmentoURetorno240Safra, 240, sfs2Fontes},
};

} // namespace

const TTabelasRetorno &RegistrosRetorno()
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400Safra,
        .Detalhe400 = kDetalheRetorno400Safra,
        .HeaderArquivo240 = kHeaderRetorno240Safra,
        .SegmentoT240 = kSegmentoTRetorno240Safra,
        .SegmentoU240 = kSegmentoURetorno240Safra,
    };
    return kRetorno;
}
std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasSafra;
}

} // namespace radubancosafra

// ------------------------------------------------------------ identity

TRADuBancoSafra::TRADuBancoSafra(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // Both readers compare this number with the bank field of the file header and refuse the file
    // when they differ.
    Numero = 422;
    Digito = 7;
    Nome = QStringLiteral("Banco Safra");
    // These widths match the free field, which pads the agency to 5, the account to 8 and the
    // nosso-número to 9.
    TamanhoAgencia = 5;
    TamanhoConta = 8;
    TamanhoCarteira = 1;
    TamanhoMaximoNossoNum = 9;
}

// ------------------------------------------------------------ boxes and barcode

namespace {

// The last `n` characters filled on the left with zeros to `n`.
QString ultimosSafra(const QString &texto, int n)
{
    // Cutting comes first and keeps the right end, so excess leading characters are lost: with n =
    // 5, "9900123" gives "00123", and "123" is padded to the same text.
    return ZerosAEsquerda(texto.right(n), n);
}

} // namespace

QString TRADuBancoSafra::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return ultimosSafra(Titulo.NossoNumero(), 9);
}

// Agency 123, account 45678 and digit 9 give "00123 / 000456789": the digit follows the account
// with no separator.
QString TRADuBancoSafra::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return ultimosSafra(c.Agencia(), 5) + QStringLiteral(" / ") + ZerosAEsquerda(c.Conta(), 8) +
           ZerosAEsquerda(c.ContaDigito, 1);
}

// The parts add up to 1 + 5 + 8 + 1 + 9 + 1 = 25 characters. Agency 123, account 45678, digit 9
// and nosso-número 1234567 give 7, 00123, 00045678, 9, 001234567 and 2, joined as
// 7001230004567890012345672.
QString TRADuBancoSafra::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    QString campo;
    campo.reserve(25);
    campo += QLatin1Char('7');
    campo += ultimosSafra(c.Agencia(), 5);
    campo += rtl::Trim(ZerosAEsquerda(c.Conta(), 8));
    campo += ZerosAEsquerda(c.ContaDigito, 1);
    campo += ultimosSafra(Titulo.NossoNumero(), 9);
    campo += QLatin1Char('2');
    return campo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoSafra::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The table rows are all marked fcAmbos, so the lookup with c400 also serves the 240 reader. A
    // code without a row, such as 8 or 22, becomes toRetornoOutrasOcorrencias.
    return TipoDoCodigo(kOcorrenciasSafra, c400, CodOcorrencia, toRetornoOutrasOcorrencias);
}

QString TRADuBancoSafra::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const
{
    // Without this test a reason of another occurrence would go on to a lookup that carries the
    // "Outros Motivos" text. The 240 reader relies on the empty result, since it asks for a
    // description whatever the occurrence.
    if (TipoOcorrencia != toRetornoRegistroRecusado)
        return QString();
    return MotivoDoCodigo(kGruposMotivosSafra, c400, TipoOcorrencia, CodMotivo,
                          QStringLiteral("%1 - Outros Motivos"), 3);
}

// ------------------------------------------------------------ return files

void TRADuBancoSafra::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancosafra;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, sfh4Fontes> h;
    // value(0) gives an empty text for an empty list, where at(0) would be out of range; the bank
    // test that follows then deals with it.
    LerRegistro(kHeaderRetorno400Safra, Retorno.value(0), h);
    // A file of the header alone has no detail to take the beneficiary from:
    // it is not a return file of this bank.
    if (Inteiro(h[sfh4Banco], -1) != Numero || Retorno.size() < 2)
        RecusarRetornoDeOutroBanco();

    // Holds the first detail for the beneficiary data, then is reused by the lambda below for
    // every detail. Whatever is needed from the first one is therefore copied into the strings
    // that follow.
    std::array<QString, sfd4Fontes> v;
    LerRegistro(kDetalheRetorno400Safra, Retorno.at(1), v);
    const QString codigo = rtl::Trim(h[sfh4Codigo]);
    const QString nome = rtl::Trim(h[sfh4Nome]);
    const QString agencia = rtl::Trim(v[sfd4Agencia]);
    const QString agenciaDigito = rtl::Trim(v[sfd4Agencia].right(1));
    const QString conta = rtl::Trim(v[sfd4Conta]);
    const QString contaDigito = v[sfd4ContaDigito];

    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[sfh4Data], h[sfh4Numero],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    // A field the line lacks is blank, never "not in the file".
    ValidarDadosRetorno(agencia.isNull() ? QStringLiteral("") : agencia,
                        conta.isNull() ? QStringLiteral("") : conta);
    // The stored code is padded to the 14 columns of the header before comparing, so "12345"
    // matches "00000000012345". The test is skipped when the beneficiary is read from the file,
    // because the code is then replaced.
    if (!boleto->LeCedenteRetorno && codigo != ZerosAEsquerda(cedente.CodigoCedente, 14))
        throw ERADuBoletoException(QStringLiteral("Código da Empresa do arquivo inválido"));

    // The first detail's inscription type is the beneficiary's in any case;
    // the rest of the beneficiary changes only when it is taken from the file.
    cedente.setTipoInscricao(Inteiro(v[sfd4TipoInscricao], 0) == 1 ? pFisica : pJuridica);
    if (boleto->LeCedenteRetorno) {
        try {
            cedente.setCNPJCPF(v[sfd4CNPJCPF]);
        } catch (const ERADuBoletoException &) {
            // A document the file gets wrong does not stop the reading.
        }
        cedente.CodigoCedente = codigo;
        cedente.Nome = nome;
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = agenciaDigito;
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
    }

    // Clearing waits until the checks have passed, so a file with a wrong company code leaves the
    // earlier slips in the list.
    boleto->ListadeBoletos().Clear();
    TPercurso400 percurso;
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetorno400Safra, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[sfd4SeuNumero];
        t.setNossoNumero(v[sfd4NossoNumero]);
        // The raw number is kept because the refusal test below compares it with 3, while the
        // title stores only the mapped type.
        const int ocorrencia = static_cast<int>(Inteiro(v[sfd4Ocorrencia], 0));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
        t.setCarteira(v[sfd4Carteira]);
        t.DataOcorrencia = Data(v[sfd4DataOcorrencia]);
        // Only a refusal carries its reason.
        if (ocorrencia == 3) {
            const QString motivo = v[sfd4Motivo];
            // Code and description are appended together, so the same index in both lists refers
            // to the same reason.
            t.MotivoRejeicaoComando.append(motivo);
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                toRetornoRegistroRecusado, static_cast<int>(Inteiro(motivo, 0))));
        }
        t.NumeroDocumento = v[sfd4NumeroDocumento];
        // Dates are read before their zero test, so that one that is no
        // number is refused.
        const QDate vencimento = Data(v[sfd4Vencimento]);
        // Only the first two characters are tested: "000000" leaves the due date unset.
        if (!v[sfd4Vencimento].startsWith(QLatin1String("00")))
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(v[sfd4Valor]));
        t.EspecieDoc = v[sfd4Especie];
        t.ValorDespesaCobranca = Valor(v[sfd4Despesa]);
        t.ValorOutrasDespesas = Valor(v[sfd4OutrasDespesas]);
        t.ValorIOF = Valor(v[sfd4IOF]);
        t.ValorAbatimento = Valor(v[sfd4Abatimento]);
        t.ValorDesconto = Valor(v[sfd4Desconto]);
        t.ValorRecebido = Valor(v[sfd4Recebido]);
        t.ValorMoraJuros = Valor(v[sfd4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[sfd4OutrosCreditos]);
        const QDate credito = Data(v[sfd4DataCredito]);
        if (!v[sfd4DataCredito].startsWith(QLatin1String("00")))
            t.DataCredito = credito;
        return &t;
    };
    // The lambda runs inside this call. It captures locals by reference, so the walk has to finish
    // before the method returns.
    PercorrerRetorno400(Retorno, percurso);
}

// Takes the whole beneficiary from the file header, so unlike the 400 reader it needs no second
// line before the walk.
void TRADuBancoSafra::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancosafra;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, sfh2Fontes> h;
    LerRegistro(kHeaderRetorno240Safra, Retorno.value(0), h);
    if (Inteiro(h[sfh2Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();

    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[sfh2Data], h[sfh2Numero],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    // Any value but 1, a blank included, counts as a company.
    const bool pessoaFisica = Inteiro(h[sfh2TipoInscricao], 0) == 1;
    // Never the null text, which would leave the document out of the check.
    // A person's CPF is the last 11 of the 14 positions, which the bank fills
    // with zeros in front.
    QString cnpjCpf = QStringLiteral("") + SomenteDigitos(h[sfh2CNPJCPF]);
    // "00012345678901" becomes "12345678901".
    if (pessoaFisica)
        cnpjCpf = QStringLiteral("") + cnpjCpf.right(11);
    QString convenio = h[sfh2Convenio];
    qsizetype zeros = 0;
    // Strips leading zeros but stops before the last character: "000012345" gives "12345" and
    // "000000000" gives "0". The spaces go afterwards, so a code filled on the right, "00012" and
    // four blanks, gives "12".
    while (zeros + 1 < convenio.size() && convenio.at(zeros) == QLatin1Char('0'))
        ++zeros;
    convenio = rtl::Trim(convenio.mid(zeros));
    // The null agency and account mean "not in the file" and stay out of the check; the document
    // is what identifies the beneficiary here.
    ValidarDadosRetorno(QString(), QString(), false, cnpjCpf);

    // The inscription type changes only inside this block, whereas the 400 reader sets it in any
    // case.
    if (boleto->LeCedenteRetorno) {
        cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
        cedente.Nome = rtl::Trim(h[sfh2Nome]);
        cedente.setCNPJCPF(cnpjCpf);
        cedente.Convenio = convenio;
        cedente.setAgencia(rtl::Trim(h[sfh2Agencia]));
        cedente.AgenciaDigito = rtl::Trim(h[sfh2AgenciaDigito]);
        cedente.setConta(rtl::Trim(h[sfh2Conta]));
        cedente.ContaDigito = rtl::Trim(h[sfh2ContaDigito]);
    }

    boleto->ListadeBoletos().Clear();
    std::array<QString, sfs2Fontes> v;
    TPercurso240 percurso;
    percurso.SegmentoT = [&](const QString &linha, int) {
        LerRegistro(kSegmentoTRetorno240Safra, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[sfs2SeuNumero];
        t.NumeroDocumento = v[sfs2NumeroDocumento];
        t.setCarteira(v[sfs2Carteira]);
        // Zeros mean no due date, so the title's date is left alone; any other content goes to
        // Data.
        if (v[sfs2Vencimento] != QLatin1String("00000000"))
            t.setVencimento(Data(v[sfs2Vencimento]));
        t.setValorDocumento(Valor(v[sfs2Valor]));
        t.setNossoNumero(v[sfs2NossoNumero]);
        t.ValorDespesaCobranca = Valor(v[sfs2Despesa]);
        // Set before the reasons are read, because the loop below passes this type to the
        // description lookup.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[sfs2Ocorrencia], 0)));
        // The field holds up to five reasons of two characters: "03  12" gives "03", a skipped
        // blank and "12". Skipping instead of stopping keeps the codes that come after a gap.
        for (int m = 0; m < 5; ++m) {
            const QString motivo = v[sfs2Motivos].mid(2 * m, 2);
            if (rtl::Trim(motivo).isEmpty())
                continue;
            t.MotivoRejeicaoComando.append(motivo);
            // For an occurrence other than a refusal this appends an empty description, which
            // keeps both lists the same length.
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                t.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(motivo, 0))));
        }
        return &t;
    };
    // Completes the title passed in by the walker instead of creating one; segments other than U
    // leave it unchanged.
    percurso.Segmento = [&](QChar segmento, const QString &linha, int, TRADuTitulo &t) {
        if (segmento != QLatin1Char('U'))
            return;
        LerRegistro(kSegmentoURetorno240Safra, linha, v);
        t.ValorIOF = Valor(v[sfs2IOF]);
        t.ValorAbatimento = Valor(v[sfs2Abatimento]);
        t.ValorDesconto = Valor(v[sfs2Desconto]);
        t.ValorMoraJuros = Valor(v[sfs2Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[sfs2OutrosCreditos]);
        t.ValorOutrasDespesas = Valor(v[sfs2OutrasDespesas]);
        t.ValorPago = Valor(v[sfs2Pago]);
        t.ValorRecebido = Valor(v[sfs2Recebido]);
        // This is where the 240 reader gets the occurrence date, so a title with no U segment, or
        // with zeros here, is given none.
        if (v[sfs2DataOcorrencia] != QLatin1String("00000000"))
            t.DataOcorrencia = Data(v[sfs2DataOcorrencia]);
        if (v[sfs2DataCredito] != QLatin1String("00000000"))
            t.DataCredito = Data(v[sfs2DataCredito]);
    };
    PercorrerRetorno240(Retorno, percurso);
}
