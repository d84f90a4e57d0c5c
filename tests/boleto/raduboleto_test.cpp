#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "radupixbrcode.h"
#include "raduutil.h"
#include "raduvalidador.h"

#include "cnpjcpf_cases.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

template <typename F> QString mensagemDe(F &&f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.message();
    }
    return QString();
}

// A renderer that only counts its prints.
class FCDeTeste : public TRADuBoletoFCClass
{
  public:
    int impressoes = 0;
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        ++impressoes;
    }
};

void preencherCedente(TRADuCedente &c)
{
    c.Nome = QStringLiteral("Loja de Informatica Ltda");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("98765"));
    c.ContaDigito = QStringLiteral("0");
}

// ------------------------------------------------------------------ bank

TEST(Banco, NovoBancoSemCobrancaUsaALayoutBase)
{
    TRADuBoleto boleto;
    EXPECT_EQ(boleto.Banco().TipoCobranca(), cobNenhum);
    EXPECT_EQ(boleto.Banco().Numero(), 0);
    EXPECT_EQ(boleto.Banco().Nome(), s("Não definido"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 10);
    EXPECT_EQ(boleto.Banco().TamanhoAgencia(), 4);
    EXPECT_EQ(boleto.Banco().TamanhoConta(), 10);
    EXPECT_EQ(boleto.Banco().TamanhoCarteira(), 0);
    EXPECT_EQ(boleto.Banco().CodigosMoraAceitos(), QStringLiteral("12"));
    EXPECT_EQ(boleto.Banco().LocalPagamento(), s("Pagar preferencialmente nas agencias do Não definido"));
}

TEST(Banco, SemDonoERecusado)
{
    EXPECT_EQ(mensagemDe([] { TRADuBanco banco(nullptr); }),
              QStringLiteral("Aowner deve ser do tipo TRADuBoleto"));
}

TEST(Banco, MesmaCobrancaMantemALayout)
{
    TRADuBoleto boleto;
    boleto.Banco().setTipoCobranca(cobBradesco);
    const TRADuBancoClass *layout = &boleto.Banco().BancoClass();
    boleto.Banco().setTipoCobranca(cobBradesco);
    EXPECT_EQ(&boleto.Banco().BancoClass(), layout);
    EXPECT_EQ(boleto.Banco().TipoCobranca(), cobBradesco);
}

TEST(Banco, TrocarCobrancaRenovaOLocalPadraoMasGuardaODoUsuario)
{
    TRADuBoleto boleto;
    // The default text read once is kept as the bank's own...
    boleto.Banco().LocalPagamento();
    boleto.Banco().setTipoCobranca(cobItau);
    // ...and gives way to the new layout's default on a change.
    boleto.Banco().BancoClass().Nome = QStringLiteral("Banco Novo");
    EXPECT_EQ(boleto.Banco().LocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do Banco Novo"));

    boleto.Banco().setLocalPagamento(s("Pagável em qualquer banco até o vencimento   "));
    boleto.Banco().setTipoCobranca(cobSantander);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), s("Pagável em qualquer banco até o vencimento"));
}

TEST(Banco, PropriedadesDaLayout)
{
    TRADuBoleto boleto;
    boleto.Banco().setTamanhoMaximoNossoNum(12);
    boleto.Banco().setOrientacoesBanco({QStringLiteral("linha 1"), QStringLiteral("linha 2")});
    boleto.Banco().setDensidadeGravacao(QStringLiteral("01600"));
    EXPECT_EQ(boleto.Banco().BancoClass().TamanhoMaximoNossoNum, 12);
    EXPECT_EQ(boleto.Banco().BancoClass().OrientacoesBanco.size(), 2);
    EXPECT_EQ(boleto.Banco().BancoClass().DensidadeGravacao, QStringLiteral("01600"));
    EXPECT_EQ(boleto.Banco().BancoClass().Boleto(), &boleto);
}

