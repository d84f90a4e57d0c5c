/*
 * Checks the Pix payload from its smallest parts up to a QR code read by another program. The
 * payload is a chain of fields, each a two-digit ID, a two-digit length and the value, and some
 * values are themselves such chains. Setters clean and cut the text, AsString checks the required
 * fields and closes the chain with a CRC, and setAsString takes a payload apart again. Errors
 * arrive as ERADuPixException, whose message the tests compare. The last test draws the code, has
 * zbarimg read it and recomputes the CRC over the bytes found.
 */
#include "radupixbrcode.h"

#include "platform/report/barcode.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Test literals with accents are UTF-8 bytes; decoding them here keeps the comparison independent
// of the system's locale.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Gives an empty string when nothing is thrown, so comparing with a message also fails if the call
// was accepted. Exceptions of other types pass through and fail the test.
template <typename F> QString mensagemDe(F &&f)
{
    try {
        f();
    } catch (const ERADuPixException &e) {
        return e.message();
    }
    return QString();
}

// The static sample of the central bank's BR Code manual.
const char *const kExemploManual =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
    "5913Fulano de Tal6008BRASILIA62070503***63041D3D";

// 29B1 is the usual check value of this CRC variant for "123456789"; a start value of 0 instead of
// 0xFFFF would give another result. Empty input returns the start value itself.
TEST(PixCRC, ValorDeVerificacaoPadrao)
{
    EXPECT_EQ(CRC16(QStringLiteral("123456789")), QStringLiteral("29B1"));
    EXPECT_EQ(CRC16CCITT(QByteArray()), 0xFFFF);
}

TEST(PixCRC, SobreOsBytesUTF8DoQRCode)
{
    // "é" weighs as its two UTF-8 bytes, the ones the QR code carries.
    EXPECT_EQ(
        CRC16(s("é")),
        QStringLiteral("%1").arg(CRC16CCITT(QByteArray("\xC3\xA9")), 4, 16, QLatin1Char('0')).toUpper());
    // CRC16 must not fold accents on its own: the folding belongs to the field setters, and the
    // CRC has to match the text it is given.
    EXPECT_NE(CRC16(s("é")), CRC16(QStringLiteral("e")));
}

// Accents are dropped whether they are part of the letter or a separate combining mark, and
// ligatures are spelled out. Tab and no-break space become plain spaces. Characters with no ASCII
// form vanish while the spaces around them stay, which is why the last case ends in two spaces.
TEST(PixTexto, DobradoParaASCIIImprimivel)
{
    const struct
    {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"Peña & Filhos", "Pena & Filhos"},
        {"Açougue 1º de Maio", "Acougue 1o de Maio"},
        {"Loja d’Oeste", "Loja d'Oeste"},
        {"São João d’Aliança", "Sao Joao d'Alianca"},
        {"Jose\xCC\x81 Ba\xCC\x83o", "Jose Bao"}, // combining acute and tilde
        {"Casa “Nova” – 2ª loja", "Casa \"Nova\" - 2a loja"},
        {"Rua d´Ajuda nº 5°", "Rua d'Ajuda no 5o"},
        {"Straße\tÆther\xC2\xA0ﬁm", "Strasse AEther fim"},
        {"Loja ★ 日本", "Loja  "},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ParaASCIIImprimivel(s(c.texto)), s(c.esperado)) << c.texto;
}

// Only key, name and city are set; the other fields come from the defaults. The blanks around the
// key must go, or its length would be 38 instead of 36 and the CRC would differ too.
TEST(PixBRCode, ExemploEstaticoDoManualReproduzPayloadECRC)
{
    TRADuBRCode codigo;
    codigo.setPixKey(QStringLiteral(" 123e4567-e12b-12d1-a456-426655440000 "));
    codigo.setMerchantName(QStringLiteral("Fulano de Tal"));
    codigo.setMerchantCity(QStringLiteral("BRASILIA"));
    EXPECT_EQ(codigo.AsString(), QString::fromLatin1(kExemploManual));
    EXPECT_EQ(codigo.ValueById(63), QStringLiteral("1D3D"));
}

