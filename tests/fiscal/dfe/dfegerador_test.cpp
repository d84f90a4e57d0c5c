// The fiscal XML writer: byte-exact output and alerts of every field kind.
#include "currency.h"
#include "dfegerador.h"
#include "exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The four texts are spelled out in full, accents included, so a change of wording in the writer
// makes the cases below fail.
const QString kMenor = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kMaior = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kNenhum = QStringLiteral("Nenhum valor informado");
const QString kInvalido = QStringLiteral("Conteúdo inválido");

// The rows fill this struct by position, so a new field belongs at the end, with a default. A row
// that needs only a later default changed must still give the ones before it: "str sem parse"
// passes nullptr for the options to reach parse.
struct CasoCampo
{
    const char *nome;
    TdfeTipoCampo tipo;
    int min, max, ocorrencias;
    QVariant valor;
    QString xml;         // exact output
    QStringList alertas; // messages, in order
    // Changes the options of the writer before the field is written; null keeps the defaults.
    std::function<void(TGeradorOpcoes &)> opcoes = nullptr;
    // When false, the value goes out as it stands, so markup and entities already in it aren't
    // escaped a second time.
    bool parse = true;
    QString atributo = QString();
};

// Decodes the accented literals as UTF-8. An empty literal gives an empty string, the form the
// occurrence cases use for a missing value.
QString d(const char *s)
{
    return QString::fromUtf8(s);
}

