// Caixa (104) return files: CNAB 240 with segments T, U and W, and CNAB 400
// with details of type "1" and "7".
#include "radubancocaixa.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"

#include "platform/rtl/strutils.h"

#include <array>

namespace radubancocaixa {

namespace {

using cnab::Brancos;
using cnab::Fixo;
using cnab::Juntar;
using cnab::Num;
using cnab::Txt;

// The fields leave no gap and no overlap: each starts where the one before it ends (1+3=4, 4+4=8),
// and the last ends at 240 (167+74-1). Widening one means moving those after it. The account and
// its digit are taken as one piece of seven, because the version that tells them apart comes
// later, at 164.
constexpr TCampoCNAB kHeaderRetorno240C104[] = {
    Num(1, 3, ch2Banco),
    Fixo(4, 4, "0000"),
    Fixo(8, 1, "0"),
    Brancos(9, 9),
    Txt(18, 1, ch2TipoInscricao),
    Num(19, 14, ch2CNPJCPF),
    cnab::Zeros(33, 20),
    Txt(53, 5, ch2Agencia),
    Txt(58, 1, ch2AgenciaDigito),
    // The account and its digit: 59-63 + 64, or 59-64 + 65 in version "047".
    Txt(59, 7, ch2Conta),
    cnab::Zeros(66, 7),
    Txt(73, 30, ch2Nome),
    Txt(103, 30, ch2NomeBanco),
    Brancos(133, 10),
    Fixo(143, 1, "2"),
    Num(144, 8, ch2Data),
    Num(152, 6, ch2Hora),
    Num(158, 6, ch2NumeroArquivo),
    Txt(164, 3, ch2Versao),
    Brancos(167, 74),
};
static_assert(cnab::RegistroValido(kHeaderRetorno240C104, 240, ch2Fontes));

// Both dates have eight digits with a four-digit year. The inscription has 15 positions, while a
// CNPJ has 14 digits and a CPF 11, so LerRetorno240 cuts off the leading ones.
constexpr TCampoCNAB kLoteRetorno240C104[] = {
    Num(1, 3, cl2Banco),         Num(4, 4, cl2Lote), Fixo(8, 1, "1"),
    Txt(9, 1, cl2Operacao),      Brancos(10, 8),     Txt(18, 1, cl2TipoInscricao),
    Txt(19, 15, cl2Inscricao),   Brancos(34, 158),   Num(192, 8, cl2DataArquivo),
    Num(200, 8, cl2DataCredito), Brancos(208, 33),
};
static_assert(cnab::RegistroValido(kLoteRetorno240C104, 240, cl2Fontes));

// PagadorSegmentoT240 fills 131 to 198, between the end of SeuNumero (106+25=131) and the fee at
// 199, so those two edges must stay. The two positions at 214 hold a payment channel or a
// rejection reason, depending on the occurrence at 16.
constexpr auto kSegmentoT240C104 =
    Juntar(Juntar(cnab::Segmento240("T", cs2Banco, cs2Sequencia, cs2Lote),
                  std::array{Brancos(15, 1), Num(16, 2, cs2Ocorrencia), Brancos(18, 22),
                             Num(40, 2, cs2Modalidade), Num(42, 15, cs2NossoNumero), Brancos(57, 2),
                             Txt(59, 11, cs2NumeroDocumento), Brancos(70, 4), Num(74, 8, cs2Vencimento),
                             Num(82, 15, cs2Valor), Txt(97, 3, cs2BancoCobrador),
                             Txt(100, 5, cs2AgenciaCobradora), Brancos(105, 1), Txt(106, 25, cs2SeuNumero)}),
           cnab::PagadorSegmentoT240(cs2TipoPagador, cs2DocumentoPagador, cs2NomePagador),
           std::array{Num(199, 15, cs2Despesa), Txt(214, 2, cs2Motivo), Txt(216, 2, cs2FormaPagamento),
                      Brancos(218, 23)});
static_assert(cnab::RegistroValido(kSegmentoT240C104, 240, cs2Fontes));

// The sources are matched to the columns by their place in this list. Two swapped names would
// still compile and would put one amount in the field of the other.
constexpr auto kSegmentoU240C104 = Juntar(
    cnab::Segmento240("U", cs2Banco, cs2Sequencia, cs2Lote),
    std::array{Brancos(15, 1), Num(16, 2, cs2Ocorrencia)},
    cnab::ValoresSegmentoU240({cs2Juros, cs2Desconto, cs2Abatimento, cs2IOF, cs2Pago, cs2Recebido,
                               cs2OutrasDespesas, cs2OutrosCreditos, cs2DataOcorrencia, cs2DataCredito}));
static_assert(cnab::RegistroValido(kSegmentoU240C104, 240, cs2Fontes));

constexpr auto kSegmentoW240C104 =
    Juntar(cnab::Segmento240("W", cs2Banco, cs2Sequencia, cs2Lote),
           std::array{Brancos(15, 1), Num(16, 2, cs2Ocorrencia), Brancos(18, 11), Txt(29, 2, cs2Motivo),
                      Brancos(31, 210)});
static_assert(cnab::RegistroValido(kSegmentoW240C104, 240, cs2Fontes));

// The opening literal is 26 characters long with its seven trailing blanks, which is what puts the
// agency at 27.
constexpr TCampoCNAB kHeaderRetorno400C104[] = {
    Fixo(1, 26, "02RETORNO01COBRANCA       "),
    Txt(27, 4, ch4Agencia),
    Txt(31, 7, ch4Codigo),
    Brancos(38, 9),
    Txt(47, 30, ch4Nome),
    Num(77, 3, ch4Banco),
    Txt(80, 15, ch4NomeBanco),
    Num(95, 6, ch4Data),
    Brancos(101, 289),
    Num(390, 5, ch4NumeroArquivo),
    Num(395, 6, ch4Sequencia),
};
static_assert(cnab::RegistroValido(kHeaderRetorno400C104, 400, ch4Fontes));

// TituloDetalhe400 covers 109 to 165. ValoresDetalhe400 covers 215 to 292, six amounts of 13
// positions (215+6*13=293), again matched by their order in the list.
constexpr auto kDetalheRetorno400C104 = cnab::Juntar(
    cnab::Juntar(std::array{Num(1, 1, cd4Tipo), Brancos(2, 30), Txt(32, 25, cd4SeuNumero),
                            Num(57, 2, cd4Modalidade), Num(59, 15, cd4NossoNumero), Brancos(74, 6),
                            Txt(80, 2, cd4Motivo), Brancos(82, 27)},
                 cnab::TituloDetalhe400(
                     {cd4Ocorrencia, cd4DataOcorrencia, cd4NumeroDocumento, cd4Vencimento, cd4Valor}),
                 std::array{Brancos(166, 10), Num(176, 13, cd4Despesa), Brancos(189, 26)}),
    cnab::ValoresDetalhe400({cd4IOF, cd4Abatimento, cd4Desconto, cd4Recebido, cd4Juros, cd4OutrosCreditos}),
    std::array{Brancos(293, 1), Num(294, 6, cd4DataCredito), Brancos(300, 95), Num(395, 6, cd4Sequencia)});
static_assert(cnab::RegistroValido(kDetalheRetorno400C104, 400, cd4Fontes));

} // namespace

const cnab::TTabelasRetorno &RegistrosRetorno()
{
    // Static, so the reference handed out stays valid after the call. Segment W is not among these
    // members and has its own accessor below.
    static constexpr cnab::TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400C104,
        .Detalhe400 = kDetalheRetorno400C104,
        .HeaderArquivo240 = kHeaderRetorno240C104,
        .HeaderLote240 = kLoteRetorno240C104,
        .SegmentoT240 = kSegmentoT240C104,
        .SegmentoU240 = kSegmentoU240C104,
    };
    return kRetorno;
}
std::span<const TCampoCNAB> SegmentoWRetorno240()
{
    // The span points at a table of namespace scope, so the caller may keep it.
    return kSegmentoW240C104;
}

} // namespace radubancocaixa

