// Auxiliary functions: text filter and decoder, state codes, time zones,
// decimal text, Brazilian masks, Base64, compression and versions.
#include "dfeauxiliar.h"
#include "dfedatahora.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "radudfeexception.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// Helpers that report by value are checked at their edges: a code without a state gives an empty
// string, a text not found gives position 0, and the check digit of an access key comes back
// through a reference.
TEST(DfeAuxiliar, CodigosDeEstadoENumeros)
{
    EXPECT_EQ(CodigoParaUF(35), u("SP"));
    EXPECT_EQ(CodigoParaUF(53), u("DF"));
    // Codes 90 and 91 give the same state as 53, so the mapping from code to state is not one to
    // one and can't be inverted without a choice.
    EXPECT_EQ(CodigoParaUF(90), u("DF"));
    EXPECT_EQ(CodigoParaUF(91), u("DF"));
    EXPECT_EQ(CodigoParaUF(12), u("AC"));
    EXPECT_EQ(CodigoParaUF(99), QString());
    EXPECT_EQ(CodigoParaUF(1), QString());
    // The width is exact, not a minimum: 123 in two places loses its leading digit and gives "23",
    // while 7 in three places is padded to "007".
    EXPECT_EQ(IntToStrZero(123, 2), u("23"));
    EXPECT_EQ(IntToStrZero(7, 3), u("007"));
    // Positions count from 1. In "banana" the letter stands at 2, 4 and 6, so a search from 3
    // gives 4, and one from 7, past the end, gives 0.
    EXPECT_EQ(PosAPartirDe(u("a"), u("banana")), 2);
    EXPECT_EQ(PosAPartirDe(u("a"), u("banana"), 3), 4);
    EXPECT_EQ(PosAPartirDe(u("a"), u("banana"), 7), 0);
    EXPECT_EQ(PosAPartirDe(u("x"), u("banana")), 0);
    EXPECT_TRUE(ValidarNumerico(u("0123")));
    // An empty text counts as not numeric, so a caller needs no separate test for emptiness before
    // relying on the result.
    EXPECT_FALSE(ValidarNumerico(u("")));
    EXPECT_FALSE(ValidarNumerico(u("1.2")));
    EXPECT_EQ(IIf(true, 1, u("b")), QVariant(1));
    EXPECT_EQ(IIf(false, 1, u("b")), QVariant(u("b")));
    EXPECT_TRUE(ValidarChaveAcesso(u("35240111222333000181550010000000011123456796")));
    int dv = 0;
    // The 43 digits are the key above without its last one. By the usual modulo 11 rule, weights 2
    // to 9 repeated from the right sum to 445; 445 mod 11 is 5, and 11 - 5 gives the digit 6 that
    // ends the full key.
    EXPECT_TRUE(dfeauxiliar::GerarDigito(dv, u("3524011122233300018155001000000001112345679")));
    EXPECT_EQ(dv, 6);
}

struct CasoTexto
{
    const char *entrada;
    const char *saida;
};