TEST(Banco, CodigoDoBancoParaCobranca)
{
    const struct
    {
        int numero;
        const char *texto;
        TRADuTipoCobranca tipo;
    } casos[] = {
        {1, "", cobBancoDoBrasil},
        {8, "", cobSantander},
        {33, "", cobSantander},
        {353, "", cobSantander},
        {104, "", cobCaixaEconomica},
        {237, "", cobBradesco},
        {341, "", cobItau},
        {748, "", cobSicred},
        {756, "", cobBancoob},
        {97, "", cobCrediSIS},
        {85, "", cobBancoCECRED},
        {422, "", cobBancoSafra},
        {637, "109", cobBancoSofisaItau},
        {637, "", cobBancoSofisaSantander},
        {643, "9", cobBancoPineBradesco},
        {643, "10", cobBancoPine},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TRADuBoleto::CodigoBancoToTipoCobranca(c.numero, QString::fromLatin1(c.texto)), c.tipo)
            << c.numero;
    EXPECT_EQ(mensagemDe([] { TRADuBoleto::CodigoBancoToTipoCobranca(999); }),
              s("Erro ao configurar o tipo de cobrança.\nNúmero do Banco inválido: 999"));
}

// ----------------------------------------------------------- beneficiary

TEST(Cedente, AgenciaEContaNaLarguraDaLayout)
{
    const struct
    {
        const char *valor;
        const char *agencia;
        const char *conta;
    } casos[] = {
        {"0042", "0042", "0000000042"},   {"42", "0042", "0000000042"},
        {" 42 ", "0042", "0000000042"},   {"ABC", "ABC", "ABC"},
        {"12-3", "12-3", "12-3"},         {"0", "0", "0"},
        {"123456", "1234", "0000123456"},
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        boleto.Cedente().setAgencia(QString::fromLatin1(c.valor));
        boleto.Cedente().setConta(QString::fromLatin1(c.valor));
        EXPECT_EQ(boleto.Cedente().Agencia(), QString::fromLatin1(c.agencia)) << c.valor;
        EXPECT_EQ(boleto.Cedente().Conta(), QString::fromLatin1(c.conta)) << c.valor;
    }
}

TEST(Cedente, CNPJCPFValidadoEFormatado)
{
    const struct
    {
        TRADuPessoaCedente tipo;
        const char *valor;
        const char *guardado;
        const char *erro;
    } casos[] = {
        // Eleven digits make a CPF whatever the kind of beneficiary.
        {pJuridica, "111.444.777-35", "111.444.777-35", ""},
        {pJuridica, "11144477735", "111.444.777-35", ""},
        {pJuridica, "11.222.333/0001-81", "11.222.333/0001-81", ""},
        // A person is checked on the last eleven digits.
        {pFisica, "00011144477735", "111.444.777-35", ""},
        {pJuridica, "", "", ""},
        {pJuridica, "-./", "", ""},
        {pJuridica, "111.444.777-36", "", "CPF inválido."},
        {pJuridica, "111.111.111-11", "", "CPF inválido !"},
        {pJuridica, "11.222.333/0001-82", "", "CNPJ inválido."},
        {pJuridica, "222.333.0001", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
        {pFisica, "1234", "", "CPF deve ter 11 dígitos. (Apenas números)"},
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        boleto.Cedente().setTipoInscricao(c.tipo);
        const QString erro = mensagemDe([&] { boleto.Cedente().setCNPJCPF(s(c.valor)); });
        EXPECT_EQ(erro, s(c.erro)) << c.valor;
        EXPECT_EQ(boleto.Cedente().CNPJCPF(), s(c.guardado)) << c.valor;
    }
}

TEST(Cedente, ValidadorVazioETiposDeDocumento)
{
    TRADuValidador v;
    v.TipoDocto = docCNPJ;
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), s("CNPJ não pode ser vazio."));
    v.TipoDocto = docCPF;
    v.Documento = QStringLiteral("111.444.777-35");
    v.IgnorarChar = QStringLiteral("./-");
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QString());
    v.RaiseExcept = true;
    v.Documento.clear();
    EXPECT_EQ(mensagemDe([&] { v.Validar(); }), s("CPF não pode ser vazio."));
}

