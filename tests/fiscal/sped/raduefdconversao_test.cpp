// Codes of the EFD layout: every conversion over its whole table, the layout
// version of each year, and the validity checks with their code lists.
#include "raduefdconversao.h"
#include "raduspedbase.h"
#include "testutil.h"

#include "cnpjcpf_cases.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One conversion with its expected texts. The position in porOrdinal is the ordinal itself, so an
// entry added or removed in the middle shifts the ones after it.
struct TabelaConversao
{
    const char *rotina;
    // Takes a plain int so that conversions with different parameter types fit one table;
    // TextoVersaoLeiaute, which wants an enum, is wrapped in a lambda with a cast.
    std::function<QString(int)> converter;
    std::vector<const char *> porOrdinal; // ordinal 0, 1, ...; beyond it: empty
};

} // namespace

// Runs each conversion over its full list and then one step outside on both sides. Ordinals and
// codes need not agree: in TextoCodigoZeroUmDoisNove ordinal 3 gives "9", and TextoCodigoC176 has
// empty texts inside its table, at 0, 7 and 8.
TEST(EFDConversao, EveryOrdinalOfEveryTableAndEmptyOutsideIt)
{
    const std::vector<TabelaConversao> tabelas = {
        {"TextoIndicadorBinario", TextoIndicadorBinario, {"0", "1"}},
        {"TextoPerfil", TextoPerfil, {"A", "B", "C", "D"}},
        {"TextoTipoMovimentoCIAP",
         TextoTipoMovimentoCIAP,
         {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"}},
        {"TextoCodigoC176", TextoCodigoC176, {"", "1", "2", "3", "4", "5", "6", "", "", "9"}},
        {"TextoCodigoZeroUmDoisNove", TextoCodigoZeroUmDoisNove, {"0", "1", "2", "9"}},
        {"TextoCodigoZeroUmDois", TextoCodigoZeroUmDois, {"0", "1", "2"}},
        {"TextoIndicadorTresValores", TextoIndicadorTresValores, {"0", "1", "2"}},
        {"TextoVersaoLeiaute",
         [](int o) { return TextoVersaoLeiaute(static_cast<TRADuVersaoLeiaute>(o)); },
         {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010",
          "011", "012", "013", "014", "015", "016", "017", "018", "019", "020"}},
    };
    for (const TabelaConversao &t : tabelas) {
        const int n = static_cast<int>(t.porOrdinal.size());
        for (int o = 0; o < n; ++o)
            EXPECT_EQ(t.converter(o), QString::fromLatin1(t.porOrdinal[static_cast<std::size_t>(o)]))
                << t.rotina << " " << o;
        // The size of the list is also the first ordinal past it: 2 for TextoIndicadorBinario. A
        // value added to a conversion but not to its list fails here.
        EXPECT_EQ(t.converter(n), QString()) << t.rotina << " " << n;
        EXPECT_EQ(t.converter(-1), QString()) << t.rotina << " -1";
    }
    EXPECT_EQ(TextoVersaoLeiaute(vlVersao001), "001");
    // A new layout version has to be added both to the list above and to this line.
    EXPECT_EQ(TextoVersaoLeiaute(kUltimaVersaoLeiaute), "020");
}

// These conversions work by rule and not from a list. Zero is the special case of
// TextoCodigoDoisDigitosOuVazio, which gives an empty text where TextoCodigoDoisDigitos gives
// "00". OrdinalAteTres keeps 0 to 3 and turns anything tried outside that range into 0, so 4 and
// -1 both give 0.
TEST(EFDConversao, OpenEndedCodes)
{
    const struct
    {
        int ordinal;
        const char *ordinalTexto, *doisDigitos, *doisDigitosOuVazio;
        int ateTres;
    } casos[] = {
        {0, "0", "00", "", 0},   {1, "1", "01", "01", 1}, {3, "3", "03", "03", 3},
        {4, "4", "04", "04", 0}, {8, "8", "08", "08", 0}, {12, "12", "12", "12", 0},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TextoOrdinal(c.ordinal), c.ordinalTexto) << c.ordinal;
        EXPECT_EQ(TextoCodigoDoisDigitos(c.ordinal), c.doisDigitos) << c.ordinal;
        EXPECT_EQ(TextoCodigoDoisDigitosOuVazio(c.ordinal), c.doisDigitosOuVazio) << c.ordinal;
        EXPECT_EQ(OrdinalAteTres(c.ordinal), c.ateTres) << c.ordinal;
    }
    EXPECT_EQ(OrdinalAteTres(-1), 0);
}

// Unlike the tables above, these conversions throw outside their range instead of returning an
// empty text. The first part checks each valid ordinal, the second the first ordinal past each
// enum's list.
TEST(EFDConversao, ThreeConversionsRaiseOutsideTheirTables)
{
    const std::vector<const char *> finalidade = {"", "1", "2", "3"};
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(TextoFinalidadeEmissao(static_cast<TRADuFinalidadeEmissaoDocumentoEletronico>(o)),
                  finalidade[static_cast<std::size_t>(o)]);
    // Position and code part at the end: ordinal 2 stands for code 9, so the ordinal cannot be
    // written as it is.
    const std::vector<int> destinatario = {1, 2, 9};
    for (int o = 0; o < 3; ++o)
        EXPECT_EQ(CodigoDestinatarioAcessante(static_cast<TRADuIndicadorDestinatarioAcessante>(o)),
                  destinatario[static_cast<std::size_t>(o)]);
    const std::vector<const char *> fatura = {"", "0", "3", "4"};
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(TextoFinEmissaoFatura(static_cast<TRADuFinEmissaoFaturaEletronica>(o)),
                  fatura[static_cast<std::size_t>(o)]);

    const struct
    {
        std::function<void()> converter;
        const char *mensagem;
    } invalidos[] = {
        {[] { TextoFinalidadeEmissao(static_cast<TRADuFinalidadeEmissaoDocumentoEletronico>(4)); },
         "TRADuFinalidadeEmissaoDocumentoEletronico com valor inválido."},
        {[] { CodigoDestinatarioAcessante(static_cast<TRADuIndicadorDestinatarioAcessante>(3)); },
         "TRADuIndicadorDestinatarioAcessante com valor inválido."},
        {[] { TextoFinEmissaoFatura(static_cast<TRADuFinEmissaoFaturaEletronica>(4)); },
         "TRADuFinEmissaoFaturaEletronica com valor inválido"},
    };
    for (const auto &c : invalidos) {
        try {
            c.converter();
            ADD_FAILURE() << "no exception: " << c.mensagem;
        } catch (const ERADuSPEDFiscalException &e) {
            // The messages contain accented letters, so the expected text is read as UTF-8. It is
            // compared in full, and the third message differs from the others in having no final
            // full stop.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
}

// A year past the table takes its last version.
TEST(EFDConversao, LayoutVersionOfEachYear)
{
    const struct
    {
        // The last day of the period, which is what VersaoLeiautePorPeriodo expects. It decides by
        // month and not just by year: 30/06/2012 gives 005 and 31/07/2012 gives 006. A date before
        // the table, such as 1990, takes the first version.
        QDate fim;
        const char *codigo;
    } casos[] = {
        {{2008, 12, 31}, "001"}, {{2009, 1, 31}, "002"}, {{2010, 6, 30}, "003"},  {{2011, 12, 31}, "004"},
        {{2012, 6, 30}, "005"},  {{2012, 7, 31}, "006"}, {{2013, 1, 31}, "007"},  {{2014, 1, 31}, "008"},
        {{2015, 1, 31}, "009"},  {{2016, 1, 31}, "010"}, {{2017, 1, 31}, "011"},  {{2018, 1, 31}, "012"},
        {{2019, 12, 31}, "013"}, {{2020, 1, 31}, "014"}, {{2021, 1, 31}, "015"},  {{2022, 1, 31}, "016"},
        {{2023, 1, 31}, "017"},  {{2024, 1, 31}, "018"}, {{2025, 12, 31}, "019"}, {{2026, 1, 31}, "020"},
        {{2026, 12, 31}, "020"}, {{2027, 1, 31}, "020"}, {{2030, 1, 31}, "020"},  {{1990, 1, 31}, "001"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fim.toString().toStdString());
        EXPECT_EQ(TextoVersaoLeiaute(VersaoLeiautePorPeriodo(c.fim)), c.codigo);
    }
}

// The import documents of C120: Duimp (2) only from version 020.
TEST(EFDConversao, ImportDocumentCodesOfEachVersion)
{
    // Versions 019 and 020 stand on the two sides of the change, and 001 shows that the older rule
    // goes back to the first layout.
    const struct
    {
        TRADuVersaoLeiaute versao;
        std::vector<int> validos;
        const char *lista;
    } casos[] = {
        {vlVersao001, {0, 1}, "0 ou 1"},
        {vlVersao019, {0, 1}, "0 ou 1"},
        {vlVersao020, {0, 1, 2}, "0, 1 ou 2"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(TextoVersaoLeiaute(c.versao).toStdString());
        // Goes from -1 to 3, one past the valid codes at each end, so a check that is too wide
        // fails as well as one that is too narrow.
        for (int codigo = -1; codigo <= 3; ++codigo)
            EXPECT_EQ(CodigoDocumentoImportacaoValido(codigo, c.versao),
                      std::find(c.validos.begin(), c.validos.end(), codigo) != c.validos.end())
                << codigo;
        // The text lists the same codes that the check accepts, so the two functions have to
        // change together.
        EXPECT_EQ(CodigosDocumentoImportacao(c.versao), c.lista);
    }
}

// The width is a minimum: shorter text is filled up, an empty one becomes all zeros, and "123"
// with width 2 is returned whole and not cut.
TEST(EFDConversao, PreencherZerosEsquerda)
{
    EXPECT_EQ(PreencherZerosEsquerda("7", 2), "07");
    EXPECT_EQ(PreencherZerosEsquerda("", 2), "00");
    EXPECT_EQ(PreencherZerosEsquerda("07", 2), "07");
    EXPECT_EQ(PreencherZerosEsquerda("123", 2), "123");
}

// Checks chosen codes first and then the delivered table line by line. A code must be in the list
// of municipalities; seven digits with a fitting check digit are not enough.
TEST(EFDConversao, MunicipalitiesOfTheCurrentTable)
{
    EXPECT_FALSE(MunicipioValido(0));
    EXPECT_TRUE(MunicipioValido(5300108));
    // Installed in 2013: Mojuí dos Campos, Pescaria Brava, Balneário Rincão,
    // Pinto Bandeira, Paraíso das Águas.
    for (int codigo : {1504752, 4212650, 4220000, 4314548, 5006275})
        EXPECT_TRUE(MunicipioValido(codigo)) << codigo;
    EXPECT_FALSE(MunicipioValido(5300109)); // wrong check digit
    EXPECT_FALSE(MunicipioValido(9999999)); // abroad, not a municipality
    EXPECT_FALSE(MunicipioValido(530010));  // six digits
    // Check digits that fit, but no municipality bears the code.
    EXPECT_FALSE(MunicipioValido(3599990));
    EXPECT_FALSE(MunicipioValido(1234566));

    // Every municipality of the IBGE table the program delivers.
    QFile csv(testutil::sourcePath("data/municipios/municipios.csv"));
    // ASSERT ends the test here if the file cannot be opened, since the loop below would have
    // nothing to read.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Skips the header, whose first column is not a code.
    csv.readLine();
    int lidos = 0;
    while (!csv.atEnd()) {
        const QByteArray linha = csv.readLine();
        // The code is the text before the first comma. Text that is not a number becomes 0, which
        // MunicipioValido refuses, so a malformed line fails the test instead of being passed
        // over.
        const int codigo = linha.left(linha.indexOf(',')).toInt();
        EXPECT_TRUE(MunicipioValido(codigo)) << codigo;
        ++lidos;
    }
    // 5,570 and the municipalities installed since (Boa Esperança do Norte, 2025).
    EXPECT_GE(lidos, 5570);
}

// Tries each of the 27 capitals against its own state and against the 26 others, which catches
// ranges that overlap as well as ranges that are missing.
TEST(EFDConversao, CEPOfEachCapitalInItsStateOnly)
{
    const struct
    {
        const char *uf, *cep;
    } capitais[] = {
        {"AC", "69900-062"}, {"AL", "57020-050"}, {"AM", "69010-060"}, {"AP", "68900-073"},
        {"BA", "40020-000"}, {"CE", "60060-170"}, {"DF", "70040-010"}, {"ES", "29010-120"},
        {"GO", "74003-010"}, {"MA", "65010-070"}, {"MG", "30130-010"}, {"MS", "79002-010"},
        {"MT", "78005-970"}, {"PA", "66010-020"}, {"PB", "58010-000"}, {"PE", "50010-000"},
        {"PI", "64000-040"}, {"PR", "80020-000"}, {"RJ", "20010-000"}, {"RN", "59025-000"},
        {"RO", "76801-022"}, {"RR", "69301-110"}, {"RS", "90010-150"}, {"SC", "88010-400"},
        {"SE", "49010-020"}, {"SP", "01001-000"}, {"TO", "77001-002"},
    };
    for (const auto &c : capitais) {
        EXPECT_TRUE(CEPValido(c.cep, c.uf)) << c.uf;
        // ... and in no other state.
        for (const auto &outra : capitais) {
            // Compares the texts, because == on two const char pointers would compare addresses.
            if (QLatin1String(outra.uf) != QLatin1String(c.uf)) {
                EXPECT_FALSE(CEPValido(c.cep, outra.uf)) << c.cep << " " << outra.uf;
            }
        }
    }
    EXPECT_TRUE(CEPValido("73010000", "DF")); // the Federal District's second range
    // Shares the prefix 73 with the Federal District code above, so two digits are not enough to
    // tell the states apart. These codes have no hyphen and those in the table do: both forms are
    // accepted.
    EXPECT_TRUE(CEPValido("73700000", "GO")); // and Goiás's
    EXPECT_TRUE(CEPValido("69400000", "AM"));
    EXPECT_FALSE(CEPValido("0100100", "SP")); // seven digits
    EXPECT_FALSE(CEPValido("01001000", "XX"));
    EXPECT_FALSE(CEPValido("", "SP"));
}

TEST(EFDConversao, DocumentsGenresAndConsumptionClasses)
{
    for (const cnpjcpf::Case &c : cnpjcpf::kCases) {
        // A valid CNPJ must fail as a CPF and the reverse, so each shared case is put to both
        // checks and at most one may accept it.
        EXPECT_EQ(CPFValido(c.numero), c.cpf() && c.valido()) << c.numero;
        EXPECT_EQ(CNPJValido(c.numero), !c.cpf() && c.valido()) << c.numero;
    }
    // An empty document passes both checks, so a caller that needs the field filled in has to test
    // for that itself.
    EXPECT_TRUE(CNPJValido(""));
    EXPECT_TRUE(CPFValido(""));
    EXPECT_TRUE(UFValida("SP"));
    EXPECT_FALSE(UFValida("XX"));

    EXPECT_FALSE(CodigoGeneroValido("7"));
    for (const char *g : {"00", "07", "99"})
        EXPECT_TRUE(CodigoGeneroValido(g)) << g;
    // The last entry is two digits of another script: a code needs the plain digits 0 to 9, and a
    // general Unicode digit test would let it through. It takes several bytes per character, hence
    // fromUtf8.
    for (const char *g : {"AB", "100", "", "٠٧"})
        EXPECT_FALSE(CodigoGeneroValido(QString::fromUtf8(g))) << g;

    // The class list depends on the document model. Models 06 and 28 share 08 as a valid class,
    // while 29 refuses 08 and accepts 00, 27 and 99. Model 55 has no list here, so even "xx"
    // passes.
    const struct
    {
        const char *modelo, *classe;
        bool valida;
    } classes[] = {
        {"06", "01", true}, {"06", "08", true}, {"28", "08", true}, {"06", "00", false}, {"28", "09", false},
        {"29", "00", true}, {"29", "27", true}, {"29", "99", true}, {"29", "08", false}, {"29", "28", false},
        {"55", "xx", true}, {"06", "1", false}, {"29", "", false},
    };
    for (const auto &c : classes)
        EXPECT_EQ(ClasseConsumoValida(c.modelo, c.classe), c.valida) << c.modelo << " " << c.classe;
}