// Two tables split the outcomes: the first holds texts that decode or pass through unchanged, the
// second references that must raise an exception. A malformed reference belongs to the first, a
// well-formed one to a forbidden character to the second.
TEST(DfeAuxiliar, ParseText)
{
    const CasoTexto casos[] = {
        {"&amp;lt;", "&lt;"},                   // decoded once
        {"&#x41;x&#x41;", "AxA"},               // every copy of the reference
        {"<![CDATA[a &amp; b]]>", "a &amp; b"}, // CDATA: markers go, nothing decoded
        {" a &quot;b&quot; &#39;c&#39; &gt; ", "a \"b\" 'c' >"},
        {"caf&#xE9; &#234; &#x00EA; &#0000234;", "café ê ê ê"}, // any number of digits
        {"&apos;x&#039;", "'x'"},
        {"&#x20AC; &#8364; &#x1F600;", "€ € \U0001F600"}, // characters, not code-page bytes
        {"&#xZZ;!", "ZZ!"},     // digits that are no number stand for the reference
        {"a &#x41", "a A"},     // a reference left open runs to the end
        {"&#; &#65", "&#; &#65"}, // no reference: kept as written
        {"&unknown; R&D &", "&unknown; R&D &"},
    };
    for (const CasoTexto &c : casos)
        EXPECT_EQ(ParseText(u(c.entrada)), u(c.saida)) << c.entrada;

    // A reference to a character XML forbids is an error that says where.
    const struct
    {
        const char *entrada;
        const char *mensagem;
    } erros[] = {
        {"ab&#x00;c", "Referência a caractere não permitido em XML \"&#x00;\" na posição 3 do texto."},
        {"&#0;", "Referência a caractere não permitido em XML \"&#0;\" na posição 1 do texto."},
        {"x &#x1F;", "Referência a caractere não permitido em XML \"&#x1F;\" na posição 3 do texto."},
        {"&#xD800;", "Referência a caractere não permitido em XML \"&#xD800;\" na posição 1 do texto."},
        {"&#xFFFE;", "Referência a caractere não permitido em XML \"&#xFFFE;\" na posição 1 do texto."},
        {"&#x110000;", "Referência a caractere não permitido em XML \"&#x110000;\" na posição 1 do texto."},
        {"&#99999999999999999999;",
         "Referência a caractere não permitido em XML \"&#99999999999999999999;\" na posição 1 do texto."},
    };
    for (const auto &e : erros) {
        try {
            ParseText(u(e.entrada));
            // Reached when nothing was thrown; without it a reference that is wrongly accepted
            // would let the row pass.
            ADD_FAILURE() << e.entrada;
        } catch (const ERADuException &x) {
            EXPECT_EQ(x.message(), u(e.mensagem));
        }
    }
}

// The arguments after the text switch accent removal, then line break replacement, then give the
// text put in place of a break. The first argument governs the collapsing of blanks, as the first
// two checks show.
TEST(DfeAuxiliar, FiltrarTextoXML)
{
    EXPECT_EQ(FiltrarTextoXML(true, u("a   b")), u("a b"));
    EXPECT_EQ(FiltrarTextoXML(false, u("a   b")), u("a   b"));
    EXPECT_EQ(FiltrarTextoXML(true, u("   ")), QString());
    // Signs with no unaccented letter of their own become blanks.
    EXPECT_EQ(FiltrarTextoXML(true, u("Ação\tnº 5 € ½ © x")), u("Acao no 5 x"));
    // With accent removal off the letters stay as they are; the tabs further down survive for the
    // same reason, since turning them into blanks is part of that step.
    EXPECT_EQ(FiltrarTextoXML(true, u("Ação"), false), u("Ação"));
    EXPECT_EQ(FiltrarTextoXML(true, u("<a href='x'>&\"</a>")),
              u("&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;"));
    // CR LF counts as one break, and a lone CR or LF as one too, so the four parts are joined by
    // three line feeds.
    EXPECT_EQ(FiltrarTextoXML(true, u("a\r\nb\rc\nd"), true, true, u("\n")), u("a\nb\nc\nd"));
    EXPECT_EQ(FiltrarTextoXML(true, u("a\r\nb\rc"), true, true, u(" / ")), u("a / b / c"));
    EXPECT_EQ(FiltrarTextoXML(true, u("a\r\nb"), true, false), u("a\r\nb"));
    // Blanks collapse before breaks are replaced: the break's own text is kept.
    EXPECT_EQ(FiltrarTextoXML(true, u("a  \n  b"), true, true, u("|")), u("a | b"));
    EXPECT_EQ(FiltrarTextoXML(true, u("a\nb"), true, true, u("  ")), u("a  b"));
    // Blanks and breaks at the ends are trimmed before the replacement, so a text made of nothing
    // else gives an empty string and not "X".
    EXPECT_EQ(FiltrarTextoXML(true, u(" \r\n "), true, true, u("X")), QString());
    EXPECT_EQ(FiltrarTextoXML(true, u("x\t\ty"), false), u("x\t\ty"));
    EXPECT_EQ(dfeutil::RemoverAcentos(u("ÁÉÍÓÚáéíóúÂÊÔâêôÃÕãõÇçÜüÑñ")), u("AEIOUaeiouAEOaeoAOaoCcUuNn"));
    // The sharp s and the control character 1 each become a blank, but the backspace is kept, so
    // control characters are not treated alike.
    EXPECT_EQ(dfeutil::RemoverAcentos(u("ß\x01\b")), u("  \b"));
}