TEST(Cedente, ValidadorSegueATabelaComum)
{
    // The validator checks the shared digit rule. A CPF of one repeated digit
    // is refused with its own message, before the digits; a CNPJ is checked
    // on its digits alone, so the one of fourteen zeros (whose check digits
    // are 00) passes.
    for (const cnpjcpf::Case &c : cnpjcpf::kCases) {
        TRADuValidador v;
        v.TipoDocto = c.cpf() ? docCPF : docCNPJ;
        v.Documento = QLatin1String(c.numero);
        const bool digitosCertos = QLatin1String(c.numero) == QLatin1String(c.certo);
        EXPECT_EQ(v.Validar(), c.cpf() ? c.valido() : digitosCertos) << c.numero;
        if (c.repetido() && !v.MsgErro().isEmpty()) {
            EXPECT_EQ(v.MsgErro(), c.cpf() ? QStringLiteral("CPF inválido !") : QStringLiteral("CNPJ inválido."))
                << c.numero;
        }
    }
    TRADuValidador zeros;
    zeros.TipoDocto = docCNPJ;
    zeros.Documento = QStringLiteral("00.000.000/0000-00");
    zeros.IgnorarChar = QStringLiteral("./-");
    EXPECT_TRUE(zeros.Validar()) << zeros.MsgErro().toStdString();
}

TEST(Cedente, ValidarDadosNaOrdemDaLayout)
{
    TRADuBoleto boleto;
    TRADuCedente &c = boleto.Cedente();
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), s("Nome do cedente não informado"));
    c.Nome = QStringLiteral("Loja");
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), s("Conta não informada"));
    c.setConta(QStringLiteral("1"));
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), s("Dígito da conta não informado"));
    c.ContaDigito = QStringLiteral("0");
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), s("Agência não informada"));
    c.setAgencia(QStringLiteral("1"));
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), s("Dígito da agência não informado"));
    c.AgenciaDigito = QStringLiteral("0");
    EXPECT_EQ(mensagemDe([&] { boleto.ValidarDadosCedente(); }), QString());
}

