// The text-scanning XML reader: block extraction by level, field and
// attribute values with their first-match, case and stop-tag rules, the
// field conversions, and malformed or truncated input.
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "radudfeexception.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Two det items that differ only in number and cProd, so a cut from the wrong item shows in the
// value read. It holds no comments or instructions, which a later test relies on to check that
// clean text is handed back shared.
const char *kNota = "<NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><nNF>5</nNF></ide>"
                    "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                    "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"
                    "<total><vNF>10.00</vNF></total></infNFe></NFe>";

TEST(DfeLeitor, ExtraiPorNivelEItem)
{
    TLeitor l;
    l.Arquivo = u(kNota);
    // A cut at level n searches Niveis[n-1] and stores its result in Niveis[n]. Level 0 is Arquivo
    // itself, so level 1 searches the whole document.
    const QString inf = l.rExtrai(1, u("infNFe"));
    EXPECT_TRUE(inf.startsWith(u("<infNFe versao=\"4.00\"")));
    EXPECT_TRUE(inf.endsWith(u("</infNFe>")));
    EXPECT_EQ(l.Grupo, inf);
    EXPECT_EQ(l.Niveis[1], inf);
    EXPECT_EQ(l.Niveis[0], l.Arquivo);

    // Cutting item 2 puts the second det in Niveis[2]. The prod cut at level 3 is therefore made
    // inside it and yields B, although the first prod of the document holds A.
    EXPECT_EQ(l.rExtrai(2, u("det"), QString(), 2), u("<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"));
    EXPECT_EQ(l.rExtrai(3, u("prod")), u("<prod><cProd>B</cProd></prod>"));
    // rCampo reads from Grupo, the block cut last, and not from Arquivo. The order of the rExtrai
    // calls before it decides which cProd it finds.
    EXPECT_EQ(l.rCampo(tcStr, u("cProd")).toString(), u("B"));

    // Item 1 is the default; level 2 is searched inside level 1 only.
    EXPECT_EQ(l.rExtrai(2, u("det")), u("<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"));

    // A third item of two: empty, Grupo empty, the level keeps its block.
    EXPECT_EQ(l.rExtrai(2, u("det"), QString(), 3), QString());
    // After a failed cut Grupo and the level disagree: Grupo is empty while Niveis[2] still holds
    // item 1. A caller must test the returned text before cutting at level 3, or it goes on inside
    // the previous item.
    EXPECT_EQ(l.Grupo, QString());
    EXPECT_EQ(l.Niveis[2], u("<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"));
    EXPECT_EQ(l.rExtrai(2, u("det"), QString(), 9), QString());
}

// One cut at level 1. An empty fim means the block ends at the end tag named by inicio, and an
// empty esperado means that no block is found.
struct CasoExtrai
{
    const char *nome;
    const char *texto;
    const char *inicio;
    const char *fim;
    int item;
    const char *esperado;
};

class DfeLeitorExtrai : public testing::TestWithParam<CasoExtrai>
{};

// The returned text and Grupo are checked together because callers use either one. An empty
// esperado also matches a null result, since QString compares null and empty as equal.
TEST_P(DfeLeitorExtrai, Bloco)
{
    const CasoExtrai &c = GetParam();
    TLeitor l;
    l.Arquivo = u(c.texto);
    EXPECT_EQ(l.rExtrai(1, u(c.inicio), u(c.fim), c.item), u(c.esperado));
    EXPECT_EQ(l.Grupo, u(c.esperado));
}