// Order matters here: a text given before the manual mode is chosen is dropped, and choosing that
// mode starts from the system's zone until a text is set.
TEST(DfeAuxiliar, TimeZoneManual)
{
    TTimeZoneConf tz;
    EXPECT_EQ(tz.ModoDeteccao(), tzSistema);
    tz.setTimeZoneStr(u("-03:00"));
    EXPECT_EQ(tz.TimeZoneStr(), QString()); // only the manual mode keeps a text
    tz.setModoDeteccao(tzManual);
    EXPECT_EQ(tz.TimeZoneStr(), ObterTimeZoneSistema());
    tz.setTimeZoneStr(u("-03:00"));
    EXPECT_EQ(tz.TimeZoneStr(), u("-03:00"));

    // Apart from the first row, the values have the required six characters, so each gets past the
    // length check and reaches the rule it is meant to break. Letters in the hour give the same
    // message as an hour out of range.
    const struct
    {
        const char *valor;
        const char *erro;
    } rejeitados[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-aa:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
    };
    for (const auto &r : rejeitados) {
        try {
            tz.setTimeZoneStr(u(r.valor));
            ADD_FAILURE() << r.valor;
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), u(r.erro)) << r.valor;
        }
        // A rejected value must leave the previous zone in place, so validation has to finish
        // before anything is stored.
        EXPECT_EQ(tz.TimeZoneStr(), u("-03:00"));
    }
    tz.setTimeZoneStr(u("+14:00"));
    EXPECT_EQ(tz.TimeZoneStr(), u("+14:00"));
    // A blank text is not an error: it puts the manual mode back on the system's zone.
    tz.setTimeZoneStr(u("  "));
    EXPECT_EQ(tz.TimeZoneStr(), ObterTimeZoneSistema());

    TTimeZoneConf copia;
    copia.Assign(tz);
    EXPECT_EQ(copia.ModoDeteccao(), tzManual);
    tz.setModoDeteccao(tzSistema);
    EXPECT_EQ(tz.TimeZoneStr(), QString());
    // Repeated calls give the same object, so a setting made through one is seen by the next; the
    // function of the same name in dfedatahora holds a separate object, which has to be set on its
    // own.
    EXPECT_EQ(&TimeZoneConf(), &TimeZoneConf());
    EXPECT_NE(&TimeZoneConf(), &dfedatahora::TimeZoneConf());
}