namespace {

// A date of day, month and year pieces as the bank writes them: all zeros
// leaves the field alone (false); anything else is parsed, an invalid text
// giving the empty date.
bool dataCaixaC104(const QString &dia, const QString &mes, const QString &ano, QDate &data)
{
    // The zero test needs a two-digit year. With the four-digit pieces of segment U, "00", "00"
    // and "0000" do not match here and go on to be parsed, which is why that caller adds a zero
    // test of its own.
    if (ano.size() == 2 && dia == QLatin1String("00") && mes == QLatin1String("00") && ano == QLatin1String("00"))
        return false;
    // Whole pieces are read as the digits they are (the common case: two
    // dates a record); pieces cut short by a short line go through the text.
    if (dia.size() == 2 && mes.size() == 2 && (ano.size() == 2 || ano.size() == 4))
        data = cnab::Data(dia + mes + ano);
    else
        data = cnab::DataDeTexto(dia + QLatin1Char('/') + mes + QLatin1Char('/') + ano);
    // The result is still true, so the caller writes the empty date over whatever the title or
    // file held. False is kept for the all-zero date, where the old value must stay.
    if (!data.isValid())
        data = QDate();
    return true;
}

// A field cut from the file is never the null text ("not in this file" to
// ValidarDadosRetorno): a line too short for it reads as a blank.
QString doArquivoC104(const QString &campo)
{
    // The test is isNull and not isEmpty: an empty text that is not null passes through unchanged.
    return campo.isNull() ? QString(1, QLatin1Char(' ')) : campo;
}

void carteiraDaModalidadeC104(TRADuTitulo &t, const QString &campo)
{
    // The 0 is the fallback, so a field without a number is treated like "00": the title gets a
    // null carteira and ModalidadeToCarteira is not asked.
    const int modalidade = static_cast<int>(cnab::Inteiro(campo, 0));
    t.setCarteira(modalidade != 0 ? TRADuCaixaEconomica::ModalidadeToCarteira(modalidade) : QString());
}

} // namespace

