// NF-e code conversions: every row of every pair in both directions, the
// service names with their schemas, versions, schema texts, the NF-e event
// reader and the printer texts.
#include "dfeconversaonfe.h"
#include "tests/fiscal/dfe/conversao_tabela.h"
#include "tests/fiscal/dfe/eventos_casos.h"

using namespace conversaoteste;

namespace {

// Compares the conversion functions with tables of expected rows written out by hand. The two-way
// pairs are described as Tabela values and handed to the shared confere helper; schemas, versions
// and printer texts have local row types and a loop in their own test. Two tables also count
// ordinals, so the order of those enums is fixed along with their texts. Functions that report
// success through a bool are tested on that flag as well as on the value, because an unknown code
// still returns a value. The tests share no state and can run in any order.
TEST(DfeConversaoNFe, CodigosNosDoisSentidos)
{
    // A Tabela holds the name, the function to text, the function from text, the number of rows,
    // an enum value, texts that are not codes, and the rows. A new enum value needs both its row
    // and a higher count.
    confere(Tabela<TdfeModeloDF>{"ModeloDF",
                                 ModeloDFToStr,
                                 StrToModeloDF,
                                 2,
                                 moNFe,
                                 {"57", "58", "", "5"},
                                 {{moNFe, "55"}, {moNFCe, "65"}}});
    // "0" and "5" lie just outside the codes 1 to 4, and the empty text is no code either.
    confere(
        Tabela<TdfeFinNFe>{"FinNFe",
                           FinNFeToStr,
                           StrToFinNFe,
                           4,
                           fnNormal,
                           {"0", "5", ""},
                           {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}}});
    // The empty text is a code of its own here, iiSemInformacao, so it is a row and not one of the
    // texts without a match. "00" shows that a doubled zero is not taken for "0".
    confere(Tabela<TdfeIndIntermed>{
        "IndIntermed",
        IndIntermedToStr,
        StrToIndIntermed,
        3,
        iiSemInformacao,
        {"2", "00"},
        {{iiSemInformacao, ""}, {iiSemIntermediador, "0"}, {iiComIntermediador, "1"}}});
    // The empty text belongs to ieNenhum, the last row. "SN" joins two valid codes and must not be
    // read as the first of them.
    confere(Tabela<TdfeIndEscala>{"IndEscala",
                                  IndEscalaToStr,
                                  StrToIndEscala,
                                  3,
                                  ieRelevante,
                                  {"X", "SN", "1"},
                                  {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}}});
    // Position and code differ: the first row has code 1, and toOutros, the last, has code 0. A
    // conversion by ordinal would give wrong codes.
    confere(Tabela<TdfeTpOp>{
        "TpOp",
        TpOpToStr,
        StrToTpOp,
        4,
        toVendaConcessionaria,
        {"4", "9", ""},
        {{toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"}, {toOutros, "0"}}});
    // The codes start at 1 while the enum starts at 0, so code "3" is cvSemiAcabado but the enum
    // value 3 lies past the end, as the printer test shows.
    confere(Tabela<TdfeCondVeic>{"CondVeic",
                                 CondVeicToStr,
                                 StrToCondVeic,
                                 3,
                                 cvAcabado,
                                 {"0", "4", ""},
                                 {{cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}}});
    confere(Tabela<TdfeTpArma>{"TpArma",
                               TpArmaToStr,
                               StrToTpArma,
                               2,
                               tpaUsoPermitido,
                               {"2", ""},
                               {{tpaUsoPermitido, "0"}, {tpaUsoRestrito, "1"}}});
    confere(Tabela<TdfeIndImport>{"IndImport",
                                  IndImportToStr,
                                  StrToIndImport,
                                  2,
                                  imNacional,
                                  {"2", ""},
                                  {{imNacional, "0"}, {imImportado, "1"}}});
    // The code is "9" without a zero in front; "09" is listed as a text that does not match.
    // Nothing lies between 1 and 9, which "2" probes.
    confere(Tabela<TdfeMotRedAdRem>{"MotRedAdRem",
                                    MotRedAdRemToStr,
                                    StrToMotRedAdRem,
                                    2,
                                    mrTransporteColetivo,
                                    {"0", "2", "", "09"},
                                    {{mrTransporteColetivo, "1"}, {mrOutros, "9"}}});
    // The codes jump from 4 to 9. "5" and "8" fall in the gap and must not be read as a mode.
    confere(Tabela<TdfeModFrete>{"ModFrete",
                                 ModFreteToStr,
                                 StrToModFrete,
                                 6,
                                 mfContaEmitente,
                                 {"5", "8", ""},
                                 {{mfContaEmitente, "0"},
                                  {mfContaDestinatario, "1"},
                                  {mfContaTerceiros, "2"},
                                  {mfProprioRemetente, "3"},
                                  {mfProprioDestinatario, "4"},
                                  {mfSemFrete, "9"}}});
    // Fixes the trap in this enum: mfSemFrete has ordinal 5 but code "9". Casting the code to the
    // enum, or printing the ordinal, would give a freight mode that does not exist.
    EXPECT_EQ(int(mfSemFrete), 5);
    // These codes have two digits: "8" does not match although "08" does. "09" and "13" fall in
    // gaps of the list, and the empty text is atcNenhum.
    confere(Tabela<TdfeTpAto>{"TpAto",
                              TpAtoToStr,
                              StrToTpAto,
                              6,
                              atcNenhum,
                              {"8", "09", "13"},
                              {{atcNenhum, ""},
                               {atcTermoAcordo, "08"},
                               {atcRegimeEspecial, "10"},
                               {atcAutorizacaoEspecifica, "12"},
                               {atcAjusteSINIEF, "14"},
                               {atcConvenioICMS, "15"}}});
    // Here a missing text is no code, unlike in the tables of TpAto and IndIntermed, where it has
    // an enum value.
    confere(Tabela<TdfeTpAutorizacao>{"TpAutorizacao",
                                      TpAutorizacaoToStr,
                                      StrToTpAutorizacao,
                                      2,
                                      autNaoPermite,
                                      {"2", ""},
                                      {{autNaoPermite, "0"}, {autPermite, "1"}}});
}

TEST(DfeConversaoNFe, ServicosESchemasDasOperacoes)
{
    // One row serves two checks: the schema is compared in the loop below, and the name goes into
    // the table that confere tests in both directions.
    struct Operacao
    {
        TLayOutNFe layout;
        const char *servico;
        TSchemaNFe schema;
        // False where the name cannot lead back to this layout. "RecepcaoEvento" gives
        // lnRecepcaoEventoAN, so the two layouts before it are write-only, and the three URL
        // layouts have an empty name that reads as nothing.
        bool legivel;
    };
    // The three event operations share one name; only the last reads back.
    const Operacao ops[] = {{lnNfeRecepcao, "NfeRecepcao", schNfe, true},
                            {lnNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe, true},
                            {lnNfeCancelamento, "NfeCancelamento", schcancNFe, true},
                            {lnNfeInutilizacao, "NfeInutilizacao", schInutNFe, true},
                            {lnNfeConsultaProtocolo, "NfeConsultaProtocolo", schconsSitNFe, true},
                            {lnNfeStatusServico, "NfeStatusServico", schconsStatServ, true},
                            {lnNfeConsultaCadastro, "NfeConsultaCadastro", schconsCad, true},
                            {lnEvento, "RecepcaoEvento", schenvEvento, false},
                            {lnRecepcaoEvento, "RecepcaoEvento", schenvEvento, false},
                            {lnRecepcaoEventoAN, "RecepcaoEvento", schenvEvento, true},
                            {lnNfeConsultaDest, "NfeConsultaDest", schconsNFeDest, true},
                            {lnNfeDownloadNF, "NfeDownloadNF", schdownloadNFe, true},
                            {lnNfeAutorizacao, "NfeAutorizacao", schNfe, true},
                            {lnNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe, true},
                            {lnAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe, true},
                            {lnNFeDistribuicaoDFe, "NFeDistribuicaoDFe", schdistDFeInt, true},
                            {lnEventoEPEC, "EventoEPEC", scheventoEPEC, true},
                            {lnURLQRCode, "", schErro, false},
                            {lnURLConsultaNFe, "", schErro, false},
                            {lnURLConsultaNFCe, "", schErro, false}};
    // The rows start empty and are filled by the loop. The texts without a match include the URL
    // keys, which are not service names, and "Recepcao", which is just a part of several names.
    Tabela<TLayOutNFe> t{"LayOutNFe",
                         LayOutNFeToServico,
                         ServicoToLayOutNFe,
                         20,
                         lnNfeRecepcao,
                         {"URL-QRCode", "URL-ConsultaNFe", "URL-ConsultaNFCe", "Recepcao", ""},
                         {}};
    int ordinal = 0;
    for (const auto &o : ops) {
        // The rows must stand in the order of the enum, starting at 0. A layout inserted in the
        // middle of the enum fails here from that point on until its row is put in the same place.
        EXPECT_EQ(int(o.layout), ordinal++);
        EXPECT_EQ(LayOutNFeToSchema(o.layout), o.schema) << o.servico;
        t.linhas.push_back({o.layout, o.servico, nullptr, o.legivel});
    }
    // Runs after the loop because confere needs the 20 rows announced in the table.
    confere(t);
}

TEST(DfeConversaoNFe, VersoesEModelo)
{
    struct Versao
    {
        TdfeVersaoDF versao;
        const char *texto;
        double numero;
    };
    // The text is turned into a number and then back into the enum, so "3.10" passes through 3.1
    // and must still come out as ve310 and not as ve300.
    for (const auto &v : {Versao{ve200, "2.00", 2.0}, Versao{ve300, "3.00", 3.0}, Versao{ve310, "3.10", 3.1},
                          Versao{ve400, "4.00", 4.0}}) {
        EXPECT_EQ(VersaoDFToStr(v.versao), u(v.texto));
        EXPECT_DOUBLE_EQ(VersaoDFToDbl(v.versao), v.numero);
        // Starts as false so that the check below passes only if the function sets it.
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, u(v.texto).toDouble()), v.versao) << v.texto;
        EXPECT_TRUE(ok);
    }
    struct Faixa
    {
        double numero;
        TdfeVersaoDF versao;
    };
    // A number belongs to the highest version not above it: 2.9999 is still ve200, 3.0999 is ve300
    // and 3.1 is ve310. Below 3.0 the result is ve200, even for -1.0, and from 4.0 up it is ve400.
    // ok is true for these as well, so a caller cannot use it to detect an unsupported version.
    for (const auto &f : {Faixa{0.0, ve200}, Faixa{1.1, ve200}, Faixa{-1.0, ve200}, Faixa{2.9999, ve200},
                          Faixa{3.0, ve300}, Faixa{3.0999, ve300}, Faixa{3.1, ve310}, Faixa{3.9999, ve310},
                          Faixa{4.0, ve400}, Faixa{5.0, ve400}}) {
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, f.numero), f.versao) << f.numero;
        EXPECT_TRUE(ok);
    }
    struct QrCode
    {
        TdfeVersaoQrCode versao;
        const char *texto;
        double numero;
    };
    // The QR code version is written as a single digit, with no decimals as in the document
    // version, while its number is still a double.
    for (const auto &q : {QrCode{veqr000, "0", 0.0}, QrCode{veqr100, "1", 1.0}, QrCode{veqr200, "2", 2.0}}) {
        EXPECT_EQ(VersaoQrCodeToStr(q.versao), u(q.texto));
        EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(q.versao), q.numero);
    }
    EXPECT_EQ(ModeloDFToPrefixo(moNFe), u("NFe"));
    EXPECT_EQ(ModeloDFToPrefixo(moNFCe), u("NFCe"));
    // 9 is outside the enum; the prefix falls back to that of moNFe instead of being empty.
    EXPECT_EQ(ModeloDFToPrefixo(static_cast<TdfeModeloDF>(9)), u("NFe"));
}

