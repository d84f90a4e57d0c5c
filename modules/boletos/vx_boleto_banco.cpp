// The frame of the bank remittance writers: the loops over the title slots,
// the file's bytes, the field formats and the helpers every bank shares.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/savefile.h"
#include "platform/rtl/strutils.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

namespace vxremessa {

// ---- the file being built -------------------------------------------------------------

TRegistros::TRegistros(int tamanho, bool maiusculas) : m_tamanho(tamanho), m_maiusculas(maiusculas) {}

// The single way into the file for both public methods, which differ only in whether the record
// counts. The width is checked first, so a record of the wrong length raises before a byte is
// added; the number passed with it is the record's position, from 1.
void TRegistros::Acrescentar(const QString &registro)
{
    cnab::ConferirTamanho(registro.size(), m_tamanho, m_linhas + 1);
    // Grown by doubling: a reservation that is outgrown one record at a time
    // would copy the whole file on every record.
    const qsizetype preciso = m_bytes.size() + registro.size() + 2;
    // The 2 added above is for the line end. A record of 400 takes 402 bytes, so with a capacity
    // of 804 the third record needs 1206 and asks for 1608, which leaves room for the fourth.
    if (preciso > m_bytes.capacity())
        m_bytes.reserve(std::max(preciso, 2 * m_bytes.capacity()));
    if (m_maiusculas) {
        // Upper case by letter, so accented letters stay accented, as capitals.
        rtl::appendCp1252(m_bytes, rtl::AnsiUpperCase(registro));
    } else {
        rtl::appendCp1252(m_bytes, registro);
    }
    // Ends every record, the last one included.
    m_bytes += "\r\n";
    // Counts every record, headers and trailers too, whereas m_contador moves only in Adicionar
    // and DefinirContador.
    ++m_linhas;
}

void TRegistros::Adicionar(const QString &registro)
{
    Acrescentar(registro);
    ++m_contador;
}

// For headers and trailers, which the totals must not include.
void TRegistros::AdicionarForaDaContagem(const QString &registro)
{
    Acrescentar(registro);
}

// ---- the loops --------------------------------------------------------------------------

namespace {

// Every slot in use, in order, its due date moved to the minimum first.
template <typename F> void paraCadaTituloRemessa(F &&f)
{
    // Read once; the loop stays within it, so the indexing below never makes a new slot.
    const int quantos = BolTitulos.Count();
    for (int slot = 1; slot <= quantos; ++slot) {
        TVXBolDados &titulo = BolTitulos[slot];
        // Unused slots are skipped without renumbering: with slots 1 and 3 in use, the bank's
        // writer receives 1 and 3, which are the indexes the helpers expect.
        if (titulo.NumeroDocumento.isEmpty())
            continue;
        // Changes the slot itself through the reference, not a copy. The date helpers read the due
        // date again from BolTitulos by slot number, so it has to be in place before f runs. A
        // second run over the same slots changes nothing more.
        AplicarVencimentoMinimo(titulo);
        f(slot, titulo);
    }
}

// Written aside and renamed at the end: a failure leaves no part of a file
// and an earlier file of the name as it was.
void gravarArquivoRemessa(const QString &arquivo, const QByteArray &bytes)
{
    QString erro;
    if (!rtl::SaveWhole(arquivo, bytes, &erro))
        throw rtl::Exception(
            QStringLiteral("Não foi possível gravar o arquivo de remessa \"%1\": %2").arg(arquivo, erro));
}

} // namespace

// Builds the whole file in memory. The header is added outside the count and the counter then set
// to 1 for it, so three titles of one record each bring it to 4 and the trailer is handed 5.
QByteArray MontarRemessa400(const TRemessa400 &Partes)
{
    TRegistros r(400, true);
    r.AdicionarForaDaContagem(Partes.Header());
    r.DefinirContador(1);
    paraCadaTituloRemessa([&](int slot, TVXBolDados &titulo) { Partes.Detalhe(slot, titulo, r); });
    r.AdicionarForaDaContagem(Partes.Trailer(r.Contador() + 1));
    return r.Bytes();
}

// Only what Detalhe passes to Adicionar is counted. Two titles of three records each give Titulos
// 2 and Segmentos 6, with both headers left out.
QByteArray MontarRemessa240(const TRemessa240 &Partes)
{
    TRegistros r(240, false);
    r.AdicionarForaDaContagem(Partes.HeaderArquivo());
    r.AdicionarForaDaContagem(Partes.HeaderLote());
    TTotais240 totais;
    paraCadaTituloRemessa([&](int slot, TVXBolDados &titulo) {
        ++totais.Titulos;
        Partes.Detalhe(slot, titulo, r);
    });
    // Must follow the loop and come before the trailers, which are given the totals as their
    // argument.
    totais.Segmentos = r.Contador();
    r.AdicionarForaDaContagem(Partes.TrailerLote(totais));
    r.AdicionarForaDaContagem(Partes.TrailerArquivo(totais));
    return r.Bytes();
}

std::array<QString, cpFontes> ValoresHeader240(int NumeroRemessa)
{
    // One reading of the clock serves both fields; two readings around midnight could pair the old
    // date with the new time.
    const QDateTime agora = Agora();
    std::array<QString, cpFontes> v;
    v[cpNome] = BolConfig.Cedente.Nome;
    v[cpData] = Data8(agora.date());
    v[cpHora] = Hora6(agora);
    v[cpRemessa] = QString::number(NumeroRemessa);
    return v;
}

// Overwrites only the payer's entries and leaves the rest of the array to the caller. cpNome is
// the same entry that holds the beneficiary's name in ValoresHeader240, so the two sets cannot
// share one array.
void ValoresPagador(std::array<QString, cpFontes> &v, const TVXBolPessoa &Pagador, int larguraEndereco)
{
    v[cpDocumento] = Digitos(Pagador.CPFCNPJ);
    v[cpNome] = Pagador.Nome;
    v[cpEndereco] = EnderecoPagador(Pagador, larguraEndereco);
    v[cpBairro] = Pagador.EndBairro;
    v[cpCEP] = Digitos(Pagador.EndCEP);
    v[cpCidade] = Pagador.EndCidade;
    v[cpUF] = Pagador.EndUF;
}

// The spans are kept, not the fields they point to, so both field tables must outlive Partes.
// valores is called when a header is built, not here, so it sees the settings and the clock of
// that moment.
void Headers240(TRemessa240 &Partes, std::span<const TCampoCNAB> arquivo, std::span<const TCampoCNAB> lote,
                std::function<std::array<QString, cpFontes>()> valores, const QString &codigoArquivo,
                const QString &codigoLote)
{
    Partes.HeaderArquivo = [arquivo, valores, codigoArquivo] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderArquivo"), codigoArquivo);
        return cnab::MontarRegistro(arquivo, valores());
    };
    Partes.HeaderLote = [lote, valores, codigoLote] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderLote"), codigoLote);
        return cnab::MontarRegistro(lote, valores());
    };
}