std::vector<CasoCampo> casos()
{
    // DecimalChar sets the separator of decimal fields in the XML: 0.0 comes out as 0,00. Alerts
    // use the regional form even with default options, so 12345678901234.5 is written with a point
    // and reported with a comma. A double given to a text field is regional too: 2.5 becomes 2,5.
    auto virgula = [](TGeradorOpcoes &o) { o.DecimalChar = QLatin1Char(','); };
    // Drops the decimals when the fraction is zero: 10.0 gives 10, but 10.5 keeps both places as
    // 10.50. The option also changes how size is measured. Normally the separator isn't counted,
    // so 12345678901.23 fits a maximum of 13; with this option it is, so 10.50 has size 5 and
    // exceeds a maximum of 4.
    auto suprimir = [](TGeradorOpcoes &o) { o.SuprimirDecimais = true; };
    // With both filters off, the accents and the double blank of "Ação  x" survive; with them on,
    // accents are removed and runs of blanks become one.
    auto semFiltro = [](TGeradorOpcoes &o) {
        o.RetirarAcentos = false;
        o.RetirarEspacos = false;
    };
    // CR LF, LF and a lone CR each become one separator, so CR LF doesn't yield two. With the
    // default options line breaks vanish, and "a\r\nb" gives "ab".
    auto quebraBarra = [](TGeradorOpcoes &o) { o.QuebraLinha = QStringLiteral("|"); };
    // The field is still checked and its alert recorded, but nothing is added to the XML.
    auto validar = [](TGeradorOpcoes &o) { o.SomenteValidar = true; };
    // Writes an empty field as an opening and a closing tag instead of the short form.
    auto longa = [](TGeradorOpcoes &o) { o.TagVaziaNoFormatoResumido = false; };
    // The 999 milliseconds show that the time is cut and not rounded: the second stays 30 in each
    // format.
    const QDateTime dh(QDate(2024, 1, 31), QTime(10, 20, 30, 999));
    // An empty value is left out with occurrence 0 and written as an empty tag with 1, where a
    // minimum above zero adds an alert. Occurrence 2 omits empty text yet writes a numeric zero,
    // and a negative one writes nothing even with a value. Size is taken before escaping, so "a&b"
    // fits a maximum of 3. Decimal emptiness is judged before rounding: an optional 0.004 is
    // written as 0.00, while 0.0 is omitted. Midnight and 30/12/1899 count as empty.
    return {
        // text: occurrence rules and sizes
        {"str vazio opcional", tcStr, 1, 5, 0, d(""), d(""), {}},
        {"str vazio obrigatorio sem minimo", tcStr, 0, 5, 1, d(""), d("<A/>"), {}},
        {"str vazio obrigatorio com minimo", tcStr, 1, 5, 1, d(""), d("<A/>"), {kNenhum}},
        {"str vazio obrigatorio forma longa", tcStr, 1, 5, 1, d(""), d("<A></A>"), {kNenhum}, longa},
        {"str so brancos", tcStr, 0, 5, 1, d("   "), d("<A/>"), {}},
        {"str ocorrencia 2 vazio", tcStr, 1, 5, 2, d(""), d(""), {}},
        {"str ocorrencia negativa", tcStr, 5, 5, -1, d("x"), d(""), {}},
        {"str no minimo", tcStr, 2, 5, 1, d("ab"), d("<A>ab</A>"), {}},
        {"str abaixo do minimo", tcStr, 2, 5, 1, d("a"), d("<A>a</A>"), {kMenor + " [a]"}},
        {"str no maximo", tcStr, 2, 5, 1, d("abcde"), d("<A>abcde</A>"), {}},
        {"str acima do maximo", tcStr, 2, 5, 0, d("abcdef"), d("<A>abcdef</A>"), {kMaior + " [abcdef]"}},
        {"str tamanho sem escapes", tcStr, 1, 3, 1, d("a&b"), d("<A>a&amp;b</A>"), {}},
        {"str aparado", tcStr, 1, 5, 1, d("  x  "), d("<A>x</A>"), {}},
        {"str escapes e espacos",
         tcStr,
         0,
         60,
         1,
         d("Ação & <b>  \"x\" 'y'"),
         d("<A>Acao &amp; &lt;b&gt; &quot;x&quot; &#39;y&#39;</A>"),
         {}},
        {"str sem filtro de acentos e espacos",
         tcStr,
         0,
         60,
         1,
         d("Ação  x"),
         d("<A>Ação  x</A>"),
         {},
         semFiltro},
        {"str quebras de linha", tcStr, 0, 60, 1, d("a\r\nb\nc\rd"), d("<A>a|b|c|d</A>"), {}, quebraBarra},
        {"str quebras removidas", tcStr, 0, 60, 1, d("a\r\nb"), d("<A>ab</A>"), {}},
        {"str sem parse", tcStr, 0, 60, 1, d("<b>&amp;</b>"), d("<A><b>&amp;</b></A>"), {}, nullptr, false},
        {"str atributo",
         tcStr,
         0,
         5,
         1,
         d("x"),
         d("<A xmlns=\"u\">x</A>"),
         {},
         nullptr,
         true,
         d(" xmlns=\"u\" ")},
        {"str vazio com atributo",
         tcStr,
         0,
         5,
         1,
         d(""),
         d("<A xmlns=\"u\"/>"),
         {},
         nullptr,
         true,
         d("xmlns=\"u\"")},
        {"str somente validar", tcStr, 2, 5, 1, d("a"), d(""), {kMenor + " [a]"}, validar},
        {"str numero regional", tcStr, 0, 10, 1, QVariant(2.5), d("<A>2,5</A>"), {}},
        {"strorig nao aparado sem parse", tcStrOrig, 0, 10, 1, d(" x "), d("<A> x </A>"), {}, nullptr, false},
        {"strorig com parse", tcStrOrig, 0, 10, 1, d(" x "), d("<A>x</A>"), {}},
        {"numstr preenchido", tcNumStr, 5, 5, 1, d(" 42 "), d("<A>00042</A>"), {}},
        {"numstr vazio obrigatorio", tcNumStr, 5, 5, 1, d(""), d("<A/>"), {kNenhum}},
        {"esp digitos", tcEsp, 1, 5, 1, d("0123"), d("<A>0123</A>"), {}},
        {"esp invalido", tcEsp, 1, 5, 1, d("12a"), d("<A>12a</A>"), {kInvalido}},
        {"esp vazio", tcEsp, 0, 5, 0, d(""), d(""), {kInvalido}},
        // integers
        {"int preenchido ao minimo", tcInt, 8, 8, 1, 123, d("<A>00000123</A>"), {}},
        {"int texto invalido", tcInt, 8, 8, 1, d("abc"), d("<A>00000000</A>"), {}},
        {"int zero opcional", tcInt, 1, 3, 0, 0, d(""), {}},
        {"int zero obrigatorio", tcInt, 1, 3, 1, 0, d("<A>0</A>"), {}},
        {"int zero ocorrencia 2", tcInt, 1, 3, 2, 0, d("<A>0</A>"), {}},
        {"int acima do maximo", tcInt, 1, 2, 1, 123, d("<A>123</A>"), {kMaior + " [123]"}},
        {"int de texto", tcInt, 1, 9, 1, d("42"), d("<A>42</A>"), {}},
        {"int de double inteiro", tcInt, 1, 9, 1, 12.0, d("<A>12</A>"), {}},
        {"int de double fracionario", tcInt, 1, 9, 1, 12.5, d("<A>0</A>"), {}},
        {"int fora de 32 bits", tcInt, 1, 12, 1, qint64(2147483648LL), d("<A>0</A>"), {}},
        {"int64 de 64 bits", tcInt64, 1, 12, 1, qint64(2147483648LL), d("<A>2147483648</A>"), {}},
        // decimals
        {"de2 zero opcional", tcDe2, 1, 13, 0, 0.0, d(""), {}},
        {"de2 zero obrigatorio", tcDe2, 1, 13, 1, 0.0, d("<A>0.00</A>"), {}},
        {"de2 zero com virgula", tcDe2, 1, 13, 1, 0.0, d("<A>0,00</A>"), {}, virgula},
        {"de2 zero ocorrencia 2", tcDe2, 1, 13, 2, 0.0, d("<A>0.00</A>"), {}},
        {"de2 meio para cima", tcDe2, 1, 13, 1, 2.675, d("<A>2.68</A>"), {}},
        {"de2 meio 1.005", tcDe2, 1, 13, 1, 1.005, d("<A>1.01</A>"), {}},
        {"de2 soma com ruido binario", tcDe2, 1, 13, 1, 1.1 + 0.015, d("<A>1.12</A>"), {}},
        {"de2 negativo longe do zero", tcDe2, 1, 13, 1, -0.125, d("<A>-0.13</A>"), {}},
        {"de2 negativo que zera", tcDe2, 1, 13, 1, -0.004, d("<A>0.00</A>"), {}},
        {"de2 pequeno nao vazio", tcDe2, 1, 13, 0, 0.004, d("<A>0.00</A>"), {}},
        {"de2 arredonda para cima no inteiro", tcDe2, 1, 13, 1, 9.999, d("<A>10.00</A>"), {}},
        {"de2 acima do maximo",
         tcDe2,
         1,
         13,
         1,
         12345678901234.5,
         d("<A>12345678901234.50</A>"),
         {kMaior + " [12345678901234,5]"}},
        {"de2 no maximo", tcDe2, 1, 13, 1, 12345678901.23, d("<A>12345678901.23</A>"), {}},
        {"de2 um acima do maximo",
         tcDe2,
         1,
         13,
         1,
         123456789012.34,
         d("<A>123456789012.34</A>"),
         {kMaior + " [123456789012,34]"}},
        {"de2 preenchido ao minimo", tcDe2, 4, 13, 1, 1.5, d("<A>01.50</A>"), {}},
        {"de2 suprimir inteiro", tcDe2, 1, 5, 1, 10.0, d("<A>10</A>"), {}, suprimir},
        {"de2 suprimir fracao", tcDe2, 1, 5, 1, 10.5, d("<A>10.50</A>"), {}, suprimir},
        {"de2 suprimir sem alargar", tcDe2, 1, 4, 1, 10.5, d("<A>10.50</A>"), {kMaior + " [10,5]"}, suprimir},
        {"de2 moeda exata",
         tcDe2,
         1,
         13,
         1,
         QVariant::fromValue(rtl::Currency::fromRaw(26750)),
         d("<A>2.68</A>"),
         {}},
        {"de2 moeda negativa",
         tcDe2,
         1,
         13,
         1,
         QVariant::fromValue(rtl::Currency::fromRaw(-1250)),
         d("<A>-0.13</A>"),
         {}},
        {"de2 texto regional", tcDe2, 1, 13, 1, d("12,5"), d("<A>12.50</A>"), {}},
        {"de2 texto com ponto", tcDe2, 1, 13, 1, d("12.5"), d("<A>12.50</A>"), {}},
        {"de2 texto invalido", tcDe2, 1, 13, 1, d("abc"), d("<A>0.00</A>"), {}, virgula},
        {"de2 texto invalido opcional", tcDe2, 1, 13, 0, d("abc"), d(""), {}},
        {"de1", tcDe1, 1, 5, 1, 2.25, d("<A>2.3</A>"), {}},
        {"de3", tcDe3, 1, 15, 1, 1.0005, d("<A>1.001</A>"), {}},
        {"de4", tcDe4, 1, 15, 1, 0.33335, d("<A>0.3334</A>"), {}},
        {"de5", tcDe5, 1, 15, 1, 1.0, d("<A>1.00000</A>"), {}},
        {"de6", tcDe6, 1, 15, 1, 1.0000005, d("<A>1.000001</A>"), {}},
        {"de7", tcDe7, 1, 15, 1, 0.1, d("<A>0.1000000</A>"), {}},
        {"de8", tcDe8, 1, 15, 1, 0.123456785, d("<A>0.12345679</A>"), {}},
        {"de10", tcDe10, 1, 15, 1, 0.1, d("<A>0.1000000000</A>"), {}},
        // dates and times
        {"dat", tcDat, 10, 10, 1, QDate(2024, 1, 31), d("<A>2024-01-31</A>"), {}},
        {"dat vazia opcional", tcDat, 10, 10, 0, QDate(), d(""), {}},
        {"dat vazia obrigatoria", tcDat, 10, 10, 1, QDate(), d("<A/>"), {kNenhum}},
        {"dat 30/12/1899 e vazia", tcDat, 10, 10, 0, QDate(1899, 12, 30), d(""), {}},
        {"dat de texto regional", tcDat, 10, 10, 1, d("31/01/2024"), d("<A>2024-01-31</A>"), {}},
        {"dathor sem milissegundos", tcDatHor, 19, 19, 1, dh, d("<A>2024-01-31T10:20:30</A>"), {}},
        {"hor", tcHor, 8, 8, 1, QTime(7, 5, 9), d("<A>07:05:09</A>"), {}},
        {"hor meia-noite obrigatoria", tcHor, 0, 8, 1, QTime(0, 0), d("<A/>"), {}},
        {"hor meia-noite opcional", tcHor, 0, 8, 0, QTime(0, 0), d(""), {}},
        {"datcfe", tcDatCFe, 8, 8, 1, dh, d("<A>20240131</A>"), {}},
        {"horcfe", tcHorCFe, 6, 6, 1, dh, d("<A>102030</A>"), {}},
        {"datvcto", tcDatVcto, 10, 10, 1, QDate(2024, 1, 31), d("<A>31/01/2024</A>"), {}},
        {"dathorcfe", tcDatHorCFe, 14, 14, 1, dh, d("<A>20240131102030</A>"), {}},
        {"datddmmaaaa", tcDatDDMMAAAA, 8, 8, 1, QDate(2024, 1, 31), d("<A>31012024</A>"), {}},
        // booleans
        {"bool verdadeiro", tcBoolStr, 4, 5, 1, true, d("<A>true</A>"), {}},
        {"bool falso nunca vazio", tcBoolStr, 4, 5, 0, false, d("<A>false</A>"), {}},
    };
}

