/*
 * Keeps a boleto's bank, beneficiary and print component consistent as their settings change. The
 * bank object owns one layout object, which supplies the numbers, field widths and checks used by
 * the rest, and choosing a kind of collection swaps that object. Beneficiary setters normalise
 * values against the layout in place at that moment, so the bank has to be chosen before agency
 * and account are set. Printing checks the links and the beneficiary first, then hands over to the
 * print component.
 */
#include "raduboleto.h"

#include "raduboleto_fc.h"
#include "raduutil.h"
#include "raduvalidador.h"

#include "framework/vx_string.h"
#include "platform/rtl/strutils.h"

#include <utility>

// ---------------------------------------------------------------- TRADuBanco

TRADuBanco::TRADuBanco(TRADuBoleto *boleto) : m_boleto(boleto)
{
    if (!boleto)
        throw ERADuBoletoException(QStringLiteral("Aowner deve ser do tipo TRADuBoleto"));
    // The header's forwarders use m_layout without a null test, so a layout has to exist from
    // construction on.
    m_layout = CriarLayoutBanco(cobNenhum, this);
}

void TRADuBanco::setTipoCobranca(TRADuTipoCobranca valor)
{
    // Setting the same kind again keeps the current layout object with any widths or versions
    // changed on it, even one put in by DefinirLayout.
    if (valor == m_tipoCobranca)
        return;
    // The kind is recorded last, so if building the layout raises, the old kind and layout both
    // stay.
    DefinirLayout(CriarLayoutBanco(valor, this));
    m_tipoCobranca = valor;
}

void TRADuBanco::DefinirLayout(std::unique_ptr<TRADuBancoClass> layout)
{
    if (!layout)
        return;
    // A payment place that is still the old bank's default gives way to the new one's.
    if (m_localPagamento == m_layout->GetLocalPagamento())
        m_localPagamento.clear();
    // The move destroys the old layout, so its default place had to be compared before this.
    m_layout = std::move(layout);
}

QString TRADuBanco::LocalPagamento()
{
    // An empty place means "use the default", so setting an empty one brings the layout's text
    // back at the next read.
    if (m_localPagamento.isEmpty())
        m_localPagamento = m_layout->GetLocalPagamento();
    return m_localPagamento;
}

void TRADuBanco::setLocalPagamento(const QString &valor)
{
    m_localPagamento = rtl::TrimRight(valor);
}

// -------------------------------------------------------------- TRADuCedente

void TRADuCedente::setCNPJCPF(const QString &valor)
{
    if (valor == m_cnpjCpf)
        return;
    const QString digitos = ExtractNumbers(valor);
    if (digitos.isEmpty()) {
        m_cnpjCpf.clear();
        return;
    }
    TRADuValidador validador;
    // Eleven digits count as a CPF even when the type is pJuridica. Extra digits are cut from the
    // left: 15 digits with a leading zero keep the last 14.
    const bool cpf = m_tipoInscricao == pFisica || digitos.size() == 11;
    validador.TipoDocto = cpf ? docCPF : docCNPJ;
    validador.Documento = digitos.right(cpf ? 11 : 14);
    validador.IgnorarChar = QStringLiteral("./-");
    validador.RaiseExcept = true;
    validador.Validar();
    // Assigned last, so a raise in Validar leaves the previous number stored.
    m_cnpjCpf = validador.Formatar();
}

void TRADuCedente::setAgencia(const QString &valor)
{
    if (valor == m_agencia)
        return;
    // Padded once, to the current layout's width; a later change of bank does not pad it again.
    m_agencia = NumeroNaLargura(valor, m_boleto->Banco().TamanhoAgencia(), false);
}

void TRADuCedente::setConta(const QString &valor)
{
    if (valor == m_conta)
        return;
    m_conta = NumeroNaLargura(valor, m_boleto->Banco().TamanhoConta(), false);
}

// ----------------------------------------------------------- TRADuWebService

void TRADuWebService::setCertificado(const QString &v)
{
    m_certificado = v;
    // Emptied on every call, so a path that should stay must be assigned after the certificate.
    ArquivoCRT.clear();
}

void TRADuWebService::setChavePrivada(const QString &v)
{
    m_chavePrivada = v;
    ArquivoKEY.clear();
}

void TRADuWebService::Enviar() const
{
    throw ERADuBoletoException(QStringLiteral("Método Enviar não implementado no RADuBoleto!"));
}

// --------------------------------------------------------------- TRADuBoleto