void GravarRemessa400(const QString &Arquivo, const TRemessa400 &Partes)
{
    // The bytes are complete before the disk is touched, so a refusal or an error while a record
    // is built leaves any earlier file alone.
    gravarArquivoRemessa(Arquivo, MontarRemessa400(Partes));
}

void GravarRemessa240(const QString &Arquivo, const TRemessa240 &Partes)
{
    gravarArquivoRemessa(Arquivo, MontarRemessa240(Partes));
}

// Only ever moves a due date later. With VenctoMin 5 and a document of 10 March, a due date of 12
// March becomes 15 March and one of 20 March stays. A missing due date takes the minimum; without
// a document date there is nothing to count from and the title is left as it is.
void AplicarVencimentoMinimo(TVXBolDados &Titulo)
{
    if (!Titulo.DataDocumento.isValid())
        return;
    const QDate minimo = Titulo.DataDocumento.addDays(BolConfig.Titulo.VenctoMin);
    if (!Titulo.Vencimento.isValid() || minimo > Titulo.Vencimento)
        Titulo.Vencimento = minimo;
}

// ---- field formats ----------------------------------------------------------------------

QString Numero(const QString &texto, int largura)
{
    return cnab::ZerosAEsquerda(texto, largura);
}

QString Numero(qint64 numero, int largura)
{
    return cnab::NumeroEmDigitos(numero, largura);
}

