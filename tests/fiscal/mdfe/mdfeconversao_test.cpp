// The manifest's codes: every member to its code and back, the version,
// operation and schema conversions, and its reader of event codes through
// the framework's registry.
#include "mdfeconversao.h"
#include "tests/fiscal/dfe/conversao_tabela.h"
#include "tests/fiscal/dfe/eventos_casos.h"

using namespace conversaoteste;
using namespace mdfe;

namespace {

// Each table lists the two converters of one enumeration, the number of its members, the first
// member, strings that are no code of it, and the pairs of member and code. A new member needs
// both its pair and a higher count, and its code must leave the list of refused strings if it
// stands there.
TEST(MDFeConversao, CodigosNosDoisSentidos)
{
    // Codes start at 1 here, so "0" and "4" are the neighbours just outside the range 1 to 3.
    confere(Tabela<TTipoEmitenteMDFe>{
        "TpEmitente",
        TpEmitenteToStr,
        StrToTpEmitente,
        3,
        temTransportadora,
        {"0", "4", ""},
        {{temTransportadora, "1"}, {temCargaPropria, "2"}, {temTranspGlobalizado, "3"}}});
    // Here the none member has a real code, "0", so the empty string stands among the refused
    // ones, unlike the tables below where none is written as an empty text.
    confere(Tabela<TTipoTransportadorMDFe>{"TpTransp",
                                           TpTranspToStr,
                                           StrToTpTransp,
                                           4,
                                           ttNenhum,
                                           {"4", ""},
                                           {{ttNenhum, "0"}, {ttETC, "1"}, {ttTAC, "2"}, {ttCTC, "3"}}});
    // The code is a single digit and is compared as text: "01" is refused although it has the same
    // number as "1".
    confere(
        Tabela<TModalMDFe>{"Modal",
                           ModalToStr,
                           StrToModalMDFe,
                           4,
                           moRodoviario,
                           {"0", "5", "01", ""},
                           {{moRodoviario, "1"}, {moAereo, "2"}, {moAquaviario, "3"}, {moFerroviario, "4"}}});
    // "EMITENTE" is what RspSeguroToStrText gives for the first member. It is a label for people
    // and must not be read back as a code.
    confere(Tabela<TResponsavelSeguroMDFe>{"RspSeguro",
                                           RspSeguroToStr,
                                           StrToRspSeguro,
                                           2,
                                           rsEmitente,
                                           {"0", "3", "EMITENTE", ""},
                                           {{rsEmitente, "1"}, {rsTomadorServico, "2"}}});
    // These codes have two digits, so "1" is refused while "01" is accepted. "12" is the first
    // number past the last code.
    confere(Tabela<TTipoCargaMDFe>{"TpCarga",
                                   TpCargaToStr,
                                   StrToTpCarga,
                                   11,
                                   tcaGranelSolido,
                                   {"12", "00", "1", ""},
                                   {{tcaGranelSolido, "01"},
                                    {tcaGranelLiquido, "02"},
                                    {tcaFrigorificada, "03"},
                                    {tcaConteinerizada, "04"},
                                    {tcaCargaGeral, "05"},
                                    {tcaNeogranel, "06"},
                                    {tcaPerigosaGranelSolido, "07"},
                                    {tcaPerigosaGranelLiquido, "08"},
                                    {tcaPerigosaFrigorificada, "09"},
                                    {tcaPerigosaConteinerizada, "10"},
                                    {tcaPerigosaCargaGeral, "11"}}});
    // Codes start at 0, so the code equals the member's position and "2" is the first one outside.
    confere(Tabela<TIndicadorPagamentoMDFe>{"IndPagMDFe",
                                            IndPagMDFeToStr,
                                            StrToIndPagMDFe,
                                            2,
                                            ipmVista,
                                            {"2", ""},
                                            {{ipmVista, "0"}, {ipmPrazo, "1"}}});
    // The codes jump from "03" to "99". Counting on from the position would give tcmOutros "04",
    // which is why "04" is among the refused strings.
    confere(Tabela<TTipoComponenteMDFe>{
        "TpComp",
        TpCompToStr,
        StrToTpComp,
        4,
        tcmValePedagio,
        {"04", "9", "1", ""},
        {{tcmValePedagio, "01"}, {tcmImpostos, "02"}, {tcmDespesas, "03"}, {tcmOutros, "99"}}});
    // The no answer is written as an empty text, not as "0". The empty string is therefore a valid
    // code here and is left out of the refused list.
    confere(Tabela<TIndicadorAltoDesempenhoMDFe>{"IndAltoDesemp",
                                                 IndAltoDesempToStr,
                                                 StrToIndAltoDesemp,
                                                 2,
                                                 iadSim,
                                                 {"0", "2"},
                                                 {{iadSim, "1"}, {iadNao, ""}}});
    // None is the empty text, and "00" is not another way to write it.
    confere(
        Tabela<TTipoValePedagioMDFe>{"TpValePed",
                                     TpValePedToStr,
                                     StrToTpValePed,
                                     4,
                                     tvpNenhum,
                                     {"00", "04", "1"},
                                     {{tvpNenhum, ""}, {tvpTAG, "01"}, {tvpCupom, "02"}, {tvpCartao, "03"}}});
    // The categories have gaps: 01, 03, 05 and 09 do not exist. A code can't be worked out from
    // the member's position, for cvCategoria04 comes third yet is "04", and cvCategoria10 comes
    // seventh.
    confere(Tabela<TCategoriaVeiculoMDFe>{"CategCombVeic",
                                          CategCombVeicToStr,
                                          StrToCategCombVeic,
                                          11,
                                          cvNenhum,
                                          {"01", "03", "05", "09", "15", "2"},
                                          {{cvNenhum, ""},
                                           {cvCategoria02, "02"},
                                           {cvCategoria04, "04"},
                                           {cvCategoria06, "06"},
                                           {cvCategoria07, "07"},
                                           {cvCategoria08, "08"},
                                           {cvCategoria10, "10"},
                                           {cvCategoria11, "11"},
                                           {cvCategoria12, "12"},
                                           {cvCategoria13, "13"},
                                           {cvCategoria14, "14"}}});
    // An empty text and "0" mean different things here: tanNenhum is nothing stated, tanNaoPermite
    // is a stated refusal. A reader that took an empty text as zero would mix them up.
    confere(Tabela<TTipoAntecipacaoMDFe>{
        "TpAntecip",
        TpAntecipToStr,
        StrToTpAntecip,
        4,
        tanNenhum,
        {"3", "00"},
        {{tanNenhum, ""}, {tanNaoPermite, "0"}, {tanPermite, "1"}, {tanPermiteConfirmacao, "2"}}});

    EXPECT_EQ(RspSeguroToStrText(rsEmitente), u("EMITENTE"));
    EXPECT_EQ(RspSeguroToStrText(rsTomadorServico), u("TOMADOR SERVICO"));
    // The value 2 is one past the two members. It must give an empty text and not the label of a
    // neighbour.
    EXPECT_EQ(RspSeguroToStrText(TResponsavelSeguroMDFe(2)), QString());
}

// The version goes to a number and back, then together with the modal to the text of the modal's
// version.
TEST(MDFeConversao, Versoes)
{
    EXPECT_EQ(VersaoMDFeToDbl(ve100), 1.0);
    EXPECT_EQ(VersaoMDFeToDbl(ve300), 3.0);
    // A value outside the enumeration gives 0.0, which the table below refuses when it is read
    // back.
    EXPECT_EQ(VersaoMDFeToDbl(TVersaoMDFe(2)), 0.0);

    // Only the exact numbers 1.0 and 3.0 are accepted; 3.0001 is not rounded to 3.0. A refused
    // number still returns ve100, the same value as a good 1.0, so a caller can tell them apart
    // only by ok.
    const struct
    {
        double numero;
        TVersaoMDFe versao;
        bool ok;
    } casos[] = {{1.0, ve100, true},     {3.0, ve300, true},  {2.0, ve100, false},
                 {3.0001, ve100, false}, {0.0, ve100, false}, {4.0, ve100, false}};
    for (const auto &c : casos) {
        // Starts as the opposite of the expected value, so the check on ok fails if the function
        // leaves it untouched.
        bool ok = !c.ok;
        EXPECT_EQ(DblToVersaoMDFe(ok, c.numero), c.versao) << c.numero;
        EXPECT_EQ(ok, c.ok) << c.numero;
    }

    // The text depends on the version alone while the modal is valid: all four modals give "1.00"
    // or "3.00".
    for (TModalMDFe modal : {moRodoviario, moAereo, moAquaviario, moFerroviario}) {
        EXPECT_EQ(GetVersaoModalMDFe(ve100, modal), u("1.00"));
        EXPECT_EQ(GetVersaoModalMDFe(ve300, modal), u("3.00"));
        EXPECT_EQ(GetVersaoModalMDFe(TVersaoMDFe(2), modal), QString());
    }
    // 4 is one past the last modal. The modal is checked too, so a valid version is not enough to
    // get a text.
    EXPECT_EQ(GetVersaoModalMDFe(ve300, TModalMDFe(4)), QString());
}

// Follows each operation to its service name, back again, and on to the schema and the schema's
// name. Two operations share schMDFe, so the way from schema to operation is not unique.
TEST(MDFeConversao, OperacoesESchemas)
{
    // The service name can't be built from the member's name: LayMDFeConsulta is
    // "MDFeConsultaProtocolo" and LayMDFeEvento is "RecepcaoEvento".
    const struct
    {
        TLayOutMDFe layout;
        const char *servico;
        TSchemaMDFe schema;
        const char *nomeSchema;
    } casos[] = {
        {LayMDFeRecepcao, "MDFeRecepcao", schMDFe, "MDFe"},
        {LayMDFeRetRecepcao, "MDFeRetRecepcao", schconsReciMDFe, "consReciMDFe"},
        {LayMDFeConsulta, "MDFeConsultaProtocolo", schconsSitMDFe, "consSitMDFe"},
        {LayMDFeStatusServico, "MDFeStatusServico", schconsStatServMDFe, "consStatServMDFe"},
        {LayMDFeEvento, "RecepcaoEvento", schEventoMDFe, "EventoMDFe"},
        {LayMDFeConsNaoEnc, "MDFeConsNaoEnc", schconsMDFeNaoEnc, "consMDFeNaoEnc"},
        {LayMDFeDistDFeInt, "MDFeDistDFeInt", schdistDFeInt, "distDFeInt"},
        {LayMDFeRecepcaoSinc, "MDFeRecepcaoSinc", schMDFe, "MDFe"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(LayOutMDFeToServico(c.layout), u(c.servico));
        // Cleared for each case, so that a true left by the case before can't pass for an answer.
        bool ok = false;
        EXPECT_EQ(ServicoToLayOutMDFe(ok, u(c.servico)), c.layout) << c.servico;
        EXPECT_TRUE(ok);
        EXPECT_EQ(LayOutMDFeToSchema(c.layout), c.schema) << c.servico;
        // The schema name of a service: the chain the component uses.
        EXPECT_EQ(SchemaMDFeToStr(LayOutMDFeToSchema(ServicoToLayOutMDFe(ok, u(c.servico)))),
                  u(c.nomeSchema));
    }
    bool ok = true;
    // An unknown service returns LayMDFeRecepcao, which is also a valid answer. Only ok, set to
    // true beforehand, shows the refusal.
    EXPECT_EQ(ServicoToLayOutMDFe(ok, u("NfeRecepcao")), LayMDFeRecepcao);
    EXPECT_FALSE(ok);
    // 8 is one past the eight operations. The service becomes an empty text, but the schema has a
    // member of its own for this, schErro.
    EXPECT_EQ(LayOutMDFeToServico(TLayOutMDFe(8)), QString());
    EXPECT_EQ(LayOutMDFeToSchema(TLayOutMDFe(8)), schErro);

    // Schemas that no service in the table above leads to, such as those of the event details. The
    // name is the member's name without its "sch" start: schevCancMDFe becomes "evCancMDFe".
    const struct
    {
        TSchemaMDFe schema;
        const char *nome;
    } nomes[] = {{schErro, "Erro"},
                 {schmdfeModalRodoviario, "mdfeModalRodoviario"},
                 {schevCancMDFe, "evCancMDFe"},
                 {schevIncCondutorMDFe, "evIncCondutorMDFe"},
                 {schevPagtoOperMDFe, "evPagtoOperMDFe"},
                 {schevAlteracaoPagtoServMDFe, "evAlteracaoPagtoServMDFe"}};
    for (const auto &n : nomes)
        EXPECT_EQ(SchemaMDFeToStr(n.schema), u(n.nome));
    EXPECT_EQ(SchemaMDFeToStr(TSchemaMDFe(19)), QString());
}

TEST(MDFeConversao, CodigosDeEvento)
{
    // The reader called directly must give the same count of 10 as the reader reached through the
    // registry below. A new manifest event changes both numbers.
    EXPECT_EQ(confereLeitor('M', StrToTpEventoMDFe), 10);
    // The same reader through the framework's registry, under the model's
    // name in any letter case.
    for (const char *modelo : {"MDFe", "mdfe", "MDFE"})
        EXPECT_EQ(
            confereLeitor(
                'M', [modelo](bool &ok, const QString &s) { return StrToTpEventoDFe(ok, s, u(modelo)); }),
            10)
            << modelo;

    bool ok = false;
    EXPECT_EQ(StrToTpEventoMDFe(ok, u("110118")), teEvento110118);
    // Pins the member's number as well as its name, so a shift in the shared enumeration shows up
    // here.
    EXPECT_EQ(int(StrToTpEventoMDFe(ok, u("110118"))), 70);
    EXPECT_TRUE(ok);
    // ok is still true from the calls above, so the check that follows proves that the reader
    // clears it.
    EXPECT_EQ(StrToTpEventoMDFe(ok, u("110110")), teNaoMapeado); // a correction letter is no MDF-e event
    EXPECT_FALSE(ok);
    // The NF-e reads 110112 otherwise: each model keeps its own reading.
    EXPECT_EQ(StrToTpEventoDFe(ok, u("110112"), u("MDFe")), teEncerramento);
    // The same digits as the line before with another model name: the code alone does not decide
    // the event type.
    EXPECT_EQ(StrToTpEventoDFe(ok, u("110112"), u("NFe")), teCancelamentoPorSubstituicao);
}

} // namespace