TEST(DfeGerador, CamposPorTipoOcorrenciaETamanho)
{
    // Halves round away from zero on the decimal value, not the binary one: 2.675 gives 2.68 and
    // -0.125 gives -0.13, while -0.004 loses its sign and gives 0.00. Unreadable text in a numeric
    // field counts as zero, as does a tcInt value with a fraction or beyond 32 bits; none of these
    // raises an alert.
    for (const CasoCampo &c : casos()) {
        // A new writer for each case keeps XML, alerts and changed options from reaching the next
        // one.
        TGerador g;
        // Cuts each alert down to its message, so the cases needn't repeat tag, id and path.
        g.Opcoes.FormatoAlerta = QStringLiteral("%MSG%");
        // The check is needed because calling an empty std::function throws.
        if (c.opcoes)
            c.opcoes(g.Opcoes);
        g.wCampo(c.tipo, QStringLiteral("X01"), QStringLiteral("A"), c.min, c.max, c.ocorrencias, c.valor,
                 QString(), c.parse, c.atributo);
        // The output must match exactly even where an alert is expected: a value that breaks a
        // size rule is reported but still written.
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.nome;
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.nome;
    }
}

TEST(DfeGerador, DataInvalidaSobeErroDeConversao)
{
    TGerador g;
    // Unlike a number, which falls back to zero, text that isn't a date or a boolean stops the
    // call with an exception.
    EXPECT_THROW(g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, QStringLiteral("xx")), rtl::EConvertError);
    EXPECT_THROW(g.wCampo(tcBoolStr, "B09", "ind", 4, 5, 1, QStringLiteral("talvez")), rtl::EConvertError);
    // The conversion fails before anything is appended, so no half-written tag is left behind.
    EXPECT_TRUE(g.ArquivoFormatoXML.isEmpty());
}