TEST(PixBRCode, LerOExemploDoManualDevolveOsCamposEOMesmoPayload)
{
    TRADuBRCode codigo;
    codigo.setAsString(QString::fromLatin1(kExemploManual));
    EXPECT_EQ(codigo.PayloadFormatIndicator(), 1);
    // The sample has no field 01, and an absent number reads as 0.
    EXPECT_EQ(codigo.PointOfInitiationMethod(), 0);
    EXPECT_EQ(codigo.PixKey(), QStringLiteral("123e4567-e12b-12d1-a456-426655440000"));
    EXPECT_EQ(codigo.MerchantAccountTemplate().ValueById(0), QStringLiteral("br.gov.bcb.pix"));
    EXPECT_EQ(codigo.MerchantCategoryCode(), 0);
    EXPECT_EQ(codigo.TransactionCurrency(), 986);
    EXPECT_EQ(codigo.CountryCode(), QStringLiteral("BR"));
    EXPECT_EQ(codigo.MerchantName(), QStringLiteral("Fulano de Tal"));
    EXPECT_EQ(codigo.MerchantCity(), QStringLiteral("BRASILIA"));
    EXPECT_EQ(codigo.TxId(), QStringLiteral("***"));
    EXPECT_EQ(codigo.AsString(), QString::fromLatin1(kExemploManual));
}

// Name and city are trimmed, folded and then cut to 25 and 15 characters. Template 26 declares 81:
// 18 for the GUI, 22 for the key and 41 for the description with its header.
TEST(PixBRCode, NomeAcentuadoEDescricaoLonga)
{
    TRADuBRCode codigo;
    codigo.setPixKey(QStringLiteral("pix@padaria.com.br"));
    codigo.MerchantAccountTemplate().SetValueById(2, QStringLiteral("Pedido 1234 - entrega sabado de manha"));
    codigo.setMerchantName(s("  Padaria Pão de Açúcar Joaquim Ltda  "));
    codigo.setMerchantCity(s("São José dos Campos"));
    EXPECT_EQ(codigo.MerchantName(), QStringLiteral("Padaria Pao de Acucar Joa"));
    EXPECT_EQ(codigo.MerchantCity(), QStringLiteral("Sao Jose dos Ca"));
    EXPECT_EQ(codigo.AsString(),
              QStringLiteral("00020126810014br.gov.bcb.pix0118pix@padaria.com.br0237Pedido 1234 - entrega "
                             "sabado de manha5204000053039865802BR5925Padaria Pao de Acucar Joa6015Sao Jose "
                             "dos Ca62070503***6304521F"));
}

TEST(PixBRCode, DescricaoQueEstouraOTemplateERecusada)
{
    // GUI (18) + key (22) + description header (4) leave 55 characters below 100.
    TRADuBRCode codigo;
    codigo.setPixKey(QStringLiteral("pix@padaria.com.br"));
    codigo.setMerchantName(QStringLiteral("Padaria"));
    codigo.setMerchantCity(QStringLiteral("Campinas"));
    codigo.MerchantAccountTemplate().SetValueById(2, QString(55, QLatin1Char('x')));
    // The template is a list of its own, so ID 26 is still empty here; its text and length appear
    // in the payload that AsString builds.
    EXPECT_EQ(codigo.ValueById(26), QString());
    EXPECT_TRUE(codigo.AsString().contains(QStringLiteral("2699")));

    // 56 characters are valid for the field alone, so the setter accepts them; the template then
    // reaches 18 + 22 + 4 + 56 = 100 and AsString refuses it. A value of 100 characters already
    // fails in the setter.
    codigo.MerchantAccountTemplate().SetValueById(2, QString(56, QLatin1Char('x')));
    EXPECT_EQ(mensagemDe([&] { codigo.AsString(); }), s("O tamanho máximo para conteúdo EMV é 99"));
    EXPECT_EQ(mensagemDe([&] { codigo.MerchantAccountTemplate().SetValueById(2, QString(100, 'x')); }),
              s("O tamanho máximo para conteúdo EMV é 99"));
}