// Rows come in pairs around a change: the first day is inside the period and the end day is
// outside it, as with 2018-02-17 and 2018-02-18. The start moves from October in 2017 to November
// in 2018, and the end in 2012 falls a week after the third Sunday of February because of
// Carnival.
TEST(DfeDataHora, HorarioDeVeraoPorEstado)
{
    const struct
    {
        const char *uf;
        QDate data;
        bool verao;
    } casos[] = {
        {"SP", QDate(2017, 12, 1), true},
        {"SP", QDate(2017, 10, 14), false},
        {"SP", QDate(2017, 10, 15), true},
        {"SP", QDate(2018, 2, 17), true},
        {"SP", QDate(2018, 2, 18), false},
        {"SP", QDate(2018, 11, 3), false},
        {"SP", QDate(2018, 11, 4), true},
        {"SP", QDate(2019, 2, 16), true},
        {"SP", QDate(2019, 2, 17), false},
        {"SP", QDate(2019, 12, 1), false},
        {"RS", QDate(2012, 2, 25), true},
        {"RS", QDate(2012, 2, 26), false},
        {"BA", QDate(2017, 12, 1), false},
        {"df", QDate(2017, 12, 1), true},
        {"SP", QDate(), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dfedatahora::HorarioDeVerao(u(c.uf), c.data), c.verao)
            << c.uf << c.data.toString().toStdString();
}

TEST(DfeDataHora, DataHoraComFusoPorModo)
{
    // This is the shared object that DataHoraComFuso consults, so the mode set here outlives the
    // test; a test that depends on the mode must set it itself.
    TTimeZoneConf &tz = dfedatahora::TimeZoneConf();
    tz.setModoDeteccao(tzDFE);
    // A date within daylight saving time: SP moves from -03:00 to -02:00 and MT from -04:00 to
    // -03:00, while PE, which did not take part, stays at -03:00.
    const QDateTime verao(QDate(2017, 12, 1), QTime(8, 30, 5));
    const QDateTime hoje(QDate(2024, 1, 31), QTime(10, 0));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(hoje, u("SP")), u("2024-01-31T10:00:00-03:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(hoje, u("AM")), u("2024-01-31T10:00:00-04:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(hoje, u("AC")), u("2024-01-31T10:00:00-05:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(verao, u("SP")), u("2017-12-01T08:30:05-02:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(verao, u("MT")), u("2017-12-01T08:30:05-03:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(verao, u("PE")), u("2017-12-01T08:30:05-03:00"));
    tz.setModoDeteccao(tzManual);
    // Must follow the switch to manual mode, or the text would be ignored. The manual zone then
    // wins over the state's own.
    tz.setTimeZoneStr(u("+01:00"));
    EXPECT_EQ(dfedatahora::DataHoraComFuso(hoje, u("SP")), u("2024-01-31T10:00:00+01:00"));
    tz.setModoDeteccao(tzSistema);
    // The system's zone depends on the machine, so just the length is checked: 19 characters of
    // date and time plus 6 of offset.
    EXPECT_EQ(dfedatahora::DataHoraComFuso(hoje, u("SP")).size(), 25);
}

struct CasoDecimal
{
    double valor;
    int casas;
    const char *texto;
};

// The value is first taken to 15 significant digits, then rounded half away from zero. The double
// nearest 2.675 lies slightly below it, but at 15 digits it is 2.67500000000000 and gives 2.68. A
// result that rounds to zero carries no minus sign, as -0.004 shows.
TEST(DfeUtil, DecimalExatoMeioLongeDoZero)
{
    const CasoDecimal casos[] = {
        {2.675, 2, "2.68"},    {1.005, 2, "1.01"},    {-2.675, 2, "-2.68"},
        {0.125, 2, "0.13"},    {0.124999, 2, "0.12"}, {-0.004, 2, "0.00"},
        {9.995, 2, "10.00"},   {0, 2, "0.00"},        {1e15, 2, "1000000000000000.00"},
        {123.456, 0, "123"},   {0.5, 0, "1"},         {1.0 / 3, 10, "0.3333333333"},
        {1e-7, 6, "0.000000"}, {5e-7, 6, "0.000001"},
        // Both sides of the range the 15 digits come from integers, and ties of
        // the 16th digit (rounded to even there, as the library does).
        {123456789012345.5, 0, "123456789012346"}, {999999999999999.9, 1, "1000000000000000.0"},
        {0.0001, 4, "0.0001"}, {5e-5, 4, "0.0001"}, {-0.005, 2, "-0.01"},
        {1234.5678, 10, "1234.5678000000"}, {1e14 + 0.5, 0, "100000000000000"},
    };
    for (const CasoDecimal &c : casos)
        EXPECT_EQ(dfeutil::FormatarDecimal(c.valor, c.casas), u(c.texto)) << c.valor;
    EXPECT_EQ(dfeutil::FormatarDecimal(2.5, 2, QLatin1Char(',')), u("2,50"));
    // A raw Currency value counts ten-thousandths: -5 is -0.0005, a tie that goes away from zero
    // to -0.001, while -4 is -0.0004 and becomes zero without a sign.
    EXPECT_EQ(dfeutil::FormatarDecimal(rtl::Currency::fromRaw(-5), 3), u("-0.001"));
    EXPECT_EQ(dfeutil::FormatarDecimal(rtl::Currency::fromRaw(-4), 3), u("0.000"));
    // Starts as true so that the check below proves the call cleared it for a value that is not a
    // number.
    bool ok = true;
    EXPECT_EQ(dfeutil::FormatarDecimal(std::nan(""), 2, QLatin1Char('.'), &ok), QString());
    EXPECT_FALSE(ok);
}

TEST(DfeUtil, MascaraBrasileiraIndependeDaRegiao)
{
    // The global separators are set to the opposite of the Brazilian ones, so a mask that leaned
    // on them would show. They must also come out unchanged, and the last line puts the Brazilian
    // settings back for later tests.
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    rtl::FormatSettings().ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(dfeutil::FormatarFloatBR(1234.5), u("1.234,50"));
    EXPECT_EQ(dfeutil::FormatarFloatBR(1234.5, dfeutil::MascaraDecimaisBR(3)), u("1.234,500"));
    EXPECT_EQ(dfeutil::FormatarFloatBR(1234.5, dfeutil::MascaraDecimaisBR(0)), u("1235"));
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(rtl::FormatSettings().ThousandSeparator, QLatin1Char(','));
    rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
}

TEST(DfeUtil, Base64ECompactacao)
{
    const QByteArray xml =
        QByteArray("<resNFe><chNFe>35240111222333000181550010000000011123456796</chNFe></resNFe>")
            .repeated(20);
    bool ok = false;
    EXPECT_EQ(dfeutil::DecodificarBase64(dfeutil::CodificarBase64(xml), &ok), xml);
    EXPECT_TRUE(ok);
    EXPECT_EQ(dfeutil::CodificarBase64("ab"), u("YWI="));
    // Line breaks inside Base64 text are skipped, whereas a character outside the alphabet, as in
    // the next call, turns the flag false.
    EXPECT_EQ(dfeutil::DecodificarBase64(u("YW\r\nI="), &ok), QByteArray("ab"));
    EXPECT_TRUE(ok);
    dfeutil::DecodificarBase64(u("abc$"), &ok);
    EXPECT_FALSE(ok);

    const QByteArray gz = dfeutil::CompactarGZip(xml);
    EXPECT_TRUE(gz.startsWith("\x1f\x8b"));
    EXPECT_LT(gz.size(), xml.size());
    EXPECT_EQ(dfeutil::Descompactar(gz), xml);
    EXPECT_EQ(dfeutil::Descompactar(dfeutil::CompactarZLib(xml)), xml);
    EXPECT_EQ(dfeutil::Descompactar(xml), xml); // not compressed: unchanged
    // Half a stream still begins with the gzip mark, so it is taken as compressed and fails,
    // rather than being returned unchanged like plain text.
    EXPECT_THROW(dfeutil::Descompactar(gz.left(gz.size() / 2)), VOVUrURaZazerurar);

    // A zip archive with one deflated entry.
    const QByteArray z = dfeutil::CompactarZLib(xml);
    // A zlib stream is a 2-byte header, the deflate data and a 4-byte checksum. Zip entries hold
    // the bare deflate data, so 2 bytes go from the front and 6 in total from the size.
    const QByteArray raw = z.mid(2, z.size() - 6);
    QByteArray zip("PK\x03\x04", 4);
    auto le16 = [&](int v) { zip.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [&](qint64 v) {
        le16(int(v & 0xFFFF));
        le16(int((v >> 16) & 0xFFFF));
    };
    // From here the fields follow the zip local header in fixed order: version, flags, method (8
    // is deflate), time, date, checksum, packed size, unpacked size, name length and extra length.
    // The name length of 5 must match "a.xml", or the data would be read from the wrong offset.
    le16(20);
    le16(0);
    le16(8);
    le16(0);
    le16(0);
    le32(0);
    le32(raw.size());
    le32(xml.size());
    le16(5);
    le16(0);
    zip.append("a.xml").append(raw);
    EXPECT_EQ(dfeutil::Descompactar(zip), xml);
}

// Parts compare as numbers, so 10 is above 9, and a missing part counts as zero, which makes
// "4.00" equal to "4". Just the sign of the result is relied on.
TEST(DfeUtil, CompararVersoes)
{
    EXPECT_GT(dfeutil::CompararVersoes(u("1.10"), u("1.9")), 0);
    EXPECT_EQ(dfeutil::CompararVersoes(u("1.1"), u("1.1.0")), 0);
    EXPECT_LT(dfeutil::CompararVersoes(u("1.0.2"), u("1.1.0")), 0);
    EXPECT_LT(dfeutil::CompararVersoes(u("3.10"), u("4.00")), 0);
    EXPECT_EQ(dfeutil::CompararVersoes(u("4.00"), u("4")), 0);
}

TEST(DfeUtil, SegredosOcultosEmQualquerForma)
{
    // The secret has a space, accented letters and a slash, which all change under URL encoding,
    // so its encoded forms differ from the plain text. Hexadecimal digits match in either case.
    const QStringList segredos{u("senha ção/1"), u("  "), QString()};
    const struct
    {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"login com senha ção/1 recusado", "login com *** recusado"},
        // as a URL carries it, in UTF-8 and in Windows-1252
        {"https://h/x?token=senha%20%C3%A7%C3%A3o%2F1&a=1", "https://h/x?token=***&a=1"},
        {"https://h/x?token=senha%20%E7%E3o%2F1", "https://h/x?token=***"},
        {"https://h/x?token=senha%20%e7%e3o%2f1", "https://h/x?token=***"},
        // blank secrets hide nothing
        {"sem segredo  aqui", "sem segredo  aqui"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dfeutil::OcultarSegredos(u(c.texto), segredos), u(c.esperado)) << c.texto;
}

TEST(DfeUtil, ElementosMascarados)
{
    const QStringList credenciais{u("Senha"), u("Key"), u("Token")};
    const struct
    {
        const char *texto;
        const char *esperado;
    } casos[] = {
        // markup, with a prefix, attributes and either letter case
        {"<a><Senha>s3gr3d0</Senha><ns2:senha x=\"1\">abc</ns2:senha></a>",
         "<a><Senha>****</Senha><ns2:senha x=\"1\">****</ns2:senha></a>"},
        // whole names only: the signature's KeyInfo and a TokenId stay
        {"<Key>k</Key><KeyInfo><X509Data>MII</X509Data></KeyInfo><TokenId>7</TokenId>",
         "<Key>****</Key><KeyInfo><X509Data>MII</X509Data></KeyInfo><TokenId>7</TokenId>"},
        // escaped inside another text, and CDATA content
        {"<d>&lt;Token&gt;abc&amp;d&lt;/Token&gt;</d><Senha><![CDATA[a<b]]></Senha>",
         "<d>&lt;Token&gt;****&lt;/Token&gt;</d><Senha>****</Senha>"},
        // empty and empty-element forms show the absence as it is
        {"<Senha></Senha><Senha/><Senha /><Nome>Senha</Nome>&lt;Senha /&gt;&lt;Nome&gt;x&lt;/Nome&gt;",
         "<Senha></Senha><Senha/><Senha /><Nome>Senha</Nome>&lt;Senha /&gt;&lt;Nome&gt;x&lt;/Nome&gt;"},
        {"sem elementos", "sem elementos"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dfeutil::MascararElementos(u(c.texto), credenciais), u(c.esperado)) << c.texto;
    // The optional last argument replaces the default mask of four asterisks.
    EXPECT_EQ(dfeutil::MascararElementos(u("<Key>k</Key>"), credenciais, u("##")), u("<Key>##</Key>"));
}

TEST(DfeUtil, DeclaracaoUTF8EDecodificacaoDeArquivo)
{
    EXPECT_EQ(dfeutil::ComDeclaracaoUTF8(u("<a/>")), u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));
    EXPECT_EQ(dfeutil::ComDeclaracaoUTF8(u("  <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>")),
              u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));
    // A declaration that is not at the start belongs to the content and stays.
    EXPECT_EQ(dfeutil::SemDeclaracaoXml(u("<a><?xml x?></a>")), u("<a><?xml x?></a>"));

    const QString texto = u("<a>Ação</a>");
    EXPECT_EQ(dfeutil::DecodificarArquivoXml("\xEF\xBB\xBF" + texto.toUtf8()), texto);
    // The bytes E7 and E3 are ç and ã in Windows-1252 but not valid UTF-8 here, so the declared
    // encoding has to decide. The declaration itself stays in the decoded text.
    const QByteArray latino = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>A\xE7\xE3o</a>";
    EXPECT_EQ(dfeutil::DecodificarArquivoXml(latino),
              u("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") + texto);
    // The mark FF FE announces little-endian UTF-16, so the loop writes the low byte of each unit
    // first; the mark must not appear in the result.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : texto)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(dfeutil::DecodificarArquivoXml(utf16), texto);
}

} // namespace
