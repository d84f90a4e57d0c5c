// Banco do Brasil: identity, nosso número and its check digit, barcode,
// printed fields and the bank's occurrence and reason tables.
#include "radubancobrasil.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduboleto_textos.h"

#include "platform/rtl/strutils.h"

#include <array>

namespace {

// ---------------------------------------------------------- occurrence codes
//
// The bank's tables in both formats; a row of the file's format wins over a
// common one, and a code or type without a row takes the bank's default.

// Return occurrence code to type: the rows shared with CrediSIS and the
// bank's own.
constexpr auto kOcorrenciasBB = cnab::Juntar(
    bancobrasil::kOcorrenciasComuns, std::array<TOcorrenciaCNAB, 9>{{
                                         {fc400, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
                                         {fc400, 21, toRetornoRecebimentoInstrucaoAlterarNomeSacado},
                                         {fc400, 22, toRetornoRecebimentoInstrucaoAlterarEnderecoSacado},
                                         {fc240, 23, toRetornoEntradaEmCartorio},
                                         {fc400, 23, toRetornoEncaminhadoACartorio},
                                         {fc400, 41, toRetornoAcertoControleParticipante},
                                         {fcAmbos, 85, toRetornoInclusaodeNegativacao},
                                         {fcAmbos, 86, toRetornoExclusaodeNegativacao},
                                         {fc400, 97, toRetornoDespesasSustacaoProtesto},
                                     }});

// Type to the code written for it; the two directions are not inverse.
constexpr auto kCodigosBB =
    cnab::Juntar(bancobrasil::kCodigosComuns, std::array<TOcorrenciaCNAB, 7>{{
                                                  {fc400, 41, toRetornoAcertoControleParticipante},
                                                  {fcAmbos, 9, toRetornoBaixaAutomatica},
                                                  {fc400, 23, toRetornoEncaminhadoACartorio},
                                                  {fcAmbos, 86, toRetornoExclusaodeNegativacao},
                                                  {fcAmbos, 85, toRetornoInclusaodeNegativacao},
                                                  {fc240, 3, toRetornoRegistroRecusado},
                                                  {fc400, 46, toRetornoTituloPagoEmCheque},
                                              }});

// The bank's text of each code, in its text file (data/bancobrasil.tsv).
const std::vector<TOcorrenciaCNAB> &textosOcorrenciaBB()
{
    // Built from the text file on the first call and kept for the life of the program, so the
    // reference returned here, and the span that TextosOcorrencia makes of it, stay valid.
    static const std::vector<TOcorrenciaCNAB> textos =
        cnab::OcorrenciasDosTextos("bancobrasil", {{fc240, "Ocorrencias240"}, {fc400, "Ocorrencias400"}});
    return textos;
}

// The reason lists, in the bank's text file; the occurrence types each list
// serves are below.
constexpr TTabelaTextos kMotivosBaixaBB{"bancobrasil", "MotivosBaixa"};
// The lists with a constant of their own are also handed out by the functions at the end of the
// file; a list that only the group tables use is written there directly.
constexpr TTabelaTextos kMotivosEntradaBB{"bancobrasil", "MotivosEntrada"};
constexpr TTabelaTextos kMotivosLiquidacao400BB{"bancobrasil", "MotivosLiquidacao400"};
constexpr TTabelaTextos kMotivosRecusa400BB{"bancobrasil", "MotivosRecusa400"};
constexpr TTabelaTextos kMotivosCobrancaAlteradaBB{"bancobrasil", "MotivosCobrancaAlterada"};

// toRetornoLiquidado and toRetornoLiquidadoSemRegistro stand here and in kTiposLiquidacao400BB as
// well. The format column of the group table keeps the two apart, so a new group that repeats a
// type must differ in format.
constexpr TRADuTipoOcorrencia kTiposCanalBB[] = {toRetornoBaixaAutomatica, toRetornoLiquidado,
                                                 toRetornoLiquidadoSemRegistro};
constexpr TRADuTipoOcorrencia kTiposExclusaoBB[] = {toRetornoConfirmacaoPedidoExclNegativacao,
                                                    toRetornoExclusaodeNegativacao};
constexpr TRADuTipoOcorrencia kTiposInclusaoBB[] = {toRetornoConfirmacaoRecebPedidoNegativacao,
                                                    toRetornoInclusaodeNegativacao};
constexpr TRADuTipoOcorrencia kTiposTarifaBB[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTiposRecusa240BB[] = {toRetornoRegistroRecusado};
constexpr TRADuTipoOcorrencia kTiposLiquidacao400BB[] = {
    toRetornoChequePendenteCompensacao, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio,       toRetornoLiquidadoPorConta,
    toRetornoLiquidadoSaldoRestante,    toRetornoLiquidadoSemRegistro};
// Code 3 becomes toRetornoComandoRecusado in CNAB 400 but toRetornoRegistroRecusado in CNAB 240,
// which is why each format has its own refusal type and list.
constexpr TRADuTipoOcorrencia kTiposRecusa400BB[] = {toRetornoComandoRecusado};
constexpr TRADuTipoOcorrencia kTiposCobrancaAlteradaBB[] = {toRetornoTipoCobrancaAlterado,
                                                            toRetornoTituloPagoEmCheque};
// toRetornoBaixaAutomatica is in kTiposCanalBB too: in CNAB 240 its reason is looked up there
// first, and a hit in this group's list then replaces that text.
constexpr TRADuTipoOcorrencia kTiposBaixaBB[] = {toRetornoBaixaAutomatica, toRetornoBaixaSolicitada,
                                                 toRetornoDebitoEmConta};
constexpr TRADuTipoOcorrencia kTiposEntradaBB[] = {toRetornoRegistroConfirmado};

// A listed type whose list lacks the code has no text; any other type gets
// "NN - Outros Motivos".
constexpr TGrupoMotivosCNAB kGruposMotivoBB[] = {
    {kTiposCanalBB, TTabelaTextos{"bancobrasil", "MotivosCanal"}, fc240},
    {kTiposTarifaBB, cnab::kMotivosTarifaFebraban240, fc240},
    {kTiposRecusa240BB, TTabelaTextos{"bancobrasil", "MotivosRecusa240"}, fc240},
    {kTiposLiquidacao400BB, kMotivosLiquidacao400BB, fc400},
    {kTiposRecusa400BB, kMotivosRecusa400BB, fc400},
    {kTiposCobrancaAlteradaBB, kMotivosCobrancaAlteradaBB, fc400},
    {kTiposExclusaoBB, TTabelaTextos{"bancobrasil", "MotivosExclusao"}, fcAmbos},
    {kTiposInclusaoBB, TTabelaTextos{"bancobrasil", "MotivosInclusao"}, fcAmbos},
};

// CNAB 240 only: a second look that replaces the first text when it lists
// the code (write-offs and entries say how, not why).
constexpr TGrupoMotivosCNAB kGruposMotivoSegundoBB[] = {
    {kTiposBaixaBB, kMotivosBaixaBB, fc240},
    {kTiposEntradaBB, kMotivosEntradaBB, fc240},
};

// The comparison is exact, blanks included. CalcularTamMaximoNossoNumero trims the carteira before
// asking; JuntarConvenio and MontarCodigoBarras pass it as stored.
bool carteiraBB(const QString &carteira, const char *a, const char *b)
{
    return carteira == QLatin1String(a) || carteira == QLatin1String(b);
}

} // namespace

TRADuBancoBrasil::TRADuBancoBrasil(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Digito = 9;
    Nome = QStringLiteral("Banco do Brasil");
    Numero = 1;
    // The maximum depends on the convênio and the carteira of each title.
    TamanhoMaximoNossoNum = 0;
    TamanhoConta = 12;
    TamanhoAgencia = 4;
    TamanhoCarteira = 2;
    CodigosMoraAceitos = QStringLiteral("123");
}

bool TRADuBancoBrasil::Api() const
{
    // Without a bank object the answer is false and the ordinary file forms apply.
    return RADuBanco && RADuBanco->TipoCobranca() == cobBancoDoBrasilAPI;
}

// ------------------------------------------------------------ nosso número

int TRADuBancoBrasil::CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                                   const QString &) const
{
    // The convênio comes from the beneficiary's record; the unnamed third parameter is ignored, so
    // callers may pass an empty string. A missing convênio or carteira throws, and this reaches
    // every method that composes the number.
    const QString convenio = Cedente().Convenio;
    if (convenio.isEmpty())
        throw ERADuBoletoException(Nome + QStringLiteral(" requer que o Convênio do Cedente ") +
                                   QStringLiteral("seja informado."));
    if (Carteira.isEmpty())
        throw ERADuBoletoException(Nome + QStringLiteral(" requer que a carteira seja ") +
                                   QStringLiteral("informada antes do Nosso Número."));
    const QString carteira = rtl::Trim(Carteira);
    // Only here is the convênio measured trimmed: a convênio of blanks counts 0.
    const qsizetype tamanhoConvenio = rtl::Trim(convenio).size();
    // The length counts leading zeros. With a 7-digit convênio and carteira 17, a stored number of
    // 11 characters gives 17, while one of 10 characters falls through to the last return and
    // gives 10.
    const qsizetype tamanhoNumero = rtl::Trim(NossoNumero).size();
    // The 17-digit numbers follow the number itself: a longer stored number
    // makes the title a 17-digit one.
    if (tamanhoConvenio == 6 && tamanhoNumero > 10 && carteiraBB(carteira, "16", "18"))
        return 17;
    if (tamanhoConvenio == 7 && tamanhoNumero > 10 && carteiraBB(carteira, "17", "18"))
        return 17;
    // From here the maximum is the room left beside the convênio: 4 + 7 and 6 + 5 both make 11
    // digits, a convênio of 5 being padded to 6 by JuntarConvenio, and 7 + 10 makes 17.
    if (tamanhoConvenio <= 4)
        return 7;
    if (tamanhoConvenio == 5)
        return 5;
    // Carteira 18 with a 6-digit convênio gets here only when the number has 10 characters or
    // fewer, since longer ones have already returned 17.
    if (tamanhoConvenio == 6)
        return carteiraBB(carteira, "12", "15") || carteiraBB(carteira, "17", "18") ? 5 : 11;
    return 10;
}

QString TRADuBancoBrasil::JuntarConvenio(const QString &Convenio, const QString &Carteira,
                                         const QString &NossoNumero, int Maximo)
{
    using cnab::ZerosAEsquerda;
    const qsizetype tamanhoConvenio = Convenio.size();
    // The one form for a short convênio that leaves the convênio out: the number fills all 17
    // digits, and MontarCodigoBarras puts the convênio in front itself. It must be tested before
    // the branch for up to 6 characters, which would otherwise take it.
    if (carteiraBB(Carteira, "16", "18") && tamanhoConvenio == 6 && Maximo == 17)
        return ZerosAEsquerda(NossoNumero, 17);
    if (tamanhoConvenio <= 4)
        return ZerosAEsquerda(Convenio, 4) + ZerosAEsquerda(NossoNumero, 7);
    // Convênio "12345" and number "7" give "012345" + "00007", that is "01234500007".
    if (tamanhoConvenio <= 6)
        return ZerosAEsquerda(Convenio, 6) + ZerosAEsquerda(NossoNumero, 5);
    // Taking the last 10 characters lets the number be stored either alone or as the full 17
    // digits with the convênio in front. A number shorter than 10 is not padded here, so it has to
    // arrive with its zeros.
    if (tamanhoConvenio == 7)
        return ZerosAEsquerda(Convenio, 7) + NossoNumero.right(10);
    return NossoNumero;
}

// For "01234500007" the weights from the right are 9, 8, 7, 6, 5, 4, 3, 2 and then 9, 8, 7 again:
// 7x9 + 5x4 + 4x3 + 3x2 + 2x9 + 1x8 = 127, and 127 modulo 11 is 6, so the digit is "6".
QString TRADuBancoBrasil::DigitoDoNossoNumero(const QString &Completo)
{
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    calculo.setMultiplicadorInicial(9);
    calculo.setMultiplicadorFinal(2);
    calculo.setDocumento(Completo);
    calculo.Calcular();
    // The remainder itself is the digit; it is not subtracted from 11 as in many other modulo 11
    // schemes.
    const int resto = calculo.ModuloFinal();
    return resto == 10 ? QStringLiteral("X") : QString::number(resto);
}

QString TRADuBancoBrasil::MontarNossoNumeroConvenio(const TRADuTitulo &Titulo) const
{
    const QString convenio = Cedente().Convenio;
    const QString nossoNumero = Titulo.NossoNumero();
    // Worked out before the API test although only the join uses it: the call also enforces that
    // convênio and carteira are filled in, for the API form too.
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(), nossoNumero, QString());
    // The API form has 20 characters: "000", the convênio in 7 and the number in 10. A shorter
    // number is filled with blanks on the left, not zeros, and a longer one keeps its first 10
    // characters.
    if (Api())
        return QStringLiteral("000") + cnab::ZerosAEsquerda(convenio, 7) +
               nossoNumero.rightJustified(10, QLatin1Char(' '), true);
    return JuntarConvenio(convenio, Titulo.Carteira(), nossoNumero, maximo);
}