TEST(PixBRCode, NomeDe30CaracteresFicaCom25)
{
    TRADuBRCode codigo;
    codigo.setMerchantName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"));
    EXPECT_EQ(codigo.MerchantName(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
}

// The country is upper-cased and padded or cut to two characters, and the postal code loses its
// hyphen. A category code is either 0, written as 0000, or between 100 and 9999, padded with zeros
// to four digits.
TEST(PixBRCode, FormasDosCampos)
{
    TRADuBRCode codigo;
    codigo.setCountryCode(QStringLiteral("b"));
    EXPECT_EQ(codigo.CountryCode(), QStringLiteral("B "));
    codigo.setCountryCode(QStringLiteral("bra"));
    EXPECT_EQ(codigo.CountryCode(), QStringLiteral("BR"));
    codigo.setPostalCode(QStringLiteral("13010-100"));
    EXPECT_EQ(codigo.PostalCode(), QStringLiteral("13010100"));
    codigo.setMerchantCategoryCode(5732);
    EXPECT_EQ(codigo.ValueById(52), QStringLiteral("5732"));
    codigo.setMerchantCategoryCode(0);
    EXPECT_EQ(codigo.ValueById(52), QStringLiteral("0000"));
    codigo.setMerchantCategoryCode(100);
    EXPECT_EQ(codigo.ValueById(52), QStringLiteral("0100"));
    for (int mcc : {1, 99, 10000})
        EXPECT_EQ(mensagemDe([&] { codigo.setMerchantCategoryCode(mcc); }),
                  QStringLiteral("MCC fora da Faixa, 0100-9999"))
            << mcc;
    codigo.setTransactionCurrency(986);
    EXPECT_EQ(codigo.ValueById(53), QStringLiteral("986"));
}

// AsString names one missing field at a time, so the name must be filled in before the currency is
// reported. The currency has a default of 986 and counts as missing only once set to 0. With
// IgnoreErrors the payload is built despite the gaps.
TEST(PixBRCode, CamposObrigatorios)
{
    TRADuBRCode codigo;
    codigo.setMerchantCity(QStringLiteral("Campinas"));
    EXPECT_EQ(mensagemDe([&] { codigo.AsString(); }), s("Campo obrigatório, não informado: MerchantName"));
    codigo.setMerchantName(QStringLiteral("Loja"));
    codigo.setTransactionCurrency(0);
    EXPECT_EQ(mensagemDe([&] { codigo.AsString(); }),
              s("Campo obrigatório, não informado: TransactionCurrency"));
    codigo.setIgnoreErrors(true);
    EXPECT_TRUE(codigo.AsString().startsWith(QStringLiteral("000201")));
}

TEST(PixBRCode, LimparVoltaAosPadroes)
{
    TRADuBRCode codigo;
    codigo.setMerchantName(QStringLiteral("Loja"));
    codigo.setPixKey(QStringLiteral("chave"));
    codigo.setTxId(QStringLiteral("ABC"));
    codigo.Clear();
    EXPECT_EQ(codigo.MerchantName(), QString());
    EXPECT_EQ(codigo.PixKey(), QString());
    EXPECT_EQ(codigo.PayloadFormatIndicator(), 1);
    EXPECT_EQ(codigo.TransactionCurrency(), 986);
    EXPECT_EQ(codigo.CountryCode(), QStringLiteral("BR"));
    EXPECT_EQ(codigo.TxId(), QStringLiteral("***"));
    EXPECT_EQ(codigo.ValueById(52), QStringLiteral("0000"));
}

// Blanks count as empty, and an empty TXID falls back to the three asterisks, so field 62 is still
// written.
TEST(PixBRCode, TxIdVazioVoltaAAsteriscos)
{
    TRADuBRCode codigo;
    codigo.setTxId(QStringLiteral("PEDIDO42"));
    EXPECT_EQ(codigo.TxId(), QStringLiteral("PEDIDO42"));
    codigo.setTxId(QStringLiteral("   "));
    EXPECT_EQ(codigo.TxId(), QStringLiteral("***"));
}

// Fields come out in ID order, not in the order they were set, and the blank value of ID 7 is not
// written: 00 02 01, then 59 01 B.
TEST(PixEMV, ListaPorID)
{
    TRADuEMVList lista;
    lista.SetValueById(59, QStringLiteral("B"));
    lista.SetValueById(0, QStringLiteral("01"));
    lista.SetValueById(7, QStringLiteral("  "));
    EXPECT_EQ(lista.AsString(), QStringLiteral("0002015901B"));
    lista.SetValueById(59, QString());
    EXPECT_EQ(lista.ValueById(59), QString());
    // Count is not the number of filled fields: only ID 0 still has a value here, yet it gives 2.
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(mensagemDe([&] { lista.SetValueById(100, QStringLiteral("x")); }),
              s("O ID máximo para EMV é 99"));
    EXPECT_EQ(mensagemDe([&] { lista.ValueById(100); }), s("O ID máximo para EMV é 99"));
}

// A single TLV cuts a long value to 99 without an error, unlike SetValueById of the list, which
// throws.
TEST(PixEMV, TLVCortaEm99)
{
    TRADuTLV tlv;
    tlv.T = 5;
    tlv.setV(QString(120, QLatin1Char('a')));
    EXPECT_EQ(tlv.V().size(), 99);
    EXPECT_TRUE(tlv.AsString().startsWith(QStringLiteral("0599aaa")));
}

// A zero length, a non-numeric ID and a non-numeric length are refused. A lone character, too
// short for a header, leaves the list empty without an error, and the same list can be filled
// again after a failure.
TEST(PixEMV, TextoInvalido)
{
    TRADuEMVList lista;
    const QString invalida = s("String EMV inválida");
    EXPECT_EQ(mensagemDe([&] { lista.setAsString(QStringLiteral("0000")); }), invalida);
    EXPECT_EQ(mensagemDe([&] { lista.setAsString(QStringLiteral("AB02xx")); }), invalida);
    EXPECT_EQ(mensagemDe([&] { lista.setAsString(QStringLiteral("00AAxx")); }), invalida);
    lista.setAsString(QStringLiteral("0"));
    EXPECT_TRUE(lista.IsEmpty());
    lista.setAsString(QStringLiteral("0002015901B"));
    EXPECT_EQ(lista.ValueById(59), QStringLiteral("B"));
}

// The arguments are text, maximum and minimum, and an empty result means valid. Both limits are
// inclusive. The accented case keeps 26 characters, so it is the letter that is refused and not
// the length.
TEST(PixTxId, Validacao)
{
    const QString ok(26, QLatin1Char('a'));
    EXPECT_EQ(ValidarTxId(ok, 35, 26), QString());
    EXPECT_EQ(ValidarTxId(QString(25, 'a'), 35, 26), QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    EXPECT_EQ(ValidarTxId(QString(36, 'a'), 35, 26), QStringLiteral("Chave TxId excede 35 Caracteres"));
    EXPECT_EQ(ValidarTxId(ok + QStringLiteral("-"), 35, 26), s("Caracteres inválidos no TxId"));
    EXPECT_EQ(ValidarTxId(ok.left(25) + s("é"), 35, 26), s("Caracteres inválidos no TxId"));
}

TEST(PixDinamico, TxIdConferidoPeloCodigoDinamico)
{
    TRADuPIXQRCodeDinamico codigo;
    EXPECT_EQ(mensagemDe([&] { codigo.setTxId(QString(25, 'a')); }),
              QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    EXPECT_EQ(mensagemDe([&] { codigo.setTxId(QString(36, 'a')); }),
              QStringLiteral("Chave TxId excede 35 Caracteres"));
    // 13 + 1 + 13 gives 27 characters, inside the limits, so only the hyphen can be the reason for
    // the refusal.
    EXPECT_EQ(mensagemDe([&] { codigo.setTxId(QString(13, 'a') + '-' + QString(13, 'a')); }),
              s("Caracteres inválidos no TxId"));
    codigo.setTxId(QString(30, 'a'));
    EXPECT_EQ(codigo.TxId(), QString(30, 'a'));
    // The plain code takes any TXID.
    TRADuBRCode estatico;
    estatico.setTxId(QStringLiteral("A-1"));
    EXPECT_EQ(estatico.TxId(), QStringLiteral("A-1"));
}

TEST(PixDinamico, PayloadComURL)
{
    TRADuPIXQRCodeDinamico codigo;
    codigo.setMerchantName(QStringLiteral("Loja de Informatica Ltda"));
    codigo.setMerchantCity(QStringLiteral("Campinas"));
    codigo.setPostalCode(QStringLiteral("13010100"));
    EXPECT_EQ(mensagemDe([&] { codigo.AsString(); }), s("Campo obrigatório, não informado: URL"));
    codigo.setURL(QStringLiteral("  https://qrpix.banco.com.br/v2/cobv/9d36b84fc70b478fb95c12729b90ca25 "));
    EXPECT_EQ(codigo.URL(), QStringLiteral("qrpix.banco.com.br/v2/cobv/9d36b84fc70b478fb95c12729b90ca25"));
    const QString payload = codigo.AsString();
    EXPECT_EQ(payload, QStringLiteral("00020101021226810014br.gov.bcb.pix2559qrpix.banco.com.br/v2/cobv/"
                                      "9d36b84fc70b478fb95c12729b90ca255204000053039865802BR5924Loja de "
                                      "Informatica Ltda6008Campinas61081301010062070503***63047B04"));
    // Field 01 with value 12 marks the dynamic code; the static sample has no field 01.
    EXPECT_TRUE(payload.startsWith(QStringLiteral("000201010212")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("6304[0-9A-F]{4}$")).match(payload).hasMatch());
}

} // namespace

namespace {

// The bytes an outside reader (zbarimg) finds in the QR code of a payload,
// drawn as the report engine draws it.
QByteArray lidoDoQRCode(const QString &payload, const QString &png)
{
    const vxreport::QrMatrix m = vxreport::encodeQr(payload);
    // Four pixels per module and a blank border of four modules, which readers need to find the
    // symbol: 45 modules give (45 + 8) * 4 = 212 pixels a side.
    const int escala = 4, margem = 4;
    QImage img((m.size + 2 * margem) * escala, (m.size + 2 * margem) * escala, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so the white background has to be painted first.
    img.fill(255);
    QPainter p(&img);
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            if (m.dark[static_cast<size_t>(y * m.size + x)])
                p.fillRect((x + margem) * escala, (y + margem) * escala, escala, escala, Qt::black);
    // The painter must let go of the image before it is saved.
    p.end();
    if (!img.save(png))
        return QByteArray();
    QProcess zbar;
    // Raw output leaves out the symbol type prefix, and binary mode stops zbarimg from converting
    // the character set, so the bytes stay as they are in the code.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), png});
    // This also covers a program that could not be started. Every failure returns an empty array,
    // which the caller turns into a test failure.
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return QByteArray();
    QByteArray lido = zbar.readAllStandardOutput();
    // The payload ends in its CRC, so a final newline can only come from the program; left in
    // place, it would shift the last four bytes.
    if (lido.endsWith('\n'))
        lido.chop(1);
    return lido;
}

} // namespace

TEST(PixBRCode, NomesAcentuadosLidosDoQRCodeComCRCValido)
{
    // A payer's app reads the bytes of the code and checks the CRC over them:
    // the name and city must come out printable ASCII and the CRC must be the
    // one of exactly those bytes.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbarimg (zbar-tools) is not installed";
    // One name literal is split after \xA7 because the letter a that follows is a hex digit and
    // would be read as part of the escape.
    const struct
    {
        const char *nome;
        const char *cidade;
        const char *nomeLido;
        const char *cidadeLida;
    } casos[] = {
        {"Peña & Filhos", "Goiânia", "Pena & Filhos", "Goiania"},
        {"Açougue 1º de Maio", "Ribeirão Preto", "Acougue 1o de Maio", "Ribeirao Preto"},
        {"Loja d’Oeste", "São João d’Aliança", "Loja d'Oeste", "Sao Joao d'Alia"},
        {"Jose\xCC\x81 Conceic\xCC\xA7" "a\xCC\x83o", "Sa\xCC\x83o Paulo", "Jose Conceicao", "Sao Paulo"},
        // folded before the 25 characters are counted
        {"Padaria São João d’Aliança Ltda", "Brasília", "Padaria Sao Joao d'Alianc", "Brasilia"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Gives each case its own image file, such as pix0.png; the temporary directory is deleted
    // with them when the test ends.
    int n = 0;
    for (const auto &c : casos) {
        TRADuBRCode codigo;
        codigo.setPixKey(QStringLiteral("pix@loja.com.br"));
        codigo.setMerchantName(s(c.nome));
        codigo.setMerchantCity(s(c.cidade));
        const QString payload = codigo.AsString();
        const QByteArray lido = lidoDoQRCode(payload, dir.filePath(QStringLiteral("pix%1.png").arg(n++)));
        ASSERT_FALSE(lido.isEmpty()) << c.nome;
        // Where char is signed, a byte above 0x7F is negative and fails the lower limit; where it
        // is unsigned, it fails the upper one.
        for (const char b : lido)
            EXPECT_TRUE(b >= 0x20 && b <= 0x7E) << c.nome << ": byte " << int(static_cast<uint8_t>(b));
        // The CRC digits are cut off below, and chopped needs at least that many bytes, so a short
        // reading has to stop the test here.
        ASSERT_GT(lido.size(), 4);
        // The CRC covers everything before its four digits, including its own header 6304. Padding
        // keeps leading zeros: 0xA3F must be compared as 0A3F.
        const QByteArray crc =
            QByteArray::number(CRC16CCITT(lido.chopped(4)), 16).toUpper().rightJustified(4, '0');
        EXPECT_EQ(lido.right(4), crc) << c.nome;
        // A second object parses the bytes that were read, so the names compared come from the QR
        // code and not from the setters above.
        TRADuBRCode relido;
        relido.setAsString(QString::fromLatin1(lido));
        EXPECT_EQ(relido.MerchantName(), s(c.nomeLido));
        EXPECT_EQ(relido.MerchantCity(), s(c.cidadeLida));
    }
}
