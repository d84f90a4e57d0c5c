// CrediSIS: identity, nosso número and its check digit, barcode, printed
// boxes, the occurrence and reason tables by format and the return readers.
#include "radubancocredisis.h"
#include "raduboleto_retorno_campos.h"

#include "radubancobrasil.h"
#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"

#include "platform/rtl/strutils.h"

#include <array>

using cnab::NumeroEmDigitos;
using cnab::SomenteDigitos;
using cnab::ZerosAEsquerda;

namespace {

// ---------------------------------------------------------- occurrence codes
//
// Banco do Brasil's rows with this layout's own: a row of the file's format
// wins over a common one.

constexpr auto kOcorrenciasCredisis =
    cnab::Juntar(bancobrasil::kOcorrenciasComuns, std::array<TOcorrenciaCNAB, 4>{{
                                                      {fc400, 21, toRetornoNomeSacadoAlterado},
                                                      {fc400, 22, toRetornoEnderecoSacadoAlterado},
                                                      {fc400, 97, toRetornoProtestoSustado},
                                                      {fcAmbos, 23, toRetornoEntradaEmCartorio},
                                                  }});

// Type to the code written for it; not the inverse of the rows above.
constexpr auto kCodigosCredisis =
    cnab::Juntar(bancobrasil::kCodigosComuns, std::array<TOcorrenciaCNAB, 3>{{
                                                  {fc240, 9, toRetornoBaixaAutomatica},
                                                  {fc400, 46, toRetornoChequePendenteCompensacao},
                                                  {fcAmbos, 3, toRetornoRegistroRecusado},
                                              }});

// ---------------------------------------------------------- reason texts
//
// The CNAB 240 texts of this bank carry no number; the other lists are Banco
// do Brasil's, row for row.

// A refused command's reasons in CNAB 400 are Banco do Brasil's but for code
// 67, whose text starts with "66".
constexpr char kMotivo67Recusa400Credisis[] = "66-Título/carne rejeitado";

// A CNAB 400 write-off by protest says "Protestado" where CNAB 240 says
// the title was excluded.

constexpr TRADuTipoOcorrencia kTiposCanalCredisis[] = {toRetornoBaixaAutomatica, toRetornoLiquidado,
                                                       toRetornoLiquidadoSemRegistro};
constexpr TRADuTipoOcorrencia kTiposTarifaCredisis[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTiposRecusa240Credisis[] = {toRetornoRegistroRecusado};
constexpr TRADuTipoOcorrencia kTiposRecusa400Credisis[] = {toRetornoComandoRecusado};
constexpr TRADuTipoOcorrencia kTiposLiquidacao400Credisis[] = {
    toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoPorConta,
    toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro};
constexpr TRADuTipoOcorrencia kTiposCobrancaAlteradaCredisis[] = {toRetornoTipoCobrancaAlterado,
                                                                  toRetornoTituloPagoEmCheque};
constexpr TRADuTipoOcorrencia kTiposBaixaCredisis[] = {toRetornoBaixaAutomatica, toRetornoBaixaSolicitada,
                                                       toRetornoDebitoEmConta};
constexpr TRADuTipoOcorrencia kTiposEntradaCredisis[] = {toRetornoRegistroConfirmado};

// First look: what the occurrence's reason means in the file's format.
const TGrupoMotivosCNAB kGruposMotivoCredisis[] = {
    {kTiposCanalCredisis, TTabelaTextos{"credisis", "MotivosCanal240"}, fc240},
    {kTiposTarifaCredisis, bancobrasil::MotivosTarifa(), fc240},
    {kTiposRecusa240Credisis, TTabelaTextos{"credisis", "MotivosRecusa240"}, fc240},
    {kTiposRecusa400Credisis, bancobrasil::MotivosRecusa400(), fc400},
    {kTiposLiquidacao400Credisis, bancobrasil::MotivosLiquidacao400(), fc400},
    {kTiposCobrancaAlteradaCredisis, bancobrasil::MotivosCobrancaAlterada(), fc400},
};

// Second look, both formats: write-offs and entries say how; a text found
// here replaces the first one.
const TGrupoMotivosCNAB kGruposMotivoSegundoCredisis[] = {
    {kTiposBaixaCredisis, bancobrasil::MotivosBaixa(), fcAmbos},
    {kTiposEntradaCredisis, bancobrasil::MotivosEntrada(), fcAmbos},
};

const TGrupoMotivosCNAB kGruposMotivoBaixa400Credisis[] = {
    {kTiposBaixaCredisis, TTabelaTextos{"credisis", "MotivosBaixa400"}, fc400},
};

// Eight zeros mean "no date" and leave the field alone.
bool dataInformadaCredisis(const QString &campo)
{
    return campo != QLatin1String("00000000");
}

void registrarMotivoCredisis(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// Leading zeros do not make another CNPJ or CPF: the file writes a CPF in 14
// positions.
QString semZerosCredisis(const QString &digitos)
{
    qsizetype i = 0;
    while (i < digitos.size() && digitos.at(i) == QLatin1Char('0'))
        ++i;
    return digitos.mid(i);
}

} // namespace

TRADuBancoCredisis::TRADuBancoCredisis(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 97;
    Digito = 3;
    Nome = QStringLiteral("CrediSIS");
    TamanhoMaximoNossoNum = 6;
    TamanhoConta = 12;
    TamanhoAgencia = 4;
    TamanhoCarteira = 2;
    CodigosMoraAceitos = QStringLiteral("123");
}

// ------------------------------------------------------------ nosso número

QString TRADuBancoCredisis::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    // Modulo 11, weights 2 to 9: remainders 0 and 10 give 1, remainder 1 gives 0.
    return digitos::Modulo11(Titulo.NossoNumero(), {2, 9, "1", "0", "1"});
}

QString TRADuBancoCredisis::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // A number without a digit is no number: the conversion refuses it.
    const qint64 numero = rtl::StrToInt64(SomenteDigitos(Titulo.NossoNumero()));
    QString campo;
    campo.reserve(20);
    campo += NumeroEmDigitos(Numero, 3);
    campo += CalcularDigitoVerificador(Titulo);
    campo += ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4);
    campo += ZerosAEsquerda(SomenteDigitos(c.Convenio), 6);
    campo += ZerosAEsquerda(QString::number(numero), 6);
    return campo;
}