TEST(DfeConversaoNFe, TextosDosSchemas)
{
    struct Schema
    {
        TSchemaNFe schema;
        const char *texto;
        // The letter e followed by the event's six-digit code, empty where the schema has none.
        // schCancSubst has e110112, the same digits that StrToTpEventoNFe reads as
        // teCancelamentoPorSubstituicao.
        const char *evento;
    };
    // Similar names differ in their event text: schcancNFe has e110111 but schEnvEventoCancNFe has
    // none, and schEnvEPEC has e110140 while scheventoEPEC has none.
    const Schema schemas[] = {{schErro, "Erro", ""},
                              {schNfe, "Nfe", ""},
                              {schcancNFe, "cancNFe", "e110111"},
                              {schInutNFe, "InutNFe", ""},
                              {schEnvCCe, "EnvCCe", "e110110"},
                              {schEnvEventoCancNFe, "EnvEventoCancNFe", ""},
                              {schEnvConfRecebto, "EnvConfRecebto", ""},
                              {schEnvEPEC, "EnvEPEC", "e110140"},
                              {schconsReciNFe, "consReciNFe", ""},
                              {schconsSitNFe, "consSitNFe", ""},
                              {schconsStatServ, "consStatServ", ""},
                              {schconsCad, "consCad", ""},
                              {schenvEvento, "envEvento", ""},
                              {schconsNFeDest, "consNFeDest", ""},
                              {schdownloadNFe, "downloadNFe", ""},
                              {schretEnviNFe, "retEnviNFe", ""},
                              {schadmCscNFCe, "admCscNFCe", ""},
                              {schdistDFeInt, "distDFeInt", ""},
                              {scheventoEPEC, "eventoEPEC", ""},
                              {schCancSubst, "CancSubst", "e110112"},
                              {schPedProrrog1, "PedProrrog1", "e111500"},
                              {schPedProrrog2, "PedProrrog2", "e111501"},
                              {schCanPedProrrog1, "CanPedProrrog1", "e111502"},
                              {schCanPedProrrog2, "CanPedProrrog2", "e111503"},
                              {schManifDestConfirmacao, "ManifDestConfirmacao", "e210200"},
                              {schManifDestCiencia, "ManifDestCiencia", "e210210"},
                              {schManifDestDesconhecimento, "ManifDestDesconhecimento", "e210220"},
                              {schManifDestOperNaoRealizada, "ManifDestOperNaoRealizada", "e210240"},
                              {schCompEntrega, "CompEntrega", "e110130"},
                              {schCancCompEntrega, "CancCompEntrega", "e110131"},
                              {schAtorInteressadoNFe, "AtorInteressadoNFe", "e110150"}};
    int ordinal = 0;
    for (const auto &s : schemas) {
        // Row position and enum value must agree, so a new schema has to be added here at the
        // place it takes in the enum.
        EXPECT_EQ(int(s.schema), ordinal++);
        EXPECT_EQ(SchemaNFeToStr(s.schema), u(s.texto));
        EXPECT_EQ(SchemaEventoToStr(s.schema), u(s.evento)) << s.texto;
    }
    // With 31 rows the valid values run from 0 to 30. That makes 31, used in the next check, the
    // first value outside; it gives an empty text and not "Erro".
    EXPECT_EQ(ordinal, 31);
    EXPECT_EQ(SchemaNFeToStr(static_cast<TSchemaNFe>(31)), QString());
}