// In "aninhado segundo item", item 1 ends at the inner end tag, which leaves "y</a><a>z</a></r>".
// A stray end tag now stands before the next start tag, so item 2 comes back empty rather than as
// "<a>z</a>". In "fecho prefixado" a colon ends the name: "<soap:Envelope>" opens a block called
// soap and "</soap:Body>" closes it, whereas "<detExport>" does not open det. Item 0 is answered
// as item 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, DfeLeitorExtrai,
    testing::Values(
        CasoExtrai{"simples", "<a><b>1</b></a>", "b", "", 1, "<b>1</b>"},
        CasoExtrai{"tags aparadas", "<a><b>1</b></a>", " b ", "", 1, "<b>1</b>"},
        // A block ends at the first end tag of its name: the outer start, the inner end.
        CasoExtrai{"aninhado de mesmo nome", "<a><a>x</a>y</a>", "a", "", 1, "<a><a>x</a>"},
        CasoExtrai{"aninhado segundo item", "<r><a><a>x</a>y</a><a>z</a></r>", "a", "", 2, ""},
        CasoExtrai{"com atributos", "<r><det nItem=\"1\">x</det></r>", "det", "", 1, "<det nItem=\"1\">x</det>"},
        CasoExtrai{"prefixo de outro nome", "<detExport>e</detExport><det>d</det>", "det", "", 1, "<det>d</det>"},
        CasoExtrai{"somente prefixo", "<detExport>e</detExport>", "det", "", 1, ""},
        CasoExtrai{"caixa diferente", "<infNFe>x</infNFe>", "INFNFE", "", 1, ""},
        CasoExtrai{"fim diferente do inicio", "<r><protNFe><infProt>1</infProt></protNFe></r>", "protNFe",
                   "infProt", 1, "<protNFe><infProt>1</infProt>"},
        CasoExtrai{"fecho prefixado", "<soap:Envelope><soap:Body>x</soap:Body></soap:Envelope>", "soap", "", 1,
                   "<soap:Envelope><soap:Body>x</soap:Body>"},
        CasoExtrai{"sem fecho", "<infNFe><ide><nNF>1</nNF></ide>", "infNFe", "", 1, ""},
        CasoExtrai{"fecho antes da abertura", "</b><b>1", "b", "", 1, ""},
        CasoExtrai{"truncado no fecho", "<a><b>1</b", "b", "", 1, ""},
        CasoExtrai{"elemento vazio", "<r><b/></r>", "b", "", 1, ""},
        CasoExtrai{"tag vazia", "<a>1</a>", "", "", 1, ""},
        CasoExtrai{"texto vazio", "", "a", "", 1, ""},
        CasoExtrai{"item zero", "<a>1</a><a>2</a>", "a", "", 0, "<a>1</a>"},
        CasoExtrai{"segundo item", "<a>1</a> <a>2</a>", "a", "", 2, "<a>2</a>"}),
    [](const testing::TestParamInfo<CasoExtrai> &i) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must differ within the suite. "tags aparadas" becomes "tags_aparadas", so two
        // cases whose names differ only in blanks or punctuation would clash.
        std::string n = i.param.nome;
        // The cast in the loop matters for accented letters: isalnum is undefined for a negative
        // char, and plain char may be signed.
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The continuing form cuts, item after item, what the item-th extraction
// cuts, with the same group and levels, whatever the walk does in between:
// a missing item, an item asked again or out of order, another block or tag.
TEST(DfeLeitor, ExtracaoContinuaIgualAoItemPedido)
{
    // The sequence in itens is asked of one reader with one mark, so each request meets the
    // position left by the one before.
    struct Caso
    {
        const char *texto;
        const char *inicio;
        const char *fim;
        std::vector<int> itens;
    };
    // The list mixes what can upset a remembered position: an attribute, an element nested in one
    // of the same name, a prefixed tag and another element in between. The expected blocks are not
    // written down, because the form without a mark serves as the reference.
    const char *lista = "<r><a>1</a><b>x</b><a k=\"2\">2</a><a><a>3</a>y</a><ns:a>4</ns:a><a>5</a></r>";
    for (const Caso &c :
         {Caso{lista, "a", "", {1, 2, 3, 4, 5, 6, 7, 8}}, Caso{lista, "a", "", {2, 2, 1, 3, 5, 4, 9, 6}},
          Caso{lista, "r", "a", {1, 2, 3}}, Caso{"<a>1</a><a>2", "a", "", {1, 2, 3, 1}},
          Caso{"<a>1</a><a>2</a:x>", "a", "", {1, 2, 3}}, Caso{"", "a", "", {1, 2}},
          Caso{"<a>1</a>", "a", "", {0, 1, 2, 0}}}) {
        // Two readers keep the reference free of state left by the continuing form. The mark is
        // declared inside the loop, so a case does not inherit the position of the previous one.
        TLeitor pedido, continuo;
        TLeitor::TMarca marca;
        pedido.Arquivo = continuo.Arquivo = u(c.texto);
        // A sequence such as 2, 2, 1, 3, 5, 4, 9, 6 repeats an item, steps back and runs past the
        // end. After each of these the mark has to lead to the same answer as a count from the
        // start.
        for (int item : c.itens) {
            const QString esperado = pedido.rExtrai(1, u(c.inicio), u(c.fim), item);
            EXPECT_EQ(continuo.rExtrai(1, u(c.inicio), u(c.fim), item, marca), esperado)
                << c.texto << " " << item;
            EXPECT_EQ(continuo.Grupo, pedido.Grupo) << c.texto << " " << item;
            // Comparing the levels as well covers the missing items, where Grupo is emptied but
            // the level must keep the block it had.
            EXPECT_EQ(continuo.Niveis, pedido.Niveis) << c.texto << " " << item;
        }
    }

    // The block walked changes under the walk (a level above is cut again):
    // the walk starts afresh in the new block.
    TLeitor l;
    TLeitor::TMarca marca;
    // The two g blocks differ in length, two items against three, so a position or count carried
    // over from the first shows up in the second.
    l.Arquivo = u("<g><i>1</i><i>2</i></g><g><i>3</i><i>4</i><i>5</i></g>");
    l.rExtrai(1, u("g"));
    EXPECT_EQ(l.rExtrai(2, u("i"), QString(), 2, marca), u("<i>2</i>"));
    l.rExtrai(1, u("g"), QString(), 2);
    // The mark stood after item 2 of the first g, which has no third item. Getting 5 shows that
    // the count began again in the new block: 3, 4, 5.
    EXPECT_EQ(l.rExtrai(2, u("i"), QString(), 3, marca), u("<i>5</i>"));
    EXPECT_EQ(l.rExtrai(2, u("j"), QString(), 1, marca), QString());
    // The request for j used the same mark and found nothing. Going back to i must not continue
    // from there, so item 1 is again the first of the second g.
    EXPECT_EQ(l.rExtrai(2, u("i"), QString(), 1, marca), u("<i>3</i>"));
}

TEST(DfeLeitor, ExtracaoContinuaPercorreUmaListaLongaUmaVez)
{
    // Twenty thousand blocks: skipping the blocks before each one again
    // would compare some ten thousand million characters.
    QString texto = QStringLiteral("<lista>");
    // Each block carries its own index, which lets the loop below notice a skipped or repeated
    // block as well as a wrong total.
    for (int i = 0; i < 20000; ++i)
        texto += QStringLiteral("<item><n>%1</n></item>").arg(i);
    texto += QStringLiteral("</lista>");
    TLeitor l;
    l.Arquivo = texto;
    l.rExtrai(1, u("lista"));
    TLeitor::TMarca marca;
    // The clock starts after the text is built and level 1 is cut, so the limit covers the walk
    // and the field reads alone.
    QElapsedTimer t;
    t.start();
    int n = 0;
    // Items count from 1 and the stored values from 0, hence n + 1 here and n in the check. The
    // walk ends at the first empty cut, which is item 20001.
    while (!l.rExtrai(2, u("item"), QString(), n + 1, marca).isEmpty()) {
        // An ASSERT stops the test at the first wrong block, where an EXPECT could report
        // thousands of failures that follow from it.
        ASSERT_EQ(l.rCampo(tcInt, u("n")).toInt(), n);
        ++n;
    }
    EXPECT_EQ(n, 20000);
    EXPECT_LT(t.elapsed(), 2000);
}

// The list walk visits what cutting item 1, 2, ... visits, in order, also
// when each visit cuts blocks of its own one level deeper.
TEST(DfeLeitor, ParaCadaVisitaOsBlocosEmOrdem)
{
    TLeitor l;
    // The last i, with n 9, stands outside g. It must not be visited, because the walk at level 2
    // stays inside the block held by level 1.
    l.Arquivo =
        u("<g><i><n>1</n><s>a</s><s>b</s></i><x/><i><n>2</n></i><i><n>3</n><s>c</s></i></g><i><n>9</n></i>");
    l.rExtrai(1, u("g"));
    QStringList visto;
    // During a visit Grupo is the visited block, so rCampo reads from it directly. The n field is
    // read before the inner walk, which moves Grupo on to the s blocks. The outer walk must still
    // find its next i afterwards, so it cannot depend on Grupo staying put.
    l.ParaCada(2, u("i"), [&] {
        QString item = l.rCampo(tcStr, u("n")).toString() + u(":");
        l.ParaCada(3, u("s"), [&] { item += l.rCampo(tcStr, u("s")).toString(); });
        visto << item;
    });
    // The second i has no s and gives "2:". Its inner walk makes no visit, and nothing is left
    // over from the letters of the first.
    EXPECT_EQ(visto, QStringList({u("1:ab"), u("2:"), u("3:c")}));
    int vezes = 0;
    // With no matching block the callback is not run at all, so a caller needs no check of its own
    // for an empty list.
    l.ParaCada(2, u("nada"), [&] { ++vezes; });
    EXPECT_EQ(vezes, 0);
}