TEST(Cedente, WebServiceSoGuarda)
{
    TRADuBoleto boleto;
    TRADuWebService &ws = boleto.Configuracoes().WebService;
    EXPECT_EQ(ws.Ambiente, taHomologacao);
    EXPECT_EQ(ws.VersaoDF, QStringLiteral("1.2"));
    ws.ArquivoCRT = QStringLiteral("cert.crt");
    ws.ArquivoKEY = QStringLiteral("cert.key");
    ws.setCertificado(QStringLiteral("-----BEGIN CERTIFICATE-----"));
    ws.setChavePrivada(QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(ws.ArquivoCRT.isEmpty());
    EXPECT_TRUE(ws.ArquivoKEY.isEmpty());
    EXPECT_EQ(mensagemDe([&] { ws.Enviar(); }), s("Método Enviar não implementado no RADuBoleto!"));
}

// ----------------------------------------------------------------- title

TEST(Titulo, ValoresAoCriar)
{
    TRADuBoleto boleto;
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    boleto.Cedente().CaracTitulo = tcVendor;
    boleto.Banco().setLocalPagamento(QStringLiteral("Em qualquer banco"));
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(&boleto.ListadeBoletos()[0], t);
    EXPECT_EQ(t->RADuBoleto(), &boleto);
    EXPECT_EQ(t->LocalPagamento, QStringLiteral("Em qualquer banco"));
    EXPECT_EQ(t->EspecieDoc, QStringLiteral("DM"));
    EXPECT_EQ(t->Aceite, atNao);
    EXPECT_EQ(t->DataProcessamento, QDate::currentDate());
    EXPECT_FALSE(t->Vencimento().isValid());
    EXPECT_TRUE(t->EmissaoBanco);
    EXPECT_EQ(t->CaracTitulo, tcVendor);
    EXPECT_EQ(t->CodigoGeracao, QStringLiteral("2"));
    EXPECT_EQ(t->OcorrenciaOriginal.Tipo, toRemessaRegistrar);
    EXPECT_EQ(t->OcorrenciaOriginal.RADuTitulo(), t);
    EXPECT_EQ(t->ValorDocumento(), rtl::Currency());
    boleto.ListadeBoletos().Clear();
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST(Titulo, NossoNumeroNaLarguraMaxima)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setNossoNumero(QStringLiteral("12-3"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("0000000123"));
    t->setNossoNumero(QStringLiteral("1234567890"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("1234567890"));
    EXPECT_EQ(mensagemDe([&] { t->setNossoNumero(QStringLiteral("12345678901")); }),
              s("Tamanho Máximo do Nosso Número é: 10"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("1234567890"));
    boleto.Banco().setTamanhoMaximoNossoNum(5);
    t->setNossoNumero(QStringLiteral("7"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("00007"));
}

TEST(Titulo, CarteiraNaLarguraDaLayout)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    // The plain layout has no portfolio width: a number leaves nothing.
    t->setCarteira(QStringLiteral("9"));
    EXPECT_EQ(t->Carteira(), QString());
    boleto.Banco().BancoClass().TamanhoCarteira = 3;
    t->setCarteira(QStringLiteral("9"));
    EXPECT_EQ(t->Carteira(), QStringLiteral("009"));
    t->setCarteira(QStringLiteral("RG"));
    EXPECT_EQ(t->Carteira(), QStringLiteral("RG"));
    t->setCarteira(QStringLiteral("-1"));
    EXPECT_EQ(t->Carteira(), QStringLiteral("-1"));
    t->setCarteira(QStringLiteral("17019"));
    EXPECT_EQ(t->Carteira(), QStringLiteral("170"));
}

TEST(Titulo, CodigoMoraSoOsAceitosPelaLayout)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    const QString recusa = s("Código de Mora/Juros informado não é permitido para este banco!");
    t->setCodigoMora(QString());
    EXPECT_EQ(t->CodigoMora(), QString());
    t->setCodigoMora(QStringLiteral("2"));
    EXPECT_EQ(t->CodigoMora(), QStringLiteral("2"));
    EXPECT_EQ(mensagemDe([&] { t->setCodigoMora(QStringLiteral("3")); }), recusa);
    EXPECT_EQ(mensagemDe([&] { t->setCodigoMora(QString()); }), recusa);
    EXPECT_EQ(t->CodigoMora(), QStringLiteral("2"));
}

TEST(Titulo, ParcelasSoConferidasNoCarne)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setParcela(5);
    t->setTotalParcelas(2);
    EXPECT_EQ(t->Parcela(), 5);

    FCDeTeste fc;
    fc.setRADuBoleto(&boleto);
    fc.LayOut = lPadrao;
    t->setParcela(7);
    fc.LayOut = lCarne;
    EXPECT_EQ(mensagemDe([&] { t->setParcela(3); }),
              s("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    t->setTotalParcelas(10);
    EXPECT_EQ(mensagemDe([&] { t->setTotalParcelas(6); }),
              s("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    t->setTotalParcelas(7);
    t->setParcela(7);
    EXPECT_EQ(t->TotalParcelas(), 7);
}

TEST(Titulo, QrCodeVemDoRetornoQuandoVazio)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->RetornoWeb->DadosRet.TituloRet.EMV = QStringLiteral("000201");
    t->RetornoWeb->DadosRet.TituloRet.UrlPix = QStringLiteral("pix.banco.com.br/x");
    t->RetornoWeb->DadosRet.TituloRet.TxId = QStringLiteral("TX1");
    EXPECT_EQ(t->QrCode().Emv, QStringLiteral("000201"));
    EXPECT_EQ(t->QrCode().Url, QStringLiteral("pix.banco.com.br/x"));
    EXPECT_EQ(t->QrCode().TxId, QStringLiteral("TX1"));
    t->RetornoWeb->DadosRet.TituloRet.EMV = QStringLiteral("outro");
    EXPECT_EQ(t->QrCode().Emv, QStringLiteral("000201"));
}

// The payer and its guarantor are made on the first write: a title read
// from a return without them reads them empty, and a copied payer is a
// payer of its own.
TEST(Titulo, PagadorEAvalistaFeitosAoEscrever)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    const TRADuTitulo &lido = *t;
    EXPECT_TRUE(lido.Sacado->NomeSacado.isEmpty());
    EXPECT_EQ(lido.Sacado->Pessoa, pFisica);
    EXPECT_EQ(lido.Sacado->SacadoAvalista->Pessoa, pNenhum);
    EXPECT_TRUE(lido.Sacado->NomeAvalista().isEmpty());
    EXPECT_FALSE(t->Sacado.Preenchida());

    t->Sacado->SacadoAvalista->NomeAvalista = QStringLiteral("Avalista");
    EXPECT_TRUE(t->Sacado.Preenchida());
    EXPECT_EQ(lido.Sacado->NomeAvalista(), QStringLiteral("Avalista"));

    TRADuSacado copia = *t->Sacado;
    copia.SacadoAvalista->NomeAvalista = QStringLiteral("Outro");
    copia.NomeSacado = QStringLiteral("Cliente");
    EXPECT_EQ(lido.Sacado->NomeAvalista(), QStringLiteral("Avalista"));
    t->Sacado = copia;
    EXPECT_EQ(lido.Sacado->NomeAvalista(), QStringLiteral("Outro"));
    EXPECT_EQ(lido.Sacado->NomeSacado, QStringLiteral("Cliente"));
}

TEST(Titulo, QrCodeDinamicoDoBeneficiario)
{
    TRADuBoleto boleto;
    boleto.Cedente().Nome = s("Loja de Informática do João Ltda ME");
    boleto.Cedente().Cidade = s("São Paulo");
    boleto.Cedente().CEP = QStringLiteral(" 1310-100 ");
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    const QString url = QStringLiteral("https://qrpix.banco.com.br/v2/cobv/9d36b84fc70b478fb95c12729b90ca25");
    const QString txId = QStringLiteral("9d36b84fc70b478fb95c12729b90ca25");
    TRADuBoletoPIXQRCode &qr = t->QrCode();
    EXPECT_EQ(mensagemDe([&] { qr.GerarQRCodeDinamico(QString(), txId, *t); }),
              s("URL e TXID é obrigatório!"));
    EXPECT_EQ(mensagemDe([&] { qr.GerarQRCodeDinamico(url, QString(), *t); }),
              s("URL e TXID é obrigatório!"));

    qr.GerarQRCodeDinamico(url, txId, *t);
    EXPECT_EQ(qr.Url, url);
    EXPECT_EQ(qr.TxId, txId);
    TRADuPIXQRCodeDinamico lido;
    lido.setAsString(qr.Emv);
    EXPECT_EQ(lido.PointOfInitiationMethod(), 12);
    EXPECT_EQ(lido.URL(), QStringLiteral("qrpix.banco.com.br/v2/cobv/9d36b84fc70b478fb95c12729b90ca25"));
    EXPECT_EQ(lido.MerchantName(), QStringLiteral("Loja de Informatica do Jo"));
    EXPECT_EQ(lido.MerchantCity(), QStringLiteral("Sao Paulo"));
    EXPECT_EQ(lido.PostalCode(), QStringLiteral("01310100"));
    // The TXID lives at the location, not in the payload.
    EXPECT_EQ(lido.TxId(), QStringLiteral("***"));
    EXPECT_EQ(lido.ValueById(63), CRC16(qr.Emv.left(qr.Emv.size() - 4)));
}

// ------------------------------------------------------------------ money

TEST(Dinheiro, ArredondamentoABNT)
{
    const struct
    {
        int64_t raw;
        int64_t esperado;
    } casos[] = {
        {101250, 101200},   // 10.125 -> 10.12 (2 is even)
        {101350, 101400},   // 10.135 -> 10.14 (3 is odd)
        {101251, 101300},   // just above half goes up
        {101249, 101200},   // just below half goes down
        {10050, 10000},     // 1.005 -> 1.00, where a double would hold 1.00499...
        {26750, 26800},     // 2.675 -> 2.68
        {-101350, -101400}, // a negative amount rounds by its size
        {-101250, -101200},
        {100, 100}, // 0.01 stays 0.01
        {50, 0},    // 0.005 -> 0.00
        {150, 200}, // 0.015 -> 0.02
    };
    for (const auto &c : casos)
        EXPECT_EQ(RoundABNT(rtl::Currency::fromRaw(c.raw), 2).raw(), c.esperado) << c.raw;
    EXPECT_EQ(RoundABNT(rtl::Currency::fromRaw(12345), 4).raw(), 12345);
    EXPECT_EQ(RoundABNT(rtl::Currency::fromRaw(15000), 0).raw(), 20000);
    EXPECT_EQ(RoundABNT(rtl::Currency::fromRaw(25000), 0).raw(), 20000);
}

TEST(Dinheiro, ValorDocumentoEmCentavosSemDeriva)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setValorDocumento(rtl::Currency(0.1) + rtl::Currency(0.2));
    EXPECT_EQ(t->ValorDocumento().raw(), 3000);
    t->setValorDocumento(rtl::Currency(1234.565));
    EXPECT_EQ(t->ValorDocumento().raw(), 12345600);
    t->setValorDocumento(rtl::Currency(1.005));
    EXPECT_EQ(t->ValorDocumento().raw(), 10000);

    // Discounts, rebates and amounts read from a return add up exactly.
    rtl::Currency total;
    for (int i = 0; i < 1000; ++i) {
        t->ValorDesconto += rtl::Currency(0.01);
        total += rtl::Currency(0.1);
    }
    EXPECT_EQ(t->ValorDesconto.raw(), 100000);
    EXPECT_EQ(total.raw(), 1000000);
    t->Emissao->ValorDesconto2 = rtl::Currency(19.99) * 3.0;
    EXPECT_EQ(t->Emissao->ValorDesconto2.raw(), 599700);
}

// ------------------------------------------------------ protest and bureau

QDate d(int ano, int mes, int dia)
{
    return QDate(ano, mes, dia);
}

TEST(Protesto, DiasCorridosGeramAData)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setDiasDeProtesto(5);
    t->setVencimento(d(2025, 3, 10));
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 15));
    EXPECT_EQ(t->DiasDeProtesto(), 5);
}