TEST(DfeConversaoNFe, LeitorDeEventosDaNFe)
{
    // The same figure is expected from the NF-e reader called directly and from StrToTpEventoDFe,
    // which finds the reader by model name. The three spellings show that the case of that name
    // does not matter. The lambda supplies the model, because confereLeitor calls its reader with
    // the flag and the code alone.
    EXPECT_EQ(confereLeitor('N', StrToTpEventoNFe), 29);
    // Registered under "NFe" while the program started.
    for (const char *modelo : {"NFe", "nfe", "NFE"})
        EXPECT_EQ(confereLeitor(
                      'N', [&](bool &ok, const QString &s) { return StrToTpEventoDFe(ok, s, u(modelo)); }),
                  29)
            << modelo;
    // One flag serves the three reads. It is true when the unknown 110113 is read, so the last
    // check proves that the function clears it and does not merely leave it alone.
    bool ok = false;
    EXPECT_EQ(StrToTpEventoNFe(ok, u("110112")), teCancelamentoPorSubstituicao);
    EXPECT_TRUE(ok);
    // teNaoMapeado is both a value that can be read, from "-99999", and the result for an unknown
    // code. Callers have to look at ok to tell them apart.
    EXPECT_EQ(StrToTpEventoNFe(ok, u("-99999")), teNaoMapeado);
    EXPECT_TRUE(ok); // the only difference from an unknown code
    EXPECT_EQ(StrToTpEventoNFe(ok, u("110113")), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(DfeConversaoNFe, TextosDoImpressor)
{
    // The functions for enums take different parameter types, so no common pointer type fits them.
    // The text is therefore obtained while the array is being built, and the loop just compares.
    struct Enum
    {
        QString obtido;
        const char *esperado;
    };
    // Values past the end of an enum give an empty text, but VINToDescStr answers "NÃO DEFINIDA"
    // for what it does not know. It distinguishes case: "R" is known and "r" is not.
    const Enum enums[] = {{TpOpToDescStr(toVendaConcessionaria), "1-VENDA CONCESSIONÁRIA"},
                          {TpOpToDescStr(toFaturamentoDireto), "2-FAT. DIRETO CONS. FINAL"},
                          {TpOpToDescStr(toVendaDireta), "3-VENDA DIRETA"},
                          {TpOpToDescStr(toOutros), "0-OUTROS"},
                          {TpOpToDescStr(static_cast<TdfeTpOp>(4)), ""},
                          {CondVeicToDescStr(cvAcabado), "1-ACABADO"},
                          {CondVeicToDescStr(cvInacabado), "2-INACABADO"},
                          {CondVeicToDescStr(cvSemiAcabado), "3-SEMI-ACABADO"},
                          {CondVeicToDescStr(static_cast<TdfeCondVeic>(3)), ""},
                          {TpArmaToDescStr(tpaUsoPermitido), "0-USO PERMITIDO"},
                          {TpArmaToDescStr(tpaUsoRestrito), "1-USO RESTRITO"},
                          {TpArmaToDescStr(static_cast<TdfeTpArma>(2)), ""},
                          {VINToDescStr(u("R")), "R-REMARCADO"},
                          {VINToDescStr(u("N")), "N-NORMAL"},
                          {VINToDescStr(u("r")), "NÃO DEFINIDA"},
                          {VINToDescStr(QString()), "NÃO DEFINIDA"}};
    for (const auto &e : enums)
        EXPECT_EQ(e.obtido, u(e.esperado));

    using PorNumero = QString (*)(int);
    // These functions share one signature, so a row can hold the function itself and the loop
    // makes the call.
    struct Numerica
    {
        PorNumero f;
        int codigo;
        const char *esperado;
    };
    // Unknown codes are put directly before the words, with no hyphen and no zero: 8 gives "8NÃO
    // DEFINIDA", while the known 7 gives "07-COLEÇÃO". TpRest does not pad its known codes, and 0
    // is valid there but unknown for EspVeic and TpVeic. The word ends in O or A depending on the
    // function.
    const Numerica numericas[] = {{TpRestToDescStr, 0, "0-NÃO HÁ"},
                                  {TpRestToDescStr, 1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                                  {TpRestToDescStr, 2, "2-RESERVA DE DOMICÍLIO"},
                                  {TpRestToDescStr, 3, "3-RESERVA DE DOMÍNIO"},
                                  {TpRestToDescStr, 4, "4-PENHOR DE VEÍCULOS"},
                                  {TpRestToDescStr, 9, "9-OUTRAS"},
                                  {TpRestToDescStr, 5, "5NÃO DEFINIDO"},
                                  {TpRestToDescStr, -1, "-1NÃO DEFINIDO"},
                                  {EspVeicToDescStr, 1, "01-PASSAGEIRO"},
                                  {EspVeicToDescStr, 5, "05-TRAÇÃO"},
                                  {EspVeicToDescStr, 7, "07-COLEÇÃO"},
                                  {EspVeicToDescStr, 0, "0NÃO DEFINIDA"},
                                  {EspVeicToDescStr, 8, "8NÃO DEFINIDA"},
                                  {TpVeicToDescStr, 1, "01-BICICLETA"},
                                  {TpVeicToDescStr, 6, "06-AUTOMÓVEL"},
                                  {TpVeicToDescStr, 14, "14-CAMINHÃO"},
                                  {TpVeicToDescStr, 22, "22-CHASSI/PLATAFORMA"},
                                  {TpVeicToDescStr, 26, "26-MOTOR-CASA"},
                                  {TpVeicToDescStr, 27, "27NÃO DEFINIDO"},
                                  {TpVeicToDescStr, 0, "0NÃO DEFINIDO"}};
    // The message shows the code; as several functions are tried with the same code, the expected
    // text tells which of them failed.
    for (const auto &n : numericas)
        EXPECT_EQ(n.f(n.codigo), u(n.esperado)) << n.codigo;

    using PorTexto = QString (*)(const QString &);
    // Kept apart from the numeric rows because these codes arrive as text, which can be empty,
    // have a leading zero or hold letters.
    struct Textual
    {
        PorTexto f;
        const char *codigo;
        const char *esperado;
    };
    // "1" and "01" lead to the same "01-AMARELO", so a code may come with or without its zero. An
    // unknown one is returned as it was given, in front of the words: "x" gives "xNÃO DEFINIDO".
    // An empty one leaves the words alone.
    const Textual textuais[] = {
        {CorDENATRANToDescStr, "1", "01-AMARELO"},       {CorDENATRANToDescStr, "01", "01-AMARELO"},
        {CorDENATRANToDescStr, "7", "07-GRENÁ"},         {CorDENATRANToDescStr, "16", "16-FANTASIA"},
        {CorDENATRANToDescStr, "17", "17NÃO DEFINIDA"},  {CorDENATRANToDescStr, "AB", "ABNÃO DEFINIDA"},
        {CorDENATRANToDescStr, "", "NÃO DEFINIDA"},      {TpCombToDescStr, "1", "01-ÁLCOOL"},
        {TpCombToDescStr, "04", "04-GASOGÊNIO"},         {TpCombToDescStr, "10", "10-DIESEL / GNC"},
        {TpCombToDescStr, "18", "18-GASOLINA/ELÉTRICO"}, {TpCombToDescStr, "99", "99NÃO DEFINIDO"},
        {TpCombToDescStr, "x", "xNÃO DEFINIDO"}};
    for (const auto &t : textuais)
        EXPECT_EQ(t.f(u(t.codigo)), u(t.esperado)) << t.codigo;

    // The printed label depends on the document version as well as on the mode, hence two expected
    // texts in a row.
    struct Frete
    {
        TdfeModFrete modo;
        const char *antes400;
        const char *em400;
    };
    // Modes 0 and 1 are the two whose label changes: "0 - EMITENTE" becomes "0 - REMETENTE" and "1
    // - DEST/REM" becomes "1 - DESTINATARIO". The other four repeat the same text so that a change
    // in them is noticed too. The number in front is the code, so mfSemFrete prints 9 and not its
    // ordinal 5.
    const Frete fretes[] = {{mfContaEmitente, "0 - EMITENTE", "0 - REMETENTE"},
                            {mfContaDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
                            {mfContaTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
                            {mfProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
                            {mfProprioDestinatario, "4 - PROP/DEST", "4 - PROP/DEST"},
                            {mfSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"}};
    for (const auto &f : fretes) {
        // The three versions before 4.00 must share the older label, which puts the switch exactly
        // between ve310 and ve400.
        for (TdfeVersaoDF v : {ve200, ve300, ve310})
            EXPECT_EQ(ModFreteToDescStr(f.modo, v), u(f.antes400));
        EXPECT_EQ(ModFreteToDescStr(f.modo, ve400), u(f.em400));
    }
}

} // namespace