QString Texto(const QString &texto, int largura)
{
    return cnab::BrancosADireita(texto, largura);
}

// Text that is too long loses its end, not its start: "AB" in 5 becomes three blanks and AB, and
// "ABCDEF" in 4 becomes ABCD.
QString TextoADireita(const QString &texto, int largura)
{
    if (texto.size() >= largura)
        return texto.left(largura);
    return QString(largura - texto.size(), QLatin1Char(' ')) + texto;
}

QString Zeros(int largura)
{
    // A negative width gives an empty text.
    return QString(std::max(largura, 0), QLatin1Char('0'));
}

QString Brancos(int largura)
{
    return QString(std::max(largura, 0), QLatin1Char(' '));
}

// Written in cents without a decimal mark: 12.50 in 13 positions is 0000000001250.
QString Dinheiro(rtl::Currency valor, int largura)
{
    return Numero(cnab::Centavos(valor), largura);
}

QString Dinheiro(double valor, int largura)
{
    return Numero(cnab::Centavos(valor), largura);
}

namespace {

// An invalid date becomes zeros of the same width, so the fields after it keep their positions.
QString dataRemessa(const QDate &data, bool quatroDigitos)
{
    if (!data.isValid())
        return Zeros(quatroDigitos ? 8 : 6);
    if (QString digitos = cnab::DataEmDigitos(data, quatroDigitos ? 4 : 2); !digitos.isEmpty())
        return digitos;
    // Reached when the shared routine returns no digits. The order is day, month, year, each
    // padded: 5 March 2005 gives 050305, or 05032005 with four digits.
    const int ano = quatroDigitos ? data.year() : data.year() % 100;
    return Numero(data.day(), 2) + Numero(data.month(), 2) + Numero(ano, quatroDigitos ? 4 : 2);
}

} // namespace

QString Data6(const QDate &data)
{
    return dataRemessa(data, false);
}

QString Data8(const QDate &data)
{
    return dataRemessa(data, true);
}

QString Hora6(const QDateTime &momento)
{
    const QTime t = momento.time();
    return Numero(t.hour(), 2) + Numero(t.minute(), 2) + Numero(t.second(), 2);
}

QDateTime Agora()
{
    return rtl::Now();
}

QString EnderecoPagador(const TVXBolPessoa &Pagador, int largura)
{
    // Trimming removes the blanks that empty parts leave at either end, so a street alone is not
    // followed by stray blanks before the padding.
    const QString endereco =
        (Pagador.EndRua + QLatin1Char(' ') + Pagador.EndNumero + QLatin1Char(' ') + Pagador.EndCompl)
            .trimmed();
    return Texto(endereco, largura);
}

QString Digitos(const QString &texto)
{
    return cnab::SomenteDigitos(texto);
}

// ---- common helpers ---------------------------------------------------------------------

