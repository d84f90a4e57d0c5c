// Event types: codes and folder names of every member, the per-model reading
// with its registry, the CT-e reader, the schema names and the small codes
// of the event and distribution messages.
#include "eventos_casos.h"
#include "exceptions.h"

using namespace conversaoteste;

namespace {

// Walks kEventos in order and checks ordinal, code and folder name of each row, then one value
// past the end.
TEST(DfeConversaoEvento, CodigoENomeDeCadaMembro)
{
    // Stops the test at once if the row count differs, because the checks after the loop take 74
    // to be the first ordinal without a member.
    ASSERT_EQ(std::size(kEventos), 74u);
    int ordinal = 0;
    int semNome = 0;
    for (const auto &e : kEventos) {
        // Row 0 must hold ordinal 0, row 1 ordinal 1, up to 73. A member inserted in the middle
        // shifts the later ones and fails from that row on.
        EXPECT_EQ(int(e.membro), ordinal++) << e.codigo;
        EXPECT_EQ(TpEventoToStr(e.membro), u(e.codigo)) << int(e.membro);
        EXPECT_EQ(TpEventoToNome(e.membro), u(e.nome)) << int(e.membro);
        // Adds one for each row with an empty folder name. The total of 9 below catches a name
        // lost both in the routine and in the case table.
        semNome += *e.nome == 0;
    }
    EXPECT_EQ(semNome, 9);
    // The cast makes a value one past the last ordinal, 73. Both lookups must answer with empty
    // text and not read beyond their tables.
    EXPECT_EQ(TpEventoToStr(static_cast<TdfeTpEvento>(74)), QString());
    EXPECT_EQ(TpEventoToNome(static_cast<TdfeTpEvento>(74)), QString());
}

// One table describes the types for both models: a row serves the models it
// names and no other.
TEST(DfeConversaoEvento, DescricaoPorModelo)
{
    const struct
    {
        TdfeTpEvento tipo;
        // An empty string means that the type has no description for that model.
        const char *nfe, *mdfe;
    } casos[] = {
        {teCCe, "Carta de Correcao", "Carta de Correcao"},
        {teMDFeCancelado2, "MDF-e Cancelado", "MDF-e Cancelado"},
        {tePedProrrog1, "Pedido de Prorrogacao", ""},
        {teAtorInteressadoNFe, "Ator interessado na NF-e", ""},
        {teEvento110116, "", "Pagamento Operacao MDF-e"},
        {teEncerramentoFisco, "", "Encerramento Fisco"},
        {teInsucessoEntregaCTe, "", ""},
        {teNaoMapeado, "", ""},
    };
    for (const auto &c : casos) {
        // Each type is asked for under both models. tePedProrrog1 has text only for meNFe,
        // teEvento110116 only for meMDFe, and teInsucessoEntregaCTe for neither.
        EXPECT_EQ(TpEventoToDescricao(c.tipo, meNFe), u(c.nfe)) << int(c.tipo);
        EXPECT_EQ(TpEventoToDescricao(c.tipo, meMDFe), u(c.mdfe)) << int(c.tipo);
    }
}

TEST(DfeConversaoEvento, LeitorDoCTePeloNomeDoModelo)
{
    // The model name is compared upper-cased.
    for (const char *modelo : {"CTe", "cte", "CTE"})
        EXPECT_EQ(confereLeitor(
                      'C', [&](bool &ok, const QString &s) { return StrToTpEventoDFe(ok, s, u(modelo)); }),
                  14)
            << modelo;
    // Calling the CT-e reader directly must give the same 14 as going through the model name
    // above.
    EXPECT_EQ(confereLeitor('C', StrToTpEventoCTe), 14);
    bool ok = true;
    // "110180" is a code this reader knows, as the registry test shows, but the blank after it
    // makes it fail.
    EXPECT_EQ(StrToTpEventoCTe(ok, u("110180 ")), teNaoMapeado);
    EXPECT_FALSE(ok);
}

// A reader that knows only the text "1". It sets ok both ways, and its teGTV can't be confused
// with the teCCe of the second reader.
TdfeTpEvento leitorTeste(bool &ok, const QString &s)
{
    ok = s == QLatin1String("1");
    return ok ? teGTV : teNaoMapeado;
}

// Accepts whatever text it gets, so if it were ever called in place of an earlier reader, teCCe
// would give it away.
TdfeTpEvento leitorTesteTardio(bool &ok, const QString &)
{
    ok = true;
    return teCCe;
}

TEST(DfeConversaoEvento, RegistroDosLeitores)
{
    // A model nobody registered: teNaoMapeado, ok left as it was.
    for (bool antes : {true, false}) {
        // Run with both start values, since a routine that simply cleared ok would pass with false
        // alone.
        bool ok = antes;
        EXPECT_EQ(StrToTpEventoDFe(ok, u("110111"), u("XYZ")), teNaoMapeado);
        EXPECT_EQ(ok, antes);
    }
    RegistrarStrToTpEventoDFe(leitorTeste, u("Teste"));
    RegistrarStrToTpEventoDFe(leitorTesteTardio, u("TESTE")); // the first reader stays
    // CT-e already has its reader, so this registration must change nothing. The reads of "110180"
    // and "210200" below prove it.
    RegistrarStrToTpEventoDFe(leitorTesteTardio, u("cte"));
    bool ok = false;
    // Registered as "Teste" and found as "teste": names are matched without regard to case.
    EXPECT_EQ(StrToTpEventoDFe(ok, u("1"), u("teste")), teGTV);
    EXPECT_TRUE(ok);
    // The model is known but the code isn't, so the reader itself clears ok. With an unregistered
    // model ok would keep its old value.
    EXPECT_EQ(StrToTpEventoDFe(ok, u("2"), u("Teste")), teNaoMapeado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpEventoDFe(ok, u("110180"), u("cte")), teEvento110180);
    EXPECT_TRUE(ok);
    // The late reader would have answered teCCe with ok true for this text.
    EXPECT_EQ(StrToTpEventoDFe(ok, u("210200"), u("CTe")), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(DfeConversaoEvento, NomesDeSchema)
{
    struct Caso
    {
        const char *texto;
        TSchemaDFe schema;
    };
    // Listed in member order, because the loop also compares each position with the ordinal, from
    // 0 for schresNFe to 14 for schprocGTVe.
    const Caso casos[] = {{"resNFe", schresNFe},
                          {"resEvento", schresEvento},
                          {"procNFe", schprocNFe},
                          {"procEventoNFe", schprocEventoNFe},
                          {"resCTe", schresCTe},
                          {"procCTe", schprocCTe},
                          {"procCTeOS", schprocCTeOS},
                          {"procEventoCTe", schprocEventoCTe},
                          {"resMDFe", schresMDFe},
                          {"procMDFe", schprocMDFe},
                          {"procEventoMDFe", schprocEventoMDFe},
                          {"resBPe", schresBPe},
                          {"procBPe", schprocBPe},
                          {"procEventoBPe", schprocEventoBPe},
                          {"procGTVe", schprocGTVe}};
    int ordinal = 0;
    for (const auto &c : casos) {
        EXPECT_EQ(int(c.schema), ordinal++);
        const QString t = u(c.texto);
        EXPECT_EQ(StrToSchemaDFe(t), c.schema) << c.texto;
        // The text from the underscore on is dropped: "resNFe_v1.01.xsd" becomes "resNFe" and is
        // looked up as "schresNFe".
        EXPECT_EQ(StrToSchemaDFe(t + u("_v1.01.xsd")), c.schema) << c.texto;
        EXPECT_EQ(StrToSchemaDFe(u("sch") + t), c.schema) << c.texto; // no second prefix
        EXPECT_EQ(StrToSchemaDFe(t.toUpper()), c.schema) << c.texto;  // the lookup ignores case
    }

    struct Erro
    {
        const char *texto;
        // The name as it is finally looked up, after the cut at the underscore and the added
        // prefix.
        const char *procurado;
    };
    // The prefix test respects case, so "SCHresNFe" is looked up as "schSCHresNFe".
    const Erro erros[] = {{"SCHresNFe", "schSCHresNFe"},
                          {"", "sch"},
                          {"_resNFe", "sch"},
                          {"resNFe ", "schresNFe "},
                          {"nfe", "schnfe"}};
    for (const auto &e : erros) {
        try {
            // Only the exception matters, so the result is dropped. If the call returns, the next
            // line records a failure and the loop goes on.
            StrToSchemaDFe(u(e.texto));
            ADD_FAILURE() << "no error for \"" << e.texto << '"';
        } catch (const rtl::Exception &x) {
            // The message quotes the name looked up and not the caller's text: "_resNFe" is cut to
            // nothing and reported as "sch", while the blank after "resNFe " is kept.
            EXPECT_EQ(x.message(), u("\"%1\" não é um valor TSchemaDFe válido.").arg(u(e.procurado)));
        }
    }
}

TEST(DfeConversaoEvento, CodigosDasMensagens)
{
    // This table type carries the number of rows, here 6, and a single list used for both
    // directions. The codes skip "4", "7" and "8", so they can't be derived from the ordinals.
    confere(
        Tabela<TdfeTpAutor>{"TpAutor",
                            TpAutorToStr,
                            StrToTpAutor,
                            6,
                            tau1,
                            {"4", "7", "0", ""},
                            {{tau1, "1"}, {tau2, "2"}, {tau3, "3"}, {tau5, "5"}, {tau6, "6"}, {tau9, "9"}}});
    confere(Tabela<TdfeIndOp>{
        "IndOp", IndOpToStr, StrToIndOp, 3, iop1, {"0", "4", ""}, {{iop1, "1"}, {iop2, "2"}, {iop3, "3"}}});

    // Read-only codes: one list each, read and refused.
    struct CSit
    {
        const char *codigo;
        TdfeCSitNFe membro;
    };
    for (const auto &c : {CSit{"1", csit1}, CSit{"2", csit2}, CSit{"3", csit3}, CSit{"4", csit4}}) {
        bool ok = false;
        EXPECT_EQ(StrToCSitNFe(ok, u(c.codigo)), c.membro);
        EXPECT_TRUE(ok);
    }
    struct Modal
    {
        const char *codigo;
        TdfeModal membro;
    };
    // These codes have two digits, so "01" reads as mdl01 while "1" is refused in the last loop.
    for (const auto &c : {Modal{"01", mdl01}, Modal{"02", mdl02}, Modal{"03", mdl03}, Modal{"04", mdl04},
                          Modal{"05", mdl05}, Modal{"06", mdl06}}) {
        bool ok = false;
        EXPECT_EQ(StrToModal(ok, u(c.codigo)), c.membro);
        EXPECT_TRUE(ok);
    }
    // A refused text gives csit1, the same member as code "1", so only ok separates them.
    for (const char *s : {"0", "5", "", " 1"}) {
        bool ok = true;
        EXPECT_EQ(StrToCSitNFe(ok, u(s)), csit1) << s;
        EXPECT_FALSE(ok);
    }
    for (const char *s : {"1", "07", "00", ""}) {
        bool ok = true;
        EXPECT_EQ(StrToModal(ok, u(s)), mdl01) << s;
        EXPECT_FALSE(ok);
    }
}

} // namespace