QString TRADuBancoBrasil::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitoDoNossoNumero(MontarNossoNumeroConvenio(Titulo));
}

// ---------------------------------------------------------- printed fields

QString TRADuBancoBrasil::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // The 17-digit forms and the API form are printed without a check digit; the 11-digit ones
    // carry it, as in "01234500007-6".
    const QString completo = MontarNossoNumeroConvenio(Titulo);
    const qsizetype tamanhoConvenio = Cedente().Convenio.size();
    // Only digits are counted here, so punctuation in the stored number does not bring it over the
    // limit of 10.
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(),
                                                    cnab::SomenteDigitos(Titulo.NossoNumero()), QString());
    if ((tamanhoConvenio == 6 && maximo == 17) || tamanhoConvenio == 7 || Api())
        return completo;
    return completo + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

// The body is bank, "9", due-date factor and amount, 18 digits together, plus a free field of 25.
// Its check digit is computed over these 43 and then inserted as the fifth character, which makes
// 44.
QString TRADuBancoBrasil::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    using cnab::NumeroEmDigitos;
    const TRADuCedente &cedente = Cedente();
    const QString convenio = cedente.Convenio;
    const qsizetype tamanhoConvenio = convenio.size();
    QString completo = MontarNossoNumeroConvenio(Titulo);
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), QString());
    // Dropping the "000" leaves convênio and number in 17 characters, the same shape the 7-digit
    // convênio has outside the API.
    if (Api())
        completo.remove(0, 3);

    QString corpo = NumeroEmDigitos(Numero, 3) + QLatin1Char('9') +
                    CalcularFatorVencimento(Titulo.Vencimento()) +
                    NumeroEmDigitos(cnab::Centavos(Titulo.ValorDocumento()), 10);
    if (carteiraBB(Titulo.Carteira(), "18", "16") && tamanhoConvenio == 6 && maximo == 17) {
        // Convênio (6), the 17-digit number and the service code 21.
        corpo += convenio + completo + QStringLiteral("21");
    } else {
        // Each branch must fill exactly 25 positions: 6 zeros + 17 + carteira 2 for the 7-digit
        // convênio, or 11 + agency 4 + account 8 + carteira 2 for a shorter one. The branch above
        // has 6 + 17 + 2 and no carteira.
        if (tamanhoConvenio == 7)
            corpo += QStringLiteral("000000");
        corpo += completo;
        if (tamanhoConvenio < 7)
            corpo += cnab::ZerosAEsquerda(cnab::SomenteDigitos(cedente.Agencia()), 4) +
                     NumeroEmDigitos(cnab::Inteiro(cnab::SomenteDigitos(cedente.Conta()), 0), 8);
        corpo += Titulo.Carteira();
    }
    // A convênio of 8 or more characters gives fewer than 43 characters; the
    // final check of every barcode refuses it.
    return corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
}