QString GetTipoInsc(const QString &CPFCNPJ)
{
    TraceExec(QStringLiteral("GetTipoInsc"), QStringLiteral("BOLREMESSA210"));
    // Only digits are counted, so a number typed with dots and dashes is recognised too: 11 are a
    // CPF, 14 a CNPJ, and any other count, none included, gives 0.
    const qsizetype n = Digitos(CPFCNPJ).size();
    if (n == 11)
        return QStringLiteral("1");
    if (n == 14)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString EspecieDoc(const QString &Especie, const QString &Siglas, const QString &Codigos,
                   const QString &Padrao)
{
    // A substring search, as the lists are kept in line by position: an
    // unknown value starts at the first abbreviation.
    qsizetype inicio = Siglas.indexOf(Especie + QLatin1Char('|'));
    if (inicio < 0)
        inicio = 0;
    // For DMI in the 240 lists the search starts at 6 and the bar is at 9, so three characters are
    // read from offset 6 of the codes: "03 ", trimmed to 03.
    const qsizetype fim = Siglas.indexOf(QLatin1Char('|'), inicio);
    const qsizetype tamanho = fim < 0 ? Siglas.size() - inicio : fim - inicio;
    QString codigo = Codigos.mid(inicio, tamanho).trimmed();
    // An empty Especie finds the first bar itself, so the length is 0 and no code is read; Especie
    // is empty as well, which leaves Padrao.
    if (codigo.isEmpty())
        codigo = Especie;
    if (codigo.isEmpty())
        codigo = Padrao;
    return codigo;
}

QString EspecieDocExata(const QString &Especie, const QString &Siglas, const QString &Codigos,
                        const QString &Padrao)
{
    // Handled first because the lists end in a bar: splitting them gives an empty last item that
    // an empty Especie would match.
    if (Especie.isEmpty())
        return Padrao;
    // The n-th abbreviation takes the n-th code.
    const QStringList siglas = Siglas.split(QLatin1Char('|'));
    const QStringList codigos = Codigos.split(QLatin1Char('|'));
    // Compares whole abbreviations, so a part of one never matches. An unknown one takes the first
    // code of the list.
    const qsizetype n = siglas.indexOf(Especie);
    return codigos.value(n >= 0 ? n : 0).trimmed();
}

QString EspecieDocFebraban(const QString &Especie, const QString &Layout, bool Exata)
{
    const auto ler = Exata ? EspecieDocExata : EspecieDoc;
    // EspecieDoc finds a code at the offset of its abbreviation, so each code
    // is padded to its abbreviation's width.
    static const QString k240Siglas = QStringLiteral(
        "CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|NF|DD|CPR|");
    static const QString k240Codigos = QStringLiteral(
        "01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|23|24|25 |");
    static const QString k400Siglas = QStringLiteral("DM|NP|NS|CS|RC|DR|LC|WA|CH|DS|ND|TM|TS|FAT|AS|ME|PC|");
    static const QString k400Codigos = QStringLiteral("01|02|03|04|05|06|08|09|10|12|13|14|15|18 |20|21|22|");
    // Any layout other than "240" uses the 400 lists. The same abbreviation can have another code
    // there: DS is 04 in 240 and 12 in 400.
    if (Layout == QLatin1String("240"))
        return ler(Especie, k240Siglas, k240Codigos, QStringLiteral("02"));
    return ler(Especie, k400Siglas, k400Codigos, QStringLiteral("01"));
}

// A discount of the title itself comes before the configured one. CodigoDesconto and TemDesconto
// test the same two values, so a change to this order has to be made there too.
QString GetValorDesconto(int Slot, const QString &Layout)
{
    const TVXBolDados &titulo = BolTitulos.Item(Slot);
    const double configurado = BolConfig.Titulo.ValorDesconto;
    if (Layout == QLatin1String("240")) {
        if (titulo.ValorDesconto != rtl::Currency())
            return Dinheiro(titulo.ValorDesconto, 15);
        // The percentage goes out as it is, with two decimals: 2.5 is written as 250 padded to 15
        // digits. CodigoDesconto returns 2 in that case to mark it as a percentage.
        return Dinheiro(rtl::Currency(configurado), 15);
    }
    if (titulo.ValorDesconto != rtl::Currency())
        return Dinheiro(titulo.ValorDesconto, 13);
    if (configurado == 0)
        return Zeros(13);
    // The setting is a percentage of the title's value here.
    return Dinheiro(titulo.Valor * configurado / 100.0, 13);
}

// ---- refusals ---------------------------------------------------------------------------

void Recusar(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
    // Ends the operation by raising, so no code after a call to Recusar runs. NumeroDaConfig and
    // Dias count on this: they have no return of their own for a refused value.
    rtl::Abort();
}

// Unlike Recusar it comes back after the message, so the caller has to stop on false. A value of
// spaces only counts as empty.
bool Preenchido(const QString &valor, const QString &mensagem)
{
    if (!valor.trimmed().isEmpty())
        return true;
    MsgErro(QStringLiteral("Erro"), mensagem);
    return false;
}

bool TemJuros()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool TemMulta()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

bool TemDesconto(int Slot)
{
    return BolTitulos.Item(Slot).ValorDesconto != rtl::Currency() || BolConfig.Titulo.ValorDesconto != 0;
}

QString DataJuros(bool TemJuros, int Slot, bool cnab240)
{
    // Here TemJuros is the argument, which hides the function of that name; the caller decides the
    // condition, and DataMulta passes its own.
    if (!TemJuros)
        return Zeros(cnab240 ? 8 : 6);
    // With a due date of 10 May and DataJuros 1 the result is 11 May. A slot without a valid due
    // date stays invalid through addDays and ends as zeros.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataJuros);
    return cnab240 ? Data8(data) : Data6(data);
}

QString DataMulta(bool TemMulta, int Slot)
{
    // The fine starts on the same day as the interest: its date also uses the DataJuros setting,
    // written with eight digits.
    return DataJuros(TemMulta, Slot, true);
}

QString DataDesconto(int Slot, bool cnab240)
{
    if (!TemDesconto(Slot))
        return Zeros(cnab240 ? 8 : 6);
    // The setting is the number of days before the due date: 3 days and a due date of 10 May give
    // 7 May.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(-BolConfig.Titulo.DataDesconto);
    return cnab240 ? Data8(data) : Data6(data);
}

QString CodigoDesconto(int Slot)
{
    // 1 marks an amount in money, 2 a percentage and 0 no discount, tested in the order
    // GetValorDesconto uses so that code and value agree.
    if (BolTitulos.Item(Slot).ValorDesconto != rtl::Currency())
        return QStringLiteral("1");
    return BolConfig.Titulo.ValorDesconto != 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString CodigoCedente()
{
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

// Pairs with DiasProtesto400. With protest days set, this gives 06 and the other gives the days;
// otherwise the two are the configured instructions 1 and 2. Both must test the same condition, or
// a code would go out with the wrong companion.
QString CodigoProtesto400()
{
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("06");
    return Numero(BolConfig.Titulo.Instrucao1, 2);
}

QString DiasProtesto400()
{
    if (BolConfig.Titulo.DataProtesto > 0)
        return Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString Aceite()
{
    // Only a stored "0" means accepted; any other value, an empty one included, gives N.
    return BolConfig.Titulo.Aceite == QLatin1String("0") ? QStringLiteral("A") : QStringLiteral("N");
}

QString ResponsavelEmissao()
{
    return BolConfig.Conta.BancoEmite ? QStringLiteral("1") : QStringLiteral("2");
}

namespace {

// Each required setting: where it is read and the message shown when it is
// empty. The beneficiary code (Codigo, CodigoConta) is read by Exigidos.
struct TSettingExigido
{
    TExigido Exigido;
    // Null for the two beneficiary code entries, whose value depends on the bank.
    QString (*Valor)(const TVXBolConfig &c);
    const char *Mensagem;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Some entries read the same setting and differ only in the message.
constexpr TSettingExigido kExigidos[] = {
    {TExigido::CPFCNPJ, [](const TVXBolConfig &c) { return c.Cedente.CPFCNPJ; },
     "Preencha o CPF/CNPJ do beneficiário nas configurações!"},
    {TExigido::Nome, [](const TVXBolConfig &c) { return c.Cedente.Nome; },
     "Preencha o nome do beneficiário nas configurações!"},
    {TExigido::Agencia, [](const TVXBolConfig &c) { return c.Conta.Agencia; },
     "Preencha a agência do beneficiário nas configurações!"},
    {TExigido::AgenciaDV, [](const TVXBolConfig &c) { return c.Conta.AgenciaDV; },
     "Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
    {TExigido::AgenciaDigito, [](const TVXBolConfig &c) { return c.Conta.AgenciaDV; },
     "Preencha o dígito verificador da agência do beneficiário nas configurações!"},
    {TExigido::Codigo, nullptr, "Preencha código do beneficiário nas configurações!"},
    {TExigido::CodigoConta, nullptr, "Preencha o código da conta do beneficiário nas configurações!"},
    {TExigido::Conta, [](const TVXBolConfig &c) { return c.Conta.Conta; },
     "Preencha o número da conta do beneficiário nas configurações!"},
    {TExigido::ContaDV, [](const TVXBolConfig &c) { return c.Conta.ContaDV; },
     "Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
    {TExigido::ContaDigito, [](const TVXBolConfig &c) { return c.Conta.ContaDV; },
     "Preencha o dígito verificador da conta do beneficiário nas configurações!"},
    {TExigido::Convenio, [](const TVXBolConfig &c) { return c.Conta.Convenio; },
     "Preencha o convênio da conta do beneficiário nas configurações!"},
    {TExigido::Modalidade, [](const TVXBolConfig &c) { return c.Conta.Modalidade; },
     "Preencha a modalidade da conta do beneficiário nas configurações!"},
    {TExigido::Carteira, [](const TVXBolConfig &c) { return c.Titulo.Carteira; },
     "Preencha a carteira da conta do beneficiário nas configurações!"},
    {TExigido::CodTransmissao, [](const TVXBolConfig &c) { return c.Conta.CodTransmissao; },
     "Preencha o código de transmissão da conta do beneficiário nas configurações!"},
};

} // namespace

// Checks in the order of the list and stops at the first empty setting, so the user sees one
// message at a time. A new TExigido needs a row in kExigidos, since one without a row is passed
// over.
bool Exigidos(std::initializer_list<TExigido> exigidos, QString (*codigo)())
{
    for (TExigido e : exigidos) {
        for (const TSettingExigido &s : kExigidos) {
            if (s.Exigido != e)
                continue;
            // For a row without a reader, the bank's own codigo function is used if one was given,
            // otherwise the code with its check digit.
            const QString valor = s.Valor ? s.Valor(BolConfig) : codigo ? codigo() : CodigoCedente();
            if (!Preenchido(valor, QString::fromUtf8(s.Mensagem)))
                return false;
        }
    }
    return true;
}

// The length without outer blanks must equal one of those listed; it is not a range. With {5, 7},
// six characters are refused.
bool ComTamanho(const QString &valor, std::initializer_list<int> tamanhos, const QString &mensagem)
{
    const qsizetype n = valor.trimmed().size();
    for (int t : tamanhos)
        if (n == t)
            return true;
    MsgErro(QStringLiteral("Erro"), mensagem);
    return false;
}

qint64 NumeroDaConfig(const QString &valor, const QString &coluna)
{
    bool ok = false;
    // Fails for an empty text, for anything but a whole number and for one beyond 64 bits, so a
    // blank setting is refused and not read as 0.
    const qint64 n = valor.trimmed().toLongLong(&ok);
    if (!ok)
        Recusar(
            QStringLiteral("Valor inválido em %1: \"%2\". Corrija-o nas configurações!").arg(coluna, valor));
    return n;
}

QString Dias(int dias, int largura, const QString &coluna)
{
    const QString texto = QString::number(dias);
    // Refuses instead of cutting, because a shortened count would be a different, believable one:
    // in two positions 5 becomes 05, and 100 is refused. A negative count has no form in a field
    // of digits.
    if (dias < 0 || texto.size() > largura)
        Recusar(QStringLiteral("%1: %2 dias não cabem nas %3 posições do arquivo de remessa. Corrija-o nas "
                               "configurações!")
                    .arg(coluna)
                    .arg(dias)
                    .arg(largura));
    return Numero(texto, largura);
}

} // namespace vxremessa