TEST(DfeGerador, AlertaNoFormatoPadraoComCaminhoDosGrupos)
{
    TGerador g;
    // A list of tag beginnings, separated by bars, that stay out of the path shown in alerts. This
    // is why the expected paths start at infNFe although NFe is open around it.
    g.IgnorarTagNivel = QStringLiteral("?xml|NFe xmlns");
    g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.wGrupo(QStringLiteral("infNFe Id=\"NFe1\" versao=\"4.00\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    // 350 has three digits against a maximum of 2. The blanks around id, tag and description are
    // there to be trimmed: the alert reads B02/cUF(Código da UF).
    g.wCampo(tcInt, " B02 ", "cUF ", 2, 2, 1, 350, QStringLiteral(" Código da UF "));
    // Closing a group removes its tag from the path, so the next alert shows det and prod after
    // infNFe, without ide.
    g.wGrupo(QStringLiteral("/ide"));
    g.wGrupo(QStringLiteral("det nItem=\"1\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, QString(), QStringLiteral("Código do produto"));
    g.wGrupo(QStringLiteral("/prod"));
    g.wGrupo(QStringLiteral("/det"));
    // Written after prod and det are closed, so the path is back to infNFe alone. With no
    // description given, the alert keeps an empty pair of parentheses.
    g.wCampo(tcStr, "W01", "x", 1, 2, 1, QStringLiteral("abc"));
    // A message made only of blanks records no alert, so the list below has three entries for four
    // attempts.
    g.wAlerta("Z01", "y", "d", "   ");

    const QStringList esperado = {
        QStringLiteral("TAG:<infNFe Id=\"NFe1\" versao=\"4.00\"><ide> ID:B02/cUF(Código da UF) - "
                       "Tamanho maior que o máximo permitido [350]."),
        QStringLiteral(
            "TAG:<infNFe Id=\"NFe1\" versao=\"4.00\"><det nItem=\"1\"><prod> ID:I02/cProd(Código do "
            "produto) - Nenhum valor informado."),
        QStringLiteral("TAG:<infNFe Id=\"NFe1\" versao=\"4.00\"> ID:W01/x() - Tamanho maior que o máximo "
                       "permitido [abc].")};
    EXPECT_EQ(g.ListaDeAlertas, esperado);
    // infNFe was not closed, so its tag, attributes included, is still the current path.
    EXPECT_EQ(g.TagNivel, QStringLiteral("<infNFe Id=\"NFe1\" versao=\"4.00\">"));
    // The current id is empty even though infNFe, opened with A01, is still open: unlike the path,
    // it doesn't return to the outer group.
    EXPECT_EQ(g.IDNivel, QString());
}

TEST(DfeGerador, PrefixoNasTagsENosAlertas)
{
    TGerador g;
    // The prefix goes after the slash in closing tags, and it also appears in the tag and the path
    // of an alert. Callers pass bare names, as in "/Rps".
    g.Prefixo = QStringLiteral("ns2:");
    g.Opcoes.FormatoAlerta = QStringLiteral("%TAGNIVEL%|%TAG%|%MSG%");
    g.wGrupo(QStringLiteral("Rps"));
    g.wCampo(tcStr, "#1", "Numero", 1, 3, 1, QStringLiteral("1234"));
    g.wGrupo(QStringLiteral("/Rps"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<ns2:Rps><ns2:Numero>1234</ns2:Numero></ns2:Rps>"));
    EXPECT_EQ(g.ListaDeAlertas, QStringList{QStringLiteral(
                                    "<ns2:Rps>|ns2:Numero|Tamanho maior que o máximo permitido [1234]")});
    // The closing tag must match the prefixed entry in the path, or ns2:Rps would stay there.
    EXPECT_TRUE(g.TagNivel.isEmpty());

    // Tags given with blanks around are written without them.
    TGerador h;
    h.wCampo(tcStr, " #2 ", " Serie ", 1, 5, 1, QStringLiteral("A1"));
    EXPECT_EQ(h.ArquivoFormatoXML, QStringLiteral("<Serie>A1</Serie>"));
}

TEST(DfeGerador, IndentacaoPorNivel)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    // The last argument keeps the prolog from opening a level: it has no closing tag, so otherwise
    // the whole document would be shifted by one step.
    g.wGrupo(QStringLiteral("?xml version=\"1.0\"?"), QString(), false);
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("b"));
    g.wCampo(tcStr, "1", "c", 0, 9, 1, QStringLiteral("x"));
    // An empty field with an attribute still takes the short form and the indentation of its
    // level.
    g.wCampo(tcStr, "2", "e", 0, 9, 1, QString(), QString(), true, QStringLiteral("k=\"v\""));
    g.wGrupo(QStringLiteral("/b"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                                  "<a>\r\n"
                                                  "   <b>\r\n"
                                                  "      <c>x</c>\r\n"
                                                  "      <e k=\"v\"/>\r\n"
                                                  "   </b>\r\n"
                                                  "</a>\r\n"));
    // Each closing group undoes the step of its opening one; a level left above zero would shift
    // whatever is written next.
    EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);
}

TEST(DfeGerador, IgnorarTagIdentacaoRecuaUmNivel)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    // Tags listed here are written one level further out. Signature would stand at three blanks
    // inside a and its field at six; they come out at zero and three. The entry matches by name
    // although the opening tag carries xmlns, and the closing tag is listed separately.
    g.IgnorarTagIdentacao = QStringLiteral("Signature|/Signature");
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("Signature xmlns=\"s\""));
    g.wCampo(tcStr, "1", "c", 0, 9, 1, QStringLiteral("x"));
    g.wGrupo(QStringLiteral("/Signature"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<a>\r\n"
                                                  "<Signature xmlns=\"s\">\r\n"
                                                  "   <c>x</c>\r\n"
                                                  "</Signature>\r\n"
                                                  "</a>\r\n"));
}

TEST(DfeGerador, TextoLiteralSemVerificacao)
{
    TGerador g;
    // Both calls append the text as given: the bare ampersand isn't escaped and no alert is
    // raised, so the caller answers for well-formed content.
    g.wTexto(QStringLiteral("<protNFe><x>&</x>"));
    g.GravarXML(QStringLiteral("</protNFe>"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<protNFe><x>&</x></protNFe>"));
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
}

// An alert here is given as id, tag and description, which shows whether the value was treated as
// CNPJ or CPF.
struct CasoDocumento
{
    const char *nome;
    QString valor;
    bool obrigatorio, preencheZeros;
    QString xml;
    QStringList alertas;
};

TEST(DfeGerador, CampoCNPJCPF)
{
    // The digit count picks the tag: 7 digits give a CPF padded to 11, and 12 digits give a CNPJ
    // padded to 14. A required empty value becomes a CNPJ of zeros, or an empty tag without
    // padding. A wrong check digit is reported, but the number is still written. Twelve digits
    // left unpadded raise two alerts, one for the CNPJ and one under the joined id E02-E03, as
    // that length fits neither document.
    const std::vector<CasoDocumento> casos = {
        {"cpf com pontuacao", "111.444.777-35", true, true, "<CPF>11144477735</CPF>", {}},
        {"cpf com digito errado", "111.444.777-36", true, true, "<CPF>11144477736</CPF>", {"E03/CPF/CPF"}},
        {"cpf curto preenchido", "1444777", true, true, "<CPF>00001444777</CPF>", {"E03/CPF/CPF"}},
        {"cnpj", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        // Fourteen zeros are no CNPJ the tax services accept: written, and refused.
        {"vazio obrigatorio com zeros", "", true, true, "<CNPJ>00000000000000</CNPJ>", {"E02/CNPJ/CNPJ"}},
        {"vazio opcional", "", false, true, "", {}},
        {"vazio obrigatorio sem zeros", "", true, false, "<CNPJ/>", {}},
        {"doze digitos sem zeros",
         "112223330001",
         true,
         false,
         "<CNPJ>112223330001</CNPJ>",
         {"E02/CNPJ/CNPJ", "E02-E03/CNPJ-CPF/CNPJ/CPF"}},
        {"doze digitos com zeros",
         "112223330001",
         true,
         true,
         "<CNPJ>00112223330001</CNPJ>",
         {"E02/CNPJ/CNPJ"}},
    };
    for (const CasoDocumento &c : casos) {
        TGerador g;
        g.Opcoes.FormatoAlerta = QStringLiteral("%ID%/%TAG%/%DESCRICAO%");
        // The first id is for a CNPJ and the second for a CPF; the writer uses the one that
        // matches the tag it chose.
        g.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), c.valor, c.obrigatorio,
                        c.preencheZeros);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.nome;
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.nome;
    }
}

TEST(DfeGerador, CampoCNPJPorPais)
{
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("%ID%/%TAG%(%DESCRICAO%) %MSG%");
    // The same number is written for country 1058 and replaced by an empty tag for 2496, in that
    // case with no alert. The second call differs only in its last check digit, which is what the
    // single alert reports.
    g.wCampoCNPJ(QStringLiteral("C02"), QStringLiteral("11.222.333/0001-81"), 1058, true);
    g.wCampoCNPJ(QStringLiteral("C02"), QStringLiteral("11.222.333/0001-82"), 1058, true);
    g.wCampoCNPJ(QStringLiteral("C02"), QStringLiteral("11.222.333/0001-81"), 2496, true);
    EXPECT_EQ(g.ArquivoFormatoXML,
              QStringLiteral("<CNPJ>11222333000181</CNPJ><CNPJ>11222333000182</CNPJ><CNPJ/>"));
    EXPECT_EQ(g.ListaDeAlertas, QStringList{QStringLiteral("C02/CNPJ(CNPJ(MF)) Conteúdo inválido")});
}

// A small NF-e-like tree written through every kind of call.
void escreverArvore(TGerador &g)
{
    // Only the XML and the alerts are cleared. The path isn't reset, so the writer can be reused
    // only because every group opened below is closed again.
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.wGrupo(QStringLiteral("infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000000011123456796\""),
             QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, QStringLiteral("Venda de mercadoria"));
    g.wCampo(tcDatHor, "B09", "dhEmi", 19, 19, 1, QDateTime(QDate(2024, 1, 31), QTime(10, 0)));
    g.wGrupo(QStringLiteral("/ide"));
    for (int i = 1; i <= 3; ++i) {
        // The attribute value changes on each pass while the closing tag is plain "/det", so the
        // path entry has to be found by name.
        g.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(i), QStringLiteral("H01"));
        g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
        g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, QStringLiteral("Cabo HDMI 2 m – ação"));
        g.wCampo(tcDe4, "I10", "qCom", 1, 11, 1, 1.5 * i);
        // 3.3333333333 has eleven digits, exactly the maximum, because the separator isn't
        // counted.
        g.wCampo(tcDe10, "I10a", "vUnCom", 1, 11, 1, 10.0 / 3);
        // The raw currency value carries four decimals: 150000 is 15.00, and the third item, with
        // 450000, gives 45.00.
        g.wCampo(tcDe2, "I11", "vProd", 1, 13, 1, QVariant::fromValue(rtl::Currency::fromRaw(150000 * i)));
        g.wGrupo(QStringLiteral("/prod"));
        g.wGrupo(QStringLiteral("/det"));
    }
    g.wGrupo(QStringLiteral("/infNFe"));
    g.wGrupo(QStringLiteral("/NFe"));
}