QString TRADuBancoBrasil::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    // Going through an integer drops leading zeros, so "00012345" prints as "12345"; text that is
    // no number prints as "0".
    const QString conta = QString::number(cnab::Inteiro(c.Conta(), 0));
    // The API form leaves out both check digits, in step with the two validations below that do
    // not ask for them: "1234/12345" instead of "1234-5/12345-6".
    if (Api())
        return c.Agencia() + QLatin1Char('/') + conta;
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + conta + QLatin1Char('-') +
           c.ContaDigito;
}

QString TRADuBancoBrasil::MontarCampoCarteira(const TRADuTitulo &Titulo) const
{
    const QString modalidade = Cedente().Modalidade;
    // Carteira "17" with modalidade "019" prints as "17/019".
    return modalidade.isEmpty() ? Titulo.Carteira() : Titulo.Carteira() + QLatin1Char('/') + modalidade;
}

void TRADuBancoBrasil::ValidarAgenciaDigito() const
{
    // Under the API the agency digit may be missing or wrong without an error; otherwise the base
    // class checks it.
    if (!Api())
        TRADuBancoClass::ValidarAgenciaDigito();
}

void TRADuBancoBrasil::ValidarContaDigito() const
{
    if (!Api())
        TRADuBancoClass::ValidarContaDigito();
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoBrasil::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout set on the boleto object chooses the rows, so it must match the file being read:
    // code 23 is toRetornoEntradaEmCartorio in CNAB 240 and toRetornoEncaminhadoACartorio in CNAB
    // 400.
    return cnab::TipoDoCodigo(kOcorrenciasBB, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoBrasil::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // A type with no row for the format is written as "02", the code of a confirmed entry.
    return cnab::CodigoDoTipo(kCodigosBB, Boleto()->LayoutRemessa, TipoOcorrencia, 2, QStringLiteral("02"));
}

QString TRADuBancoBrasil::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The text is found by way of the code, so a type without a row gets the text of code 2. Where
    // the file's own code is at hand, DescricaoDoCodigoOcorrencia gives its text without this
    // detour.
    return DescricaoDoCodigoOcorrencia(
        static_cast<int>(cnab::Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0)));
}