TEST(Protesto, DataGeraOsDias)
{
    const struct
    {
        const char *nome;
        TRADuTipoDiasIntrucao tipo;
        QDate vencimento;
        QDate protesto;
        QDate guardada;
        int dias;
    } casos[] = {
        {"corridos, depois", diCorridos, d(2025, 3, 10), d(2025, 3, 20), d(2025, 3, 20), 10},
        {"corridos, tres dias antes", diCorridos, d(2025, 3, 10), d(2025, 3, 7), d(2025, 3, 7), 3},
        {"uteis, tres dias antes", diUteis, d(2025, 3, 10), d(2025, 3, 7), d(2025, 3, 7), 0},
        // Friday 7 March to Wednesday 12 March: Monday, Tuesday, Wednesday.
        {"uteis, saltando o fim de semana", diUteis, d(2025, 3, 7), d(2025, 3, 12), d(2025, 3, 12), 3},
        // A Saturday moves to Monday under working days.
        {"uteis, sabado vai para segunda", diUteis, d(2025, 3, 7), d(2025, 3, 8), d(2025, 3, 10), 1},
        {"corridos, sabado fica", diCorridos, d(2025, 3, 7), d(2025, 3, 8), d(2025, 3, 8), 1},
        {"mesmo dia", diUteis, d(2025, 3, 10), d(2025, 3, 10), d(2025, 3, 10), 0},
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        TRADuTitulo *t = boleto.CriarTituloNaLista();
        t->setTipoDiasProtesto(c.tipo);
        t->setVencimento(c.vencimento);
        t->setDataProtesto(c.protesto);
        EXPECT_EQ(t->DataProtesto(), c.guardada) << c.nome;
        EXPECT_EQ(t->DiasDeProtesto(), c.dias) << c.nome;
    }
}