QString TRADuBancoCredisis::MontarNossoNumeroConvenio(const TRADuTitulo &Titulo) const
{
    const QString nossoNumero = Titulo.NossoNumero();
    return TRADuBancoBrasil::JuntarConvenio(
        Cedente().Convenio, Titulo.Carteira(), nossoNumero,
        CalcularTamMaximoNossoNumero(Titulo.Carteira(), nossoNumero, QString()));
}

// ---------------------------------------------------------- printed fields

QString TRADuBancoCredisis::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    QString corpo;
    corpo.reserve(44);
    corpo += NumeroEmDigitos(Numero, 3);
    corpo += QLatin1Char('9');
    corpo += CalcularFatorVencimento(Titulo.Vencimento());
    corpo += NumeroEmDigitos(cnab::Centavos(Titulo.ValorDocumento()), 10);
    corpo += QStringLiteral("00000");
    corpo += MontarCampoNossoNumero(Titulo);
    return corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
}

QString TRADuBancoCredisis::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') +
           QString::number(cnab::Inteiro(c.Conta(), 0)) + QLatin1Char('-') + c.ContaDigito;
}

QString TRADuBancoCredisis::MontarCampoCarteira(const TRADuTitulo &Titulo) const
{
    const QString &modalidade = Cedente().Modalidade;
    return modalidade.isEmpty() ? Titulo.Carteira() : Titulo.Carteira() + QLatin1Char('/') + modalidade;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoCredisis::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return cnab::TipoDoCodigo(kOcorrenciasCredisis, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoCredisis::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return cnab::CodigoDoTipo(kCodigosCredisis, Boleto()->LayoutRemessa, TipoOcorrencia, 2,
                              QStringLiteral("02"));
}

QString TRADuBancoCredisis::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The bank's texts are Banco do Brasil's for every code this table writes.
    const int codigo = static_cast<int>(cnab::Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return cnab::DescricaoDoCodigo(bancobrasil::TextosOcorrencia(), Boleto()->LayoutRemessa, codigo);
}

QString TRADuBancoCredisis::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                         int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    QString texto = layout == c400 && TipoOcorrencia == toRetornoComandoRecusado && CodMotivo == 67
                        ? QString::fromUtf8(kMotivo67Recusa400Credisis)
                        : cnab::MotivoDoCodigo(kGruposMotivoCredisis, layout, TipoOcorrencia, CodMotivo, QString());
    QString segundo =
        cnab::MotivoDoCodigo(kGruposMotivoBaixa400Credisis, layout, TipoOcorrencia, CodMotivo, QString());
    if (segundo.isEmpty())
        segundo =
            cnab::MotivoDoCodigo(kGruposMotivoSegundoCredisis, layout, TipoOcorrencia, CodMotivo, QString());
    return segundo.isEmpty() ? texto : segundo;
}

// ------------------------------------------------------------ CNAB 400 return

void TRADuBancoCredisis::LerRetorno400(const QStringList &Retorno)
{
    // The variant follows the configured beneficiary, not the file.
    if (rtl::Trim(Cedente().Convenio).size() < 7)
        LerRetorno400Convenio6(Retorno);
    else
        LerRetorno400Convenio7(Retorno);
}

// The shared reader leaves the maximum at 10; here the layout's own 6 is put
// back, by an error too: the convênio and number a later title joins take
// their length from it, and at 10 the number would be lost from the
// remittance.
void TRADuBancoCredisis::LerRetorno400Convenio6(const QStringList &Retorno)
{
    const TTamanhoNossoNumeroAoFim volta(*this, TamanhoMaximoNossoNum);
    bancobrasil::LerRetorno400(*this, Retorno, false, false);
}