TRADuBoleto::TRADuBoleto() = default;

TRADuBoleto::~TRADuBoleto()
{
    // Unlinks the print component so that it does not keep a pointer to a destroyed boleto.
    setRADuBoletoFC(nullptr);
}

void TRADuBoleto::setRADuBoletoFC(TRADuBoletoFCClass *fc)
{
    if (fc == m_fc)
        return;
    TRADuBoletoFCClass *anterior = m_fc;
    // Changed before either component is told: if one calls back with this same pointer, the first
    // test ends the recursion.
    m_fc = fc;
    if (anterior && anterior->m_boleto == this)
        anterior->setRADuBoleto(nullptr);
    if (m_fc && m_fc->m_boleto != this)
        m_fc->setRADuBoleto(this);
}

TRADuTitulo *TRADuBoleto::CriarTituloNaLista()
{
    // The list owns the title; the returned pointer is only borrowed and dies when LerRetorno
    // clears the list.
    return &m_titulos.Add(std::make_unique<TRADuTitulo>(this));
}

void TRADuBoleto::ValidarDadosCedente() const
{
    const TRADuBancoClass &layout = m_banco.BancoClass();
    layout.ValidarNomeCedente();
    layout.ValidarConta();
    layout.ValidarContaDigito();
    layout.ValidarAgencia();
    layout.ValidarAgenciaDigito();
}

TRADuTipoCobranca TRADuBoleto::CodigoBancoToTipoCobranca(int numero, const QString &texto)
{
    static const std::pair<int, TRADuTipoCobranca> kBancos[] = {
        {1, cobBancoDoBrasil},
        {3, cobBancoDaAmazonia},
        {4, cobBancoDoNordeste},
        {8, cobSantander},
        {33, cobSantander},
        {353, cobSantander},
        {21, cobBanestes},
        {25, cobBancoAlfa},
        {41, cobBanrisul},
        {47, cobBanese},
        {70, cobBRB},
        {77, cobBancoInter},
        {84, cobUniprimeNortePR},
        {85, cobBancoCECRED},
        {91, cobUnicredRS},
        {97, cobCrediSIS},
        {99, cobUniprime},
        {104, cobCaixaEconomica},
        {107, cobBancoBocomBBM},
        {133, cobBancoCresol},
        {136, cobUnicredES},
        {174, cobBancoPefisa},
        {208, cobBTGPactual},
        {212, cobBancoOriginal},
        {218, cobBS2},
        {224, cobBancoFibra},
        {237, cobBradesco},
        {246, cobBancoABCBrasil},
        {274, cobMoneyPlus},
        {329, cobBancoQITechSCD},
        {336, cobBancoC6},
        {341, cobItau},
        {389, cobBancoMercantil},
        {399, cobHSBC},
        {422, cobBancoSafra},
        {457, cobBancoUY3},
        {604, cobBancoIndustrialBrasil},
        {633, cobBancoRendimento},
        {655, cobBancoVotorantim},
        {707, cobDaycoval},
        {745, cobCitiBank},
        {748, cobSicred},
        {756, cobBancoob},
    };
    // Two banks answer for layouts of their partners.
    const int variante = rtl::StrToIntDef(rtl::Trim(texto), -1);
    // Neither 637 nor 643 is in the table, so the text decides. For 637, "109" gives
    // cobBancoSofisaItau; empty or non-numeric text becomes -1 and gives cobBancoSofisaSantander.
    if (numero == 637)
        return variante == 109 ? cobBancoSofisaItau : cobBancoSofisaSantander;
    if (numero == 643)
        return variante == 9 ? cobBancoPineBradesco : cobBancoPine;
    for (const auto &[codigo, tipo] : kBancos)
        if (codigo == numero)
            return tipo;
    // LerRetorno relies on this raise to refuse a file from an unlisted bank when it takes the
    // bank from the file.
    throw ERADuBoletoException(QStringLiteral("Erro ao configurar o tipo de cobrança.") + QLatin1Char('\n') +
                               QStringLiteral("Número do Banco inválido: ") + rtl::IntToStr(numero));
}

void TRADuBoleto::Imprimir()
{
    if (!m_fc)
        throw ERADuBoletoException(QStringLiteral("Nenhum componente \"RADuBoletoFC\" associado"));
    if (m_banco.Numero() == 0)
        throw ERADuBoletoException(QStringLiteral("Banco não definido, impossivel listar boleto"));
    ValidarDadosCedente();
    m_fc->Imprimir();
}