TEST(DfeGerador, MesmaArvoreMesmosBytes)
{
    TGerador g1;
    escreverArvore(g1);
    const QByteArray primeira = g1.ArquivoFormatoXML.toUtf8();
    // The second run must give the same bytes as the first, which shows that no path or level is
    // left over from it.
    escreverArvore(g1); // the same writer reused
    TGerador g2;
    escreverArvore(g2);
    EXPECT_EQ(g1.ArquivoFormatoXML.toUtf8(), primeira);
    EXPECT_EQ(g2.ArquivoFormatoXML.toUtf8(), primeira);
    // The dash has no letter: a blank, which the blanks around it absorb.
    EXPECT_TRUE(primeira.contains("<xProd>Cabo HDMI 2 m acao</xProd>"));
    // The values of the third item: 1.5 times 3 as 4.5000, and the total of 45.00.
    EXPECT_TRUE(primeira.contains("<qCom>4.5000</qCom><vUnCom>3.3333333333</vUnCom><vProd>45.00</vProd>"));
    EXPECT_TRUE(g1.ListaDeAlertas.isEmpty());
    EXPECT_TRUE(g1.TagNivel.isEmpty());
}

TEST(DfeGerador, LayoutTXT)
{
    TGerador g;
    // Each line pairs an id in angle brackets with a text record. Names ending in the ¨ mark are
    // places for field values and match without regard to case, so xNome fills XNOME; ^ID^ waits
    // for the document id. The lines with that mark go through fromUtf8 because it isn't ASCII.
    g.LayoutArquivoTXT = {QStringLiteral("<A01>   A|4.00|^ID^|"),
                          QString::fromUtf8("<C01>   C|XNOME¨|XFANT¨"),
                          QString::fromUtf8("<C02>   C02A|CNPJ¨"), QString::fromUtf8("<C05>   C05|XLGR¨")};
    g.wGrupo(QStringLiteral("infNFe versao=\"4.00\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, QStringLiteral("Loja"));
    // The C02 record has no group of its own in the XML, where the CNPJ sits directly inside emit.
    // Setting the id by hand sends the next field to that record instead of C01.
    g.DefinirIDNivel(QStringLiteral("C02"));
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), QStringLiteral("11222333000181"));
    // The level is chosen but no field follows, so the text output has no C05 record.
    g.DefinirIDNivel(QStringLiteral("c05"));
    g.wGrupo(QStringLiteral("/emit"));
    g.wGrupo(QStringLiteral("/infNFe"));
    // Called after the last group, as it completes the text gathered so far: the id replaces ^ID^,
    // and the place for XFANT, which got no value, becomes an empty field, leaving "C|Loja|".
    g.AjustarLayoutTXT(QStringLiteral("NFe123"));
    EXPECT_EQ(g.ArquivoFormatoTXT, QStringLiteral("A|4.00|NFe123|\r\nC|Loja|\r\nC02a|11222333000181\r\n"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<infNFe versao=\"4.00\"><emit><xNome>Loja</xNome>"
                                                  "<CNPJ>11222333000181</CNPJ></emit></infNFe>"));
}

} // namespace
