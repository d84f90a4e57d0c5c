// Bank 085 (AILOS): the CNAB 400 and CNAB 240 return readers, cut by the
// record tables below.
#include "radubancocecred.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"

#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

// The tables sit in the layout's namespace: their source names are the
// readers' own and must not meet another bank's in a unity batch.
namespace radubancocecred {
namespace {

// Positions count from 1 and each field starts where the one before ends: 395 plus 6 closes the
// 400 columns. Moving or widening a field means adjusting its neighbours as well.
constexpr std::array kHeaderRetorno400Cecred = {
    Txt(1, 26, hr4Identificacao), Txt(27, 4, hr4Agencia),     Txt(31, 1, hr4AgenciaDigito),
    Txt(32, 8, hr4Conta),         Txt(40, 1, hr4ContaDigito), Txt(41, 6, hr4Codigo),
    Txt(47, 30, hr4Nome),         Num(77, 3, hr4Banco),       Brancos(80, 15),
    Num(95, 6, hr4Data),          Brancos(101, 294),          Num(395, 6, hr4Sequencia),
};
// Checked at compile time, so a table that breaks the rules of RegistroValido stops the build
// instead of misreading files.
static_assert(RegistroValido(kHeaderRetorno400Cecred, 400, hr4Fontes));

// The shared blocks fill the gaps between the bank's own fields: the title block columns 109 to
// 165, the amounts block 215 to 292. The -1 leaves one amount of that block without a source,
// because the amount received is cut at 306 here.
constexpr auto kDetalheRetorno400Cecred = Juntar(
    Juntar(std::array{Txt(1, 1, dr4Tipo), Brancos(2, 37), Txt(39, 25, dr4SeuNumero),
                      Txt(64, 17, dr4NossoNumero), Brancos(81, 6), Txt(87, 2, dr4Motivo), Brancos(89, 18),
                      Txt(107, 2, dr4Carteira)},
           TituloDetalhe400({dr4Ocorrencia, dr4DataOcorrencia, dr4NumeroDocumento, dr4Vencimento, dr4Valor}),
           std::array{Brancos(166, 10), Num(176, 6, dr4DataCredito), Num(182, 7, dr4Despesa),
                      Num(189, 13, dr4OutrasDespesas), Brancos(202, 13)}),
    ValoresDetalhe400({dr4IOF, dr4Abatimento, dr4Desconto, -1, dr4Juros, dr4OutrosCreditos}),
    std::array{Brancos(293, 13), Num(306, 13, dr4Recebido), Brancos(319, 76), Num(395, 6, dr4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Cecred, 400, dr4Fontes));

// Where the detail keeps the title's dates and amounts.
constexpr TLeituraTitulo400 kTitulo400Cecred = {dr4DataOcorrencia, dr4Vencimento,  dr4Valor,    dr4IOF,
                                                dr4Abatimento,     dr4Desconto,    dr4Recebido, dr4Juros,
                                                dr4OutrosCreditos, dr4NossoNumero, dr4Carteira, dr4Despesa,
                                                dr4OutrasDespesas};

// The bank's own fields end at column 72 and the shared block for name, date and number takes the
// rest. Columns 58, 59, 71 and 72 have no source, so the reader sees agency and account without
// anything from them.
constexpr auto kHeaderRetorno240Cecred =
    Juntar(std::array{Num(1, 3, hr2Banco), Brancos(4, 14), Num(18, 1, hr2TipoInscricao),
                      Num(19, 14, hr2CNPJCPF), Txt(33, 20, hr2Convenio), Num(53, 5, hr2Agencia),
                      Brancos(58, 2), Num(60, 11, hr2Conta), Brancos(71, 2)},
           NomeDataNumeroHeader240(hr2Nome, hr2Data, hr2Numero));
static_assert(RegistroValido(kHeaderRetorno240Cecred, 240, hr2Fontes));

// The shared blocks supply columns 1 to 14, 58 to 96 and 199 onwards. The nosso número is cut as
// 20 characters here, against 17 in the 400 detail.
constexpr auto kSegmentoTRetorno240Cecred = Juntar(
    Juntar(Segmento240("T", tr2Banco, tr2Sequencia),
           std::array{Brancos(15, 1), Num(16, 2, tr2Movimento), Brancos(18, 20), Txt(38, 20, tr2NossoNumero)},
           TituloSegmentoT240({tr2Carteira, tr2NumeroDocumento, tr2Vencimento, tr2Valor})),
    std::array{Brancos(97, 9), Txt(106, 25, tr2SeuNumero), Brancos(131, 68)},
    TarifaSegmentoT240(tr2Despesa, tr2Motivos));
static_assert(RegistroValido(kSegmentoTRetorno240Cecred, 240, tr2Fontes));

constexpr auto kSegmentoURetorno240Cecred =
    Juntar(Segmento240("U", ur2Banco, ur2Sequencia), std::array{Brancos(15, 3)},
           // The amount received at 78 and the other credits at 108.
           ValoresSegmentoU240({ur2Juros, ur2Desconto, ur2Abatimento, ur2IOF, ur2Recebido, -1,
                                ur2OutrosCreditos, -1, ur2DataOcorrencia, ur2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Cecred, 240, ur2Fontes));

// Tabela() looks a table up by these texts, so rewording one breaks whoever asks for it by name.
constexpr TTabelaCNAB kTabelasCecred[] = {
    {"header de retorno 400 do AILOS", kHeaderRetorno400Cecred, 400, hr4Fontes},
    {"detalhe de retorno 400 do AILOS", kDetalheRetorno400Cecred, 400, dr4Fontes},
    {"header de arquivo de retorno 240 do AILOS", kHeaderRetorno240Cecred, 240, hr2Fontes},
    {"segmento T de retorno 240 do AILOS", kSegmentoTRetorno240Cecred, 240, tr2Fontes},
    {"segmento U de retorno 240 do AILOS", kSegmentoURetorno240Cecred, 240, ur2Fontes},
};

// The codes whose two characters are the title's liquidation code.
bool liquidacaoCecred(qint64 codigo)
{
    return codigo == 5 || codigo == 6 || codigo == 7 || codigo == 8 || codigo == 15 || codigo == 46;
}

// A field the file carries but leaves out (a short line) compares as a
// blank, never as "not in this file".
QString doArquivoCecred(const QString &campo)
{
    // Qt treats a null and an empty QString as equal under ==, and only isNull() tells them apart.
    // The null form is kept for the arguments that LerRetorno240 leaves out on purpose.
    return campo.isNull() ? QLatin1String("") : campo;
}

// A date of eight digits, unless the bank wrote "00000000" for none.
void dataSeInformadaCecred(QDate &destino, const QString &campo)
{
    // With eight zeros the destination keeps the value it had.
    if (campo != QLatin1String("00000000"))
        destino = Data(campo);
}

} // namespace
} // namespace radubancocecred

std::span<const TTabelaCNAB> radubancocecred::Tabelas()
{
    return kTabelasCecred;
}

std::span<const TCampoCNAB> radubancocecred::Tabela(const char *nome)
{
    return TabelaPeloNome(kTabelasCecred, nome);
}

// ---------------------------------------------------------------- CNAB 400

void TRADuBancoCecred::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancocecred;
    TRADuBoleto *boleto = Boleto();
    std::array<QString, hr4Fontes> h;
    // value(0) yields an empty text for an empty list, where at(0) would be out of range.
    LerRegistro(kHeaderRetorno400Cecred, Retorno.value(0), h);
    // The fallback of -1 keeps an unreadable bank field from matching the bank number. The test
    // comes before anything from the file reaches the component.
    if (Inteiro(h[hr4Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString nome = rtl::Trim(h[hr4Nome]);
    const QString agencia = doArquivoCecred(rtl::Trim(h[hr4Agencia]));
    const QString conta = doArquivoCecred(rtl::Trim(h[hr4Conta]));
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[hr4Data], h[hr4Codigo],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);

    // Another beneficiary's file is refused (unless the beneficiary is taken
    // from the file); a file that passes gives the beneficiary its header's
    // name, agency, account, digits and code either way.
    ValidarDadosRetorno(agencia, conta);
    // These assignments have to follow ValidarDadosRetorno: written earlier, the file's agency and
    // account would replace the very values they are checked against.
    TRADuCedente &c = boleto->Cedente();
    c.Nome = nome;
    c.setAgencia(agencia);
    c.AgenciaDigito = h[hr4AgenciaDigito];
    c.setConta(conta);
    c.ContaDigito = h[hr4ContaDigito];
    c.CodigoCedente = h[hr4Codigo];

    // Titles of an earlier reading go only after the header checks, and before the first detail
    // adds a new one.
    boleto->ListadeBoletos().Clear();
    // One buffer serves every detail line. The lambda captures it by reference, so it has to live
    // until PercorrerRetorno400 returns.
    std::array<QString, dr4Fontes> d;
    TPercurso400 percurso;
    percurso.TiposDetalhe = QStringLiteral("7");
    percurso.Detalhe = [&](const QString &linha, int numeroLinha) -> TRADuTitulo * {
        LerRegistro(kDetalheRetorno400Cecred, linha, d);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = d[dr4SeuNumero];
        t.NumeroDocumento = d[dr4NumeroDocumento];
        const qint64 codigo = Inteiro(d[dr4Ocorrencia]);
        // The type is set before the reason is read, because the descriptions below are looked up
        // by it.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(codigo));
        if (liquidacaoCecred(codigo)) {
            // Keeps the two characters as the file has them. With the 400 layout, "15" is stored
            // next to "15-Liquidação em Cartório".
            t.CodigoLiquidacao = d[dr4Ocorrencia];
            t.DescricaoLiquidacao = TipoOcorrenciaToDescricao(t.OcorrenciaOriginal.Tipo);
        }
        // The reason of these codes must be a number: any other text, blanks
        // too, stops the reading.
        if (codigo >= 2 && codigo <= 10) {
            const qint64 motivo = InteiroEstrito(d[dr4Motivo], numeroLinha);
            // The code is stored as text and the number serves only the lookup. With occurrence 03
            // and reason "05", the list gets "05" and the description is sought as 5 among the
            // refusal reasons. Occurrence 07 has no group in 400, so its description is empty but
            // still takes its place in the list.
            t.MotivoRejeicaoComando.append(d[dr4Motivo]);
            t.DescricaoMotivoRejeicaoComando.append(
                CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
        }
        // Fills the dates, amounts, nosso número and carteira named in kTitulo400Cecred. That map
        // has no entry for the two document numbers or the credit date, so they are handled
        // separately in this lambda.
        LerTitulo400(t, d, kTitulo400Cecred);
        // Read before the zero test, so that a date that is no number is refused.
        const QDate credito = Data(d[dr4DataCredito]);
        // A zero date means no credit yet, and the title keeps the DataCredito it was created
        // with.
        if (Inteiro(d[dr4DataCredito]) != 0)
            t.DataCredito = credito;
        return &t;
    };
    // The walk calls the lambda above for the detail lines, so the header must be accepted and the
    // list cleared by now.
    PercorrerRetorno400(Retorno, percurso);
}

// ---------------------------------------------------------------- CNAB 240

void TRADuBancoCecred::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancocecred;
    TRADuBoleto *boleto = Boleto();
    std::array<QString, hr2Fontes> h;
    LerRegistro(kHeaderRetorno240Cecred, Retorno.value(0), h);
    // Same guard as in the 400 reader: an unreadable bank field becomes -1 and is refused.
    if (Inteiro(h[hr2Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();

    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[hr2Data], h[hr2Numero],
                               cnab::TOrdemDataNumero::DataPrimeiro);
    const QString nome = rtl::Trim(h[hr2Nome]);
    // Only type 1 counts as a person; any other value is taken as a company and keeps the 14
    // digits.
    const bool pessoaFisica = Inteiro(h[hr2TipoInscricao]) == 1;
    // The field has 14 digits: a person's CPF is its last 11.
    QString cnpjCpf = SomenteDigitos(h[hr2CNPJCPF]);
    // A CPF arrives filled on the left: "00011122233344" becomes "11122233344". Without the cut it
    // would not equal the beneficiary's 11 digits.
    if (pessoaFisica)
        cnpjCpf = cnpjCpf.right(11);
    const QString conta = SomenteDigitos(h[hr2Conta]);

    // The null agency and account mean "not in this file", so the beneficiary is matched by
    // document alone. An empty document still takes part in the comparison, thanks to
    // doArquivoCecred.
    ValidarDadosRetorno(QString(), QString(), false, doArquivoCecred(cnpjCpf));
    // Unlike the 400 reader, this one changes the beneficiary only when the component asks to take
    // it from the file.
    if (boleto->LeCedenteRetorno) {
        TRADuCedente &c = boleto->Cedente();
        c.Nome = nome;
        // The type first: the document is checked as a CPF or a CNPJ by it.
        c.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
        c.setCNPJCPF(cnpjCpf);
        c.setConta(conta);
        c.setAgencia(SomenteDigitos(h[hr2Agencia]));
        c.Convenio = SomenteDigitos(rtl::Trim(h[hr2Convenio]));
    }

    boleto->ListadeBoletos().Clear();
    // The lambdas fill these buffers again for each line and hold them by reference, so both must
    // outlive the call to PercorrerRetorno240.
    std::array<QString, tr2Fontes> t2;
    std::array<QString, ur2Fontes> u2;
    TPercurso240 percurso;
    percurso.SegmentoT = [&](const QString &linha, int) -> TRADuTitulo * {
        LerRegistro(kSegmentoTRetorno240Cecred, linha, t2);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = t2[tr2SeuNumero];
        t.NumeroDocumento = t2[tr2NumeroDocumento];
        t.setCarteira(t2[tr2Carteira]);
        // Eight zeros stand for no due date, and the title's own value is left alone.
        if (t2[tr2Vencimento] != QLatin1String("00000000"))
            t.setVencimento(Data(t2[tr2Vencimento]));
        t.setValorDocumento(Valor(t2[tr2Valor]));
        t.setNossoNumero(t2[tr2NossoNumero]);
        t.ValorDespesaCobranca = Valor(t2[tr2Despesa]);
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(t2[tr2Movimento])));
        // The field holds up to five reasons of two characters. "0711" followed by blanks gives
        // "07" and "11", and the blank pairs are skipped; mid() past the end of a short field
        // gives an empty text, which is skipped too.
        for (int i = 0; i < 5; ++i) {
            const QString par = t2[tr2Motivos].mid(i * 2, 2);
            if (rtl::Trim(par).isEmpty())
                continue;
            // Code and description are appended together, so the two lists keep the same length
            // and order.
            t.MotivoRejeicaoComando.append(par);
            t.DescricaoMotivoRejeicaoComando.append(
                CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(par))));
        }
        return &t;
    };
    // Completes the title received in `t` and adds none to the list. The segment letter is
    // ignored: whatever line arrives here is cut with the segment U table.
    percurso.Segmento = [&](QChar, const QString &linha, int, TRADuTitulo &t) {
        LerRegistro(kSegmentoURetorno240Cecred, linha, u2);
        t.ValorIOF = Valor(u2[ur2IOF]);
        t.ValorAbatimento = Valor(u2[ur2Abatimento]);
        t.ValorDesconto = Valor(u2[ur2Desconto]);
        t.ValorMoraJuros = Valor(u2[ur2Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(u2[ur2OutrosCreditos]);
        t.ValorRecebido = Valor(u2[ur2Recebido]);
        // Both dates go through the zero test, so a title without a credit date keeps its previous
        // value instead of an invalid one.
        dataSeInformadaCecred(t.DataOcorrencia, u2[ur2DataOcorrencia]);
        dataSeInformadaCecred(t.DataCredito, u2[ur2DataCredito]);
    };
    PercorrerRetorno240(Retorno, percurso);
}