// ------------------------------------------------------------ CNAB 240

void TRADuCaixaEconomica::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancocaixa;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();

    // One text for each source, indexed by the ch2 names that the table gives its fields.
    std::array<QString, ch2Fontes> h;
    // value(0) gives a null text for an empty list, where at(0) would be out of range.
    cnab::LerRegistro(kHeaderRetorno240C104, Retorno.value(0), h);
    // Tested before the beneficiary, the file data or the title list is written.
    if (h[ch2Banco] != QLatin1String("104"))
        RecusarRetornoDeOutroBanco();
    const QString nome = rtl::Trim(h[ch2Nome]);
    const QString agencia = rtl::Trim(h[ch2Agencia]);
    // With "1234567" in the field, version "047" gives account "123456" and digit "7". In another
    // version the account is "12345", the digit "6", and the seventh character is not used.
    const bool versao47 = h[ch2Versao] == QLatin1String("047");
    const QString conta = rtl::Trim(h[ch2Conta].left(versao47 ? 6 : 5));
    const QString contaDigito = h[ch2Conta].mid(versao47 ? 6 : 5, 1);
    boleto->NumeroArquivo = static_cast<int>(cnab::Inteiro(h[ch2NumeroArquivo]));
    // Set whatever LeCedenteRetorno says, since the cut of the inscription below asks the
    // beneficiary for this type. Anything but 1 counts as pJuridica.
    cedente.setTipoInscricao(cnab::Inteiro(h[ch2TipoInscricao], 0) == 1 ? pFisica : pJuridica);

    std::array<QString, cl2Fontes> l;
    cnab::LerRegistro(kLoteRetorno240C104, Retorno.value(1), l);
    // Shared by the date readings below and by the segment lambdas. When dataCaixaC104 returns
    // false it still holds the date read before, so it may be used only where the call gave true.
    QDate data;
    const QString &dataArquivo = l[cl2DataArquivo];
    // The century is skipped: "05082024" gives "05", "08" and "24". The two-digit year also lets
    // "00000000" be seen as no date, and DataArquivo then stays as it was.
    if (dataCaixaC104(dataArquivo.mid(0, 2), dataArquivo.mid(2, 2), dataArquivo.mid(6, 2), data))
        boleto->DataArquivo = QDateTime(data, QTime());
    const QString &dataCredito = l[cl2DataCredito];
    if (dataCaixaC104(dataCredito.mid(0, 2), dataCredito.mid(2, 2), dataCredito.mid(6, 2), data))
        boleto->DataCreditoLanc = QDateTime(data, QTime());
    // The field is 15 wide. A CNPJ is its last 14 characters; for a CPF the first four are
    // dropped, which leaves 15-4=11.
    const QString inscricao = cedente.TipoInscricao() == pJuridica
                                  ? rtl::Trim(l[cl2Inscricao]).right(14)
                                  : rtl::Trim(l[cl2Inscricao].mid(4)).right(11);

    // A blank inscription is not compared; agency and account still are.
    ValidarDadosRetorno(doArquivoC104(agencia), doArquivoC104(conta + contaDigito), true,
                        inscricao.isEmpty() ? QString() : inscricao);
    // The beneficiary is overwritten after the validation above has compared the file with its old
    // data; the other order would compare the file with itself.
    if (boleto->LeCedenteRetorno) {
        cedente.Nome = nome;
        cedente.setCNPJCPF(inscricao);
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = QStringLiteral("0");
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
        cedente.CodigoCedente = conta + contaDigito;
        // The type kept is the one of the batch header; the inscription was cut by the one of the
        // file header.
        cedente.setTipoInscricao(cnab::Inteiro(l[cl2TipoInscricao], 0) == 1 ? pFisica : pJuridica);
    }

    // Cleared after the header checks, just before the first title can be added.
    boleto->ListadeBoletos().Clear();
    // Both lambdas read into this one array, so a reference to one of its texts is good only until
    // the next LerRegistro.
    std::array<QString, cs2Fontes> v;
    cnab::TPercurso240 percurso;
    // The lambdas capture local variables by reference. That holds because PercorrerRetorno240
    // runs them before this method returns.
    percurso.SegmentoT = [&](const QString &linha, int) {
        cnab::LerRegistro(kSegmentoT240C104, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = rtl::Trim(v[cs2SeuNumero]);
        t.NumeroDocumento = v[cs2NumeroDocumento];
        // Kept as text for the comparisons below, which expect both digits: "06" matches, "6"
        // would not.
        const QString ocorrencia = v[cs2Ocorrencia];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Inteiro(ocorrencia)));
        // The fallback -1 puts a field without a number together with 0, as pOutras. Any other
        // number leaves Pessoa as the new title has it.
        switch (cnab::Inteiro(v[cs2TipoPagador], -1)) {
        case 1:
            t.Sacado->Pessoa = pFisica;
            break;
        case 2:
            t.Sacado->Pessoa = pJuridica;
            break;
        case 0:
        case -1:
            t.Sacado->Pessoa = pOutras;
            break;
        default:
            break;
        }
        t.Sacado->CNPJCPF = v[cs2DocumentoPagador];
        t.Sacado->NomeSacado = v[cs2NomePagador];
        const QString &venc = v[cs2Vencimento];
        // The century is not read, but it is part of the date all the same.
        cnab::ConferirData(venc);
        if (dataCaixaC104(venc.mid(0, 2), venc.mid(2, 2), venc.mid(6, 2), data))
            t.setVencimento(data);
        t.setValorDocumento(cnab::Valor(v[cs2Valor]));
        t.ValorDespesaCobranca = cnab::Valor(v[cs2Despesa]);
        t.setNossoNumero(v[cs2NossoNumero]);
        carteiraDaModalidadeC104(t, v[cs2Modalidade]);

        // For these occurrences the two positions at 214 are a payment channel and go to
        // CodigoLiquidacao, not to the rejection lists.
        if (ocorrencia == QLatin1String("06") || ocorrencia == QLatin1String("09") ||
            ocorrencia == QLatin1String("17")) {
            t.CodigoLiquidacao = v[cs2Motivo];
            t.DescricaoLiquidacao = CanalLiquidacaoToDescricao(static_cast<int>(cnab::Inteiro(v[cs2Motivo])));
            const qint64 forma = cnab::Inteiro(v[cs2FormaPagamento]);
            t.Liquidacao.FormaPagto = forma == 1   ? QStringLiteral("Dinheiro")
                                      : forma == 2 ? QStringLiteral("Cheque")
                                                   : QString();
        }
        // Here the same two positions are a rejection reason. It is stored as a number, so "08"
        // becomes "8", while segment W stores the text as written.
        if (ocorrencia == QLatin1String("02") || ocorrencia == QLatin1String("03") ||
            ocorrencia == QLatin1String("26") || ocorrencia == QLatin1String("30")) {
            const int motivo = static_cast<int>(cnab::Inteiro(v[cs2Motivo]));
            // Zero means no reason. Code and description are appended together, so the same index
            // in both lists speaks of the same reason.
            if (motivo != 0) {
                t.MotivoRejeicaoComando.append(QString::number(motivo));
                t.DescricaoMotivoRejeicaoComando.append(
                    CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, motivo));
            }
        }
        t.Liquidacao.Banco = static_cast<int>(cnab::Inteiro(v[cs2BancoCobrador], -1));
        t.Liquidacao.Agencia = v[cs2AgenciaCobradora];
        t.Liquidacao.Origem.clear();
        // A zero bank stands for Caixa itself. A field without a number keeps the fallback -1 and
        // is not turned into 104.
        if (t.Liquidacao.Banco == 0)
            t.Liquidacao.Banco = 104;
        return &t;
    };
    percurso.Segmento = [&](QChar segmento, const QString &linha, int numeroLinha, TRADuTitulo &t) {
        if (segmento == QLatin1Char('U')) {
            cnab::LerRegistro(kSegmentoU240C104, linha, v);
            // Each date is read before its zero test, so that one that is no
            // number is refused.
            const QString &ocorrido = v[cs2DataOcorrencia];
            // The year has four digits here, so "00000000" passes dataCaixaC104. The second test,
            // on the first six digits, keeps that date from replacing the title's own.
            if (dataCaixaC104(ocorrido.mid(0, 2), ocorrido.mid(2, 2), ocorrido.mid(4, 4), data) &&
                cnab::Inteiro(ocorrido.left(6)) != 0)
                t.DataOcorrencia = data;
            const QString &credito = v[cs2DataCredito];
            if (dataCaixaC104(credito.mid(0, 2), credito.mid(2, 2), credito.mid(4, 4), data) &&
                cnab::Inteiro(credito.left(6)) != 0)
                t.DataCredito = data;
            t.ValorMoraJuros = cnab::Valor(v[cs2Juros]).toDouble();
            t.ValorDesconto = cnab::Valor(v[cs2Desconto]);
            t.ValorAbatimento = cnab::Valor(v[cs2Abatimento]);
            t.ValorIOF = cnab::Valor(v[cs2IOF]);
            t.ValorPago = cnab::Valor(v[cs2Pago]);
            t.ValorRecebido = cnab::Valor(v[cs2Recebido]);
            t.ValorOutrasDespesas = cnab::Valor(v[cs2OutrasDespesas]);
            t.ValorOutrosCreditos = cnab::Valor(v[cs2OutrosCreditos]);
        } else if (segmento == QLatin1Char('W')) {
            cnab::LerRegistro(kSegmentoW240C104, linha, v);
            // Not a number stops the reading, naming the line and the text.
            const int motivo = static_cast<int>(cnab::InteiroEstrito(v[cs2Motivo], numeroLinha));
            // Appended after InteiroEstrito has accepted the text, so a refused reason leaves
            // neither list changed. The description goes by the occurrence in this W line, not by
            // the type stored from segment T.
            t.MotivoRejeicaoComando.append(v[cs2Motivo]);
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                CodOcorrenciaToTipo(static_cast<int>(cnab::Inteiro(v[cs2Ocorrencia]))), motivo));
        }
    };
    // The lines are read here; up to this point the lambdas were only prepared.
    cnab::PercorrerRetorno240(Retorno, percurso);
}

