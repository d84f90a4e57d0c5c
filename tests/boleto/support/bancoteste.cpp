/*
 * Drives an invented bank 999 with known data, so that the boleto component's remittance and
 * return can be tested. Constant tables give each detail record's positions, fills and value
 * sources; the generating methods put one text per source in an array and MontarRegistro lays it
 * out. Two code tables serve the lookups of return occurrences and rejection reasons.
 * PrepararBoleto installs the layout and has to run before Banco, which casts to it; NovoTitulo
 * then adds titles to the same component. RetornoTeste400 works apart from them, multiplying one
 * fixture line into a larger return file.
 */
#include "bancoteste.h"
#include "fixturas.h"

#include "testutil.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace teste {

namespace {

constexpr TCampoCNAB kDetalhe400[] = {
    Fixo(1, 1, "1"),
    Num(2, 2, dtTipoInscricao),
    Num(4, 14, dtCNPJCPF),
    Num(18, 20, dtCodigoCedente),
    Txt(38, 25, dtSeuNumero),
    Num(63, 11, dtNossoNumero),
    Exato(74, 1, dtDigito),
    Brancos(75, 34),
    Num(109, 2, dtOcorrencia),
    Txt(111, 10, dtNumeroDocumento),
    Num(121, 6, dtVencimento),
    Num(127, 13, dtValor),
    Fixo(140, 3, "999"),
    Zeros(143, 5),
    Exato(148, 2, dtEspecie),
    Exato(150, 1, dtAceite),
    Exato(151, 4, dtInstrucoes),
    Num(155, 13, dtJuros),
    Brancos(168, 50),
    Exato(218, 2, dtTipoSacado),
    Num(220, 14, dtDocumentoSacado),
    Txt(234, 40, dtNomeSacado),
    Brancos(274, 121),
    Num(395, 6, dtSequencia),
};
// dtFontes stands last in its enum and so equals the number of sources; a source added before it
// widens this check and the value array of GerarRegistroTransacao400 together.
static_assert(RegistroValido(kDetalhe400, 400, dtFontes));

// Segment P (title) and Q (payer) of the test layout's CNAB 240 remittance.
enum Segmento240Teste {
    // One list of sources serves both segments, so a single value array fills them: P has no field
    // for spNome, and Q takes just spBanco, spSequencia and spNome. spFontes must stay last, since
    // it sizes that array.
    spBanco,
    spSequencia,
    spNossoNumero,
    spDocumento,
    spVencimento,
    spValor,
    spNome,
    spFontes
};

// The shared positions 1-14 of a detail segment, then the segment's own.
constexpr auto kSegmentoP = Juntar(
    Segmento240("P", spBanco, spSequencia),
    std::array{Brancos(15, 1), Fixo(16, 2, "01"), Brancos(18, 19), Num(37, 20, spNossoNumero), Brancos(57, 6),
               Txt(63, 15, spDocumento), Num(78, 8, spVencimento), Num(86, 15, spValor), Brancos(101, 140)});
static_assert(RegistroValido(kSegmentoP, 240, spFontes));

constexpr auto kSegmentoQ = Juntar(
    Segmento240("Q", spBanco, spSequencia),
    std::array{Brancos(15, 1), Fixo(16, 2, "01"), Brancos(18, 16), Txt(34, 40, spNome), Brancos(74, 167)});
static_assert(RegistroValido(kSegmentoQ, 240, spFontes));

// A record table has to be entered here to reach the generated table test. Length and source count
// repeat the figures asserted above and must change with them.
constexpr TTabelaCNAB kTabelas[] = {
    {"detalhe 400 do banco 999", kDetalhe400, 400, dtFontes},
    {"segmento P do banco 999", kSegmentoP, 240, spFontes},
    {"segmento Q do banco 999", kSegmentoQ, 240, spFontes},
};

constexpr TCodigoOcorrenciaCNAB kOcorrencias[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {19, toRetornoRecebimentoInstrucaoProtestar},
};

constexpr TTextoCodigoCNAB kMotivos[] = {
    {"08", "Nosso número inválido"},
    {"16", "Data de vencimento inválida"},
    {"24", "Data de emissão inválida"},
};

} // namespace

TBancoTeste::TBancoTeste(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // The 240 segments take the bank from this number, but the 400 detail carries "999" as fixed
    // text in positions 140-142, so a change here needs one there too.
    Numero = 999;
    Nome = QStringLiteral("BANCO TESTE");
    TamanhoConta = 7;
    TamanhoCarteira = 3;
    // Equals the eleven positions, 63-73, that kDetalhe400 gives the number.
    TamanhoMaximoNossoNum = 11;
}

TRADuTipoOcorrencia TBancoTeste::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // Code 6 gives toRetornoLiquidado; a code outside the table, such as 7, falls to
    // toRetornoOutrasOcorrencias.
    return OcorrenciaDoCodigo(kOcorrencias, CodOcorrencia, toRetornoOutrasOcorrencias);
}

QString TBancoTeste::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia, int CodMotivo) const
{
    // The table's keys are two-digit texts, so the number is padded first: 8 is looked up as "08".
    return TextoDoCodigo(kMotivos, NumeroEmDigitos(CodMotivo, 2));
}

QString TBancoTeste::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia, const QString &CodMotivo) const
{
    return TextoDoCodigo(kMotivos, CodMotivo, QStringLiteral("Outro motivo"));
}