TEST(Protesto, DiasUteisContadosAPartirDoVencimento)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setTipoDiasProtesto(diUteis);
    t->setDiasDeProtesto(2);
    // Friday: Monday is the first working day after, Tuesday the second.
    t->setVencimento(d(2025, 3, 7));
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 11));
}

TEST(Protesto, TrocarOTipoRefazADataVindaDosDias)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setDiasDeProtesto(3);
    t->setVencimento(d(2025, 3, 7));
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 10));
    t->setTipoDiasProtesto(diUteis);
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 12));
    EXPECT_EQ(t->DiasDeProtesto(), 3);
}

TEST(Protesto, NovoVencimentoRecalculaOsDias)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setVencimento(d(2025, 3, 10));
    t->setDataProtesto(d(2025, 3, 20));
    t->setVencimento(d(2025, 3, 15));
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 20));
    EXPECT_EQ(t->DiasDeProtesto(), 5);
}

TEST(Protesto, SemVencimentoNadaECalculado)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setDataProtesto(d(2025, 3, 20));
    EXPECT_EQ(t->DiasDeProtesto(), 0);
    t->setDiasDeProtesto(4);
    t->setDataProtesto(QDate());
    EXPECT_FALSE(t->DataProtesto().isValid());
}

TEST(Negativacao, MesmasRegrasDoProtesto)
{
    TRADuBoleto boleto;
    TRADuTitulo *t = boleto.CriarTituloNaLista();
    t->setTipoDiasNegativacao(diUteis);
    t->setDiasDeNegativacao(2);
    t->setDiasDeProtesto(10);
    t->setVencimento(d(2025, 3, 7));
    EXPECT_EQ(t->DataNegativacao(), d(2025, 3, 11));
    EXPECT_EQ(t->DataProtesto(), d(2025, 3, 17));
    t->setDataNegativacao(d(2025, 3, 15));
    EXPECT_EQ(t->DataNegativacao(), d(2025, 3, 17));
    EXPECT_EQ(t->DiasDeNegativacao(), 6);
}