TEST(DfeLeitor, NivelForaDaListaFalha)
{
    TLeitor l;
    l.Arquivo = u("<a>1</a>");
    // Levels that can be cut run from 1 to 10. Level 0 is refused because it stands for the
    // document and has no level above it to search.
    EXPECT_THROW(l.rExtrai(0, u("a")), rtl::Exception);
    EXPECT_THROW(l.rExtrai(11, u("a")), rtl::Exception);
    EXPECT_EQ(l.rExtrai(10, u("a")), QString()); // level 9 is empty
    // Eleven entries are the document plus ten levels. The refused request for level 11 must not
    // have made the list longer.
    EXPECT_EQ(l.Niveis.size(), 11);
}

// One read of a field from a block given directly as Grupo, without a cut. An empty parada means
// no stop tag, and inteiroImplicito is passed to FloatIsIntString.
struct CasoCampo
{
    const char *nome;
    const char *grupo;
    TdfeTipoCampo tipo;
    const char *tag;
    const char *parada;
    // The type held here is part of the expectation: a missing tcInt must give a qint32 zero, and
    // a missing tcDat a null QDate.
    QVariant esperado;
    bool inteiroImplicito = false;
};

class DfeLeitorCampo : public testing::TestWithParam<CasoCampo>
{};

TEST_P(DfeLeitorCampo, Valor)
{
    const CasoCampo &c = GetParam();
    TLeitor l;
    l.Grupo = u(c.grupo);
    l.FloatIsIntString = c.inteiroImplicito;
    const QVariant v = l.rCampo(c.tipo, u(c.tag), u(c.parada));
    // The type is compared on its own because QVariant equality converts between numeric types. An
    // int 0 where a double 0.0 is due would pass the next check.
    EXPECT_EQ(v.typeId(), c.esperado.typeId()) << v.typeName();
    EXPECT_EQ(v, c.esperado);
    // A block that does not own its text is searched instead of indexed: the same value.
    const QString bloco = u(c.grupo);
    // fromRawData makes a string that points at the characters of bloco without owning them. The
    // named variable keeps them alive while Grupo is read.
    l.Grupo = QString::fromRawData(bloco.constData(), bloco.size());
    EXPECT_EQ(l.rCampo(c.tipo, u(c.tag), u(c.parada)), c.esperado);
}

const QDate kData(2020, 1, 31);
const QTime kHora(10, 20, 30);
// This value carries no offset, so it is local time. It is the expectation for texts without an
// offset, while those ending in Z or in an offset need a QDateTime of their own. It is built from
// the two constants above, so it must stay below them.
const QDateTime kDataHora(kData, kHora);