// Appends the title's detail and, when MontarRegistroMensagem400 gives one, its message record.
// The sequence is the list's size plus one, taken before appending: with only the header in the
// list, the first detail gets 2. The list must therefore already hold every record that precedes
// this title.
void TBancoTeste::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    QString nossoNumero;
    QString digito;
    DefinirNossoNumeroEDigito(nossoNumero, digito, Titulo);
    std::array<QString, dtFontes> v;
    v[dtTipoInscricao] = Cedente().TipoInscricao() == pJuridica ? QStringLiteral("02") : QStringLiteral("01");
    v[dtCNPJCPF] = SomenteDigitos(Cedente().CNPJCPF());
    v[dtCodigoCedente] = Cedente().CodigoCedente;
    v[dtSeuNumero] = Titulo.SeuNumero;
    v[dtNossoNumero] = nossoNumero;
    v[dtDigito] = digito;
    v[dtOcorrencia] = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    v[dtNumeroDocumento] = Titulo.NumeroDocumento;
    v[dtVencimento] = Titulo.Vencimento().toString(QStringLiteral("ddMMyy"));
    v[dtValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[dtEspecie] = DefinirEspecieDoc(Titulo);
    v[dtAceite] = DefinirAceite(Titulo);
    v[dtInstrucoes] = DefinirInstrucoesProtesto(Titulo);
    v[dtJuros] = FormatarMoraJurosRemessa(13, Titulo);
    v[dtTipoSacado] = DefinirTipoSacado(Titulo);
    v[dtDocumentoSacado] = SomenteDigitos(Titulo.Sacado->CNPJCPF);
    v[dtNomeSacado] = Titulo.Sacado->NomeSacado;
    v[dtSequencia] = QString::number(Remessa.size() + 1);
    // Upper case is applied to the finished line, after the fields have been laid out, so it
    // covers fixed texts and values alike.
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalhe400, v)));
    // The list now includes the detail, so its size is the sequence number that detail carries.
    const QString mensagem = MontarRegistroMensagem400(Titulo, static_cast<int>(Remessa.size()));
    if (!mensagem.isEmpty())
        Remessa.append(mensagem);
}

// Gives segments P and Q as one text, parted by CR LF and with none at the end. The lot counters
// advance only after both are built: from QtdRegsLote 0, P gets 1, Q gets 2 and the counter
// becomes 2, so the next title starts at 3. A title counts as two records but one title.
QString TBancoTeste::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    std::array<QString, spFontes> v;
    v[spBanco] = QString::number(Numero);
    v[spSequencia] = QString::number(QtdRegsLote + 1);
    v[spNossoNumero] = Titulo.NossoNumero();
    v[spDocumento] = Titulo.NumeroDocumento;
    v[spVencimento] = Titulo.Vencimento().toString(QStringLiteral("ddMMyyyy"));
    v[spValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[spNome] = Titulo.Sacado->NomeSacado;
    const QString p = MontarRegistro(kSegmentoP, v);
    v[spSequencia] = QString::number(QtdRegsLote + 2);
    const QString q = MontarRegistro(kSegmentoQ, v);
    QtdRegsLote += 2;
    QtdTitulosLote += 1;
    ValorTotalTitulos += Titulo.ValorDocumento().toDouble();
    return p + QStringLiteral("\r\n") + q;
}

void TBancoTeste::LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha)
{
    // The two lists grow together, so the same index in both belongs to the same call. Only the
    // presence of a title is kept, not the pointer.
    LinhasPix.append(Linha);
    PixComTitulo.append(Titulo != nullptr);
}

std::span<const TCampoCNAB> DetalheTeste400()
{
    return kDetalhe400;
}

std::span<const TTabelaCNAB> TabelasTeste()
{
    return kTabelas;
}

QByteArray RetornoTeste400(int titulos)
{
    const QStringList linhas =
        rtl::fromCp1252(testutil::readFile(testutil::fixture(QStringLiteral("boleto/retorno_cnab400.ret"))))
            .split(QStringLiteral("\r\n"));
    if (linhas.size() < 8)
        return QByteArray();
    QStringList saida{linhas[0]};
    for (int i = 0; i < titulos; ++i) {
        // Offsets here count from 0, so 70 is position 71 of the return, not the remittance's 63.
        // The header is record 1, hence i + 2 for the detail's sequence; up to 999998 titles fit
        // its six digits. ArquivoDeRetorno renumbers the trailer.
        QString d = linhas[1];
        d.replace(70, 11, QString::number(i).rightJustified(11, QLatin1Char('0')));    // nosso número
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        saida << d;
    }
    saida << linhas[7];
    return ArquivoDeRetorno(saida);
}

void PrepararBoleto(TRADuBoleto &boleto)
{
    boleto.Banco().DefinirLayout(std::make_unique<TBancoTeste>(&boleto.Banco()));
    TRADuCedente &c = boleto.Cedente();
    c.Nome = u8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("1234567");
    c.Convenio = QStringLiteral("123456");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("98765"));
    c.ContaDigito = QStringLiteral("0");
}

TBancoTeste &Banco(TRADuBoleto &boleto)
{
    // The cast is unchecked: it holds only while the layout installed by PrepararBoleto is in
    // place.
    return static_cast<TBancoTeste &>(boleto.Banco().BancoClass());
}

TRADuTitulo &NovoTitulo(TRADuBoleto &boleto, const QString &nossoNumero, const QDate &vencimento,
                        rtl::Currency valor)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("109"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(vencimento);
    t.setValorDocumento(valor);
    // Number "00000001234" gives "DOC1234" and "CAIXA-001234". Titles whose numbers share the last
    // four digits get the same document number, so tests that tell titles apart by it need
    // different endings.
    t.NumeroDocumento = QStringLiteral("DOC") + nossoNumero.right(4);
    t.SeuNumero = QStringLiteral("CAIXA-") + nossoNumero.right(6);
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Conceição");
    // The punctuation is kept here; GerarRegistroTransacao400 strips it to eleven digits.
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    return t;
}

} // namespace teste