void TRADuBancoCredisis::LerRetorno400Convenio7(const QStringList &Retorno)
{
    const TTamanhoNossoNumeroAoFim volta(*this, TamanhoMaximoNossoNum);
    bancobrasil::LerRetorno400(*this, Retorno, true, false);
}

// ------------------------------------------------------------ CNAB 240 return

void TRADuBancoCredisis::LerRetorno240(const QStringList &Retorno)
{
    using namespace bancobrasil;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, bbh2Fontes> h;
    cnab::LerRegistro(RegistrosRetorno().HeaderArquivo240, Retorno.value(0), h);
    if (cnab::Inteiro(h[bbh2Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[bbh2Data], h[bbh2NumeroArquivo],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    const bool pessoaFisica = cnab::Inteiro(h[bbh2TipoInscricao], 0) == 1;
    const QString cnpjCpf = SomenteDigitos(h[bbh2CNPJCPF]);
    QString convenio = h[bbh2Convenio];
    while (convenio.size() > 1 && convenio.startsWith(QLatin1Char('0')))
        convenio.remove(0, 1);
    convenio = rtl::Trim(convenio);

    if (!boleto->LeCedenteRetorno) {
        const QString doArquivo = semZerosCredisis(cnpjCpf);
        if (doArquivo.isEmpty() || doArquivo != semZerosCredisis(SomenteDigitos(cedente.CNPJCPF())))
            throw ERADuBoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
    } else {
        cedente.Nome = rtl::Trim(h[bbh2Nome]);
        // A CPF is the last 11 of the 14 positions.
        cedente.setCNPJCPF(pessoaFisica ? cnpjCpf.right(11) : cnpjCpf);
        cedente.Convenio = convenio;
        cedente.setAgencia(rtl::Trim(h[bbh2Agencia]));
        cedente.AgenciaDigito = rtl::Trim(h[bbh2AgenciaDigito]);
        cedente.setConta(rtl::Trim(h[bbh2Conta]));
        cedente.ContaDigito = rtl::Trim(h[bbh2ContaDigito]);
    }
    cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);

    boleto->ListadeBoletos().Clear();
    std::array<QString, bbs2Fontes> v;
    cnab::TPercurso240 percurso;
    percurso.SegmentoT = [&](const QString &linha, int) {
        cnab::LerRegistro(RegistrosRetorno().SegmentoT240, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[bbs2SeuNumero];
        t.NumeroDocumento = v[bbs2NumeroDocumento];
        t.setCarteira(v[bbs2Carteira]);
        if (dataInformadaCredisis(v[bbs2Vencimento]))
            t.setVencimento(cnab::Data(v[bbs2Vencimento]));
        t.setValorDocumento(cnab::Valor(v[bbs2Valor]));
        // Positions 52-57 of the 20 at 38.
        t.setNossoNumero(v[bbs2NossoNumero].mid(14, 6));
        t.ValorDespesaCobranca = cnab::Valor(v[bbs2Despesa]);
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Inteiro(v[bbs2Ocorrencia])));
        for (int i = 0; i < 5; ++i) {
            const QString motivo = v[bbs2Motivos].mid(i * 2, 2);
            if (rtl::Trim(motivo).isEmpty())
                continue;
            registrarMotivoCredisis(t, motivo,
                                    CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo,
                                                                 static_cast<int>(cnab::Inteiro(motivo, 0))));
        }
        if (rtl::Trim(t.NumeroDocumento).isEmpty())
            t.NumeroDocumento = t.NossoNumero();
        return &t;
    };
    percurso.Segmento = [&](QChar segmento, const QString &linha, int, TRADuTitulo &t) {
        if (segmento != QLatin1Char('U'))
            return;
        cnab::LerRegistro(RegistrosRetorno().SegmentoU240, linha, v);
        t.ValorMoraJuros = cnab::Valor(v[bbs2Juros]).toDouble();
        t.ValorDesconto = cnab::Valor(v[bbs2Desconto]);
        t.ValorAbatimento = cnab::Valor(v[bbs2Abatimento]);
        t.ValorIOF = cnab::Valor(v[bbs2IOF]);
        // The amount paid, at 78-92, is what this bank reports as received.
        t.ValorRecebido = cnab::Valor(v[bbs2Pago]);
        t.ValorOutrasDespesas = cnab::Valor(v[bbs2OutrasDespesas]);
        t.ValorOutrosCreditos = cnab::Valor(v[bbs2OutrosCreditos]);
        if (dataInformadaCredisis(v[bbs2DataOcorrencia]))
            t.DataOcorrencia = cnab::Data(v[bbs2DataOcorrencia]);
        if (dataInformadaCredisis(v[bbs2DataCredito]))
            t.DataCredito = cnab::Data(v[bbs2DataCredito]);
    };
    cnab::PercorrerRetorno240(Retorno, percurso);
}