// Whole numbers keep just their digits: "1.2a3" gives 123 and "-5" gives 5, while a value too
// large for the type gives 0. For decimals the last separator counts, so "1.234,56" and "1,234.56"
// are both 1234.56. With FloatIsIntString the type sets the places: 123456 as tcDe2 is 1234.56,
// and 1234 as tcDe3 is 1.234. A stop tag hides what follows it, but "emitente" does not count as
// "emit". Empty dates come back null, whereas empty times come back as midnight.
INSTANTIATE_TEST_SUITE_P(
    Casos, DfeLeitorCampo,
    testing::Values(
        // first occurrence, case, attributes, stop tag
        CasoCampo{"primeira ocorrencia", "<x>1</x><x>2</x>", tcStr, "x", "", u("1")},
        CasoCampo{"tag sem caixa", "<VNF>2.50</VNF>", tcDe2, "vNF", "", 2.5},
        CasoCampo{"tag aparada", "<x>a</x>", tcStr, " x ", "", u("a")},
        CasoCampo{"valor aparado", "<x>  a b  </x>", tcStr, "x", "", u("a b")},
        CasoCampo{"com atributos", "<vNF moeda=\"BRL\">7.00</vNF>", tcDe2, "vNF", "", 7.0},
        CasoCampo{"aninhado de mesmo nome", "<x><x>1</x></x>", tcEsp, "x", "", u("<x>1")},
        CasoCampo{"ausente", "<y>1</y>", tcStr, "x", "", u("")},
        CasoCampo{"prefixo de outro nome", "<xNomeFantasia>F</xNomeFantasia>", tcStr, "xNome", "", u("")},
        CasoCampo{"depois da parada", "<ide>1</ide><emit><CNPJ>123</CNPJ></emit>", tcStr, "CNPJ", "emit", u("")},
        CasoCampo{"antes da parada", "<CNPJ>1</CNPJ><emit><CNPJ>2</CNPJ></emit>", tcStr, "CNPJ", "emit", u("1")},
        CasoCampo{"parada ausente", "<emitente><CNPJ>123</CNPJ></emitente>", tcStr, "CNPJ", "emit", u("123")},
        CasoCampo{"parada em minusculas", "<EMIT></EMIT><cnpj>1</cnpj>", tcStr, "CNPJ", "emit", u("")},
        CasoCampo{"atributos depois da parada", "<emit/><emit><CNPJ a=\"1\">9</CNPJ>", tcStr, "CNPJ", "emit",
                  u("")},
        CasoCampo{"fecho solto antes", "</x><x>1</x>", tcStr, "x", "", u("")},
        // truncated and malformed
        CasoCampo{"truncado sem fecho", "<xNome>abc", tcStr, "xNome", "", u("")},
        CasoCampo{"truncado numero", "<vNF>12", tcDe2, "vNF", "", 0.0},
        CasoCampo{"truncado data", "<dEmi>2020-01-31", tcDat, "dEmi", "", QDate()},
        CasoCampo{"so fecho", "</x>", tcStr, "x", "", u("")},
        CasoCampo{"grupo vazio", "", tcInt, "x", "", qint32(0)},
        // text
        CasoCampo{"entidades", "<x>A &amp; B &lt;C&gt;</x>", tcStr, "x", "", u("A & B <C>")},
        CasoCampo{"entidade decodificada uma vez", "<x>&amp;lt;</x>", tcStr, "x", "", u("&lt;")},
        CasoCampo{"cdata", "<x><![CDATA[<b>&amp;]]></x>", tcStr, "x", "", u("<b>&amp;")},
        CasoCampo{"esp sem decodificar", "<x>A &amp; B</x>", tcEsp, "x", "", u("A &amp; B")},
        CasoCampo{"acentos", "<x>São João</x>", tcStr, "x", "", u("São João")},
        // integers
        CasoCampo{"int negativo perde o sinal", "<nNF>-5</nNF>", tcInt, "nNF", "", qint32(5)},
        CasoCampo{"int so os digitos", "<nNF>1.2a3</nNF>", tcInt, "nNF", "", qint32(123)},
        CasoCampo{"int vazio", "<nNF></nNF>", tcInt, "nNF", "", qint32(0)},
        CasoCampo{"int sem digitos", "<nNF>abc</nNF>", tcInt, "nNF", "", qint32(0)},
        CasoCampo{"int estouro", "<nNF>99999999999</nNF>", tcInt, "nNF", "", qint32(0)},
        CasoCampo{"int64", "<nNF>99999999999</nNF>", tcInt64, "nNF", "", qint64(99999999999)},
        CasoCampo{"int64 estouro", "<n>99999999999999999999</n>", tcInt64, "n", "", qint64(0)},
        // whole numbers at the edges of the digits read in place, and past them
        CasoCampo{"int nove digitos", "<n> 999999999 </n>", tcInt, "n", "", qint32(999999999)},
        CasoCampo{"int zeros a esquerda", "<n>0000000000042</n>", tcInt, "n", "", qint32(42)},
        CasoCampo{"int maior valor", "<n>2147483647</n>", tcInt, "n", "", qint32(2147483647)},
        CasoCampo{"int um alem do maior", "<n>2147483648</n>", tcInt, "n", "", qint32(0)},
        CasoCampo{"int64 dezoito digitos", "<n>999999999999999999</n>", tcInt64, "n", "",
                  qint64(999999999999999999)},
        CasoCampo{"int64 maior", "<n>9223372036854775807</n>", tcInt64, "n", "", qint64(9223372036854775807)},
        CasoCampo{"int64 um alem do maior", "<n>9223372036854775808</n>", tcInt64, "n", "", qint64(0)},
        CasoCampo{"decimal com brancos", "<v>\t 12.50 \r\n</v>", tcDe2, "v", "", 12.5},
        // decimals
        CasoCampo{"decimal virgula", "<vNF>1.234,56</vNF>", tcDe2, "vNF", "", 1234.56},
        CasoCampo{"decimal ponto", "<vNF>1,234.56</vNF>", tcDe2, "vNF", "", 1234.56},
        CasoCampo{"decimal simples", "<vNF>0.5</vNF>", tcDe4, "vNF", "", 0.5},
        CasoCampo{"decimal negativo", "<v>-3,25</v>", tcDe2, "v", "", -3.25},
        CasoCampo{"decimal ausente", "<x>1</x>", tcDe2, "vNF", "", 0.0},
        CasoCampo{"decimal invalido", "<vNF>abc</vNF>", tcDe2, "vNF", "", 0.0},
        CasoCampo{"decimal infinito", "<v>inf</v>", tcDe2, "v", "", 0.0},
        CasoCampo{"decimal so separador", "<v>.</v>", tcDe2, "v", "", 0.0},
        CasoCampo{"inteiro implicito", "<vNF>123456</vNF>", tcDe2, "vNF", "", 1234.56, true},
        CasoCampo{"inteiro implicito curto", "<v>5</v>", tcDe2, "v", "", 0.05, true},
        CasoCampo{"inteiro implicito 3 casas", "<v>1234</v>", tcDe3, "v", "", 1.234, true},
        CasoCampo{"inteiro implicito 10 casas", "<v>12345678901</v>", tcDe10, "v", "", 1.2345678901, true},
        CasoCampo{"inteiro implicito vazio", "<v></v>", tcDe2, "v", "", 0.0, true},
        // dates and times
        CasoCampo{"data", "<d>2020-01-31</d>", tcDat, "d", "", kData},
        // The document's offset stays with the value: the same clock time, at that offset.
        CasoCampo{"data hora com fuso", "<dhEmi>2020-01-31T10:20:30-03:00</dhEmi>", tcDatHor, "dhEmi", "",
                  QDateTime(kData, kHora, Qt::OffsetFromUTC, -3 * 3600)},
        CasoCampo{"data hora em UTC", "<d>2020-01-31T10:20:30Z</d>", tcDatHor, "d", "",
                  QDateTime(kData, kHora, Qt::UTC)},
        CasoCampo{"data hora com fracao e fuso", "<d>2020-01-31T10:20:30.250+05:30</d>", tcDatHor, "d", "",
                  QDateTime(kData, kHora, Qt::OffsetFromUTC, 5 * 3600 + 1800)},
        CasoCampo{"data hora sem segundos", "<d>2020-01-31T10:20</d>", tcDatHor, "d", "",
                  QDateTime(kData, QTime(10, 20))},
        CasoCampo{"data hora com barras e espaco", "<d>31/01/2020 10:20:30</d>", tcDatHor, "d", "", kDataHora},
        CasoCampo{"data hora com barras e T", "<d>31/01/2020T10:20:30</d>", tcDatHor, "d", "", kDataHora},
        CasoCampo{"data hora com barras junto", "<d>31/01/202010:20:30</d>", tcDatHor, "d", "", kDataHora},
        CasoCampo{"hora", "<h>10:20:30</h>", tcHor, "h", "", kHora},
        CasoCampo{"data cfe", "<d>20200131</d>", tcDatCFe, "d", "", kData},
        CasoCampo{"hora cfe", "<h>102030</h>", tcHorCFe, "h", "", kHora},
        CasoCampo{"vencimento", "<d>31/01/2020</d>", tcDatVcto, "d", "", kData},
        CasoCampo{"data hora cfe", "<d>20200131102030</d>", tcDatHorCFe, "d", "", kDataHora},
        CasoCampo{"ddmmaaaa", "<d>31012020</d>", tcDatDDMMAAAA, "d", "", kData},
        CasoCampo{"data vazia", "<d></d>", tcDat, "d", "", QDate()},
        CasoCampo{"data hora vazia", "<d/>", tcDatHor, "d", "", QDateTime()},
        CasoCampo{"hora vazia", "<h></h>", tcHor, "h", "", QTime(0, 0)},
        CasoCampo{"hora cfe ausente", "", tcHorCFe, "h", "", QTime(0, 0)}),
    [](const testing::TestParamInfo<CasoCampo> &i) {
        std::string n = i.param.nome;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// These field types have no conversion in rCampo, so even a well-formed value such as 1 ends in an
// exception.
TEST(DfeLeitor, TiposIlegiveisFalhamComMensagem)
{
    TLeitor l;
    l.Grupo = u("<vNF>1</vNF>");
    for (TdfeTipoCampo t : {tcBoolStr, tcStrOrig, tcNumStr, tcDe1}) {
        try {
            l.rCampo(t, u("vNF"));
            // Reached only when rCampo returns without throwing. ADD_FAILURE does not end the
            // test, so the remaining types are still tried.
            ADD_FAILURE() << "tipo " << int(t);
        } catch (const ERADuException &e) {
            // The message gives the tag in capitals although it was asked for as vNF, and ends
            // with the text that was found.
            EXPECT_EQ(e.message(), u("Tag <VNF> com conteúdo inválido. 1"));
        }
    }
}

TEST(DfeLeitor, DatasInvalidasFalhamNaConversao)
{
    // The cases break the shape, as "2020-01" does, or the range, as "2020-02-30" does with a day
    // that does not exist. An empty or unclosed element is no error and gives a null date; text
    // that is there but cannot be converted throws.
    const struct
    {
        const char *texto;
        TdfeTipoCampo tipo;
    } casos[] = {
        {"2020-13-01", tcDat},       {"2020-02-30", tcDat},          {"20x0-01-01", tcDat},
        {"2020-01", tcDat},          {"2020-01-31", tcDatHor},       {"2020-01-31T25:00:00", tcDatHor},
        {"31/01/2020", tcDatHor},    {"2020-01-31T10:61:00", tcDatHor}, {"10:20", tcHor},
        {"1020", tcHorCFe},          {"202001", tcDatCFe},          {"32/01/2020", tcDatVcto},
        {"2020013110", tcDatHorCFe}, {"3101", tcDatDDMMAAAA},
    };
    // A new reader for each text keeps a failed conversion from affecting the next one.
    for (const auto &c : casos) {
        TLeitor l;
        l.Grupo = u("<d>") + u(c.texto) + u("</d>");
        EXPECT_THROW(l.rCampo(c.tipo, u("d")), rtl::EConvertError) << c.texto;
    }
}

TEST(DfeLeitor, CnpjOuCpf)
{
    TLeitor l;
    // The CNPJ element is present but empty. The choice depends on its value and not on the tag
    // being there, so the CPF is taken.
    l.Grupo = u("<CNPJ></CNPJ><CPF>12345678909</CPF>");
    EXPECT_EQ(l.rCampoCNPJCPF(), u("12345678909"));
    // With both filled in, the CNPJ wins.
    l.Grupo = u("<CNPJ>11222333000181</CNPJ><CPF>12345678909</CPF>");
    EXPECT_EQ(l.rCampoCNPJCPF(), u("11222333000181"));
    // The stop tag applies to both lookups: the CPF stands after emit, so neither number is found
    // and the result is empty.
    l.Grupo = u("<ide/><emit><CPF>1</CPF></emit>");
    EXPECT_EQ(l.rCampoCNPJCPF(u("emit")), QString());
    l.Grupo = QString();
    EXPECT_EQ(l.rCampoCNPJCPF(), QString());
}

// The tag field is the text from which the search starts, written with its opening bracket as in
// "<b". When it is empty the search starts at the head of the block.
struct CasoAtributo
{
    const char *nome;
    const char *grupo;
    const char *atributo;
    const char *tag;
    const char *esperado;
};

class DfeLeitorAtributo : public testing::TestWithParam<CasoAtributo>
{};

TEST_P(DfeLeitorAtributo, Valor)
{
    const CasoAtributo &c = GetParam();
    TLeitor l;
    l.Grupo = u(c.grupo);
    const QVariant v = l.rAtributo(u(c.atributo), u(c.tag));
    // The result is a string even when the attribute is missing, so callers can use toString
    // without testing for an invalid variant.
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_EQ(v.toString(), u(c.esperado));
}

// A value ends at the same kind of quote that opened it, so "it's" survives inside double quotes.
// The tag is just a starting point: with "<b" in "<b/><a Id=\"1\">" the Id of the later element is
// returned, and a tag that is absent leaves the search at the start. Unlike the tags of rCampo,
// attribute names are matched with their case. A value without quotes, or without the closing one,
// reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Casos, DfeLeitorAtributo,
    testing::Values(
        CasoAtributo{"aspas duplas", "<infNFe versao=\"4.00\" Id=\"NFe1\">", "Id", "", "NFe1"},
        CasoAtributo{"apostrofo", "<infNFe versao='4.00'>", "versao", "", "4.00"},
        CasoAtributo{"apostrofo dentro de aspas", "<a v=\"it's\">", "v", "", "it's"},
        CasoAtributo{"aspas dentro de apostrofos", "<a v='say \"hi\"'>", "v", "", "say \"hi\""},
        CasoAtributo{"com igual no nome", "<Reference URI=\"#NFe1\">", "Reference URI=", "", "#NFe1"},
        CasoAtributo{"nome seguido de espaco", "<a versao = \"4.00\">", "versao", "", "4.00"},
        CasoAtributo{"a partir da tag", "<a Id=\"1\"><b Id=\"2\"></b></a>", "Id", "<b", "2"},
        CasoAtributo{"tag ausente", "<a Id=\"1\"></a>", "Id", "<b", "1"},
        CasoAtributo{"primeiro depois da tag", "<b/><a Id=\"1\">", "Id", "<b", "1"},
        CasoAtributo{"entidades", "<a v=\"a &amp; b\">", "v", "", "a & b"},
        CasoAtributo{"brancos depois da aspa", "<a v=\"  1\">", "v", "", "1"},
        CasoAtributo{"valor vazio", "<a v=\"\">", "v", "", ""},
        CasoAtributo{"ausente", "<a w=\"1\">", "v", "", ""},
        CasoAtributo{"nome vazio", "<a v=\"1\">", " ", "", ""},
        CasoAtributo{"caixa diferente", "<a ID=\"1\">", "Id", "", ""},
        CasoAtributo{"sem aspas", "<a v=1>", "v", "", ""},
        CasoAtributo{"sem aspa final", "<a v=\"abc", "v", "", ""},
        CasoAtributo{"so o nome", "v=", "v", "", ""}),
    [](const testing::TestParamInfo<CasoAtributo> &i) {
        std::string n = i.param.nome;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(DfeLeitor, PosicoesDeAtributoEUltimaOcorrencia)
{
    // The second versao has no equals sign, which separates the two ways of asking: the bare name
    // matches it, and the name with "=" does not.
    const QString t = u("<a versao=\"1\" versao \"2\">");
    // Positions count from 1 and 0 means not found. In this text the first versao begins at
    // character 4 and the second at 15, so a search from 5 passes over the first.
    EXPECT_EQ(TLeitor::PosAtributo(u("versao"), t, 1), 4);
    EXPECT_EQ(TLeitor::PosAtributo(u("versao"), t, 5), 15);
    EXPECT_EQ(TLeitor::PosAtributo(u("versao="), t, 5), 0);
    EXPECT_EQ(TLeitor::PosAtributo(u("Id"), t, 1), 0);
    EXPECT_EQ(TLeitor::PosLast(u("a"), u("banana")), 6);
    EXPECT_EQ(TLeitor::PosLast(u("an"), u("banana")), 4);
    EXPECT_EQ(TLeitor::PosLast(u("x"), u("banana")), 0);
    // An empty search text gives 0, unlike QString::lastIndexOf, which would report a match at the
    // end.
    EXPECT_EQ(TLeitor::PosLast(QString(), u("banana")), 0);
}

TEST(DfeLeitor, CarregaArquivoComQuebrasWindows)
{
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(testutil::fixture(u("dfe/leitor_utf8.xml"))));
    // The line breaks must arrive in Arquivo as carriage return and line feed, and the accented
    // letters decoded.
    EXPECT_EQ(l.Arquivo, u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n<xNome>São João</xNome>\r\n</a>\r\n"));
    l.rExtrai(1, u("a"));
    EXPECT_EQ(l.rCampo(tcStr, u("xNome")).toString(), u("São João"));

    // A file that is no valid UTF-8 is taken as Windows-1252; a mark decides.
    auto dir = testutil::tempDir();
    const QString ansi = dir->filePath(u("ansi.xml"));
    const QString marcado = dir->filePath(u("bom.xml"));
    {
        // The enclosing braces close both files before they are read, since the QFile destructors
        // write out what is still buffered.
        QFile f(ansi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte E3 starts a three-byte sequence in UTF-8, and the letter o cannot continue it,
        // so the text is invalid there. In Windows-1252 the same byte is "ã".
        f.write("<x>S\xE3o</x>\r\n<y/>");
        QFile g(marcado);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("\xEF\xBB\xBF<x>S\xC3\xA3o</x>");
    }
    ASSERT_TRUE(l.CarregarArquivo(ansi));
    // The file ended right after "<y/>". Loading closes the last line with a break, so Arquivo is
    // two characters longer than the decoded file.
    EXPECT_EQ(l.Arquivo, u("<x>São</x>\r\n<y/>\r\n"));
    ASSERT_TRUE(l.CarregarArquivo(marcado));
    // The mark decides the encoding but is not kept as part of the text.
    EXPECT_EQ(l.Arquivo, u("<x>São</x>\r\n"));

    // A file that is not there is reported by an exception and not by a false result.
    EXPECT_THROW(l.CarregarArquivo(dir->filePath(u("nao-existe.xml"))), rtl::Exception);
}

// What the writer writes, the reader reads back.
TEST(DfeLeitor, LeOQueOEscritorEscreve)
{
    TGerador g;
    // The attributes are written as part of the group name, while the closing call and the later
    // rExtrai use the bare name.
    g.wGrupo(u("infNFe versao=\"4.00\" Id=\"NFe35\""));
    // The ampersand and the brackets have to be escaped on writing and decoded on reading. Without
    // either step the name would not return unchanged, or would be taken for markup.
    g.wCampo(tcStr, u("C03"), u("xNome"), 1, 60, 1, u("Casa & Cia <Ltda>"));
    g.wCampo(tcInt, u("B08"), u("nNF"), 1, 9, 1, 123);
    g.wCampo(tcDe2, u("W16"), u("vNF"), 1, 15, 1, 1234.5);
    // The value has exactly ten decimals, as many as tcDe10 keeps, so rounding on the way out
    // loses nothing.
    g.wCampo(tcDe10, u("I10"), u("vUnCom"), 1, 21, 1, 0.1234567891);
    // A leap day and a time close to midnight would reveal a shift of date or zone between writing
    // and reading.
    g.wCampo(tcDatHor, u("B09"), u("dhEmi"), 19, 19, 1, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    g.wCampo(tcDat, u("Y09"), u("dVenc"), 10, 10, 1, QDate(2024, 3, 1));
    // Hour, minute and second are single digits, so they need leading zeros. This matters most for
    // tcHorCFe below, where the six digits 070809 have no separators.
    g.wCampo(tcHor, u("X"), u("hSai"), 8, 8, 1, QTime(7, 8, 9));
    g.wCampo(tcDatCFe, u("X"), u("dEmiCFe"), 8, 8, 1, QDate(2024, 3, 1));
    g.wCampo(tcHorCFe, u("X"), u("hEmiCFe"), 6, 6, 1, QTime(7, 8, 9));
    g.wGrupo(u("/infNFe"));

    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    // The reads below depend on the Grupo set here, so an ASSERT ends the test if the block is
    // missing.
    ASSERT_FALSE(l.rExtrai(1, u("infNFe")).isEmpty());
    EXPECT_EQ(l.rAtributo(u("Id")).toString(), u("NFe35"));
    EXPECT_EQ(l.rAtributo(u("versao")).toString(), u("4.00"));
    EXPECT_EQ(l.rCampo(tcStr, u("xNome")).toString(), u("Casa & Cia <Ltda>"));
    EXPECT_EQ(l.rCampo(tcInt, u("nNF")).toInt(), 123);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, u("vNF")).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe10, u("vUnCom")).toDouble(), 0.1234567891);
    EXPECT_EQ(l.rCampo(tcDatHor, u("dhEmi")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    EXPECT_EQ(l.rCampo(tcDat, u("dVenc")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(l.rCampo(tcHor, u("hSai")).toTime(), QTime(7, 8, 9));
    EXPECT_EQ(l.rCampo(tcDatCFe, u("dEmiCFe")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(l.rCampo(tcHorCFe, u("hEmiCFe")).toTime(), QTime(7, 8, 9));
}

} // namespace

namespace {

// What a reader answers for the blocks of a document and their fields, as
// one line per read.
QStringList leituras(TLeitor &l)
{
    // The answers go into a flat list in a fixed order, so two readers can be compared in one
    // check and the first difference points at the read that caused it.
    QStringList r;
    const QStringList campos{u("v"), u("w"), u("x"), u("u"), u("g")};
    // One mark serves the whole walk, although other cuts at the same and deeper levels come
    // between its uses.
    TLeitor::TMarca marca;
    // kBlocos has six blocks that open with g and are closed, as "<G>" differs in case and
    // "</g:y>" does close one. The seventh request therefore covers a missing block.
    for (int item = 1; item <= 7; ++item) {
        r << l.rExtrai(1, u("g"), QString(), item, marca) << l.rExtrai(1, u("g"), u("G"), item);
        for (const QString &c : campos)
            r << l.rCampo(tcStr, c).toString() << l.rCampo(tcStr, c, u("x")).toString();
        // The level 2 cuts search Niveis[1], which a failed cut leaves standing even though Grupo
        // is emptied. Reading v after each cut makes the same field come from three different
        // stretches.
        r << l.rExtrai(2, u("v")) << l.rCampo(tcStr, u("v")).toString() << l.rExtrai(2, u("x"))
          << l.rCampo(tcStr, u("v")).toString() << l.rExtrai(3, u("v")) << l.rCampo(tcStr, u("v")).toString();
    }
    return r;
}

// The blocks are uneven on purpose: v nested in x, "<W>" closed by "</w>", an empty u, a prefixed
// end tag and a v outside the groups. In the third block "<v>3<v>" has no end, so its v must read
// as empty and not run on to an end tag in a later block.
const char *kBlocos = "<r><g><v>1</v><w>a</w></g><g><x><v>2</v></x><W>b</w></g><g><v>3<v></g>"
                      "<g><V>4</V><u/></g><G><v>5</v></G><g k=\"1\"><v>6</v></g><g><x>7</x></g:y><v>8</v></r>";

} // namespace

// Blocks cut from an indexed document are read through the document's index
// by their stretch of it; they read as the same blocks searched.
TEST(DfeLeitor, BlocosDeUmDocumentoIndexadoLemComoProcurados)
{
    const QString documento = u(kBlocos);
    TLeitor indexado;
    indexado.Arquivo = documento;
    indexado.Grupo = documento;
    // Ten reads must be enough for the reader to build its index. Both ways give the same answers,
    // so the comparison itself cannot show which one was used.
    for (int i = 0; i < 10; ++i)
        indexado.rCampo(tcStr, u("v")); // the document earns its index

    TLeitor procurado; // a text that does not own its storage is never indexed
    // documento must outlive this reader, which points at its characters without holding them.
    procurado.Arquivo = QString::fromRawData(documento.constData(), documento.size());
    EXPECT_EQ(leituras(indexado), leituras(procurado));
    // The levels must match too, since later cuts are made from them.
    EXPECT_EQ(indexado.Niveis, procurado.Niveis);
}

// An item copied out of an indexed document, behind a prefix without tags,
// is read through the document's index; a copy that is not one is read
// from its own text.
TEST(DfeLeitor, ArquivoCopiadoDeUmDocumentoIndexado)
{
    const QString documento = u(kBlocos);
    // The first match is the second block of kBlocos; a later block begins with the same tags.
    const qsizetype inicio = documento.indexOf(u("<g><x>"));
    // Sixty characters hold two whole blocks, 30 and 14 long, and 16 of the third. The copy breaks
    // off at the "<" of a "</g>", so its third block has no end, although the same block does have
    // one in the document.
    const QString parte = documento.mid(inicio, 60);
    struct Caso
    {
        // Text put before the copied part. The next two fields say where that part begins in the
        // copy and where it stands in the document, both counted from 0.
        QString prefixo;
        qsizetype de;
        qsizetype noDocumento;
    };
    // The first and fourth cases describe the copy correctly. The second is one character off in
    // the document, the fifth starts at the blank before the part, and the third has a tag in its
    // prefix. Whatever the claim, the reads must equal those of the text itself.
    for (const Caso &c : {Caso{u("Item "), 5, inicio}, Caso{u("Item "), 5, inicio + 1}, Caso{u("<a>"), 3, inicio},
                          Caso{QString(), 0, inicio}, Caso{u("Item "), 4, inicio}}) {
        TLeitor copiado;
        // The document is loaded and read first, so that an index exists when the copy is
        // announced.
        copiado.Arquivo = documento;
        copiado.Grupo = documento;
        for (int i = 0; i < 10; ++i)
            copiado.rCampo(tcStr, u("v"));
        copiado.Arquivo = c.prefixo + parte;
        // This comes after Arquivo is set, because it describes where the text now held was taken
        // from.
        copiado.ArquivoCopiadoDe(c.de, documento, c.noDocumento);

        TLeitor proprio;
        // The named string owns the characters that proprio merely points at, so it has to live as
        // long as the reads.
        const QString raw = c.prefixo + parte;
        proprio.Arquivo = QString::fromRawData(raw.constData(), raw.size());
        // Grupo still held the old document. It is set again so that both readers start their
        // field reads from the new text.
        copiado.Grupo = copiado.Arquivo;
        proprio.Grupo = proprio.Arquivo;
        EXPECT_EQ(copiado.rCampo(tcStr, u("v")).toString(), proprio.rCampo(tcStr, u("v")).toString());
        EXPECT_EQ(leituras(copiado), leituras(proprio)) << c.prefixo.toStdString() << " " << c.de << " " << c.noDocumento;
    }
}

// Blocks and element texts of a million characters and more are not copied
// out of the document: they read as any other, stay as they were when the
// document or another of them is written to, and outlive the reader and
// the document they came from.
TEST(DfeLeitor, BlocosEValoresGrandesSobrevivemAoDocumento)
{
    // The document comes to about 3.1 million characters, so half is about 1.6 million. This text
    // of 2,097,152 lies above that half and the next one, of 1,048,576, below it.
    const QString grande(qsizetype(1) << 21, u'x'); // more than half the document
    const QString medio(qsizetype(1) << 20, u'y');  // large, but less than half of it
    // The blanks around the value are trimmed on reading, so the value begins and ends inside the
    // element and not at its tags.
    const QString t = u("<t>  ") + grande + u(" \r\n</t>");
    const QString a = u("<a k=\"1\">") + t + u("<n>7</n><m>") + medio + u("</m></a>");
    QString documento = u("<r><b>1</b>") + a + u("<c/></r>");
    documento.squeeze(); // as a text read from a file is held

    TLeitor l;
    l.Arquivo = documento;
    const QString bloco = l.rExtrai(1, u("a"));
    EXPECT_EQ(bloco, a);
    const QString valor = l.rCampo(tcStr, u("t")).toString();
    EXPECT_EQ(valor, grande);
    QString outro = l.rCampo(tcStr, u("m")).toString();
    EXPECT_EQ(outro, medio);
    EXPECT_EQ(l.rCampo(tcInt, u("n")).toInt(), 7);
    EXPECT_EQ(l.rAtributo(u("k")).toString(), u("1"));
    // Cut from level 1, so one large text is taken out of another. Niveis[1] must stay whole,
    // which the check after next confirms.
    const QString sub = l.rExtrai(2, u("t"));
    EXPECT_EQ(sub, t);
    EXPECT_EQ(l.Niveis[1], a);
    QString doSub = l.rCampo(tcStr, u("t")).toString();
    EXPECT_EQ(doSub, grande);

    // Writing to one of them leaves the others as they were.
    outro[0] = u'Z';
    doSub[0] = u'Z';
    // The write goes to the caller's own document. Arquivo was assigned from it and must still
    // begin with "<r>".
    documento[1] = u'R';
    EXPECT_EQ(l.Arquivo.left(3), u("<r>"));
    EXPECT_EQ(bloco, a);
    EXPECT_EQ(valor, grande);
    // Grupo is now the t element. Reading it again shows that the write to doSub changed neither
    // the block nor the document behind it.
    EXPECT_EQ(l.rCampo(tcStr, u("t")).toString(), grande);

    // The reader and the document gone, what was read stays.
    l.Esvaziar();
    documento.clear();
    EXPECT_EQ(bloco, a);
    EXPECT_EQ(sub, t);
    EXPECT_EQ(valor, grande);
    // The first character was overwritten with Z above, so the comparison starts at the second.
    EXPECT_EQ(outro.mid(1), medio.mid(1));
    // A value that alone holds what it was read from grows as any text.
    QString ultimo;
    {
        // The reader exists only in this scope. After it, ultimo is the last to hold the text it
        // was read from.
        TLeitor s;
        s.Arquivo = u("<r><t>") + grande + u("</t><u>2</u></r>");
        s.Arquivo.squeeze();
        s.Grupo = s.Arquivo;
        ultimo = s.rCampo(tcStr, u("t")).toString();
    }
    // In the source the value was followed by "</t>". Growing it must put the new characters
    // directly after the value, with none of that old text showing through.
    ultimo += u("!<");
    EXPECT_EQ(ultimo.size(), grande.size() + 2);
    EXPECT_TRUE(ultimo.startsWith(grande));
    EXPECT_TRUE(ultimo.endsWith(u("x!<")));
}

// Comments and processing instructions are no part of a document: what is
// written inside them is never found, wherever they stand. A declaration at
// the head of the text or of a CDATA section is kept; CDATA content is read
// as markup, comments inside it included.
TEST(DfeLeitor, ComentariosEInstrucoesFicamDeFora)
{
    // texto goes in and lido is what must remain once comments and instructions are taken out.
    struct Caso
    {
        const char *texto;
        const char *lido;
    };
    // An instruction ends at "?>" and not at the first ">", so the b inside "<?falso ...?>" goes
    // with it. Inside a tag name or a reference a blank takes the place of the comment: "<n<!--
    // -->Prot>" becomes "<n Prot>", because joining the halves would create a tag nProt that the
    // text never had. Blanks may stand before the declaration at the head. Loose marks such as "--
    // ?>" or "<!- " are ordinary text.
    const Caso casos[] = {
        {"<a><!-- <b>x</b> --><b>1</b></a>", "<a><b>1</b></a>"},
        {"<a><?falso <b>x</b>?><b>1</b></a>", "<a><b>1</b></a>"},
        {"<?xml version=\"1.0\"?>\r\n<a><?xml-stylesheet href=\"x\"?></a>", "<?xml version=\"1.0\"?>\r\n<a></a>"},
        {"  <?xml version=\"1.0\"?><a/>", "  <?xml version=\"1.0\"?><a/>"},
        // A "declaration" with markup in it, or not where a document starts, is none.
        {"<?xml <b>x</b>?><a/>", "<a/>"},
        {"<a/><?xml version=\"1.0\"?>", "<a/>"},
        {"<r><![CDATA[<?xml version=\"1.0\"?><a><!-- <b>x</b> --><b>1</b></a>]]></r>",
         "<r><![CDATA[<?xml version=\"1.0\"?><a><b>1</b></a>]]></r>"},
        // Text around a comment is joined; a tag's name or a reference is not.
        {"<a>1<!-- x -->2</a>", "<a>12</a>"},
        {"<a><n<!-- -->Prot>1</nProt></a>", "<a><n Prot>1</nProt></a>"},
        {"<a>&l<!-- -->t;</a>", "<a>&l t;</a>"},
        // One that never ends runs to the end.
        {"<a><b>1</b><!-- <b>x</b></a>", "<a><b>1</b>"},
        {"<a><? <b>x</b></a>", "<a>"},
        {"<a>-- ?> <!- x</a>", "<a>-- ?> <!- x</a>"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(dfeutil::SemComentarios(u(c.texto)), u(c.lido)) << c.texto;
    }
    const QString limpo = u(kNota);
    // The pointers are compared, not the characters: with nothing to remove the same storage must
    // be returned, which spares a copy of each clean document.
    EXPECT_EQ(dfeutil::SemComentarios(limpo).constData(), limpo.constData()) << "shared when nothing goes";

    // The reader: blocks, fields and attributes.
    TLeitor l;
    // Four false values are planted, two before the real prot and two inside it. The comment after
    // the 1 also checks that a value is cleaned in its middle.
    l.Arquivo = u("<r><!-- <prot><n>FALSO</n></prot> --><?x <prot><n>FALSO</n></prot>?>"
                  "<prot v=\"1\"><!-- <n>FALSO</n> --><?x <n>FALSO</n> ?><n>1<!-- 0 --></n><c>302</c></prot></r>");
    EXPECT_EQ(l.rExtrai(1, u("prot")), u("<prot v=\"1\"><n>1</n><c>302</c></prot>"));
    EXPECT_EQ(l.rCampo(tcStr, u("n")).toString(), u("1"));
    EXPECT_EQ(l.rAtributo(u("v")).toString(), u("1"));
    // The prot elements inside the comment and the instruction are not counted as items, so there
    // is no second one.
    EXPECT_EQ(l.rExtrai(1, u("prot"), QString(), 2), QString());
    // The instruction holds something that looks like an attribute v. A block assigned by the
    // caller does not pass through rExtrai, so the reads must leave such parts out themselves.
    l.Grupo = u("<prot><!-- <n>FALSO</n> --><? v=\"2\" ?><n>1</n></prot>"); // set by the reader's caller
    EXPECT_EQ(l.rCampo(tcStr, u("n")).toString(), u("1"));
    EXPECT_EQ(l.rAtributo(u("v")).toString(), QString());
    // Here the whole document is the block, so the field search has to get past the false prot
    // elements to reach the c of the real one.
    l.Grupo = l.Arquivo;
    EXPECT_EQ(l.rCampo(tcInt, u("c")).toInt(), 302);
    // Cleaning affects what is cut and read and not Arquivo, where the four planted values must
    // still be found.
    EXPECT_EQ(l.Arquivo.count(u("FALSO")), 4) << "the document itself stays as it was";

    // Markup inside CDATA is read, as the document a provider sends there.
    l.Arquivo = u("<r><![CDATA[<a><!-- <b>x</b> --><b>1</b></a>]]></r>");
    // The block is found inside the CDATA section, and the comment in it is dropped just as it is
    // elsewhere.
    EXPECT_EQ(l.rExtrai(1, u("a")), u("<a><b>1</b></a>"));
    EXPECT_EQ(l.rCampo(tcStr, u("b")).toString(), u("1"));
}