// ------------------------------------------------------------ CNAB 400

void TRADuCaixaEconomica::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancocaixa;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // Fifteen is the width of nosso número in the detail, positions 59 to 73.
    TamanhoMaximoNossoNum = 15;

    std::array<QString, ch4Fontes> h;
    cnab::LerRegistro(kHeaderRetorno400C104, Retorno.value(0), h);
    // The fallback -1 cannot be taken for a bank number, so a blank field is refused too.
    if (cnab::Inteiro(h[ch4Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();
    const QString nome = rtl::Trim(h[ch4Nome]);
    const QString agencia = h[ch4Agencia];
    const QString codigo = rtl::Trim(h[ch4Codigo]);
    boleto->NumeroArquivo = static_cast<int>(cnab::Inteiro(h[ch4NumeroArquivo]));
    QDate data;
    const QString &dataArquivo = h[ch4Data];
    // This header has a six-digit date, so the year starts at offset 4, not 6 as in CNAB 240:
    // "050824" gives "05", "08" and "24".
    if (dataCaixaC104(dataArquivo.mid(0, 2), dataArquivo.mid(2, 2), dataArquivo.mid(4, 2), data))
        boleto->DataArquivo = QDateTime(data, QTime());

    // The beneficiary code stands where the CNAB 240 reader passes account and digit, as this
    // header has no account field.
    ValidarDadosRetorno(doArquivoC104(agencia), doArquivoC104(codigo), true);
    if (boleto->LeCedenteRetorno) {
        cedente.Nome = nome;
        cedente.setAgencia(agencia);
        cedente.CodigoCedente = codigo;
    }

    boleto->ListadeBoletos().Clear();
    RADuBanco->setTamanhoMaximoNossoNum(15);
    std::array<QString, cd4Fontes> v;
    cnab::TPercurso400 percurso;
    // A set of characters, not the number 17: details start with "1" or with "7".
    percurso.TiposDetalhe = QStringLiteral("17");
    percurso.Detalhe = [&](const QString &linha, int) {
        cnab::LerRegistro(kDetalheRetorno400C104, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[cd4SeuNumero];
        t.NumeroDocumento = v[cd4NumeroDocumento];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Inteiro(v[cd4Ocorrencia])));
        // New for each detail, so no date can pass from one title to the next.
        QDate d;
        const QString &ocorrido = v[cd4DataOcorrencia];
        if (dataCaixaC104(ocorrido.mid(0, 2), ocorrido.mid(2, 2), ocorrido.mid(4, 2), d))
            t.DataOcorrencia = d;
        const QString &venc = v[cd4Vencimento];
        if (dataCaixaC104(venc.mid(0, 2), venc.mid(2, 2), venc.mid(4, 2), d))
            t.setVencimento(d);
        t.setValorDocumento(cnab::Valor(v[cd4Valor]));
        t.ValorIOF = cnab::Valor(v[cd4IOF]);
        t.ValorAbatimento = cnab::Valor(v[cd4Abatimento]);
        t.ValorDesconto = cnab::Valor(v[cd4Desconto]);
        t.ValorRecebido = cnab::Valor(v[cd4Recebido]);
        t.ValorMoraJuros = cnab::Valor(v[cd4Juros]).toDouble();
        t.ValorOutrosCreditos = cnab::Valor(v[cd4OutrosCreditos]);
        carteiraDaModalidadeC104(t, v[cd4Modalidade]);
        t.setNossoNumero(v[cd4NossoNumero]);
        t.ValorDespesaCobranca = cnab::Valor(v[cd4Despesa]);
        const QString &credito = v[cd4DataCredito];
        if (dataCaixaC104(credito.mid(0, 2), credito.mid(2, 2), credito.mid(4, 2), d))
            t.DataCredito = d;
        // Only a refusal carries its reason.
        if (t.OcorrenciaOriginal.Tipo == toRetornoRegistroRecusado) {
            const int motivo = static_cast<int>(cnab::Inteiro(v[cd4Motivo]));
            // "00" adds nothing; "07" would be stored as "7".
            if (motivo != 0) {
                t.MotivoRejeicaoComando.append(QString::number(motivo));
                t.DescricaoMotivoRejeicaoComando.append(
                    CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, motivo));
            }
        }
        return &t;
    };
    cnab::PercorrerRetorno400(Retorno, percurso);
    // Set once more after the details, so the bank is left with 15 whatever the walk did to it.
    TamanhoMaximoNossoNum = 15;
}