QString TRADuBancoBrasil::DescricaoDoCodigoOcorrencia(int Codigo) const
{
    return cnab::DescricaoDoCodigo(textosOcorrenciaBB(), Boleto()->LayoutRemessa, Codigo);
}

QString TRADuBancoBrasil::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                       int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    QString texto;
    // A group that serves the type but lacks the code leaves the text empty; the fallback is only
    // for types without a group, where reason 7 gives "07 - Outros Motivos".
    if (const TGrupoMotivosCNAB *grupo = cnab::GrupoDoTipo(kGruposMotivoBB, layout, TipoOcorrencia)) {
        if (const TMotivoCNAB *m = cnab::MotivoDaTabela(grupo->Motivos, CodMotivo))
            texto = QString::fromUtf8(m->Texto);
    } else {
        // The code in two digits, a longer one cut to its first two.
        texto = cnab::NumeroEmDigitos(CodMotivo, 2) + QStringLiteral(" - Outros Motivos");
    }
    // A miss in this second look keeps the first result. A confirmed entry in CNAB 240 has no
    // group in the first table, so it starts as "NN - Outros Motivos" and changes only if the
    // entry list has the code.
    if (layout == c240)
        if (const TGrupoMotivosCNAB *grupo =
                cnab::GrupoDoTipo(kGruposMotivoSegundoBB, layout, TipoOcorrencia))
            if (const TMotivoCNAB *m = cnab::MotivoDaTabela(grupo->Motivos, CodMotivo))
                texto = QString::fromUtf8(m->Texto);
    return texto;
}

namespace bancobrasil {

std::span<const TOcorrenciaCNAB> TextosOcorrencia()
{
    // The first call loads the texts; the span points into that static vector and needs no copy.
    return textosOcorrenciaBB();
}
TListaMotivos MotivosTarifa()
{
    // This list is the common FEBRABAN one for CNAB 240, not one from the bank's own text file.
    return cnab::kMotivosTarifaFebraban240;
}

TListaMotivos MotivosRecusa400()
{
    return kMotivosRecusa400BB;
}
TListaMotivos MotivosLiquidacao400()
{
    return kMotivosLiquidacao400BB;
}
TListaMotivos MotivosCobrancaAlterada()
{
    return kMotivosCobrancaAlteradaBB;
}
TListaMotivos MotivosBaixa()
{
    return kMotivosBaixaBB;
}
TListaMotivos MotivosEntrada()
{
    return kMotivosEntradaBB;
}

} // namespace bancobrasil