// ---------------------------------------------------------------- printing

TEST(Impressao, ConferenciasAntesDeImprimir)
{
    TRADuBoleto boleto;
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }),
              QStringLiteral("Nenhum componente \"RADuBoletoFC\" associado"));
    FCDeTeste fc;
    boleto.setRADuBoletoFC(&fc);
    EXPECT_EQ(fc.RADuBoleto(), &boleto);
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }), s("Banco não definido, impossivel listar boleto"));
    boleto.Banco().BancoClass().Numero = 341;
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }), s("Nome do cedente não informado"));
    preencherCedente(boleto.Cedente());
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }), s("Lista de Boletos está vazia"));
    boleto.CriarTituloNaLista();
    boleto.Imprimir();
    EXPECT_EQ(fc.impressoes, 1);
}

TEST(Impressao, LigacaoNosDoisSentidos)
{
    TRADuBoleto a;
    auto b = std::make_unique<TRADuBoleto>();
    {
        FCDeTeste fc;
        fc.setRADuBoleto(&a);
        EXPECT_EQ(a.RADuBoletoFC(), &fc);
        b->setRADuBoletoFC(&fc);
        EXPECT_EQ(fc.RADuBoleto(), b.get());
        EXPECT_EQ(a.RADuBoletoFC(), nullptr);
        b.reset();
        EXPECT_EQ(fc.RADuBoleto(), nullptr);
        fc.setRADuBoleto(&a);
        EXPECT_EQ(mensagemDe([&] { fc.TRADuBoletoFCClass::Imprimir(); }), s("Lista de Boletos está vazia"));
    }
    EXPECT_EQ(a.RADuBoletoFC(), nullptr);
    FCDeTeste solto;
    EXPECT_EQ(mensagemDe([&] { solto.Imprimir(); }), s("Componente não está associado a RADuBoleto"));
}

} // namespace
